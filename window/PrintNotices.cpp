#include "PrintNotices.h"

#include "AccessKeys.h"
#include "Accessibility.h"
#include "DesktopNotifications.h"
#include "InactiveColours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace pelmora {

namespace {

// How long a warning waits for the window to be active again after another dialog closed; past
// it the user is taken to work elsewhere (another program has the focus).
constexpr std::chrono::milliseconds windowActivationWait(1000);
constexpr std::chrono::milliseconds windowActivationPoll(20);

} // namespace

PrintNotices::PrintNotices(QWidget &window)
    : QObject(&window)
    , m_window(window)
    , m_desktop(new DesktopNotifications(this))
{
    connect(m_desktop, &DesktopNotifications::turnedOutAbsent, this,
        &PrintNotices::showEveryNoticeInABox);
    m_waitingForTheWindow.setInterval(windowActivationPoll);
    connect(&m_waitingForTheWindow, &QTimer::timeout, this, &PrintNotices::showTheNextWarning);
}

// ---- Notices ------------------------------------------------------------------------------

void PrintNotices::tellWaiting(int job, const QString &printer, JobWait why, const QString &text)
{
    Notice *had = noticeOfJob(job);
    if (had && had->printer == printer && had->why == why) {
        if (had->text == text)
            return;
        had->text = text;
        show(*had, true);
        return;
    }
    Notice *joins = noticeFor(printer, why);
    // The only job of its notice changed its reason: the same notice says so in place.
    if (had && !joins && had->jobs.size() == 1) {
        had->why = why;
        had->printer = printer;
        had->text = text;
        show(*had, true);
        return;
    }
    if (had) {
        leave(*had, job);
        joins = noticeFor(printer, why); // leaving may have taken a notice out of the list
    }
    const bool isNew = !joins;
    Notice &notice = joins ? *joins : newNotice(printer, why);
    notice.jobs.insert(job);
    const bool reworded = notice.text != text;
    notice.text = text;
    show(notice, isNew || reworded);
}

void PrintNotices::closeNotice(int job)
{
    if (Notice *notice = noticeOfJob(job))
        leave(*notice, job);
}

PrintNotices::Notice *PrintNotices::noticeOfJob(int job)
{
    const auto found = std::find_if(m_notices.begin(), m_notices.end(),
        [job](const Notice &notice) { return notice.jobs.contains(job); });
    return found == m_notices.end() ? nullptr : &*found;
}

PrintNotices::Notice *PrintNotices::noticeFor(const QString &printer, JobWait why)
{
    const auto found = std::find_if(m_notices.begin(), m_notices.end(),
        [&](const Notice &notice) { return notice.printer == printer && notice.why == why; });
    return found == m_notices.end() ? nullptr : &*found;
}

PrintNotices::Notice &PrintNotices::newNotice(const QString &printer, JobWait why)
{
    return m_notices.emplace_back(Notice { .key = ++m_lastKey, .printer = printer, .why = why });
}

// The last job of a notice takes it away; the others it leaves make its count smaller, unspoken.
void PrintNotices::leave(Notice &notice, int job)
{
    notice.jobs.remove(job);
    if (!notice.jobs.isEmpty()) {
        show(notice, false);
        return;
    }
    close(notice);
    const int key = notice.key;
    std::erase_if(m_notices, [key](const Notice &each) { return each.key == key; });
}

void PrintNotices::show(Notice &notice, bool spoken)
{
    const QString text = noticeText(notice);
    if (m_desktop->absent())
        showInABox(notice, text);
    else
        m_desktop->show(notice.key, noticeSummary(notice), text);
    if (spoken)
        announcePrintNotice(m_window, text);
}

void PrintNotices::showInABox(Notice &notice, const QString &text)
{
    if (!notice.box) {
        notice.box = newBox(false, text);
        notice.box->setObjectName(QStringLiteral("printNotice"));
        notice.box->setWindowModality(Qt::NonModal);
        // It comes unasked: the keys stay where the user is typing.
        notice.box->setAttribute(Qt::WA_ShowWithoutActivating);
        // A Wayland compositor gives the keyboard to every new window it manages, whatever the
        // window asks; a notice drawn over the window, as a tooltip is, it leaves alone.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            notice.box->setWindowFlags(
                (notice.box->windowFlags() & ~Qt::WindowType_Mask) | Qt::ToolTip);
    }
    notice.box->setText(text);
    notice.box->show();
}

void PrintNotices::close(const Notice &notice)
{
    if (notice.box)
        notice.box->close();
    m_desktop->close(notice.key);
}

// The desktop turned out to have no notification service: what it was to show, the window shows.
void PrintNotices::showEveryNoticeInABox()
{
    for (Notice &notice : m_notices)
        showInABox(notice, noticeText(notice));
}

QString PrintNotices::noticeText(const Notice &notice) const
{
    const int waiting = int(notice.jobs.size());
    if (waiting <= 1)
        return notice.text;
    return notice.text
        + QStringLiteral("\n\n")
        //: How many Prints wait at the printer the notice names; always more than one.
        + tr("%n Prints wait at this printer.", nullptr, waiting);
}

QString PrintNotices::noticeSummary(const Notice &notice) const
{
    if (notice.printer.isEmpty())
        return tr("The games wait to be printed");
    //: The title of the desktop's notification that a job waits; %1 is the printer.
    return tr("The games wait at the printer %1").arg(notice.printer);
}

// ---- Warnings -----------------------------------------------------------------------------

// Every box the program tells of printing in is made here.
QMessageBox *PrintNotices::newBox(bool warning, const QString &text)
{
    auto *box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information,
        m_window.windowTitle(), text, QMessageBox::Ok, &m_window);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (warning) {
        box->setObjectName(QStringLiteral("printWarning"));
        makeAccessKeysActAtOnce(*box);
    } else {
        // Read while another window is active, it keeps the colours of an active one.
        drawInActiveColours(*box);
    }
    return box;
}

// The focus lands on a button: a screen reader reads the whole warning with it, as it comes and
// on Where Am I, even when it read the box before its text was there.
void PrintNotices::describe(QMessageBox &box, const QString &text)
{
    const QList<QAbstractButton *> buttons = box.buttons();
    for (QAbstractButton *button : buttons)
        button->setAccessibleDescription(text);
}

void PrintNotices::warn(const QString &text, std::function<void()> printAgain)
{
    m_warnings.append({ text, std::move(printAgain) });
    showTheNextWarning();
}

void PrintNotices::warnNow(const QString &text)
{
    m_warningInItsOwnLoop = true;
    waitForTheWindow();
    QMessageBox *box = newBox(true, text);
    describe(*box, text);
    box->exec();
    m_warningInItsOwnLoop = false;
    showTheNextWarning();
}

void PrintNotices::dialogClosed()
{
    m_dialogClosed.start();
}

bool PrintNotices::windowIsReactivating() const
{
    return m_dialogClosed.isValid() && !m_dialogClosed.hasExpired(windowActivationWait.count())
        && !m_window.isActiveWindow();
}

// Another dialog of the program's keeps a warning back, and so does the window while it becomes
// active again after one.
bool PrintNotices::windowIsReadyForAWarning()
{
    if (QApplication::activeModalWidget()) {
        dialogClosed(); // not yet, but it will be before the warning comes
        return false;
    }
    return !windowIsReactivating();
}

// A warning shown while the window manager gives the window back its activation comes before
// that, and a screen reader, meeting the window after it, never reads the warning.
void PrintNotices::waitForTheWindow()
{
    if (!windowIsReactivating())
        return;
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!windowIsReactivating())
            loop.quit();
    });
    poll.start(windowActivationPoll);
    loop.exec();
}

void PrintNotices::showTheNextWarning()
{
    if (m_warningShown || m_warningInItsOwnLoop || m_warnings.isEmpty()) {
        m_waitingForTheWindow.stop();
        return;
    }
    if (!windowIsReadyForAWarning()) {
        m_waitingForTheWindow.start();
        return;
    }
    m_waitingForTheWindow.stop();
    const Warning next = m_warnings.takeFirst();
    QMessageBox *box = newBox(true, next.text);
    box->setWindowModality(Qt::WindowModal);
    if (next.printAgain) {
        QPushButton *again = box->addButton(tr("Print &Again"), QMessageBox::AcceptRole);
        again->setObjectName(QStringLiteral("printAgain"));
        connect(again, &QPushButton::clicked, this, next.printAgain, Qt::SingleShotConnection);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    }
    describe(*box, next.text);
    connect(box, &QDialog::finished, this, [this] {
        m_warningShown = nullptr;
        QTimer::singleShot(0, this, &PrintNotices::showTheNextWarning);
    });
    m_warningShown = box;
    box->open();
}

} // namespace pelmora
