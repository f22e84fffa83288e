#pragma once

#include <QString>

namespace pelmora {

QString aboutTitle();
// Four one-line paragraphs; between two of them line feed, carriage return, line feed,
// carriage return.
QString aboutText();
// The same text as a message box shows it: each line feed + carriage return is one line break.
QString aboutTextAsShown();

} // namespace pelmora
