#pragma once

#include "PrintDevice.h"

#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

namespace pelmora {

// Why a Print printed nothing, or may not have printed all (JobSizeUnknown), as a value: the kind
// of fault and the facts it names, in no language. The print process reports one in its outcome
// (PrintProtocol.h); the window and the print process word it for the user in one place
// (PrintFaultWords.h).
struct PrintFault {
    enum class Kind {
        None, // printed

        // The printer the Print goes to.
        NoDefaultPrinter, // the server has no default printer
        DefaultNotOnServer, // the user's own default names a printer the server lacks
        DefaultNotDescribed, // the server answered without describing its default
        Refusing, // the queue refuses jobs; `said` is the server's reason, if any

        // The connection to the print server.
        ServerNotRunning, // nothing takes connections on its port, on this computer or another
        ServerNotFound, // its name could not be looked up; `said` is the resolver's reason
        ServerNameNotLookedUp, // the look-up of its name did not end within `deadline`
        ServerUnreachable,
        NoEncryptionOffered, // this computer's settings ask for encryption the server lacks
        ConnectionBroken, // `said` is the system's error, if any

        // The server's answer to a request.
        ServerWantsPassword,
        EncryptionFailed, // the server asks for an encrypted connection and none could be made
        HttpError, // `httpStatus`, and `said`, the status's text
        AnswerNotUnderstood,
        ServerError, // an IPP error (`ippStatus`, `said`) to a request for no printer yet
        JobNotTaken, // an IPP error (`ippStatus`, `said`) to a request for the printer's job
        PrinterGone, // the printer found is no longer on the server
        FormatRefused, // the printer refused the document's format (`said`: the server's words)
        NoJobNumber, // the job was made without a number: the document did not go

        // The job, checked after the upload; JobCancelled, JobAborted and PrinterWantsPassword
        // also end a job followed after the hand-over.
        JobIncomplete, // the server holds `heldKilobytes` (none when empty) of `sentKilobytes`
        JobCancelled, // by the server, after it received the document
        JobAborted, // the server could not print it
        JobSizeUnknown, // the server does not say whether it holds the whole document
        PrinterWantsPassword, // the printer behind the server, and none was given: cancelled

        // Told by the window (the first also by the print process once the window has gone).
        NotAnswering, // no answer within `deadline`; `printer` once it was found
        PrintProcessExited, // before its outcome, with `exitStatus`
        PrintProcessKilled, // before its outcome, by `signal` (`said`: the signal's name)
        PrintProcessLost, // before its outcome, and how is not known
        PrintProcessNotResponding, // not heard from for a while at the deadline (stopped, hung)
        PrintProcessMissing, // could not be started; `said` is why
        PrintProcessNotUnderstood, // it wrote a message out of place or broken; `said`: its word
        PrintProcessOfAnotherVersion, // the program was updated while it ran: start it again
        PageNothingPrintable, // the printer's `page` less its `margins` leaves nothing
        PageTooSmall, // the `printable` area is less than `needed` at the smallest font

        // The server's answer to a request, again.
        AnswerTooLarge, // longer than any answer needs (longestAnswerBytes); not used
    };

    Kind kind = Kind::None;
    QString printer {}; // as the user's settings name it
    // The print server as the user's settings name it: a host name or address and its port, or
    // a local socket's path.
    QString server {};
    int port = 0;
    QString said {}; // the print system's own words for the fault, when it gave any
    QString ippStatus {}; // the IPP status keyword of the answer
    int httpStatus = 0;
    std::optional<int> heldKilobytes {}; // of the job at the server; none held when empty
    int sentKilobytes = 0;
    std::chrono::milliseconds deadline { 0 };
    int exitStatus = 0;
    int signal = 0;
    // A printer's page and what the games need on it, in points.
    QSizeF page {};
    QMarginsF margins {};
    bool marginsGiven = true; // by the printer; else `margins` are the program's own
    QSizeF printable {};
    QSizeF needed {};
    double smallestFontPoints = 0;

    bool none() const { return kind == Kind::None; }
    // What the fault means for the Print: whether the server may hold the job, and so on.
    PrintOutcome::Status status() const;
};

// The longest answer of the print server a Print reads: a printer's description is far shorter.
inline constexpr long long longestAnswerBytes = 16LL * 1024 * 1024;

// Whether a print server named so (PrintFault::server) is on this computer.
bool isThisComputer(const QString &server);

} // namespace pelmora
