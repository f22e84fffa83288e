#pragma once

#include <QMargins>
#include <QWindow>

namespace pelmora {

// The frame an X11 window manager will put around the window, asked for before the window is
// first shown (the window manager's request for frame extents). Empty where no window manager
// answers, on other platforms, and when the answer does not come within half a second.
QMargins frameExtentsBeforeShow(const QWindow &window);

} // namespace pelmora
