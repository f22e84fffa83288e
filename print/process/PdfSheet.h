#pragma once

#include "PrintProtocol.h"

#include <QByteArray>

namespace pelmora {

// The document as a PDF of text alone, each page's content Flate-compressed, in the printer
// font, Liberation Mono, not embedded: a fixed-pitch face of Courier's measures (every character
// 0.6 of the size wide), which PDF readers and print filters show in that face or their own
// Courier. The font's widths and line measures, as the window measured them to lay the page out,
// are written out, so every reader places the text alike: each text stands where the sheet
// places it, its top at the line's top.
QByteArray pdfOf(const protocol::Sheet &sheet);

} // namespace pelmora
