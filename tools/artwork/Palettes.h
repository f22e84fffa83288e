#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

namespace artwork {

// The two blues of the flag's field.
inline constexpr QRgb fieldBlueLight = 0xff0033cc; // RGB (0, 51, 204)
inline constexpr QRgb fieldBlueDark = 0xff003399; // RGB (0, 51, 153)
inline constexpr QRgb white = 0xffffffff;
inline constexpr QRgb black = 0xff000000;

// The standard 16-colour palette in its usual order (black, maroon, ..., white).
QList<QRgb> standardSixteenColours();

// A palette of exactly `size` opaque colours for `image`: `fixed` first, in order, then colours
// chosen by median cut from the pixels that are not one of the fixed colours. Unused slots are
// filled with black, so the table always has `size` entries.
QList<QRgb> adaptivePalette(const QImage &image, const QList<QRgb> &fixed, qsizetype size);

// `image` (opaque) mapped to the nearest colour of `table`, as an 8-bit indexed image that keeps
// the whole table as its colour table.
QImage quantised(const QImage &image, const QList<QRgb> &table);

} // namespace artwork
