#pragma once

#include <QFont>

namespace pelmora {

// The face every control of the window is drawn in, bold at 9.75 points: the first installed
// bold sans face that shows every caption of the window whole (Liberation Sans, Arial, Arimo,
// Nimbus Sans, Helvetica, then the system's own sans faces). Only when none does is it the
// nearest bold face the system has for those names.
QFont windowFont();

} // namespace pelmora
