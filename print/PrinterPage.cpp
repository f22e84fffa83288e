/*
 * Holds the page that entries are laid out on: a printer's paper, its layout, the font, and the
 * text widths measured with them. It starts on the default page. A successful fit() moves it to
 * that printer's paper, and paperFittedFor() checks other entries against the paper held without
 * changing it. Font, measure and widths are filled on first use, and the line writers use the same
 * measure.
 */
#include "PrinterPage.h"

#include "DefaultPage.h"
#include "DefaultPageLayout.h"
#include "PdfPage.h"
#include "PrintProtocol.h"
#include "PrinterFont.h"

#include <QPageSize>

namespace pelmora {

namespace {

// The page and margins of a printer message, as the printer described them.
DescribedPaper describedPaper(const protocol::Printer &printer)
{
    return { QSizeF(printer.width, printer.height),
        QMarginsF(printer.left, printer.top, printer.right, printer.bottom), printer.marginsGiven };
}

} // namespace

QPageLayout printersPage(const protocol::Printer &printer)
{
    const QSizeF size(printer.width, printer.height);
    // Sizes within a few points of a standard one become that size: 595.3 x 841.9 turns into A4,
    // 595 x 842. describedPaper() keeps the exact numbers.
    const QPageSize pageSize(size, QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(pageSize, QPageLayout::Portrait,
        QMarginsF(printer.left, printer.top, printer.right, printer.bottom), QPageLayout::Point);
}

PrinterPage::PrinterPage()
    : m_layout(defaultPageLayout())
    , m_paper { .name = {},
        .media = {},
        .width = defaultPagePoints.width(),
        .height = defaultPagePoints.height(),
        .left = defaultPageMarginsPoints.left(),
        .top = defaultPageMarginsPoints.top(),
        .right = defaultPageMarginsPoints.right(),
        .bottom = defaultPageMarginsPoints.bottom(),
        .marginsGiven = false }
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

PageFit PrinterPage::fit(const protocol::Printer &printer, const QList<PrintedEntry> &entries)
{
    PageFit fit = m_fits.fit(printer.name, printersPage(printer), describedPaper(printer), entries);
    // A printer that does not fit leaves the page held as it was.
    if (!fit.fits())
        return fit;
    // Taken even when layout and font stay the same, since two printers can differ in name or
    // exact size and still share a layout.
    m_paper = printer;
    if (!(fit.pageLayout == m_layout) || fit.font != font()) {
        // Set before measureOn(), which measures with font().
        m_font = fit.font;
        measureOn(fit.pageLayout);
    }
    return fit;
}

std::optional<protocol::DraftFor> PrinterPage::paperFittedFor(const QList<PrintedEntry> &entries)
{
    const PageFit fit
        = m_fits.fit(m_paper.name, printersPage(m_paper), describedPaper(m_paper), entries);
    // Entries that need another layout or font than the current one get no paper here.
    if (!fit.fits() || !(fit.pageLayout == m_layout) || fit.font != font())
        return std::nullopt;
    return protocol::DraftFor { m_paper.width, m_paper.height, m_paper.left, m_paper.top,
        m_paper.right, m_paper.bottom, m_paper.marginsGiven };
}

QByteArray PrinterPage::linesOf(
    const PrintedDocument &document, const QPageLayout &page, bool draft) const
{
    return m_sheetLines.of(sheetOf(document, page, measure()), draft);
}

QByteArray PrinterPage::pageLinesOf(const PrintedDocument &document, const QPageLayout &page) const
{
    return m_sheetLines.pageOf(sheetOf(document, page, measure()));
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
    // Measure and widths belong to the old font and layout, so both go together.
    m_measure.reset();
    m_widths.clear();
    measure();
}

} // namespace pelmora
