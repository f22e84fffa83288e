#pragma once

class QWidget;

namespace pelmora {

// Gives a window that is read without being active the style's colours of an active one: some
// styles dim an inactive window's text to a grey that is hard to read on their dark background.
void drawInActiveColours(QWidget &window);

} // namespace pelmora
