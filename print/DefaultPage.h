#pragma once

#include <QMarginsF>
#include <QSizeF>

namespace pelmora {

// The page of a printer that describes none, and the one a document is laid out on before the
// first Print, in points: A4 in whole points, portrait, with margins of 10 points, the page Qt
// gives such a printer. The window lays it out (defaultPageLayout()); the print process gives it
// to a printer that names no paper.
inline constexpr QSizeF defaultPagePoints(595, 842);
inline constexpr QMarginsF defaultPageMarginsPoints(10, 10, 10, 10);

} // namespace pelmora
