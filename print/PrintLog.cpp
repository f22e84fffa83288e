/*
 * Defines the logging category behind the print code's debug and warning messages.
 */
#include "PrintLog.h"

namespace pelmora {

Q_LOGGING_CATEGORY(lcPrint, "pelmora.print", QtWarningMsg)

} // namespace pelmora
