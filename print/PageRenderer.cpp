/*
 * Turns a document placed in twips into a sheet in points, and that sheet into the lines a print
 * process reads. FontMeasure takes the font's sizes from a paint device once, at construction, and
 * sheetOf combines them with the page's margins. SheetLines keeps the last lines written and
 * reuses them while the sheet stays equal.
 */
#include "PageRenderer.h"

#include "PageUnits.h"
#include "PdfPage.h"

#include <QPaintDevice>

#include <algorithm>

namespace pelmora {

namespace {

int pagesOf(const PrintedDocument &document)
{
    // Pages count from 0, so a text on page 2 makes at least 3 pages; an empty document still has
    // one.
    int pages = std::max(document.pageCount, 1);
    for (const PlacedText &text : document.texts)
        pages = std::max(pages, text.page + 1);
    return pages;
}

} // namespace

FontMeasure::FontMeasure(const QFont &font, const QPaintDevice &device)
    : m_fontMetrics(font, &device)
    , m_twipsPerUnitX(twipsPerInch / device.logicalDpiX())
    , m_fontPoints(font.pointSizeF())
{
    const double twipsPerUnitY = twipsPerInch / device.logicalDpiY();
    m_metrics.averageCharWidth = m_fontMetrics.averageCharWidth() * m_twipsPerUnitX;
    m_metrics.lineHeight = m_fontMetrics.lineSpacing() * twipsPerUnitY;
    m_metrics.printableHeight = device.height() * twipsPerUnitY;
    m_ascentPoints = m_fontMetrics.ascent() * twipsPerUnitY / twipsPerPoint;
    m_advancePoints = m_metrics.averageCharWidth / twipsPerPoint;
}

double FontMeasure::textWidth(const QString &text) const
{
    return m_fontMetrics.horizontalAdvance(text) * m_twipsPerUnitX;
}

protocol::Sheet sheetOf(
    const PrintedDocument &document, const QPageLayout &pageLayout, const FontMeasure &measure)
{
    const QSizeF page = pageLayout.fullRect(QPageLayout::Point).size();
    // Whole dots first, then points, so the origin falls on the PDF's dot grid.
    const QPointF origin
        = QPointF(pageLayout.paintRectPixels(pdfResolution).topLeft()) * 72.0 / pdfResolution;
    protocol::Sheet sheet { page.width(), page.height(), measure.fontPoints(),
        measure.advancePoints(), measure.ascentPoints(), pagesOf(document), {} };
    // yTwips marks the line's top: 240 twips become 12 points, and the ascent moves that down to
    // the baseline.
    for (const PlacedText &text : document.texts)
        sheet.texts.append({ text.page, origin.x() + text.xTwips / twipsPerPoint,
            origin.y() + text.yTwips / twipsPerPoint + measure.ascentPoints(), text.text });
    return sheet;
}

QByteArray SheetLines::of(const protocol::Sheet &sheet, bool draft)
{
    return pageOf(sheet) + protocol::endOfDocument(draft);
}

const QByteArray &SheetLines::pageOf(const protocol::Sheet &sheet)
{
    // Without the empty check, a first sheet equal to the default one would get no lines.
    if (m_lines.isEmpty() || !(sheet == m_sheet)) {
        m_lines = protocol::pageLinesOf(sheet);
        m_sheet = sheet;
    }
    return m_lines;
}

} // namespace pelmora
