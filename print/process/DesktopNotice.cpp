/*
 * Sends one notice over the session bus and waits up to five seconds for the reply; without a bus,
 * or on any answer but a reply, the text goes to standard error.
 */
#include "DesktopNotice.h"

#include "NotificationService.h"
#include "PrintLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <cstdio>

namespace pelmora {

void tellTheDesktop(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage notify = notificationServiceCall(QStringLiteral("Notify"));
        // Argument order and types form the Notify signature: 0u replaces no earlier notice, -1
        // leaves the expiry to the service.
        notify << QStringLiteral("Pelmora") << 0u << QStringLiteral("pelmora") << summary << body
               << QStringList() << QVariantMap() << -1;
        const QDBusMessage answer = bus.call(notify, QDBus::Block, 5000);
        if (answer.type() == QDBusMessage::ReplyMessage)
            return;
        qCWarning(lcPrint) << "The desktop's notification service did not take the notice:"
                           << answer.errorMessage();
    }
    std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(summary), qUtf8Printable(body));
}

} // namespace pelmora
