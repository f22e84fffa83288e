/*
 * Turns what is written into page steps, and each step goes two ways: into the layout, which
 * places it on the pages, and into a list from which the whole document can be laid out again.
 * Ending the document first has the device find the printer, then compares its metrics with the
 * layout's, and only then prints. The outcome comes back through one function, which frees the job
 * for another Print before it tells the caller.
 */
#include "PrintJob.h"

#include "PrintedRun.h"

#include <utility>

namespace pelmora {

PrintJob::PrintJob(PrintDevice &device)
    : m_device(device)
    , m_layout(device)
{
}

PrintJob::~PrintJob()
{
    if (m_print)
        m_print->letFinish();
}

void PrintJob::begin()
{
    for (PageStep &step : runHeaderSteps())
        take(std::move(step));
}

void PrintJob::addEntry(const PrintedEntry &entry)
{
    for (PageStep &step : entrySteps(entry))
        take(std::move(step));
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
    if (m_print)
        return;
    if (!hasOpenDocument()) {
        done({});
        return;
    }
    m_print = m_device.startPrint();
    // A second owner besides m_print: should the callback below run before findPrinterThen
    // returns, sent() empties m_print while this call still uses the object.
    const std::shared_ptr<DevicePrint> print = m_print;
    print->findPrinterThen([this, done = std::move(done)](const PrintOutcome &found) {
        if (!found.sent()) {
            sent(done, found);
            return;
        }
        layOutAgainIfThePrinterMeasuresDifferently();
        m_print->printThen(m_layout.document(),
            [this, done](const PrintOutcome &outcome) { sent(done, outcome); });
    });
    // Unequal once the Print has already ended, or `done` has begun another; no draft is offered
    // then.
    if (m_print == print)
        print->offerDraft(m_layout.document());
}

void PrintJob::sent(const PrintStepDone &done, const PrintOutcome &outcome)
{
    // Its device may keep it on (a job it follows); this job is done with it.
    const std::shared_ptr<DevicePrint> ended = std::exchange(m_print, nullptr);
    // After a failure the steps and the layout stay, so the next endDoc sends the same document.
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
    if (const std::shared_ptr<DevicePrint> print = std::exchange(m_print, nullptr))
        print->abandon();
    if (hasOpenDocument())
        forgetDocument();
}

void PrintJob::leave()
{
    if (const std::shared_ptr<DevicePrint> print = std::exchange(m_print, nullptr))
        print->letFinish();
    if (hasOpenDocument())
        forgetDocument();
}

bool PrintJob::hasOpenDocument() const
{
    return m_layout.isOpen();
}

void PrintJob::take(PageStep step)
{
    // Applied first, because the push_back below moves the step away.
    m_layout.apply(step);
    m_steps.push_back(std::move(step));
}

void PrintJob::forgetDocument()
{
    // Steps left behind would come back in the next document's replay.
    m_steps.clear();
    m_layout = PageLayout(m_device);
}

} // namespace pelmora
