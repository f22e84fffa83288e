#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace pelmora {

// A private session bus (dbus-daemon) with a stand-in for the desktop's notification service on
// it, which records every notice: "summary\nbody". Processes started while it lives find the bus
// through DBUS_SESSION_BUS_ADDRESS. Answers through this program's event loop.
class NotificationStandin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    NotificationStandin();
    ~NotificationStandin() override;

    bool isRunning() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QStringList &notices() const { return m_notices; }

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
        const QString &summary, const QString &body, const QStringList &actions,
        const QVariantMap &hints, int expireTimeout);

private:
    QProcess m_bus;
    QString m_error;
    QStringList m_notices;
    QByteArray m_previousAddress;
};

} // namespace pelmora
