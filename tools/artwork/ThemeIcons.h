#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <array>

class QPainter;

namespace artwork {

// The sizes of the icon theme's bitmaps other than 32 x 32, which is the program icon itself.
inline constexpr std::array themeIconSizes { 16, 22, 24, 48, 64, 128, 256 };
// The size the scalable icon is laid out at.
inline constexpr int scalableIconSize = 256;

// Where the flag lies in a square icon of `size` pixels: full width, three quarters of the height,
// with as many transparent rows above it as below it (rows 4 to 27 at 32 x 32).
QRect flagBand(int size);

// The icon at `size` x `size` pixels, with the flag in flagBand(size) and transparent rows above
// and below. Below 32 pixels it is the program icon's pixel drawing reduced; from 48 pixels up the
// arms are drawn with the background picture's own shapes, which show more at each size.
QImage drawThemeIcon(int size);

// The scalable icon: the drawing of the large bitmaps as SVG, laid out at scalableIconSize.
QByteArray themeIconSvg();

} // namespace artwork
