#pragma once

#include "JobNews.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QMessageBox;
class QWidget;

namespace pelmora {

class DesktopNotifications;

// What the window tells of printing, which may come at any moment while jobs are followed after
// their hand-over. No box opens an event loop of its own on top of another:
// - a notice for each printer and reason that jobs wait for, saying how many wait when more than
//   one does; its text changes in place when the reason changes, and it closes once the last of
//   its jobs has stopped waiting. It goes through the desktop's notification service, which
//   shows it beside every window and never takes the keyboard; on a desktop without one, in a box
//   of the window's own that leaves the window working (and the keyboard where it was), shown
//   again if the user had closed it and it changes. A screen reader hears it, and each change of
//   its reason, through the window's announcement, wherever the focus is;
// - warnings, one at a time: each window-modal, shown with open(), a later one once the earlier
//   has been closed, and none while another dialog of the program's is open or before the window
//   is active again after it closed (up to a second), so that a screen reader meets the warning as
//   the window it lands in. The warning that answers the user's own Print is shown at once, in an
//   event loop of its own, as Print waits for it; later warnings wait for it too. A warning's
//   buttons carry its whole text as their description, for a screen reader's Where Am I.
class PrintNotices : public QObject {
    Q_OBJECT

public:
    explicit PrintNotices(QWidget &window);

    // The job waits at `printer` for `why`, as `text` says.
    void tellWaiting(int job, const QString &printer, JobWait why, const QString &text);
    // The job no longer waits: it printed, failed or can no longer be followed.
    void closeNotice(int job);
    // A warning; with `printAgain`, it has a button that calls it once.
    void warn(const QString &text, std::function<void()> printAgain = {});
    // The warning that ends the user's Print, shown before the Print returns.
    void warnNow(const QString &text);
    // Another dialog over the window (the password dialog) has just closed: the window manager
    // is giving the window back its activation.
    void dialogClosed();

private:
    struct Notice {
        int key = 0;
        QString printer;
        JobWait why = JobWait::Stopped;
        QString text {}; // as the latest job to join it was told
        QSet<int> jobs {};
        QPointer<QMessageBox> box {};
    };

    Notice *noticeOfJob(int job);
    Notice *noticeFor(const QString &printer, JobWait why);
    Notice &newNotice(const QString &printer, JobWait why);
    void leave(Notice &notice, int job);
    void show(Notice &notice, bool spoken);
    void showInABox(Notice &notice, const QString &text);
    void close(const Notice &notice);
    void showEveryNoticeInABox();
    QString noticeText(const Notice &notice) const;
    QString noticeSummary(const Notice &notice) const;

    QMessageBox *newBox(bool warning, const QString &text);
    static void describe(QMessageBox &box, const QString &text);
    bool windowIsReactivating() const;
    bool windowIsReadyForAWarning();
    void waitForTheWindow();
    void showTheNextWarning();

    QWidget &m_window;
    DesktopNotifications *m_desktop;
    std::vector<Notice> m_notices;
    int m_lastKey = 0;
    struct Warning {
        QString text;
        std::function<void()> printAgain;
    };
    QList<Warning> m_warnings;
    QPointer<QMessageBox> m_warningShown;
    bool m_warningInItsOwnLoop = false;
    // While warnings wait for the window: since another dialog closed.
    QTimer m_waitingForTheWindow;
    QElapsedTimer m_dialogClosed;
};

} // namespace pelmora
