#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace pelmora {

// What the window tells of printing, which may come at any moment while jobs are followed after
// their hand-over. No box opens an event loop of its own on top of another:
// - a notice for each job that waits: a box that leaves the window working (and the keyboard
//   where it was), its text replaced when the reason changes (and shown again if the user had
//   closed it), closed once the job has printed or failed;
// - warnings, one at a time: each window-modal, shown with open(), a later one once the earlier
//   has been closed. The warning that answers the user's own Print is shown at once, in an event
//   loop of its own, as Print waits for it; later warnings wait for it too.
class PrintNotices : public QObject {
    Q_OBJECT

public:
    explicit PrintNotices(QWidget &window);

    void tellWaiting(int job, const QString &text);
    void closeNotice(int job);
    // A warning; with `printAgain`, it has a button that calls it once.
    void warn(const QString &text, std::function<void()> printAgain = {});
    // The warning that ends the user's Print, shown before the Print returns.
    void warnNow(const QString &text);

private:
    static void dressAsWarning(QMessageBox &box);
    void showTheNextWarning();

    QWidget &m_window;
    QHash<int, QPointer<QMessageBox>> m_notices;
    struct Warning {
        QString text;
        std::function<void()> printAgain;
    };
    QList<Warning> m_warnings;
    QPointer<QMessageBox> m_warningShown;
    bool m_warningInItsOwnLoop = false;
};

} // namespace pelmora
