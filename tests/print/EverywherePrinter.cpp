/*
 * Runs a real printer program as a child process for a test and hands back the PDFs it stored.
 * Starting has a fixed order: a private message bus first, then the printer pointed at that bus,
 * on a port picked anew for each attempt. One temporary folder holds both the bus socket and the
 * received documents.
 */
#include "EverywherePrinter.h"

#include "FreePort.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmora {

bool EverywherePrinter::installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ippeveprinter"),
               { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin") })
                .isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

bool EverywherePrinter::start(const QStringList &options)
{
    bus.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1"),
            QStringLiteral("--address=unix:path=") + folder.filePath(QStringLiteral("bus")) });
    if (!bus.waitForReadyRead(10000))
        return false;
    // Only the printer's environment names the private bus; the test's own environment stays as it
    // is.
    QProcessEnvironment withBus = QProcessEnvironment::systemEnvironment();
    withBus.insert(
        QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QString::fromUtf8(bus.readLine().trimmed()));
    printer.setProcessEnvironment(withBus);
    // The port can be lost between freePort() closing it and the printer binding it, so up to five
    // are tried.
    for (int attempt = 0; attempt < 5 && !answers(); ++attempt) {
        port = freePort();
        printer.start(QStringLiteral("/usr/sbin/ippeveprinter"),
            options
                + QStringList { QStringLiteral("-p"), QString::number(port), QStringLiteral("-f"),
                    QStringLiteral("application/pdf"), QStringLiteral("-k"), QStringLiteral("-d"),
                    folder.path(), QStringLiteral("-r"), QStringLiteral("off"),
                    QStringLiteral("Everywhere") });
        printer.waitForStarted(5000);
        // At most 100 rounds of 50 ms, about 5 seconds, cut short when the printer exits.
        for (int wait = 0; wait < 100 && printer.state() == QProcess::Running && !answers(); ++wait)
            QThread::msleep(50);
        // Another printer may have taken the port first: then this one has ended.
        QThread::msleep(200);
        if (!answers()) {
            printer.kill();
            printer.waitForFinished(5000);
        }
    }
    return answers();
}

EverywherePrinter::~EverywherePrinter()
{
    // The printer goes before the bus it talks to, and both are stopped before the members'
    // destructors remove the folder.
    for (QProcess *process : { &printer, &bus }) {
        process->kill();
        process->waitForFinished(5000);
    }
}

QString EverywherePrinter::uri() const
{
    return QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(port);
}

QStringList EverywherePrinter::documents() const
{
    QStringList found;
    // The iterator promises no order, so the list need not follow the order of arrival.
    QDirIterator files(
        folder.path(), { QStringLiteral("*.pdf") }, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.append(files.next());
    return found;
}

bool EverywherePrinter::answers() const
{
    // A connection alone proves little, as another program may hold the port; this process must be
    // running too.
    if (port == 0 || printer.state() != QProcess::Running)
        return false;
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool connected
        = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

} // namespace pelmora
