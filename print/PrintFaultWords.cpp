#include "PrintFaultWords.h"

#include <QCoreApplication>

namespace pelmora::faultWords {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("pelmora::PrintFault", text);
}

using Status = PrintOutcome::Status;

} // namespace

PrintOutcome notAnswering(
    const QString &printer, const QString &server, std::chrono::milliseconds deadline)
{
    const QString named = server.isEmpty() ? QString() : QStringLiteral(" %1").arg(server);
    const QString seconds = QString::number(deadline.count() / 1000.0);
    if (!printer.isEmpty())
        return { Status::NotAnswering,
            tr("The printer \"%1\" is not answering: the print server%2 gave no answer within %3 "
               "seconds.")
                .arg(printer, named, seconds) };
    return { Status::NotAnswering,
        tr("The print server%1 is not answering: it gave no answer within %2 seconds.")
            .arg(named, seconds) };
}

PrintOutcome printProcessEnded(const QString &how)
{
    return {
        Status::LocalFailure,
        tr("The program's print process (pelmora-print) ended before the Print did: %1.").arg(how)
    };
}

PrintOutcome printProcessMissing(const QString &why)
{
    return { Status::LocalFailure,
        tr("The program's print process (pelmora-print) could not be started: %1.").arg(why) };
}

QString notificationSummary()
{
    return tr("Pelmora: nothing was printed");
}

QString notificationBody(const QString &reason)
{
    return tr("%1\n\nThe games went with the program's window.").arg(reason);
}

} // namespace pelmora::faultWords
