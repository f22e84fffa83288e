#pragma once

#include <QFont>

namespace pelmora {

// The printer font's size wherever the page leaves room for it.
inline constexpr qreal printerFontPoints = 12;

// The printer font, 12 pt: fixed pitch, so that the tab columns of the printed entries line up.
// Liberation Mono, else Courier New, else the system's fixed-pitch face, else any installed
// monospaced face; only a system without one gets its proportional fallback.
QFont printerFont();

} // namespace pelmora
