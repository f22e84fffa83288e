/*
 * Paints the two figures beside the shield. Each is built around its own centre line at x 0 and
 * moved into place by a translation, so the helpers for gown, head, arms and held objects work for
 * either side. The helpers set the pen and brush they need and paint straight over what is there,
 * which makes the order of calls decide what lies in front. A hand position is chosen once per
 * held object and given to both the arm and the object, which keeps the two together.
 */
#include "ArmsParts.h"

#include <QLinearGradient>
#include <QPainter>

namespace artwork {

namespace {

// Each supporter stands this far from the centre line, on the ribbon.
constexpr qreal supporterOffset = 97;

const QColor skin { 236, 194, 156 };
const QColor gold { 226, 176, 44 };

// The light colour serves the middle of the cloth and the sleeves; the shade serves the edges and,
// darkened, the fold lines.
struct Gown {
    QColor light;
    QColor shade;
};

const Gown blueGown { QColor(96, 162, 240), QColor(34, 88, 186) };
const Gown whiteGown { QColor(252, 252, 252), QColor(188, 196, 214) };

// The waist is 12 to each side at y 140 and the hem 30 at y 270. The hem sags to 273 in the
// middle, below the ribbon's top at 262, so the ribbon overlaps it.
QPainterPath gownOutline()
{
    QPainterPath path;
    path.moveTo(-16, 103);
    path.quadTo(0, 97, 16, 103);
    path.cubicTo(17, 118, 12, 130, 12, 140);
    path.cubicTo(18, 175, 27, 225, 30, 270);
    path.quadTo(0, 276, -30, 270);
    path.cubicTo(-27, 225, -18, 175, -12, 140);
    path.cubicTo(-12, 130, -17, 118, -16, 103);
    path.closeSubpath();
    return path;
}

// The fold of cloth that falls over the bodice down to the hips.
QPainterPath overfoldOutline()
{
    // The neckline and the sides down to the waist repeat gownOutline's numbers, so both must
    // change together or the edges part. Below the waist this shape is slightly wider: 18 to each
    // side at y 168, where the skirt has about 17.
    QPainterPath path;
    path.moveTo(-16, 103);
    path.quadTo(0, 97, 16, 103);
    path.cubicTo(17, 118, 12, 130, 12, 140);
    path.cubicTo(14, 152, 16, 160, 18, 168);
    path.quadTo(9, 164, 0, 170);
    path.quadTo(-9, 164, -18, 168);
    path.cubicTo(-16, 160, -14, 152, -12, 140);
    path.cubicTo(-12, 130, -17, 118, -16, 103);
    path.closeSubpath();
    return path;
}

// The gradient spans the hem's full width, and gown and overfold share it, so their shades match
// where they meet. The brightest point is at -30 + 0.42 * 60 = -4.8, a little left of the middle.
QLinearGradient clothShading(const Gown &gown)
{
    QLinearGradient cloth(-30, 0, 30, 0);
    cloth.setColorAt(0.0, gown.shade);
    cloth.setColorAt(0.42, gown.light);
    cloth.setColorAt(1.0, gown.shade);
    return cloth;
}

void drawGown(QPainter &painter, const Gown &gown)
{
    fillOutlined(painter, gownOutline(), clothShading(gown), 1.0);

    painter.setPen(QPen(gown.shade.darker(112), 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // The skirt folds start about where the overfold ends and fan out with the skirt: the one for
    // 7 runs from x 8.4 to x 21 at the hem.
    for (const qreal fold : { -7.0, -2.5, 2.5, 7.0 }) {
        QPainterPath line(QPointF(fold * 1.2, 168));
        line.quadTo(fold * 1.9, 215, fold * 3.0, 270);
        painter.drawPath(line);
    }
    fillOutlined(painter, overfoldOutline(), clothShading(gown), 1.0);
    // fillOutlined has replaced the pen, so the fold pen is set again.
    painter.setPen(QPen(gown.shade.darker(112), 1.0, Qt::SolidLine, Qt::RoundCap));
    for (const qreal fold : { -6.0, 0.0, 6.0 }) {
        QPainterPath line(QPointF(fold * 0.8, 142));
        line.quadTo(fold * 1.1, 155, fold * 1.4, 166);
        painter.drawPath(line);
    }
    // The round caps add 1.3 at each end, so the belt reaches 12.8 and covers the waist's edge at
    // 12.
    painter.setPen(QPen(gold, 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(-11.5, 139.5), QPointF(11.5, 139.5));
}

// Painted from back to front: hair, neck, face, fringe. It must follow drawGown, because the neck
// reaches down to y 100, the middle of the neckline.
void drawHead(QPainter &painter, const QColor &hair)
{
    QPainterPath flowing;
    flowing.addEllipse(QPointF(0, 82), 10.5, 11.5);
    flowing.addRect(QRectF(-10.5, 82, 21, 19));
    // The ellipse and the rectangle overlap from y 82 to 93.5. Merging them removes the inner
    // edges, and with the path's default odd-even fill the overlap would otherwise stay empty.
    fillOutlined(painter, flowing.simplified(), hair, 1.0);

    QPainterPath neck;
    neck.addRect(QRectF(-3.5, 90, 7, 10));
    fillOutlined(painter, neck, skin, 0.8);

    QPainterPath face;
    face.addEllipse(QPointF(0, 84), 8, 9.6);
    fillOutlined(painter, face, skin, 1.0);

    QPainterPath fringe;
    fringe.moveTo(-8.2, 83);
    fringe.cubicTo(-9, 71, 9, 71, 8.2, 83);
    fringe.quadTo(2, 75.5, -8.2, 83);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hair);
    painter.drawPath(fringe);
}

void drawFace(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(outlineColour);
    painter.drawEllipse(QPointF(-3, 84), 1.0, 1.0);
    painter.drawEllipse(QPointF(3, 84), 1.0, 1.0);
    painter.setPen(QPen(QColor(170, 70, 60), 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(-1.4, 89), QPointF(1.4, 89));
}

// An arm from the shoulder over the elbow to the hand: a sleeve to the elbow, bare below it.
void drawArm(QPainter &painter, QPointF shoulder, QPointF elbow, QPointF hand, const Gown &gown)
{
    // The forearm goes first so that the wider sleeve covers its end at the elbow; the fist goes
    // last and closes over the wrist and over anything already drawn at the hand.
    QPainterPath forearm(elbow);
    forearm.lineTo(hand);
    strokeOutlined(painter, forearm, skin, 4.2);
    QPainterPath sleeve(shoulder);
    sleeve.lineTo(elbow);
    strokeOutlined(painter, sleeve, gown.light, 7.0);
    QPainterPath fist;
    fist.addEllipse(hand, 3.2, 3.2);
    fillOutlined(painter, fist, skin, 0.9);
}

void drawStaff(QPainter &painter, qreal x)
{
    // Only x varies; the heights are fixed. The foot at 268 plus the outline's round cap of 2.1
    // comes to 270.1, which meets the top of the ribbon's end at 270.
    QPainterPath staff(QPointF(x, 56));
    staff.lineTo(x, 268);
    strokeOutlined(painter, staff, QColor(170, 118, 50), 2.2);
    QPainterPath head;
    head.moveTo(x, 42);
    head.lineTo(x + 3.2, 52);
    head.lineTo(x, 55);
    head.lineTo(x - 3.2, 52);
    head.closeSubpath();
    fillOutlined(painter, head, gold, 0.9);
    // The knob spans y 54.6 to 59.4 and hides the joint between the head, ending at 55, and the
    // shaft, starting at 56.
    QPainterPath knob;
    knob.addEllipse(QPointF(x, 57), 3.2, 2.4);
    fillOutlined(painter, knob, gold, 0.9);
}

// The tip stays at y 66 while guard, grip and pommel follow the hand: a hand at y 152 puts the
// guard at 147 and the pommel at 160. The hand must be lower than y 79, or the guard would rise
// past the blade's shoulders at 74.
void drawSword(QPainter &painter, QPointF hand)
{
    const qreal x = hand.x();
    const qreal guard = hand.y() - 5;
    QPainterPath blade;
    blade.moveTo(x - 2.2, guard);
    blade.lineTo(x - 2.2, 74);
    blade.lineTo(x, 66);
    blade.lineTo(x + 2.2, 74);
    blade.lineTo(x + 2.2, guard);
    blade.closeSubpath();
    QLinearGradient steel(x - 2.2, 0, x + 2.2, 0);
    steel.setColorAt(0.0, QColor(236, 240, 246));
    steel.setColorAt(1.0, QColor(150, 160, 178));
    fillOutlined(painter, blade, steel, 0.9);

    QPainterPath grip(QPointF(x, guard));
    grip.lineTo(x, hand.y() + 6);
    strokeOutlined(painter, grip, QColor(120, 72, 34), 2.0);
    QPainterPath crossguard(QPointF(x - 7, guard));
    crossguard.lineTo(x + 7, guard);
    strokeOutlined(painter, crossguard, gold, 2.2);
    QPainterPath pommel;
    pommel.addEllipse(QPointF(x, hand.y() + 8), 2.2, 2.2);
    fillOutlined(painter, pommel, gold, 0.8);
}

// The cords end on the rim, 17 below the hook, and the pan is painted over their ends. The curve's
// control point is 8 below the rim, so the bowl is 4 deep.
void drawPan(QPainter &painter, QPointF hook)
{
    painter.setPen(QPen(outlineColour, 0.7));
    painter.drawLine(hook, hook + QPointF(-5, 17));
    painter.drawLine(hook, hook + QPointF(5, 17));
    QPainterPath pan;
    pan.moveTo(hook + QPointF(-6.5, 17));
    pan.quadTo(hook + QPointF(0, 25), hook + QPointF(6.5, 17));
    pan.closeSubpath();
    fillOutlined(painter, pan, gold, 0.9);
}

void drawScales(QPainter &painter, QPointF hand)
{
    QPainterPath rod(hand);
    rod.lineTo(hand + QPointF(0, -12));
    strokeOutlined(painter, rod, gold, 1.6);
    // The beam crosses the rod 3 below its top; its ends are the hooks of the pans.
    const QPointF left = hand + QPointF(-14, -9);
    const QPointF right = hand + QPointF(14, -9);
    QPainterPath beam(left);
    beam.lineTo(right);
    strokeOutlined(painter, beam, gold, 1.8);
    drawPan(painter, left);
    drawPan(painter, right);
}

void drawBlindfold(QPainter &painter)
{
    QPainterPath band(QPointF(-8.6, 82.5));
    band.quadTo(0, 84.5, 8.6, 82.5);
    strokeOutlined(painter, band, QColor(236, 238, 244), 3.2);
    // Both tails are in one path and start from the same knot; moveTo lifts the pen back to it.
    QPainterPath tails(QPointF(9.5, 83));
    tails.quadTo(13, 86, 13.5, 92);
    tails.moveTo(9.5, 83);
    tails.quadTo(15, 84, 17, 89);
    strokeOutlined(painter, tails, QColor(236, 238, 244), 1.8);
}

} // namespace

// Standing in a blue gown, holding a staff in her outer hand.
void drawLeftSupporter(QPainter &painter)
{
    painter.save();
    painter.translate(-supporterOffset, 0);
    const QPointF hand(-28, 122);
    // The staff comes before the gown, whose hem reaches x -30 and so passes in front of the staff
    // at x -28.
    drawStaff(painter, hand.x());
    drawGown(painter, blueGown);
    drawHead(painter, QColor(92, 54, 28));
    drawFace(painter);
    drawArm(painter, QPointF(14, 106), QPointF(21, 131), QPointF(25, 154), blueGown);
    drawArm(painter, QPointF(-14, 106), QPointF(-23, 133), hand, blueGown);
    painter.restore();
}

// Standing in a white gown, blindfolded, holding the scales up and a sword in her inner hand.
void drawRightSupporter(QPainter &painter)
{
    painter.save();
    painter.translate(supporterOffset, 0);
    drawGown(painter, whiteGown);
    drawHead(painter, QColor(200, 150, 70));
    // drawFace would add eyes at y 84, where the blindfold goes, so just its mouth is repeated
    // here.
    painter.setPen(QPen(QColor(170, 70, 60), 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(-1.4, 89), QPointF(1.4, 89));
    drawBlindfold(painter);
    const QPointF swordHand(-26, 152);
    // The sword precedes its arm so that the fist closes over the grip.
    drawSword(painter, swordHand);
    drawArm(painter, QPointF(-14, 106), QPointF(-22, 131), swordHand, whiteGown);
    const QPointF scalesHand(29, 72);
    drawArm(painter, QPointF(14, 106), QPointF(26, 95), scalesHand, whiteGown);
    // The inner pan spans x 8.5 to 21.5 and overlaps the hair, which ends at 10.5, so the scales
    // come after the head.
    drawScales(painter, scalesHand);
    painter.restore();
}

} // namespace artwork
