#pragma once

#include <QDBusMessage>
#include <QString>

namespace pelmora {

// A call to the desktop's notification service on the session bus, which the window tells a
// waiting job through and the print process a Print that failed after the window had gone.
inline QDBusMessage notificationServiceCall(const QString &method)
{
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    return QDBusMessage::createMethodCall(
        service, QStringLiteral("/org/freedesktop/Notifications"), service, method);
}

} // namespace pelmora
