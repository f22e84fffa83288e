#pragma once

#include <QFont>
#include <QStringList>

namespace pelmora {

// The face every control of the window is drawn in, bold at 9.75 points: the first installed
// bold sans face that shows every caption of the window whole (Liberation Sans, Arial, Arimo,
// Nimbus Sans, Helvetica, then the system's own sans faces). Only when none does is it the
// nearest bold face the system has for those names.
QFont windowFont();

// The faces windowFont() tries, in order; only installed ones.
QStringList windowFaceCandidates();

// Whether the face shows every caption whole: the widest line of every game in the narrowest
// line it can be given, the headings, the command buttons and the option buttons.
bool showsEveryCaption(const QFont &font);

} // namespace pelmora
