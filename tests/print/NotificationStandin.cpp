/*
 * Runs a private session bus and answers as its desktop notification service, so that notices sent
 * by the program under test are recorded instead of shown. The constructor points
 * DBUS_SESSION_BUS_ADDRESS at the new bus, and the destructor puts the former value back. Each
 * notice is kept in a running list, and also by id while it is open.
 */
#include "NotificationStandin.h"

#include <QDBusConnection>
#include <QDBusError>

#include <csignal>

#include <sys/prctl.h>

namespace pelmora {

namespace {

const QString connectionName = QStringLiteral("pelmora-notification-standin");

} // namespace

NotificationStandin::NotificationStandin()
    : m_previousAddress(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
{
    // The bus ends with this program however it ends, a crash included.
    m_bus.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Without forking, the daemon stays the direct child that kill() reaches. It writes its
    // address to standard output, which is read below.
    m_bus.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"),
            QStringLiteral("--print-address=1") });
    if (!m_bus.waitForStarted(10000) || !m_bus.waitForReadyRead(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start: %1").arg(m_bus.errorString());
        return;
    }
    const QByteArray address = m_bus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), connectionName);
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))
        || !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
            QDBusConnection::ExportAllSlots))
        m_error = QStringLiteral("the notification service could not be set up on %1: %2")
                      .arg(QString::fromUtf8(address), bus.lastError().message());
}

NotificationStandin::~NotificationStandin()
{
    // Qt keeps a named connection open until it is disconnected by name, even though the
    // constructor's local object is long gone.
    QDBusConnection::disconnectFromBus(connectionName);
    // Null means the variable was not set at all, which differs from set but empty.
    if (m_previousAddress.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress);
    m_bus.kill();
    m_bus.waitForFinished(5000);
}

uint NotificationStandin::Notify(const QString &, uint replacesId, const QString &,
    const QString &summary, const QString &body, const QStringList &, const QVariantMap &, int)
{
    const QString notice = summary + QLatin1Char('\n') + body;
    m_notices.append(notice);
    // Only a notice still open keeps its id. If 3 is open and the last id is 4, replacing 3
    // returns 3, while replacing a closed 2 returns 5.
    const bool replacing = m_open.contains(replacesId);
    const uint id = replacing ? replacesId : ++m_lastId;
    m_replaced += replacing ? 1 : 0;
    m_open[id] = notice;
    return id;
}

void NotificationStandin::CloseNotification(uint id)
{
    m_open.remove(id);
}

} // namespace pelmora
