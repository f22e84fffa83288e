/*
 * Sends notices to the desktop over D-Bus and keeps, under the caller's key, the service's id and
 * the latest text. One Notify per key is under way at a time: a show or close that comes meanwhile
 * is only recorded in the entry, and answered() carries it out once the id is known. The first
 * failure empties the table and stops later sending.
 */
#include "DesktopNotifications.h"

#include "NotificationService.h"
#include "WindowLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

namespace pelmora {

DesktopNotifications::DesktopNotifications(QObject *parent)
    : QObject(parent)
{
}

DesktopNotifications::~DesktopNotifications()
{
    for (const Shown &shown : std::as_const(m_shown))
        closeById(shown.id);
}

void DesktopNotifications::show(int key, const QString &summary, const QString &body)
{
    if (m_absent)
        return;
    Shown &shown = m_shown[key];
    shown.summary = summary;
    shown.body = body;
    shown.closeWhenAnswered = false;
    if (shown.asking) {
        shown.changedWhileAsking = true;
        return;
    }
    notify(key, shown);
}

void DesktopNotifications::close(int key)
{
    const auto found = m_shown.find(key);
    if (found == m_shown.end())
        return;
    if (found->asking) {
        found->closeWhenAnswered = true;
        return;
    }
    const uint id = found->id;
    m_shown.erase(found);
    closeById(id);
}

// Shown until it is closed: it says what is true until then.
void DesktopNotifications::notify(int key, Shown &shown)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        turnAbsent();
        return;
    }
    QDBusMessage message = notificationServiceCall(QStringLiteral("Notify"));
    const QVariantMap hints { { QStringLiteral("desktop-entry"),
                                  QStringLiteral("org.example.pelmora") },
        { QStringLiteral("urgency"), QVariant::fromValue(uchar(1)) } };
    // The second argument is the id to replace, 0 for a new notification; the last 0 keeps it from
    // expiring by itself.
    message << QStringLiteral("Pelmora") << shown.id << QStringLiteral("pelmora") << shown.summary
            << shown.body << QStringList() << hints << 0;
    shown.asking = true;
    shown.changedWhileAsking = false;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, key](QDBusPendingCallWatcher *finished) {
            answered(key, *finished);
            finished->deleteLater();
        });
}

void DesktopNotifications::answered(int key, QDBusPendingCallWatcher &watcher)
{
    const QDBusPendingReply<uint> reply = watcher;
    const auto found = m_shown.find(key);
    if (found == m_shown.end())
        return;
    if (reply.isError()) {
        qCWarning(lcWindow) << "The desktop's notification service did not take the notice:"
                            << reply.error().message();
        turnAbsent();
        return;
    }
    // Cleared first, since close() would otherwise only set its flag again. If a notice is closed
    // before its reply 17 comes, 17 is stored here, then close() erases the entry and sends
    // CloseNotification for 17.
    found->asking = false;
    found->id = reply.value();
    if (found->closeWhenAnswered)
        close(key);
    else if (found->changedWhileAsking)
        notify(key, *found);
}

void DesktopNotifications::closeById(uint id)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (id == 0 || !bus.isConnected())
        return;
    QDBusMessage message = notificationServiceCall(QStringLiteral("CloseNotification"));
    message << id;
    bus.send(message);
}

void DesktopNotifications::turnAbsent()
{
    if (m_absent)
        return;
    // Set before the signal, so that a slot calling show() returns at once. Clearing the table
    // ends every Shown reference, so notify() must not touch its entry afterwards; replies still
    // to come find no entry.
    m_absent = true;
    m_shown.clear();
    emit turnedOutAbsent();
}

} // namespace pelmora
