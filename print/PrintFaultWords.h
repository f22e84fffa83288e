#pragma once

#include "PrintDevice.h"

#include <QString>

#include <chrono>

namespace pelmora {

// The words of the print faults that the window and the print process both tell.
namespace faultWords {

// A Print whose deadline passed: the printer, once found, and the server as the user's settings
// name it (empty before the print process has said).
PrintOutcome notAnswering(
    const QString &printer, const QString &server, std::chrono::milliseconds deadline);
// A print process that ended without an outcome: killed by a signal, or ending with a status.
PrintOutcome printProcessEnded(const QString &how);
PrintOutcome printProcessMissing(const QString &why);

// The desktop notification of a Print that failed after the window had gone.
QString notificationSummary();
QString notificationBody(const QString &reason);

} // namespace faultWords

} // namespace pelmora
