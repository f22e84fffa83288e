#include "PrintJob.h"

#include "ProgramTitle.h"

#include <utility>

namespace pelmora {

namespace {

constexpr double headerIndentTwips = 1440;

} // namespace

PrintJob::PrintJob(PrintDevice &device)
    : m_device(device)
    , m_layout(device)
{
}

PrintJob::~PrintJob()
{
    if (m_beingSent)
        m_device.letPrintFinish();
}

void PrintJob::begin()
{
    setCurrentX(headerIndentTwips);
    setCurrentY(headerIndentTwips);
    printLine(programTitle());
    // The title line went back to the left edge; the second line needs its own indent.
    setCurrentX(headerIndentTwips);
    printLine(QStringLiteral("Good Luck !!!"));
    printEmptyLine();
}

void PrintJob::addEntry(const PrintedEntry &entry)
{
    printLine(entry);
    printEmptyLine();
}

void PrintJob::setCurrentX(double twips)
{
    take(SetCurrentX { twips });
}

void PrintJob::setCurrentY(double twips)
{
    take(SetCurrentY { twips });
}

double PrintJob::currentX() const
{
    return m_layout.currentX();
}

double PrintJob::currentY() const
{
    return m_layout.currentY();
}

void PrintJob::printLine(const PrintedEntry &items)
{
    take(ItemsLine { items });
}

void PrintJob::printLine(const QString &text)
{
    take(TextLine { text });
}

void PrintJob::printEmptyLine()
{
    take(EmptyLine {});
}

void PrintJob::endDoc(PrintStepDone done)
{
    if (m_beingSent)
        return;
    if (!hasOpenDocument()) {
        done({});
        return;
    }
    m_beingSent = true;
    m_device.findPrinterThen([this, done = std::move(done)](const PrintOutcome &found) {
        if (!found.sent()) {
            sent(done, found);
            return;
        }
        layOutAgainIfThePrinterMeasuresDifferently();
        m_device.printThen(m_layout.document(),
            [this, done](const PrintOutcome &outcome) { sent(done, outcome); });
    });
    if (m_beingSent)
        m_device.offerDraft(m_layout.document());
}

void PrintJob::sent(const PrintStepDone &done, const PrintOutcome &outcome)
{
    m_beingSent = false;
    if (outcome.sent())
        forgetDocument();
    done(outcome);
}

// Another default printer, or another page, than the one the document opened on.
void PrintJob::layOutAgainIfThePrinterMeasuresDifferently()
{
    if (m_device.metrics() != m_layout.metrics())
        m_layout = PageLayout::replay(m_device, m_steps);
}

void PrintJob::killDoc()
{
    if (std::exchange(m_beingSent, false))
        m_device.abandonPrint();
    if (hasOpenDocument())
        forgetDocument();
}

void PrintJob::leave()
{
    if (std::exchange(m_beingSent, false))
        m_device.letPrintFinish();
    if (hasOpenDocument())
        forgetDocument();
}

bool PrintJob::hasOpenDocument() const
{
    return m_layout.isOpen();
}

void PrintJob::take(PageStep step)
{
    m_layout.apply(step);
    m_steps.push_back(std::move(step));
}

void PrintJob::forgetDocument()
{
    m_steps.clear();
    m_layout = PageLayout(m_device);
}

} // namespace pelmora
