#pragma once

class QMainWindow;

namespace pelmora {

// Gives the window a fixed frame: its size is that of its contents, the frame offers no
// maximise button, and a resize from outside (where no window manager holds the size) is
// undone.
void fixTheFrame(QMainWindow &window);

} // namespace pelmora
