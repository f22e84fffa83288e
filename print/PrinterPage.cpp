#include "PrinterPage.h"

#include <utility>

namespace pelmora {

PrinterPage::PrinterPage(PrintDevice &device)
    : m_device(device)
    , m_layout(device)
{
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
    if (m_device.metrics() != m_layout.metrics())
        m_layout = PageLayout::replay(m_device, m_steps);
    PrintOutcome outcome = m_device.print(m_layout.document());
    if (outcome.sent())
        forgetDocument();
    return outcome;
}

void PrinterPage::prepareDevice()
{
    m_device.prepare();
}

void PrinterPage::killDoc()
{
    if (hasOpenDocument())
        forgetDocument();
}

bool PrinterPage::hasOpenDocument() const
{
    return m_layout.isOpen();
}

void PrinterPage::take(PageStep step)
{
    m_layout.apply(step);
    m_steps.push_back(std::move(step));
}

void PrinterPage::forgetDocument()
{
    m_steps.clear();
    m_layout = PageLayout(m_device);
}

} // namespace pelmora
