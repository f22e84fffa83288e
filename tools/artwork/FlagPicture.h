#pragma once

#include <array>

#include <QImage>
#include <QSize>
#include <QString>

namespace artwork {

inline constexpr int pictureWidth = 632;
inline constexpr int pictureHeight = 412;

// The scales the background picture is drawn at besides its own size, for screens on which the
// window is scaled: 632 x 412 of the window's pixels are that many times as many screen pixels.
inline constexpr std::array<qreal, 4> pictureScales { 1.25, 1.5, 2.0, 3.0 };

// The flag of the State of New Dari as the window's background picture, in full colour, for a
// screen of `scale` screen pixels to the window's pixel: the dithered blue field (one screen
// pixel a square), the state arms in the middle and the white lines along the top and left (one
// window pixel wide, in whole screen pixels). The image is 632 x 412 times `scale`, rounded.
QImage drawFlagPicture(qreal scale = 1.0);

// The picture's size at `scale`.
QSize pictureSize(qreal scale);

// The family of a font the picture needs that is not installed, or an empty string. Without it
// the motto would be drawn in whatever face the system puts in its place.
QString missingPictureFont();

} // namespace artwork
