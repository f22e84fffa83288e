/*
 * Builds a print document step by step and hands it to a print device. Positioning and printing
 * calls go through take(), which applies each step to the layout and records it, so that the
 * document can be laid out afresh for the printer found at the end. Both forms of endDoc() find
 * the printer before they print; success empties the document, while a failure keeps it for
 * another try. m_beingSent marks a hand-over whose outcome is still to come.
 */
#include "PrinterPage.h"

#include <utility>

namespace pelmora {

PrinterPage::PrinterPage(PrintDevice &device)
    : m_device(device)
    , m_layout(device)
{
}

PrinterPage::~PrinterPage()
{
    if (m_beingSent)
        m_device.letPrintFinish();
}

void PrinterPage::setCurrentX(double twips)
{
    take(SetCurrentX { twips });
}

void PrinterPage::setCurrentY(double twips)
{
    take(SetCurrentY { twips });
}

double PrinterPage::currentX() const
{
    return m_layout.currentX();
}

double PrinterPage::currentY() const
{
    return m_layout.currentY();
}

void PrinterPage::printLine(const PrintedEntry &items)
{
    take(ItemsLine { items });
}

void PrinterPage::printLine(const QString &text)
{
    take(TextLine { text });
}

void PrinterPage::printEmptyLine()
{
    take(EmptyLine {});
}

PrintOutcome PrinterPage::endDoc()
{
    if (!hasOpenDocument())
        return {};
    if (PrintOutcome found = m_device.findPrinter(); !found.sent())
        return found;
    layOutAgainIfThePrinterMeasuresDifferently();
    PrintOutcome outcome = m_device.print(m_layout.document());
    if (outcome.sent())
        forgetDocument();
    return outcome;
}

void PrinterPage::endDoc(PrintStepDone done)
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
    // A find that failed within the call above has already gone through sent(), which cleared the
    // flag: no draft is offered then.
    if (m_beingSent)
        m_device.offerDraft(m_layout.document());
}

void PrinterPage::sent(const PrintStepDone &done, const PrintOutcome &outcome)
{
    // The flag and the document are settled before done runs, so that done may call endDoc()
    // again.
    m_beingSent = false;
    if (outcome.sent())
        forgetDocument();
    done(outcome);
}

// Another default printer, or another page, than the one the document opened on.
void PrinterPage::layOutAgainIfThePrinterMeasuresDifferently()
{
    // The steps hold what was asked for, not where it landed, so replaying them from the first
    // gives positions for the new metrics.
    if (m_device.metrics() != m_layout.metrics())
        m_layout = PageLayout::replay(m_device, m_steps);
}

void PrinterPage::prepareDevice()
{
    m_device.prepare();
}

void PrinterPage::askDeviceForPasswordsWith(PasswordPrompt prompt)
{
    m_device.askForPasswordsWith(std::move(prompt));
}

void PrinterPage::killDoc()
{
    // The device drops the print under way here, whereas leave() lets it finish.
    if (std::exchange(m_beingSent, false))
        m_device.abandonPrint();
    if (hasOpenDocument())
        forgetDocument();
}

void PrinterPage::leave()
{
    if (std::exchange(m_beingSent, false))
        m_device.letPrintFinish();
    if (hasOpenDocument())
        forgetDocument();
}

bool PrinterPage::hasOpenDocument() const
{
    return m_layout.isOpen();
}

void PrinterPage::take(PageStep step)
{
    // Applied before it is recorded, as the move below gives the step away.
    m_layout.apply(step);
    m_steps.push_back(std::move(step));
}

void PrinterPage::forgetDocument()
{
    // Steps and layout are emptied together: steps left behind would come back in the next
    // document's replay.
    m_steps.clear();
    m_layout = PageLayout(m_device);
}

} // namespace pelmora
