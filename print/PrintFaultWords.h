#pragma once

#include "PrintDevice.h"
#include "PrintFault.h"

#include <QString>

namespace pelmora {

// Every word of printing that the user reads, in one place: the window's warnings and the print
// process's own messages (a desktop notice, standard error, its terminal) both take them from here.
namespace faultWords {

// The fault as the user is told it: its status and, in words, its reason.
PrintOutcome outcome(const PrintFault &fault);

// The print server as the user reads its name (PrintFault::server and port).
QString serverName(const QString &server, int port);

// The desktop notification of a Print that failed after the window had gone.
QString notificationSummary();
QString notificationBody(const QString &reason);

// The question on the terminal of pelmora-print run by hand, for the password the print server
// asks for.
QString passwordQuestion(const PasswordQuestion &question);

} // namespace faultWords

} // namespace pelmora
