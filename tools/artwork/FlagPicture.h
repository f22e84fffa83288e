#pragma once

#include <QImage>
#include <QString>

namespace artwork {

inline constexpr int pictureWidth = 632;
inline constexpr int pictureHeight = 412;

// The flag of the State of New Dari as the window's background picture, in full colour: the
// dithered blue field, the state arms in the middle and the white lines along the top and left.
QImage drawFlagPicture();

// The family of a font the picture needs that is not installed, or an empty string. Without it
// the motto would be drawn in whatever face the system puts in its place.
QString missingPictureFont();

} // namespace artwork
