#pragma once

#include <QIcon>
#include <QPixmap>

namespace pelmora {

// The window's pictures, read with Qt's own PNG reader: asking the image plugins first would
// load every one of them at start-up.
QPixmap backgroundPicture();
QIcon programIcon();

} // namespace pelmora
