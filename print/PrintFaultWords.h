#pragma once

#include "PrintDevice.h"
#include "PrintFault.h"

#include <QString>

#include <optional>

namespace pelmora {

// The words of printing that the user reads, in one place: every print fault and every followed
// job's news, which the window's warnings and notices and the print process's own messages (a
// desktop notice, standard error, its terminal) take from here, and everything the print process
// says. What the window says around a fault (that the games are kept, what to press), and the
// password dialog, are the window's own words (window/FrmLottoPrinting.cpp,
// window/PasswordDialog.cpp).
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

// pelmora-print run by hand, on standard error after its name: a followed job that waits at
// `printer` (`why`: the protocol's word for it, `said`: its own words, if any), and one that
// has printed.
QString jobWaitsOnTheTerminal(const QString &printer, const QString &why, const QString &said);
QString printedOnTheTerminal();
// A state reason of a printer or a job (an IPP keyword such as "media-empty-error") in the user's
// words; none for a keyword that has no words of its own.
std::optional<QString> stateReasonWords(const QString &keyword);
// A keyword with no words of its own, as a text may still name it: whole, in quotes, never split
// at its hyphens when the text wraps.
QString keywordWhole(const QString &keyword);

} // namespace faultWords

} // namespace pelmora
