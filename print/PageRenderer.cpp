#include "PageRenderer.h"

#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace pelmora {

namespace {

constexpr double twipsPerInch = 1440;
constexpr qreal printerFontPoints = 12;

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

QFont printerFace(const QString &family)
{
    QFont font(family);
    font.setPointSizeF(printerFontPoints);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// Whether every character the entries use is as wide as every other: the tab columns are
// counted in characters, so a proportional face would break them.
bool isMonospaced(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
    const QString sample = QStringLiteral(" 1-S[]Gamei");
    return std::all_of(sample.begin(), sample.end(),
        [&](QChar c) { return metrics.horizontalAdvance(c) == width; });
}

} // namespace

QFont printerFont()
{
    QStringList faces { QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
        QFontDatabase::systemFont(QFontDatabase::FixedFont).family() };
    faces.append(QFontDatabase::families());
    for (const QString &family : faces) {
        const QFont font = printerFace(family);
        if (QFontDatabase::hasFamily(family) && isMonospaced(font))
            return font;
    }
    return printerFace(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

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
