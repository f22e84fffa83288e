#include "ProcessMemory.h"

#include <QByteArray>
#include <QFile>

namespace pelmora::bench {

namespace {

// A "Name:   1234 kB" line of /proc/self/status. The file reports no size, so it is read whole
// rather than line by line.
long long statusFieldKiB(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = name + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix)) {
            const QByteArray value = line.mid(prefix.size()).trimmed();
            return value.left(value.indexOf(' ')).toLongLong();
        }
    }
    return -1;
}

} // namespace

long long residentKiB()
{
    return statusFieldKiB("VmRSS");
}

long long peakResidentKiB()
{
    return statusFieldKiB("VmHWM");
}

} // namespace pelmora::bench
