/*
 * Defines the logging category once, since a second definition would break linking.
 */
#include "WindowLog.h"

namespace pelmora {

Q_LOGGING_CATEGORY(lcWindow, "pelmora.window", QtWarningMsg)

} // namespace pelmora
