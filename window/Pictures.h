#pragma once

#include <QIcon>
#include <QPixmap>

namespace pelmora {

// The window's pictures, read with Qt's own PNG reader: asking the image plugins first would
// load every one of them at start-up.

// The background picture for a screen of `devicePixelRatio` screen pixels to one of the window's:
// drawn for that ratio where the program has it (1, 1.25, 1.5, 2, 3), else the next larger one,
// else the largest. Its device pixel ratio is the one it was drawn for, so that it always covers
// 632 x 412 of the window's pixels.
QPixmap backgroundPicture(qreal devicePixelRatio);
QIcon programIcon();

} // namespace pelmora
