#pragma once

#include <QFont>

namespace pelmora {

// The face every control of the window is drawn in, bold at 9.75 points: the first installed
// bold sans face that shows every caption of the window whole (Liberation Sans, Arial, Arimo,
// Nimbus Sans, Helvetica, then the system's own sans faces). Where none does, it is the nearest
// of them at the largest size below 9.75 points at which it shows every caption.
QFont windowFont();

} // namespace pelmora
