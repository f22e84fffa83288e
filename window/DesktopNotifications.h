#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

namespace pelmora {

// The desktop's notification service (org.freedesktop.Notifications on the session bus), which
// tells things beside every window and never takes the keyboard. Each notification has a key of
// the caller's; shown again under the same key, it is replaced in place. Every call is
// asynchronous: the window never waits on the bus. A desktop without the service (no session
// bus, or no one answering for the name) is found on the first call that fails: from then on
// nothing is sent, and absent() says so.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifications(QObject *parent);
    // What it showed goes with it: nothing is left to close it later.
    ~DesktopNotifications() override;

    bool absent() const { return m_absent; }
    void show(int key, const QString &summary, const QString &body);
    void close(int key);

signals:
    // The service is not there, or stopped answering: what was shown through it is not seen.
    void turnedOutAbsent();

private:
    struct Shown {
        uint id = 0; // the service's, once it has answered
        bool asking = false; // a Notify is under way
        bool closeWhenAnswered = false;
        QString summary;
        QString body;
        bool changedWhileAsking = false;
    };
    void notify(int key, Shown &shown);
    void answered(int key, QDBusPendingCallWatcher &watcher);
    void closeById(uint id);
    void turnAbsent();

    QHash<int, Shown> m_shown;
    bool m_absent = false;
};

} // namespace pelmora
