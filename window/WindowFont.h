#pragma once

#include <QFont>

namespace pelmora {

// The face every control of the window is drawn in: a bold 9.75 pt face with Arial metrics.
// The window's result lines are measured for it, so a wider face would cut numbers off.
QFont windowFont();

} // namespace pelmora
