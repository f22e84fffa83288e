#pragma once

#include "PrintProtocol.h"

#include <QByteArray>

namespace pelmora {

// The document as a PDF of text alone, each page's content Flate-compressed, in Courier, one of
// the fonts every PDF reader and printer has, so that none substitutes a face of its own: its
// advance is the printer font's (0.6 of the size), and the widths are the window's measure of one
// character. Each text stands where the sheet places it, its top at the line's top as Courier's
// ascent puts it.
QByteArray pdfOf(const protocol::Sheet &sheet);

} // namespace pelmora
