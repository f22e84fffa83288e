#include "ArmsParts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace artwork {

namespace {

// The state's motto, in capitals on the ribbon.
const QString motto = QStringLiteral("STEADFAST");

constexpr qreal bandHalfWidth = 114;
constexpr qreal bandTop = 262;
constexpr qreal bandHeight = 28;
constexpr qreal endDrop = 8;
constexpr qreal endLength = 30;

const QColor ribbonWhite { 252, 252, 252 };
const QColor ribbonShade { 212, 216, 228 };

// The end of the ribbon on the viewer's right, cut with a swallowtail; the left one is its mirror.
void drawRibbonEnd(QPainter &painter)
{
    const qreal inner = bandHalfWidth - 10;
    const qreal outer = bandHalfWidth + endLength - 6;
    const qreal top = bandTop + endDrop;
    const qreal bottom = top + bandHeight;
    QPainterPath end;
    end.moveTo(inner, top);
    end.lineTo(outer, top);
    end.lineTo(outer - 9, (top + bottom) / 2);
    end.lineTo(outer, bottom);
    end.lineTo(inner, bottom);
    end.closeSubpath();
    fillOutlined(painter, end, ribbonShade, 1.0);

    // The fold where the band turns back behind itself.
    QPainterPath fold;
    fold.moveTo(bandHalfWidth, bandTop + bandHeight);
    fold.lineTo(bandHalfWidth - 10, bottom);
    fold.lineTo(bandHalfWidth - 10, bandTop + bandHeight);
    fold.closeSubpath();
    fillOutlined(painter, fold, ribbonShade.darker(135), 0.9);
}

void drawMotto(QPainter &painter)
{
    const QFont font = mottoFont();
    const QFontMetricsF metrics(font);
    // The advance of the last letter carries spacing that is not seen: leave it out.
    const qreal width = metrics.horizontalAdvance(motto) - 2.0;
    const qreal baseline = bandTop + (bandHeight + metrics.capHeight()) / 2;
    QPainterPath text;
    text.addText(QPointF(-width / 2, baseline), font, motto);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 40, 128));
    painter.drawPath(text);
}

} // namespace

QFont mottoFont()
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    font.setPixelSize(17);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    return font;
}

void drawRibbon(QPainter &painter)
{
    drawRibbonEnd(painter);
    painter.save();
    painter.scale(-1, 1);
    drawRibbonEnd(painter);
    painter.restore();

    QPainterPath band;
    band.addRect(QRectF(-bandHalfWidth, bandTop, 2 * bandHalfWidth, bandHeight));
    fillOutlined(painter, band, ribbonWhite, 1.0);
    drawMotto(painter);
}

} // namespace artwork
