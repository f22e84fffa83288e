#include "PrinterPage.h"

#include "DefaultPageLayout.h"
#include "PdfPage.h"
#include "PrintProtocol.h"
#include "PrinterFont.h"

namespace pelmora {

PrinterPage::PrinterPage()
    : m_layout(defaultPageLayout())
{
}

const FontMeasure &PrinterPage::measure() const
{
    if (!m_measure)
        m_measure.emplace(measureOnPdfPage(font(), m_layout));
    return *m_measure;
}

double PrinterPage::textWidth(const QString &text) const
{
    const auto known = m_widths.constFind(text);
    if (known != m_widths.cend())
        return *known;
    return *m_widths.insert(text, measure().textWidth(text));
}

PageFit PrinterPage::fit(const QString &printer, const QPageLayout &page,
    const DescribedPaper &described, const QList<PrintedEntry> &entries)
{
    PageFit fit = m_fits.fit(printer, page, described, entries);
    if (fit.fits() && (!(fit.pageLayout == m_layout) || fit.font != font())) {
        m_font = fit.font;
        measureOn(fit.pageLayout);
    }
    return fit;
}

QByteArray PrinterPage::linesOf(
    const PrintedDocument &document, const QPageLayout &page, bool draft) const
{
    return m_sheetLines.of(sheetOf(document, page, measure()), draft);
}

const QFont &PrinterPage::font() const
{
    if (!m_font)
        m_font = printerFont();
    return *m_font;
}

void PrinterPage::measureOn(const QPageLayout &layout)
{
    m_layout = layout;
    m_measure.reset();
    m_widths.clear();
    measure();
}

} // namespace pelmora
