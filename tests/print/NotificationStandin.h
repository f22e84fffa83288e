#pragma once

#include <QMap>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace pelmora {

// A private session bus (dbus-daemon) with a stand-in for the desktop's notification service on
// it, which records every notice: "summary\nbody". A notice that replaces another (replaces_id)
// keeps its number; one closed (CloseNotification) leaves the open ones. Processes started while it
// lives find the bus through DBUS_SESSION_BUS_ADDRESS. Answers through this program's event loop.
class NotificationStandin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    NotificationStandin();
    ~NotificationStandin() override;

    bool isRunning() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    const QStringList &notices() const { return m_notices; }
    // The notices on screen now, by their numbers: "summary\nbody".
    const QMap<uint, QString> &open() const { return m_open; }
    // How many notices were shown in place of another.
    int replaced() const { return m_replaced; }

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
        const QString &summary, const QString &body, const QStringList &actions,
        const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);

private:
    QProcess m_bus;
    QString m_error;
    QStringList m_notices;
    QMap<uint, QString> m_open;
    uint m_lastId = 0;
    int m_replaced = 0;
    QByteArray m_previousAddress;
};

} // namespace pelmora
