#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainterPath>

class QPainter;

namespace artwork {

// Where the arms sit in the picture: their centre line and their top edge (the eagle's wings).
inline constexpr int armsCentreX = 328;
inline constexpr int armsTop = 50;

// The parts of the state arms, drawn in the arms' own coordinates: x from the centre line,
// y down from the top of the arms.
void drawArms(QPainter &painter);
void drawShield(QPainter &painter);
void drawCrest(QPainter &painter);
void drawLeftSupporter(QPainter &painter);
void drawRightSupporter(QPainter &painter);
void drawRibbon(QPainter &painter);

// The face of the motto on the ribbon.
QFont mottoFont();

// The dark line around every shape, which keeps the shapes apart from the blue field.
inline const QColor outlineColour { 12, 20, 48 };

void fillOutlined(
    QPainter &painter, const QPainterPath &path, const QBrush &brush, qreal outlineWidth = 1.0);
// A stroke of `width` in `colour`, with a thin outline on both sides (an arm, a staff).
void strokeOutlined(QPainter &painter, const QPainterPath &path, const QColor &colour, qreal width);

} // namespace artwork
