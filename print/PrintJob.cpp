#include "PrintJob.h"

#include "ProgramTitle.h"

namespace pelmora {

namespace {

constexpr double headerIndentTwips = 1440;

} // namespace

PrintJob::PrintJob(PrintDevice &device)
    : m_page(device)
{
}

void PrintJob::begin()
{
    m_page.setCurrentX(headerIndentTwips);
    m_page.setCurrentY(headerIndentTwips);
    m_page.printLine(programTitle());
    // The title line went back to the left edge; the second line needs its own indent.
    m_page.setCurrentX(headerIndentTwips);
    m_page.printLine(QStringLiteral("Good Luck !!!"));
    m_page.printEmptyLine();
}

void PrintJob::addEntry(const PrintedEntry &entry)
{
    m_page.printLine(entry);
    m_page.printEmptyLine();
}

PrintOutcome PrintJob::send()
{
    return m_page.endDoc();
}

void PrintJob::send(PrintStepDone done)
{
    m_page.endDoc(std::move(done));
}

void PrintJob::discard()
{
    m_page.killDoc();
}

void PrintJob::leave()
{
    m_page.leave();
}

void PrintJob::prepare()
{
    m_page.prepareDevice();
}

bool PrintJob::hasOpenDocument() const
{
    return m_page.hasOpenDocument();
}

bool PrintJob::isBeingSent() const
{
    return m_page.isBeingSent();
}

void PrintJob::askForPasswordsWith(PasswordPrompt prompt)
{
    m_page.askDeviceForPasswordsWith(std::move(prompt));
}

} // namespace pelmora
