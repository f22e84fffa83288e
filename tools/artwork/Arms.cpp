#include "ArmsParts.h"

#include <QPainter>

namespace artwork {

void fillOutlined(
    QPainter &painter, const QPainterPath &path, const QBrush &brush, qreal outlineWidth)
{
    painter.setPen(QPen(outlineColour, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(brush);
    painter.drawPath(path);
}

void strokeOutlined(QPainter &painter, const QPainterPath &path, const QColor &colour, qreal width)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outlineColour, width + 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

void drawArms(QPainter &painter)
{
    // Back to front: the supporters stand behind the shield's edges and the ribbon covers
    // their feet.
    drawLeftSupporter(painter);
    drawRightSupporter(painter);
    drawCrest(painter);
    drawShield(painter);
    drawRibbon(painter);
}

} // namespace artwork
