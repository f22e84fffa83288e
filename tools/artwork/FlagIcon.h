#pragma once

#include <QByteArray>
#include <QImage>

namespace artwork {

inline constexpr int iconSize = 32;
// The flag fills the rows from flagTop to flagTop + flagHeight - 1; the rows above and below
// are transparent.
inline constexpr int flagTop = 4;
inline constexpr int flagHeight = 24;
// The colour-table index of the transparent pixels, after the 16 standard colours.
inline constexpr int transparentIndex = 16;

// The program icon: a miniature of the flag, as an 8-bit indexed image whose colour table is the
// 16 standard colours followed by one transparent entry.
QImage drawFlagIcon();

// The icon as the bytes of an .ico file: one 32 x 32 image, 4 bits per pixel with the 16
// standard colours, and an AND mask for the transparent pixels.
QByteArray icoFile(const QImage &icon);

} // namespace artwork
