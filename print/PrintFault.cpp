/*
 * Reduces the detailed kind of a fault to the coarser status that a Print's caller acts on, and
 * tells from a print server's name whether it is local. faultWords::outcome() pairs that status
 * with the sentence for the user, worded from the same fault.
 */
#include "PrintFault.h"

namespace pelmora {

PrintOutcome::Status PrintFault::status() const
{
    using Status = PrintOutcome::Status;
    // There is no default label, so a compiler that checks switches over enums can warn of a new
    // kind not listed here; at run time such a kind would end as Failed.
    switch (kind) {
    case Kind::None:
        return Status::Sent;
    case Kind::NoDefaultPrinter:
    case Kind::DefaultNotOnServer:
        return Status::NoDefaultPrinter;
    case Kind::Refusing:
        return Status::Refused;
    case Kind::ServerNotRunning:
    case Kind::ServerNotFound:
    // This is a timeout too, but one before any connection, so it is not NotAnswering.
    case Kind::ServerNameNotLookedUp:
    case Kind::ServerUnreachable:
    case Kind::NoEncryptionOffered:
    case Kind::ConnectionBroken:
        return Status::ServerNotReachable;
    case Kind::NotAnswering:
        return Status::NotAnswering;
    case Kind::JobIncomplete:
        return Status::Incomplete;
    case Kind::JobSizeUnknown:
        return Status::Uncertain;
    case Kind::PageNothingPrintable:
    case Kind::PageTooSmall:
        return Status::PaperTooSmall;
    case Kind::PrintProcessExited:
    case Kind::PrintProcessKilled:
    case Kind::PrintProcessLost:
    case Kind::PrintProcessNotResponding:
    case Kind::PrintProcessMissing:
    case Kind::PrintProcessNotUnderstood:
    case Kind::PrintProcessOfAnotherVersion:
        return Status::LocalFailure;
    case Kind::DefaultNotDescribed:
    case Kind::ServerWantsPassword:
    case Kind::EncryptionFailed:
    case Kind::HttpError:
    case Kind::AnswerNotUnderstood:
    case Kind::ServerError:
    case Kind::JobNotTaken:
    case Kind::PrinterGone:
    case Kind::FormatRefused:
    case Kind::NoJobNumber:
    case Kind::JobCancelled:
    case Kind::JobAborted:
    case Kind::PrinterWantsPassword:
    case Kind::AnswerTooLarge:
        // Leaves the switch for the Failed below.
        break;
    }
    return Status::Failed;
}

bool isThisComputer(const QString &server)
{
    // A leading slash marks a local socket's path. The other names must match exactly, letter case
    // included and without a port.
    return server.startsWith(QLatin1Char('/')) || server == QLatin1String("localhost")
        || server == QLatin1String("127.0.0.1") || server == QLatin1String("::1")
        || server == QLatin1String("[::1]");
}

} // namespace pelmora
