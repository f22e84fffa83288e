/*
 * Paints the shield: a landscape cut to the shield's shape, then a gold frame around it. The scene
 * is layered from far to near, with sky, sun, mountains, river, ships and shore, and each layer
 * hides the unfinished lower edge of what lies behind it. Shapes run past the shield's sides on
 * purpose and depend on the clip that drawShield sets. One outline serves as both clip and frame,
 * so picture and border agree.
 */
#include "ArmsParts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

#include <numbers>

namespace artwork {

namespace {

constexpr qreal shieldHalfWidth = 62;
constexpr qreal shieldTop = 70;
constexpr qreal shieldBottom = 234;
// The sky ends and the river begins here; the mountains reach a little below it, and the river
// covers their feet.
constexpr qreal horizon = 164;

const QColor gold { 226, 176, 44 };

// The top is straight, the sides are vertical down to y 172, and two mirrored curves meet in the
// point at the bottom.
QPainterPath shieldOutline()
{
    const qreal w = shieldHalfWidth;
    QPainterPath path;
    path.moveTo(-w, shieldTop);
    path.lineTo(w, shieldTop);
    path.lineTo(w, 172);
    path.cubicTo(w, 202, 32, 220, 0, shieldBottom);
    path.cubicTo(-32, 220, -w, 202, -w, 172);
    path.closeSubpath();
    return path;
}

void drawSky(QPainter &painter)
{
    QLinearGradient sky(0, shieldTop, 0, horizon);
    sky.setColorAt(0.0, QColor(120, 178, 246));
    sky.setColorAt(0.65, QColor(206, 222, 240));
    sky.setColorAt(1.0, QColor(255, 226, 160));
    painter.fillRect(
        QRectF(-shieldHalfWidth, shieldTop, 2 * shieldHalfWidth, horizon - shieldTop), sky);
}

void drawSun(QPainter &painter)
{
    const QPointF centre(0, 152);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 204, 70));
    constexpr int rays = 24;
    for (int i = 0; i < rays; ++i) {
        // Long and short rays alternate. With 24 rays, 15 degrees apart, the long ones point
        // straight up, down, left and right.
        const qreal length = i % 2 == 0 ? 50 : 38;
        // Half the angle of a ray's base: 7.5 degrees * 0.42 = 3.15, so a ray takes 6.3 of its 15
        // degrees and sky shows between the rays.
        const qreal half = std::numbers::pi / rays * 0.42;
        const qreal angle = 2 * std::numbers::pi * i / rays;
        // A ray is built pointing right from the origin, turned there and then moved to the sun's
        // centre. Its base at radius 20 stays clear of the disc's 18.
        const QTransform turn = QTransform().translate(centre.x(), centre.y()).rotateRadians(angle);
        painter.drawPolygon(turn.map(QPolygonF({ QPointF(20 * std::cos(half), 20 * std::sin(half)),
            QPointF(length, 0), QPointF(20 * std::cos(half), -20 * std::sin(half)) })));
    }
    QRadialGradient disc(centre, 19, centre - QPointF(4, 5));
    disc.setColorAt(0.0, QColor(255, 246, 190));
    disc.setColorAt(1.0, QColor(246, 180, 30));
    QPainterPath sun;
    sun.addEllipse(centre, 18, 18);
    fillOutlined(painter, sun, disc, 0.8);
}

// addPolygon leaves the path open; closing it gives the outline its last side.
QPainterPath polygonPath(const QPolygonF &points)
{
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

void drawMountains(QPainter &painter)
{
    // The ends at x 64 lie outside the shield's 62, so the clip removes the outlines at the sides.
    // Both ranges dip to about y 162 in the middle, where the sun shows between the slopes.
    const QPainterPath far
        = polygonPath({ { -64, 170 }, { -64, 140 }, { -44, 118 }, { -30, 132 }, { -16, 146 },
            { 0, 162 }, { 14, 144 }, { 28, 128 }, { 44, 112 }, { 64, 134 }, { 64, 170 } });
    QLinearGradient farShade(0, 112, 0, 166);
    farShade.setColorAt(0.0, QColor(128, 132, 168));
    farShade.setColorAt(1.0, QColor(88, 104, 140));
    fillOutlined(painter, far, farShade, 0.8);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(246, 248, 252));
    // The snow caps follow the slopes of the far range and must move with its peaks: from (-44,
    // 118) the flank falls one for one, which puts (-37, 125) on it.
    painter.drawPolygon(QPolygonF(
        { { -44, 118 }, { -37, 125 }, { -41, 124 }, { -45, 128 }, { -48, 123 }, { -51, 126 } }));
    painter.drawPolygon(QPolygonF(
        { { 44, 112 }, { 51, 120 }, { 47, 119 }, { 43, 123 }, { 40, 118 }, { 36, 121 } }));

    const QPainterPath near = polygonPath({ { -64, 172 }, { -64, 150 }, { -48, 140 }, { -30, 152 },
        { -12, 161 }, { 10, 162 }, { 26, 150 }, { 46, 138 }, { 64, 148 }, { 64, 172 } });
    QLinearGradient nearShade(0, 138, 0, 166);
    nearShade.setColorAt(0.0, QColor(84, 140, 72));
    nearShade.setColorAt(1.0, QColor(48, 100, 52));
    fillOutlined(painter, near, nearShade, 0.8);
}

void drawRiver(QPainter &painter)
{
    QLinearGradient water(0, horizon, 0, 206);
    water.setColorAt(0.0, QColor(92, 150, 222));
    water.setColorAt(1.0, QColor(40, 96, 180));
    painter.setPen(QPen(outlineColour, 0.8));
    painter.setBrush(water);
    // The lower edge at y 208 is covered by the shore, whose top lies near y 200.
    painter.drawRect(QRectF(-70, horizon, 140, 44));

    painter.setPen(QPen(QColor(196, 224, 252), 1.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QList<QPointF> ripples { { -48, 172 }, { 6, 170 }, { 40, 176 }, { -36, 192 }, { 0, 186 },
        { 46, 198 }, { -8, 200 } };
    for (const QPointF &at : ripples) {
        // Each ripple is a flat S, 12 long, that starts at its point, rises by 1 and then dips by
        // 1.
        QPainterPath ripple(at);
        ripple.quadTo(at + QPointF(3, -2), at + QPointF(6, 0));
        ripple.quadTo(at + QPointF(9, 2), at + QPointF(12, 0));
        painter.drawPath(ripple);
    }
}

// A sloop with a mainsail and a jib, `scale` times the size of the nearer one, bow to the right.
void drawShip(QPainter &painter, QPointF waterline, qreal scale)
{
    painter.save();
    // Moving before scaling keeps the waterline point unscaled. The scale shrinks the pens too: at
    // 0.8 an outline of 0.9 becomes 0.72.
    painter.translate(waterline);
    painter.scale(scale, scale);

    QPainterPath hull;
    hull.moveTo(-16, -6);
    hull.lineTo(17, -7);
    hull.quadTo(12, 0, 8, 1);
    hull.lineTo(-12, 1);
    hull.closeSubpath();
    fillOutlined(painter, hull, QColor(122, 70, 32), 0.9);

    QPainterPath mast(QPointF(0, -6));
    mast.lineTo(0, -38);
    strokeOutlined(painter, mast, QColor(92, 56, 26), 1.2);

    QPainterPath mainsail;
    mainsail.moveTo(-2, -36);
    mainsail.quadTo(-10, -22, -14, -9);
    mainsail.lineTo(-2, -9);
    mainsail.closeSubpath();
    fillOutlined(painter, mainsail, QColor(250, 248, 240), 0.9);

    QPainterPath jib;
    jib.moveTo(2, -34);
    jib.quadTo(9, -22, 15, -9);
    jib.lineTo(2, -9);
    jib.closeSubpath();
    fillOutlined(painter, jib, QColor(236, 232, 222), 0.9);

    // The pennant flies from the masthead, so its points must follow the mast's top at -38.
    fillOutlined(
        painter, polygonPath({ { 0, -38 }, { 7, -36 }, { 0, -34 } }), QColor(214, 40, 40), 0.6);
    painter.restore();
}

void drawShore(QPainter &painter)
{
    QPainterPath shore;
    shore.moveTo(-70, 200);
    shore.quadTo(-20, 194, 20, 200);
    shore.quadTo(50, 204, 70, 198);
    // The sides and the bottom run past the shield's point at y 234, leaving the clip to shape
    // them.
    shore.lineTo(70, 240);
    shore.lineTo(-70, 240);
    shore.closeSubpath();
    QLinearGradient grass(0, 196, 0, 236);
    grass.setColorAt(0.0, QColor(98, 160, 70));
    grass.setColorAt(1.0, QColor(54, 112, 44));
    fillOutlined(painter, shore, grass, 0.8);
}

} // namespace

void drawShield(QPainter &painter)
{
    const QPainterPath outline = shieldOutline();
    painter.save();
    painter.setClipPath(outline);
    drawSky(painter);
    drawSun(painter);
    drawMountains(painter);
    drawRiver(painter);
    drawShip(painter, QPointF(-24, 182), 0.8);
    drawShip(painter, QPointF(26, 193), 1.0);
    drawShore(painter);
    // The clip has to go before the frame is drawn, since half of the frame's width lies outside
    // the outline.
    painter.restore();

    painter.setBrush(Qt::NoBrush);
    // The dark line is 6.5 wide and the gold one over it 4.0, which leaves 1.25 of dark on either
    // side. Mitre joins keep the corners sharp.
    painter.setPen(QPen(outlineColour, 6.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(outline);
    painter.setPen(QPen(gold, 4.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(outline);
}

} // namespace artwork
