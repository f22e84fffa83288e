#pragma once

#include <QDir>
#include <QFile>
#include <QList>

#include <csignal>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelmora {

// The print processes this test program has started and not yet waited for, whether they still
// talk with it or go on alone.
inline QList<pid_t> printProcesses()
{
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."
        const QByteArray line = stat.readAll();
        const qsizetype nameEnd = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(nameEnd + 2).split(' ');
        if (line.contains("(pelmora-print)") && rest.value(1).toInt() == ::getpid())
            found.append(pid_t(entry.toInt()));
    }
    return found;
}

// Ends every print process a test left behind, however far it had got, and waits for it: a row
// that failed half-way leaves none to outlive it and disturb the next.
inline void endPrintProcesses()
{
    for (const pid_t pid : printProcesses()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

} // namespace pelmora
