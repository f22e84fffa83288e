#include "PageRenderer.h"

#include "PageUnits.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace pelmora {

namespace {

PrintOutcome failure(const QString &reason)
{
    return { PrintOutcome::Status::Failed, reason };
}

int pagesOf(const PrintedDocument &document)
{
    int pages = std::max(document.pageCount, 1);
    for (const PlacedText &text : document.texts)
        pages = std::max(pages, text.page + 1);
    return pages;
}

// Device units per twip: a painter on a paged device draws in device pixels.
QPointF unitsPerTwip(const QPaintDevice &device)
{
    return { device.logicalDpiX() / twipsPerInch, device.logicalDpiY() / twipsPerInch };
}

void paintPage(
    QPainter &painter, const PrintedDocument &document, int page, QPointF scale, qreal ascent)
{
    for (const PlacedText &text : document.texts) {
        if (text.page == page)
            painter.drawText(
                QPointF(text.xTwips * scale.x(), text.yTwips * scale.y() + ascent), text.text);
    }
}

} // namespace

FontMeasure::FontMeasure(const QFont &font, const QPaintDevice &device)
    : m_fontMetrics(font, &device)
    , m_twipsPerUnitX(twipsPerInch / device.logicalDpiX())
{
    const double twipsPerUnitY = twipsPerInch / device.logicalDpiY();
    m_metrics.averageCharWidth = m_fontMetrics.averageCharWidth() * m_twipsPerUnitX;
    m_metrics.lineHeight = m_fontMetrics.lineSpacing() * twipsPerUnitY;
    m_metrics.printableHeight = device.height() * twipsPerUnitY;
}

double FontMeasure::textWidth(const QString &text) const
{
    return m_fontMetrics.horizontalAdvance(text) * m_twipsPerUnitX;
}

PrintOutcome renderDocument(
    const PrintedDocument &document, QPagedPaintDevice &device, const QFont &font)
{
    QPainter painter;
    if (!painter.begin(&device))
        return failure(QStringLiteral("Printing could not be started."));
    painter.setFont(font);
    const qreal ascent = QFontMetricsF(font, &device).ascent();
    const QPointF scale = unitsPerTwip(device);
    const int pages = pagesOf(document);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage()) {
            painter.end();
            return failure(QStringLiteral("A new page could not be started."));
        }
        paintPage(painter, document, page, scale, ascent);
    }
    if (!painter.end())
        return failure(QStringLiteral("The pages could not be finished."));
    return {};
}

} // namespace pelmora
