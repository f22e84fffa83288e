#include "PrintFaultWords.h"

#include <QCoreApplication>

namespace pelmora::faultWords {

namespace {

using Kind = PrintFault::Kind;

// The standard IPP port, which goes without saying for a server on this computer.
constexpr int ippPort = 631;

// The context the words are filed and looked up under.
class Words {
    Q_DECLARE_TR_FUNCTIONS(pelmora::PrintFault)
};

QString millimetres(double points)
{
    // There are 72 points and 25.4 mm to the inch: 10 pt gives "3.5", and 360 pt gives "127.0",
    // which is cut to "127". QString::number() writes a decimal point in any locale, so the test
    // for ".0" holds.
    QString text = QString::number(points * 25.4 / 72, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

QString sizeText(const QSizeF &points)
{
    //: %1 is a page's width, %2 its height, in millimetres.
    return Words::tr("%1 x %2 mm").arg(millimetres(points.width()), millimetres(points.height()));
}

QString marginsText(const QMarginsF &points)
{
    //: %1 to %4 are the page's margins in millimetres.
    return Words::tr("left %1, top %2, right %3, bottom %4 mm")
        .arg(millimetres(points.left()), millimetres(points.top()), millimetres(points.right()),
            millimetres(points.bottom()));
}

// A message of the print system (simplified: on one line) as far as a warning may quote it: its
// whole words within about three lines of the warning, and of a word too long to wrap, which
// would widen the warning past the screen, its beginning.
QString shortened(const QString &message)
{
    // Both limits count characters. The result can pass the first one, but only by the beginning
    // of a long word: after words that end at 190, a word of 80 starts at 191 and is cut at 251.
    constexpr qsizetype longest = 200;
    constexpr qsizetype longestWord = 60;
    qsizetype end = 0; // of the words kept
    for (qsizetype start = 0; start < message.size();) {
        qsizetype wordEnd = message.indexOf(QLatin1Char(' '), start);
        if (wordEnd < 0)
            wordEnd = message.size();
        // Tested before the total length: the other way round, a message that starts with a word
        // of more than 200 characters would be shortened to nothing.
        if (wordEnd - start > longestWord) {
            end = start + longestWord;
            break;
        }
        // A word of ordinary length that would end past the limit is dropped whole, and `end`
        // still marks the end of the word before it, without the space.
        if (wordEnd > longest)
            break;
        end = wordEnd;
        start = wordEnd + 1;
    }
    return message.left(end);
}

// An IPP status in the user's words, or kept whole where it has none.
QString ippStatusWords(const QString &status)
{
    if (status == QLatin1String("server-error-internal-error"))
        return Words::tr("an internal error");
    if (status == QLatin1String("server-error-busy"))
        return Words::tr("it is busy");
    if (status == QLatin1String("server-error-service-unavailable"))
        return Words::tr("the service is unavailable");
    if (status == QLatin1String("server-error-not-accepting-jobs"))
        return Words::tr("it is not accepting jobs");
    if (status == QLatin1String("server-error-operation-not-supported"))
        return Words::tr("it does not support the request");
    if (status == QLatin1String("client-error-not-found"))
        return Words::tr("not found");
    if (status == QLatin1String("client-error-forbidden")
        || status == QLatin1String("client-error-not-authorized"))
        return Words::tr("not allowed");
    if (status == QLatin1String("client-error-bad-request"))
        return Words::tr("the request was not understood");
    if (status == QLatin1String("client-error-not-possible"))
        return Words::tr("not possible now");
    return keywordWhole(status);
}

// An IPP error as the server gave it: its status, and its own message when that says more.
QString ippErrorText(const PrintFault &fault)
{
    if (fault.said.isEmpty())
        return ippStatusWords(fault.ippStatus);
    //: %1 is the print server's status for the error in words, such as "an internal error"; %2
    //: its own message about it.
    return Words::tr("%1 (%2)").arg(ippStatusWords(fault.ippStatus), fault.said);
}

// A state reason without its severity ("-error", "-warning", "-report").
QString withoutSeverity(const QString &keyword)
{
    for (const QLatin1String suffix :
        { QLatin1String("-error"), QLatin1String("-warning"), QLatin1String("-report") })
        if (keyword.endsWith(suffix))
            return keyword.chopped(suffix.size());
    return keyword;
}

QString notAnswering(const PrintFault &fault)
{
    const QString server
        = fault.server.isEmpty() ? QString() : serverName(fault.server, fault.port);
    const QString seconds = QString::number(double(fault.deadline.count()) / 1000.0);
    if (fault.printer.isEmpty() && server.isEmpty())
        //: %1 is the seconds the print server had to answer.
        return Words::tr("The print server is not answering: it gave no answer within %1 seconds.")
            .arg(seconds);
    if (fault.printer.isEmpty())
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port); %2 the seconds the print server had to answer.
        return Words::tr(
            "The print server %1 is not answering: it gave no answer within %2 seconds.")
            .arg(server, seconds);
    if (server.isEmpty())
        //: %1 is the printer's name; %2 the seconds the print server had to answer.
        return Words::tr(
            "The printer \"%1\" is not answering: the print server gave no answer within %2 "
            "seconds.")
            .arg(fault.printer, seconds);
    //: %1 is the printer's name; %2 the print server ("on this computer", "on this computer (port
    //: 8631)" or its name and port); %3 the seconds the print server had to answer.
    return Words::tr(
        "The printer \"%1\" is not answering: the print server %2 gave no answer within %3 "
        "seconds.")
        .arg(fault.printer, server, seconds);
}

QString reason(const PrintFault &fault)
{
    const QString &printer = fault.printer;
    const QString server = serverName(fault.server, fault.port);
    const QString &said = fault.said;
    switch (fault.kind) {
    case Kind::None:
        return QString();
    case Kind::NoDefaultPrinter:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port).
        return Words::tr("No default printer is set up on the print server %1.").arg(server);
    case Kind::DefaultNotOnServer:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port).
        return Words::tr(
            "The printer chosen as the default on this computer is not set up on the print "
            "server %1.")
            .arg(server);
    case Kind::DefaultNotDescribed:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port).
        return Words::tr("The print server %1 answered without describing its default printer.")
            .arg(server);
    case Kind::Refusing:
        if (said.isEmpty())
            //: %1 is the printer's name.
            return Words::tr("The printer \"%1\" is refusing jobs.").arg(printer);
        if (const QString message = said.simplified(); shortened(message) != message)
            //: %1 is the printer's name; %2 the beginning of the print server's message about it.
            return Words::tr("The printer \"%1\" is refusing jobs: %2...")
                .arg(printer, shortened(message));
        //: %1 is the printer's name; %2 the print server's message about it.
        return Words::tr("The printer \"%1\" is refusing jobs: %2.").arg(printer, said);
    case Kind::ServerNotRunning:
        if (isThisComputer(fault.server))
            //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its
            //: name and port).
            return Words::tr("The print server %1 is not running.").arg(server);
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port).
        return Words::tr("The print server %1 is not running: its computer refused the connection.")
            .arg(server);
    case Kind::ServerNotFound:
        if (said.isEmpty())
            //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its
            //: name and port).
            return Words::tr("The print server %1 cannot be found.").arg(server);
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port); %2 why its name could not be found, in the system's words.
        return Words::tr("The print server %1 cannot be found: %2.").arg(server, said);
    case Kind::ServerNameNotLookedUp:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port); %2 the seconds its name had to be looked up.
        return Words::tr(
            "The print server %1 cannot be found: its name could not be looked up within %2 "
            "seconds.")
            .arg(server, QString::number(double(fault.deadline.count()) / 1000.0));
    case Kind::ServerUnreachable:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port).
        return Words::tr("The print server %1 cannot be reached.").arg(server);
    case Kind::NoEncryptionOffered:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port).
        return Words::tr("The print server %1 offers no encrypted connection, and this computer's "
                         "settings ask for one.")
            .arg(server);
    case Kind::ConnectionBroken:
        if (said.isEmpty())
            //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its
            //: name and port).
            return Words::tr("The print server %1 broke off the connection before it answered.")
                .arg(server);
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port); %2 why the connection broke, in the system's words.
        return Words::tr("The print server %1 broke off the connection before it answered: %2.")
            .arg(server, said);
    case Kind::ServerWantsPassword:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port).
        return Words::tr("The print server %1 asks for a password.").arg(server);
    case Kind::EncryptionFailed:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port).
        return Words::tr(
            "The print server %1 asks for an encrypted connection, and none could be made.")
            .arg(server);
    case Kind::HttpError:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port); %2 the HTTP status's number, such as 500; %3 its words.
        return Words::tr("The print server %1 answered with an error: HTTP %2 %3.")
            .arg(server)
            .arg(fault.httpStatus)
            .arg(said);
    case Kind::AnswerNotUnderstood:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port).
        return Words::tr("The print server %1 gave an answer that could not be understood.")
            .arg(server);
    case Kind::ServerError:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port); %2 the print server's status for the error, with its own message.
        return Words::tr("The print server %1 answered with an error: %2.")
            .arg(server, ippErrorText(fault));
    case Kind::JobNotTaken:
        //: %1 is the printer's name; %2 the print server ("on this computer", "on this computer
        //: (port 8631)" or its name and port); %3 the print server's status for the error, with its
        //: own message.
        return Words::tr(
            "The printer \"%1\" did not take the job: the print server %2 answered with an "
            "error: %3.")
            .arg(printer, server, ippErrorText(fault));
    case Kind::PrinterGone:
        //: %1 is the printer's name; %2 the print server ("on this computer", "on this computer
        //: (port 8631)" or its name and port).
        return Words::tr("The printer \"%1\" is no longer on the print server %2.")
            .arg(printer, server);
    case Kind::FormatRefused:
        //: %1 is the printer's name.
        return Words::tr("The printer \"%1\" does not take this kind of document.").arg(printer);
    case Kind::NoJobNumber:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port); %2 the printer's name.
        return Words::tr(
            "The print server %1 answered the request for a job for the printer \"%2\" "
            "without the job's number, so the document was not sent.")
            .arg(server, printer);
    case Kind::JobIncomplete:
        if (!fault.heldKilobytes)
            //: %1 is the printer's name; %2 the print server ("on this computer", "on this computer
            //: (port 8631)" or its name and port); %3 the size of the document sent, in kilobytes.
            return Words::tr(
                "The printer \"%1\" did not receive the whole document: the print server %2 "
                "holds none of its %3 KB.")
                .arg(printer, server)
                .arg(fault.sentKilobytes);
        //: %1 is the printer's name; %2 the print server ("on this computer", "on this computer
        //: (port 8631)" or its name and port); %3 the kilobytes of the document the server holds;
        //: %4 the size of the document sent, in kilobytes.
        return Words::tr(
            "The printer \"%1\" did not receive the whole document: the print server %2 "
            "holds %3 of its %4 KB.")
            .arg(printer, server)
            .arg(*fault.heldKilobytes)
            .arg(fault.sentKilobytes);
    case Kind::JobCancelled:
        //: %1 is the printer's name; %2 the print server ("on this computer", "on this computer
        //: (port 8631)" or its name and port).
        return Words::tr(
            "The printer \"%1\" received the document, but the print server %2 cancelled "
            "the job.")
            .arg(printer, server);
    case Kind::JobAborted:
        //: %1 is the printer's name; %2 the print server ("on this computer", "on this computer
        //: (port 8631)" or its name and port).
        return Words::tr(
            "The printer \"%1\" received the document, but the print server %2 could not "
            "print the job.")
            .arg(printer, server);
    case Kind::JobSizeUnknown:
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port); %2 the printer's name.
        return Words::tr("The print server %1 took the job for the printer \"%2\" but does not say "
                         "whether it holds the whole document, so the job was left as it is.")
            .arg(server, printer);
    case Kind::PrinterWantsPassword:
        //: %1 is the printer's name; %2 the print server ("on this computer", "on this computer
        //: (port 8631)" or its name and port).
        return Words::tr(
            "The printer \"%1\" behind the print server %2 asks for a password, so the job "
            "was cancelled.")
            .arg(printer, server);
    case Kind::NotAnswering:
        return notAnswering(fault);
    case Kind::PrintProcessExited:
        //: %1 is the print process's exit status, a number.
        return Words::tr(
            "The program's print process (pelmora-print) ended before the Print did: exit "
            "status %1.")
            .arg(fault.exitStatus);
    case Kind::PrintProcessKilled:
        //: %1 is the number of the signal that stopped the print process; %2 the signal's name,
        //: such as Killed.
        return Words::tr(
            "The program's print process (pelmora-print) ended before the Print did: it was "
            "stopped by signal %1 (%2).")
            .arg(fault.signal)
            .arg(said);
    case Kind::PrintProcessLost:
        return Words::tr("The program's print process (pelmora-print) ended before the Print did.");
    case Kind::PrintProcessNotResponding:
        return Words::tr("The program's print process (pelmora-print) stopped responding during "
                         "the Print.");
    case Kind::PrintProcessMissing:
        //: %1 is why the print process could not be started, in the system's words.
        return Words::tr("The program's print process (pelmora-print) could not be started: %1.")
            .arg(said);
    case Kind::PrintProcessNotUnderstood:
        if (said.isEmpty())
            return Words::tr("The program's print process (pelmora-print) sent a message the "
                             "window could not understand.");
        //: %1 is the first word of the message the window could not understand, as the print
        //: process wrote it.
        return Words::tr("The program's print process (pelmora-print) sent a message the window "
                         "could not understand: \"%1\".")
            .arg(said);
    case Kind::PrintProcessOfAnotherVersion:
        return Words::tr("The program was updated while it was running: its print process "
                         "(pelmora-print) is of another version than its window. Close Pelmora "
                         "and start it again to print.");
    case Kind::PageNothingPrintable:
        if (!fault.marginsGiven)
            //: %1 is the printer's name; %2 the page's size, such as "210 x 297 mm"; %3 the
            //: program's own margins, such as "left 3.5, top 3.5, right 3.5, bottom 3.5 mm".
            return Words::tr(
                "The page of the printer \"%1\" leaves nothing to print on: the printer "
                "gives no margins for its page of %2, and the program's own (%3) take the "
                "whole page.")
                .arg(printer, sizeText(fault.page), marginsText(fault.margins));
        //: %1 is the printer's name; %2 the page's margins, such as "left 5, top 5, right 5, bottom
        //: 5 mm"; %3 the page's size, such as "210 x 297 mm".
        return Words::tr(
            "The page of the printer \"%1\" leaves nothing to print on: its margins (%2) "
            "take the whole page of %3.")
            .arg(printer, marginsText(fault.margins), sizeText(fault.page));
    case Kind::PageTooSmall:
        if (!fault.marginsGiven)
            //: %1 is the printer's name; %2 the page's size; %3 the program's own margins; %4 the
            //: printable area's size within them; %5 the size the games need; %6 the smallest
            //: font's size in points.
            return Words::tr(
                "The page of the printer \"%1\" is too small for the games: the printer "
                "gives no margins for its page of %2, and within the program's own (%3) "
                "the printable area is %4, and the games need %5 even in the smallest "
                "printer font (%6 pt).")
                .arg(printer, sizeText(fault.page), marginsText(fault.margins),
                    sizeText(fault.printable), sizeText(fault.needed),
                    QString::number(fault.smallestFontPoints));
        //: %1 is the printer's name; %2 the printable area's size, such as "50 x 30 mm"; %3 the
        //: page's size; %4 the size the games need; %5 the smallest font's size in points.
        return Words::tr(
            "The page of the printer \"%1\" is too small for the games: its printable area "
            "is %2 (on a page of %3), and the games need %4 even in the smallest printer "
            "font (%5 pt).")
            .arg(printer, sizeText(fault.printable), sizeText(fault.page), sizeText(fault.needed),
                QString::number(fault.smallestFontPoints));
    case Kind::AnswerTooLarge:
        //: %1 is the print server ("on this computer" or its name and port); %2 the largest
        //: answer the program reads, in megabytes.
        return Words::tr("The print server %1 gave an answer too large to use: more than %2 MB.")
            .arg(server)
            .arg(longestAnswerBytes / (1024 * 1024));
    }
    return QString();
}

} // namespace

QString serverName(const QString &server, int port)
{
    if (!isThisComputer(server))
        return QStringLiteral("%1:%2").arg(server).arg(port);
    if (server.startsWith(QLatin1Char('/')) || port == ippPort)
        return Words::tr("on this computer");
    //: %1 is the print server's port on this computer, a number.
    return Words::tr("on this computer (port %1)").arg(port);
}

// The status steers the program and the reason is for the user; both come from the same fault, so
// they cannot disagree. A fault of kind None becomes Sent with an empty reason.
PrintOutcome outcome(const PrintFault &fault)
{
    return { fault.status(), reason(fault) };
}

QString notificationSummary()
{
    return Words::tr("Pelmora: nothing was printed");
}

QString notificationBody(const QString &reason)
{
    //: %1 is what went wrong, a sentence or more.
    return Words::tr("%1\n\nThe games went with the program's window.").arg(reason);
}

// The question on the terminal, after a line of its own that warns when the password would cross
// a network unencrypted.
QString passwordQuestion(const PasswordQuestion &question)
{
    const QString warning = question.unencrypted
        ? Words::tr("The connection to the print server is not encrypted: the password can be "
                    "read on the network.")
            + QLatin1Char('\n')
        : QString();
    const QString server = serverName(question.server, question.port);
    const bool again = question.attempt > 1;
    if (question.printer.isEmpty() && again)
        //: %1 is the user name the password is for; %2 the print server ("on this computer",
        //: "on this computer (port 8631)" or its name and port).
        return warning
            + Words::tr("Password for %1 on the print server %2 (again): ")
                  .arg(question.user, server);
    if (question.printer.isEmpty())
        //: %1 is the user name the password is for; %2 the print server ("on this computer",
        //: "on this computer (port 8631)" or its name and port).
        return warning
            + Words::tr("Password for %1 on the print server %2: ").arg(question.user, server);
    if (again)
        //: %1 is the user name the password is for; %2 the print server ("on this computer", "on
        //: this computer (port 8631)" or its name and port); %3 the printer's name.
        return warning
            + Words::tr("Password for %1 on the print server %2 (printer \"%3\", again): ")
                  .arg(question.user, server, question.printer);
    //: %1 is the user name the password is for; %2 the print server ("on this computer", "on
    //: this computer (port 8631)" or its name and port); %3 the printer's name.
    return warning
        + Words::tr("Password for %1 on the print server %2 (printer \"%3\"): ")
              .arg(question.user, server, question.printer);
}

// ---- A job followed after its hand-over ---------------------------------------------------

QString jobWaiting(JobWait why, const QString &printer, const QString &said)
{
    switch (why) {
    case JobWait::HeldForRelease:
        //: %1 is the printer's name.
        return Words::tr(
            "The printer %1 holds the job until it is released at the printer; the games "
            "print when it is released.")
            .arg(printer);
    case JobWait::Paused:
        //: %1 is the printer's name.
        return Words::tr("The printer %1 is paused; the games print when it is resumed.")
            .arg(printer);
    case JobWait::OutOfPaper:
        //: %1 is the printer's name.
        return Words::tr("The printer %1 is out of paper; the games print when paper is added.")
            .arg(printer);
    case JobWait::PaperJam:
        //: %1 is the printer's name.
        return Words::tr("The printer %1 has a paper jam; the games print when the jam is cleared.")
            .arg(printer);
    case JobWait::DoorOpen:
        //: %1 is the printer's name.
        return Words::tr(
            "The printer %1 has a door or cover open; the games print when it is closed.")
            .arg(printer);
    case JobWait::OutOfToner:
        //: %1 is the printer's name.
        return Words::tr(
            "The printer %1 is out of toner or ink; the games print when it is replaced.")
            .arg(printer);
    case JobWait::Offline:
        //: %1 is the printer's name.
        return Words::tr("The printer %1 is offline; the games print when it is back online.")
            .arg(printer);
    case JobWait::Connecting:
        //: %1 is the printer's name.
        return Words::tr(
            "The print server is connecting to the printer %1; the games print once it is "
            "connected.")
            .arg(printer);
    case JobWait::Stopped:
        break;
    }
    if (said.isEmpty())
        //: %1 is the printer's name.
        return Words::tr("The printer %1 has stopped; the games print when it goes on.")
            .arg(printer);
    //: %1 is the printer's name; %2 the print server's message about why it stopped.
    return Words::tr("The printer %1 has stopped (%2); the games print when it goes on.")
        .arg(printer, said);
}

QString jobEnded(const PrintFault &fault)
{
    const QString server = serverName(fault.server, fault.port);
    switch (fault.kind) {
    case Kind::JobCancelled:
        //: %1 is the printer's name; %2 the print server ("on this computer", "on this computer
        //: (port 8631)" or its name and port).
        return Words::tr(
            "The job for the printer %1 was cancelled at the print server %2 before it "
            "printed.")
            .arg(fault.printer, server);
    case Kind::JobAborted:
        // Its job state reasons alone (processing-to-stop-point) are no words for the user.
        if (!fault.said.contains(QLatin1Char(' ')))
            //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its
            //: name and port); %2 the printer's name.
            return Words::tr("The print server %1 could not print the job for the printer %2.")
                .arg(server, fault.printer);
        //: %1 is the print server ("on this computer", "on this computer (port 8631)" or its name
        //: and port); %2 the printer's name; %3 the print server's message about it.
        return Words::tr("The print server %1 could not print the job for the printer %2: %3.")
            .arg(server, fault.printer, fault.said);
    case Kind::PrinterWantsPassword:
        //: %1 is the printer's name.
        return Words::tr("The printer %1 asked for a password and none was given, so the job was "
                         "cancelled.")
            .arg(fault.printer);
    default:
        return reason(fault);
    }
}

// ---- pelmora-print run by hand ------------------------------------------------------------

QString jobWaitsOnTheTerminal(const QString &printer, const QString &why, const QString &said)
{
    if (said.isEmpty())
        //: %1 is the printer's name, %2 the program's word for why the job waits, such as
        //: out-of-paper.
        return Words::tr("the job waits at %1: %2").arg(printer, why);
    //: %1 is the printer's name, %2 the program's word for why the job waits, such as
    //: out-of-paper, %3 the print server's own message about it.
    return Words::tr("the job waits at %1: %2: %3").arg(printer, why, said);
}

QString printedOnTheTerminal()
{
    return Words::tr("printed");
}

std::optional<QString> stateReasonWords(const QString &keyword)
{
    const QString reason = withoutSeverity(keyword);
    const auto is = [&](const char *name) { return reason == QLatin1String(name); };
    if (is("media-empty") || is("media-needed"))
        return Words::tr("out of paper");
    if (is("media-low"))
        return Words::tr("low on paper");
    if (is("media-jam"))
        return Words::tr("a paper jam");
    if (is("door-open") || is("cover-open") || is("interlock-open"))
        return Words::tr("a door or cover open");
    if (is("toner-empty") || is("marker-supply-empty"))
        return Words::tr("out of toner or ink");
    if (is("toner-low") || is("marker-supply-low"))
        return Words::tr("low on toner or ink");
    if (is("marker-waste-full"))
        return Words::tr("its waste toner or ink container full");
    if (is("input-tray-missing"))
        return Words::tr("a paper tray missing");
    if (is("output-area-full"))
        return Words::tr("its output tray full");
    if (is("offline") || is("shutdown"))
        return Words::tr("offline");
    if (is("timed-out"))
        return Words::tr("no answer from the printer in time");
    if (is("connecting-to-device"))
        return Words::tr("connecting to the printer");
    if (is("paused"))
        return Words::tr("paused");
    if (is("spool-area-full"))
        return Words::tr("the print server's spool full");
    if (is("cups-missing-filter") || is("cups-insecure-filter"))
        return Words::tr("a program the print server needs for the document missing");
    return std::nullopt;
}

QString keywordWhole(const QString &keyword)
{
    QString whole = keyword;
    whole.replace(QLatin1Char('-'), QChar(0x2011)); // a hyphen no line breaks at
    //: %1 is a keyword of the print server's with no words of its own, such as
    //: com-example-widget-stuck-error.
    return Words::tr("\"%1\"").arg(whole);
}

} // namespace pelmora::faultWords
