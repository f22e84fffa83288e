#pragma once

#include <QLoggingCategory>

namespace pelmora {

// The window's own choices: the caption face chosen and whether a caption did not fit, the
// frame extents used for centring, the picture drawn. Only warnings are on by default;
// QT_LOGGING_RULES="pelmora.window=true" turns on the rest.
Q_DECLARE_LOGGING_CATEGORY(lcWindow)

} // namespace pelmora
