/*
 * Paints the globe and the eagle perched on it, above the shield. The globe goes down first and
 * the eagle over it; within the eagle the wings come before the body, and the head, beak and eye
 * come last, so later shapes cover the joins of earlier ones. The mirroring and the clip are
 * bracketed by save and restore, while pen and brush stay as last set.
 */
#include "ArmsParts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <array>

namespace artwork {

namespace {

const QPointF globeCentre(0, 56);
constexpr qreal globeRadius = 13;

const QColor featherBrown { 116, 72, 34 };
const QColor covertBrown { 156, 104, 52 };

// The root lies at the origin, so turning the feather leaves the root in place and the caller can
// move it to the pivot afterwards. Positive angles point downwards, since y runs down.
QPainterPath featherPath(qreal length, qreal angle)
{
    QPainterPath feather;
    feather.moveTo(0, 0);
    feather.cubicTo(length * 0.3, -5, length * 0.8, -4.5, length, 0);
    feather.cubicTo(length * 0.8, 4.5, length * 0.3, 5, 0, 0);
    return QTransform().rotate(angle).map(feather);
}

// The wing on the viewer's right; the left one is its mirror image.
void drawWing(QPainter &painter)
{
    const QPointF pivot(8, 34);
    struct Feather {
        qreal angle;
        qreal length;
    };
    // From the lowest feather up, so that each one lies over the one below it.
    constexpr std::array feathers { Feather { 22, 34 }, Feather { 8, 44 }, Feather { -6, 52 },
        Feather { -20, 56 }, Feather { -34, 52 }, Feather { -48, 44 }, Feather { -62, 34 } };
    // The feather of length 44 at -48 degrees ends near x 37, y 1, just under the top edge of the
    // arms.
    for (const Feather &f : feathers)
        fillOutlined(painter, featherPath(f.length, f.angle).translated(pivot), featherBrown, 0.9);

    QPainterPath coverts;
    coverts.addEllipse(QPointF(0, 0), 19, 10);
    // The ellipse is turned about its own centre first and moved second.
    fillOutlined(
        painter, QTransform().translate(24, 22).rotate(-38).map(coverts), covertBrown, 0.9);
    QPainterPath shoulder;
    shoulder.addEllipse(QPointF(0, 0), 10, 7);
    fillOutlined(
        painter, QTransform().translate(14, 28).rotate(-30).map(shoulder), covertBrown, 0.9);
}

void drawEagle(QPainter &painter)
{
    drawWing(painter);
    // The mirroring must end before the head is drawn: head and beak both lie left of the centre
    // line.
    painter.save();
    painter.scale(-1, 1);
    drawWing(painter);
    painter.restore();

    QPainterPath body;
    body.addEllipse(QPointF(0, 32), 9, 13);
    QLinearGradient plumage(-9, 0, 9, 0);
    plumage.setColorAt(0.0, QColor(96, 58, 26));
    plumage.setColorAt(0.5, QColor(138, 88, 40));
    plumage.setColorAt(1.0, QColor(96, 58, 26));
    fillOutlined(painter, body, plumage, 0.9);

    const QColor talon(238, 186, 40);
    // The legs end at y 45.5, below the globe's top at 56 - 13 = 43, so the feet overlap the
    // globe.
    for (const qreal side : { -1.0, 1.0 }) {
        QPainterPath leg(QPointF(3.5 * side, 42));
        leg.lineTo(5 * side, 45.5);
        strokeOutlined(painter, leg, talon, 1.6);
    }

    QPainterPath head;
    head.addEllipse(QPointF(-3, 16), 6, 5.5);
    fillOutlined(painter, head, QColor(246, 242, 232), 0.9);
    QPainterPath beak;
    beak.moveTo(-8, 13.5);
    beak.quadTo(-14, 14, -14.5, 18);
    beak.quadTo(-11, 16.5, -7.5, 18);
    beak.closeSubpath();
    fillOutlined(painter, beak, QColor(242, 184, 32), 0.8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(outlineColour);
    painter.drawEllipse(QPointF(-5, 15), 1.1, 1.1);
}

void drawGlobe(QPainter &painter)
{
    QPainterPath globe;
    globe.addEllipse(globeCentre, globeRadius, globeRadius);
    QRadialGradient sea(globeCentre, globeRadius, globeCentre - QPointF(4, 5));
    sea.setColorAt(0.0, QColor(150, 206, 246));
    sea.setColorAt(1.0, QColor(40, 98, 178));
    fillOutlined(painter, globe, sea, 1.0);

    painter.save();
    // At 0.55 of the radius the globe reaches only about 10.9 to each side, but the lines run to
    // 13; the clip trims them to the rim.
    painter.setClipPath(globe);
    painter.setPen(QPen(QColor(18, 48, 112), 0.7));
    painter.setBrush(Qt::NoBrush);
    const qreal r = globeRadius;
    painter.drawEllipse(globeCentre, r, r * 0.32);
    painter.drawEllipse(globeCentre, r * 0.45, r);
    painter.drawEllipse(globeCentre, r * 0.85, r);
    painter.drawLine(globeCentre + QPointF(0, -r), globeCentre + QPointF(0, r));
    painter.drawLine(globeCentre + QPointF(-r, -r * 0.55), globeCentre + QPointF(r, -r * 0.55));
    painter.drawLine(globeCentre + QPointF(-r, r * 0.55), globeCentre + QPointF(r, r * 0.55));
    painter.restore();
}

} // namespace

void drawCrest(QPainter &painter)
{
    drawGlobe(painter);
    drawEagle(painter);
}

} // namespace artwork
