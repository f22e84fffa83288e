#pragma once

#include "PrintDevice.h"
#include "PrintFault.h"

#include <QString>

#include <optional>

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

// A job followed after its hand-over: why it waits, naming the printer, and that the games
// print once that changes (`said`: the server's own words, for a reason it names no other way).
QString jobWaiting(JobWait why, const QString &printer, const QString &said);
// What became of a followed job that ended without printing; nothing of it was printed.
QString jobEnded(const PrintFault &fault);

// A state reason of a printer or a job (an IPP keyword such as "media-empty-error") in the user's
// words; none for a keyword that has no words of its own.
std::optional<QString> stateReasonWords(const QString &keyword);
// A keyword with no words of its own, as a text may still name it: whole, in quotes, never split
// at its hyphens when the text wraps.
QString keywordWhole(const QString &keyword);

} // namespace faultWords

} // namespace pelmora
