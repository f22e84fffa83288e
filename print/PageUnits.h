#pragma once

namespace pelmora {

// Positions and sizes in the window and on the printed page are kept in twips, 1440 to the inch.
inline constexpr double twipsPerInch = 1440.0;
// Page sizes and margins come in points, 72 to the inch.
inline constexpr double twipsPerPoint = twipsPerInch / 72.0;

} // namespace pelmora
