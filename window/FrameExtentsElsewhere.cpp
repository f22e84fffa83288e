#include "FrameExtents.h"

namespace pelmora {

// Outside X11 the platform tells Qt the frame before the window is shown.
QMargins frameExtentsBeforeShow(const QWindow &)
{
    return {};
}

} // namespace pelmora
