// The window while a Print waits on the printer (a device that holds the Print in its look-up):
// it keeps answering, Clear stays disabled and the busy cursor shows until the document has been
// handed over, a second Print sends no second copy, Exit gives the Print up, and the focus goes
// back to Clear only where the user left it. A password the printer asks for goes through the
// window's dialog.
//
// Then the system printer with a scripted stand-in for its print process
// (print-process-standin.py), which hands each Print over and then says what a row asks while
// the job is followed: a job that waits is told once in a notice, again only when the reason
// changes; one that fails is warned of, with a button that prints the kept games once more; jobs
// are followed side by side, the program's end waits on none, and following costs the window's
// event loop nothing.

#include "EventLoopTicker.h"
#include "PasswordDialog.h"
#include "SystemPrinterDevice.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

#include <csignal>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Runs `step`, and answers the first dialog of type T it opens with `answer`; true when the answer
// ended the dialog. A dialog the answer leaves open (it never pressed OK or Cancel, or a check in
// it failed and returned early) is cancelled here, so that the step returns and the test fails at
// once instead of waiting on the modal dialog until the watchdog ends the program. Checks belong
// after the step, on what the answer saw.
template<typename T>
bool answerWhatOpens(const std::function<void()> &step, const std::function<void(T &)> &answer)
{
    bool answered = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<T *>(widget); found && found->isVisible()) {
                watcher.stop();
                answer(*found);
                answered = !found->isVisible();
                if (!answered)
                    found->reject();
                return;
            }
        }
    });
    watcher.start(10);
    step();
    return answered;
}

// Marks every text it is asked to translate with its context, so that a text that does not go
// through the translator stands out.
class MarkingTranslator final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
        int n) const override
    {
        (void)disambiguation;
        (void)n;
        return QStringLiteral("<%1>%2").arg(QLatin1String(context), QString::fromUtf8(sourceText));
    }
};

// A window after a run with printing on, its Print held by the printer.
struct PrintUnderWay : WindowFixture {
    PrintUnderWay()
    {
        showAndActivate();
        control<QAction>("mnuPrintOn").trigger();
        QTest::mouseClick(&control("cmdDoQuickPick"), Qt::LeftButton);
        printer.holdPrints();
    }
    void pressPrint() { QTest::mouseClick(&control("cmdPrint"), Qt::LeftButton); }
};

// The scripted print process: each process the window starts is numbered from 1, and what it took
// and says goes through files in a folder of the test's own.
class StandinPrintProcess {
public:
    StandinPrintProcess()
    {
        qputenv("PELMORA_PRINT_PROGRAM", PELMORA_PRINT_STANDIN);
        qputenv("PELMORA_STANDIN_DIR", QFile::encodeName(m_folder.path()));
    }
    // Once the processes have ended: they write here until they do.
    ~StandinPrintProcess()
    {
        const bool ended = QTest::qWaitFor(
            [this] {
                for (int process = 1; process <= started(); ++process)
                    if (running(process))
                        return false;
                return true;
            },
            10000);
        if (!ended)
            qWarning("a stand-in print process is still running");
        qunsetenv("PELMORA_PRINT_PROGRAM");
        qunsetenv("PELMORA_STANDIN_DIR");
    }
    StandinPrintProcess(const StandinPrintProcess &) = delete;
    StandinPrintProcess &operator=(const StandinPrintProcess &) = delete;

    int started() const
    {
        return int(QDir(m_folder.path())
                       .entryList({ QStringLiteral("print-*") }, QDir::Files)
                       .filter(QRegularExpression(QStringLiteral("^print-[0-9]+$")))
                       .size());
    }
    // Written to the window while the job of that process is followed.
    void say(int process, const QByteArray &line) const
    {
        append(QStringLiteral("print-%1.say").arg(process), line + '\n');
    }
    // The outcome of the next hand-over, in place of "outcome none".
    void planOutcome(const QByteArray &line) const { append(QStringLiteral("outcome"), line); }
    // The line each process writes first, in place of its protocol's version.
    void planVersion(const QByteArray &line) const { append(QStringLiteral("version"), line); }
    // Each process names its printer once the window's draft has come, and prints a draft laid
    // out for its printer's paper as the document.
    void takeDraftsForThePrintersPaper() const { append(QStringLiteral("takes-draft"), {}); }
    // Each process waits so long after its input has ended.
    void lingerAfterInput(int seconds) const
    {
        append(QStringLiteral("linger"), QByteArray::number(seconds));
    }

    // The document the window handed to that process (the last, after any draft): its page and
    // its texts, as lines.
    QList<QByteArray> documentOf(int process) const
    {
        QList<QByteArray> document;
        for (const QByteArray &line :
            read(QStringLiteral("print-%1.in").arg(process)).split('\n')) {
            if (line.startsWith("document "))
                document.clear();
            if (line.startsWith("document ") || line.startsWith("text "))
                document.append(line);
        }
        return document;
    }
    // Every line the window wrote to that process.
    QByteArray writtenTo(int process) const
    {
        return read(QStringLiteral("print-%1.in").arg(process));
    }
    bool handedOver(int process) const
    {
        return read(QStringLiteral("print-%1.in").arg(process)).contains("\nend\n");
    }
    QList<QByteArray> answers(int process) const
    {
        QList<QByteArray> found;
        for (const QByteArray &line : read(QStringLiteral("print-%1.in").arg(process)).split('\n'))
            if (line.startsWith("password ") || line == "no-password")
                found.append(line);
        return found;
    }
    // Followers started from now on end at once, before their greeting.
    void noFollowerStartsAgain() const { append(QStringLiteral("no-follower"), {}); }
    // Whether the job of that process is followed by a follower (which writes its pid for it).
    bool followed(int process) const
    {
        const int pid = read(QStringLiteral("print-%1").arg(process)).trimmed().toInt();
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return pid > 0 && command.open(QIODevice::ReadOnly)
            && command.readAll().contains("--follow");
    }
    // Ends the process that follows the job of that process as a crash would.
    void crash(int process) const
    {
        const int pid = read(QStringLiteral("print-%1").arg(process)).trimmed().toInt();
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
            qFatal("cannot end stand-in print process %d", process);
    }
    // The file the process (or the follower of its job) writes its pid into.
    QString pidFileOf(int process) const
    {
        return m_folder.filePath(QStringLiteral("print-%1").arg(process));
    }
    bool inputEnded(int process) const
    {
        return QFile::exists(m_folder.filePath(QStringLiteral("print-%1.eof").arg(process)));
    }
    // Running, not ended (a process that has ended but is not yet waited for counts as ended).
    bool running(int process) const
    {
        const QByteArray pid = read(QStringLiteral("print-%1").arg(process)).trimmed();
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
        if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
    }

private:
    void append(const QString &name, const QByteArray &text) const
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::Append) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
    QByteArray read(const QString &name) const
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
};

QList<QMessageBox *> visibleBoxes(const char *name)
{
    QList<QMessageBox *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == QLatin1String(name))
            found.append(box);
    }
    return found;
}

// Every text the notices showed, in order, each once as it came; and the most shown at once.
class NoticeWatch {
public:
    NoticeWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(2);
    }
    const QStringList &told()
    {
        look();
        return m_told;
    }
    int mostAtOnce() const { return m_mostAtOnce; }

private:
    void look()
    {
        const QList<QMessageBox *> notices = visibleBoxes("printNotice");
        m_mostAtOnce = std::max(m_mostAtOnce, int(notices.size()));
        for (QMessageBox *notice : notices) {
            const QString shown = notice->text();
            QString &last = m_lastText[notice];
            if (shown != last)
                m_told.append(shown);
            last = shown;
        }
    }
    QTimer m_timer;
    QStringList m_told;
    QHash<QMessageBox *, QString> m_lastText;
    int m_mostAtOnce = 0;
};

// The window with the system printer, its print process stood in for.
struct FollowedPrints {
    explicit FollowedPrints(std::chrono::milliseconds deadline = printDeadline)
        : device(std::make_unique<SystemPrinterDevice>(deadline))
        , window(std::make_unique<FrmLotto>(random, *device))
    {
        window->show();
        control<QAction>("mnuPrintOn").trigger();
    }

    template<typename Control = QWidget>
    Control &control(const char *name)
    {
        auto *found = window->findChild<Control *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control named %s", name);
        return *found;
    }

    // A run and its Print, handed over: the job is followed from here on.
    bool runAndPrint()
    {
        if (control("cmdClear").isEnabled())
            control<QPushButton>("cmdClear").click();
        control<QPushButton>("cmdDoQuickPick").click();
        control<QPushButton>("cmdPrint").click();
        return QTest::qWaitFor([&] { return !window->printJob().isBeingSent(); });
    }
    // The program ends: the window goes, then its printer.
    void endTheProgram()
    {
        window.reset();
        device.reset();
    }

    StandinPrintProcess standin;
    SeededRandomSource random;
    std::unique_ptr<SystemPrinterDevice> device;
    std::unique_ptr<FrmLotto> window;
};

} // namespace

class PrintingTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowAnswersWhileThePrintWaits_data();
    void theWindowAnswersWhileThePrintWaits();
    void focusGoesBackToClearWhereTheUserLeftIt_data();
    void focusGoesBackToClearWhereTheUserLeftIt();
    void thePrintersPasswordIsAskedInTheWindowsDialog_data();
    void thePrintersPasswordIsAskedInTheWindowsDialog();
    void aFollowedJobIsToldAsItGoes_data();
    void aFollowedJobIsToldAsItGoes();
    void printAgainSendsTheKeptGamesOnce_data();
    void printAgainSendsTheKeptGamesOnce();
    void severalJobsAreFollowedAtOnce();
    void aPrinterOfTheDraftsPaperPrintsTheDraftAlone();
    void jobsWaitingAtOnePrinterForOneReasonShareANotice();
    void aFollowerThatDiesIsWarnedOf();
    void aFollowerThatFollowedItsJobsToTheEndStartsTheCountOfQuickEndsAfresh();
    void aPasswordIsAskedWhileTheJobIsFollowed();
    void theProgramsEndWaitsOnNoFollowedJob();
    void followingCostsTheWindowNothing_data();
    void followingCostsTheWindowNothing();
    void thePasswordDialogsWordsAreTranslatedAndItsNamesAreNot_data();
    void thePasswordDialogsWordsAreTranslatedAndItsNamesAreNot();
    void aPrintProcessThatBreaksTheProtocolEndsThePrint_data();
    void aPrintProcessThatBreaksTheProtocolEndsThePrint();
    // Last: Exit ends the event loop, and no modal dialog opens after it.
    void exitGivesThePrintUp();
};

void PrintingTest::theWindowAnswersWhileThePrintWaits_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("nothing") << "";
    QTest::newRow("Print again") << "cmdPrint";
    QTest::newRow("About opens") << "mnuAbout";
    QTest::newRow("a menu opens") << "mnuPelmora";
}

void PrintingTest::theWindowAnswersWhileThePrintWaits()
{
    QFETCH(QString, meanwhile);
    PrintUnderWay f;
    f.pressPrint();
    QVERIFY(f.printer.holdsAPrint());
    QVERIFY(f.window.printJob().isBeingSent());
    QVERIFY(!f.control("cmdClear").isEnabled());
    QCOMPARE(f.window.cursor().shape(), Qt::BusyCursor);

    if (meanwhile == QLatin1String("cmdPrint")) {
        f.pressPrint();
    } else if (meanwhile == QLatin1String("mnuAbout")) {
        QVERIFY(answerWhatOpens<QMessageBox>([&] { f.control<QAction>("mnuAbout").trigger(); },
            [](QMessageBox &box) { box.button(QMessageBox::Ok)->click(); }));
    } else if (meanwhile == QLatin1String("mnuPelmora")) {
        auto &menu = f.control<QMenu>("mnuPelmora");
        f.window.menuBar()->setActiveAction(menu.menuAction());
        QTRY_VERIFY(menu.isVisible());
        menu.close();
    }
    QVERIFY(!f.control("cmdClear").isEnabled());
    QVERIFY(f.printer.printed().isEmpty());

    f.printer.releasePrint();
    QCOMPARE(f.printer.printed().size(), 1);
    QCOMPARE(f.printer.lookUps(), 1);
    QVERIFY(!f.window.printJob().isBeingSent());
    QVERIFY(f.control("cmdClear").isEnabled());
    QCOMPARE(f.window.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!f.printer.holdsAPrint()); // the second Print started none of its own
}

void PrintingTest::exitGivesThePrintUp()
{
    PrintUnderWay f;
    f.pressPrint();
    QTest::mouseClick(&f.control("cmdExit"), Qt::LeftButton);
    QVERIFY(f.window.isHidden());
    QCOMPARE(f.printer.abandoned(), 1);
    QVERIFY(!f.window.printJob().hasOpenDocument());
    f.printer.releasePrint();
    QVERIFY(f.printer.handedOver().isEmpty());
}

void PrintingTest::focusGoesBackToClearWhereTheUserLeftIt_data()
{
    QTest::addColumn<QString>("movedTo"); // where the user put the focus during the Print
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("left alone") << ""
                                << "cmdClear";
    QTest::newRow("moved to Print") << "cmdPrint"
                                    << "cmdPrint";
}

void PrintingTest::focusGoesBackToClearWhereTheUserLeftIt()
{
    QFETCH(QString, movedTo);
    QFETCH(QString, focusAfter);
    PrintUnderWay f;
    f.control("cmdClear").setFocus();
    QTest::keyClick(&f.window, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(f.printer.holdsAPrint());
    QVERIFY(!f.control("cmdClear").hasFocus());
    if (!movedTo.isEmpty())
        f.control(movedTo.toLatin1().constData()).setFocus();
    f.printer.releasePrint();
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

void PrintingTest::thePrintersPasswordIsAskedInTheWindowsDialog_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("printer"); // none while the printer is not yet known
    QTest::addColumn<QString>("user"); // the user name in the field at the answer
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("question");
    QTest::newRow("first ask, OK") << 1 << "Front"
                                   << "pat" << true << "s3cret words"
                                   << "asks for a password";
    QTest::newRow("asked again, OK") << 2 << "Front"
                                     << "pat" << true << "s3cret"
                                     << "was not accepted";
    QTest::newRow("another user, OK") << 1 << "Front"
                                      << "alex.morgan" << true << "s3cret"
                                      << "asks for a password";
    QTest::newRow("printer not yet known, OK") << 1 << ""
                                               << "pat" << true << "s3cret"
                                               << "asks for a password";
    QTest::newRow("Cancel") << 1 << "Front"
                            << "pat" << false << "typed then cancelled"
                            << "asks for a password";
    // Without a user name OK is off, and Enter does not close the dialog.
    QTest::newRow("user name emptied") << 1 << "Front"
                                       << "" << false << "s3cret"
                                       << "asks for a password";
}

void PrintingTest::thePrintersPasswordIsAskedInTheWindowsDialog()
{
    QFETCH(int, attempt);
    QFETCH(QString, printer);
    QFETCH(QString, user);
    QFETCH(bool, ok);
    QFETCH(QString, typed);
    QFETCH(QString, question);
    WindowFixture f;
    QVERIFY(f.showAndActivate());

    // What the dialog showed, read while it is open and checked once it has closed.
    struct Seen {
        bool modal = false;
        QWidget *parent = nullptr;
        QString shown;
        QString printer;
        bool printerLabel = false;
        QString userPrefilled;
        bool userEditable = false;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        bool fieldHasFocus = false;
        bool okEnabled = false;
        bool openAfterEnter = false;
        QLayout::SizeConstraint constraint = QLayout::SetDefaultConstraint;
        QSize minimum, maximum;
        Qt::WindowFlags flags, platformFlags;
    } seen;
    std::optional<PasswordAnswer> answer;
    const bool answered = answerWhatOpens<PasswordDialog>(
        [&] {
            answer = f.printer.askForPassword({ QStringLiteral("print.example.org:631"), 631,
                printer, QStringLiteral("pat"), attempt });
        },
        [&](PasswordDialog &dialog) {
            seen.modal = dialog.isModal();
            seen.parent = dialog.parentWidget();
            seen.shown = dialog.findChild<QLabel *>(QStringLiteral("passwordServer"))->text() + u'|'
                + dialog.findChild<QLabel *>(QStringLiteral("passwordQuestion"))->text();
            const auto *printerLabel
                = dialog.findChild<QLabel *>(QStringLiteral("passwordPrinter"));
            seen.printerLabel = printerLabel;
            seen.printer = printerLabel ? printerLabel->text() : QString();
            auto *userField = dialog.findChild<QLineEdit *>(QStringLiteral("passwordUser"));
            seen.userPrefilled = userField->text();
            seen.userEditable = userField->isEnabled() && !userField->isReadOnly();
            auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("passwordField"));
            seen.echo = field->echoMode();
            seen.constraint = dialog.layout()->sizeConstraint();
            seen.minimum = dialog.minimumSize();
            seen.maximum = dialog.maximumSize();
            seen.flags = dialog.windowFlags();
            seen.platformFlags = dialog.windowHandle()->flags();
            // Shown is not yet active: the field has the focus once the dialog is.
            seen.fieldHasFocus = QTest::qWaitForWindowActive(&dialog) && field->hasFocus();
            if (user != userField->text()) {
                userField->selectAll();
                QTest::keyClick(userField, Qt::Key_Backspace);
                QTest::keyClicks(userField, user);
            }
            QTest::keyClicks(field, typed);
            seen.okEnabled
                = dialog.findChild<QDialogButtonBox *>(QStringLiteral("passwordButtons"))
                      ->button(QDialogButtonBox::Ok)
                      ->isEnabled();
            if (user.isEmpty()) {
                QTest::keyClick(field, Qt::Key_Return);
                seen.openAfterEnter = dialog.isVisible();
            }
            QTest::keyClick(field, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
    QVERIFY2(answered, "the dialog stayed open after its answer");
    QVERIFY(seen.modal);
    QCOMPARE(seen.parent, &f.window);
    QVERIFY2(
        seen.shown.startsWith(QStringLiteral("print.example.org:631|")), qPrintable(seen.shown));
    QVERIFY2(seen.shown.contains(question), qPrintable(seen.shown));
    QCOMPARE(seen.printerLabel, !printer.isEmpty());
    QCOMPARE(seen.printer, printer);
    QCOMPARE(seen.userPrefilled, QStringLiteral("pat"));
    QVERIFY(seen.userEditable);
    QCOMPARE(seen.echo, QLineEdit::Password);
    QVERIFY(seen.fieldHasFocus);
    QCOMPARE(seen.okEnabled, !user.isEmpty());
    QCOMPARE(seen.openAfterEnter, user.isEmpty());
    // A fixed size, and nothing offers to maximise it.
    QCOMPARE(seen.constraint, QLayout::SetFixedSize);
    QCOMPARE(seen.minimum, seen.maximum);
    QVERIFY(!(seen.flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(seen.platformFlags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(seen.flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(answer.has_value() == ok);
    if (ok) {
        QCOMPARE(answer->user, user);
        QCOMPARE(answer->password, typed);
    }
}

namespace {

const QString outOfPaper
    = QStringLiteral("The printer Front is out of paper; the games print when paper is added.");
const QString paperJam
    = QStringLiteral("The printer Front has a paper jam; the games print when the jam is cleared.");
const QString paused
    = QStringLiteral("The printer Front is paused; the games print when it is resumed.");

// Turns the window's event loop, as the program's own does, for so long.
void followFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void PrintingTest::aFollowedJobIsToldAsItGoes_data()
{
    QTest::addColumn<QList<QByteArray>>("said"); // by the print process, after the hand-over
    QTest::addColumn<QStringList>("told"); // by the notice, each text once as it came
    QTest::addColumn<QString>("warned"); // by a warning that nothing was printed
    QTest::addColumn<bool>("kept"); // the games kept for printing again
    using Lines = QList<QByteArray>;
    QTest::newRow("printed at once")
        << Lines { "finished none" } << QStringList() << QString() << false;
    QTest::newRow("out of paper, then printed")
        << Lines { "waiting out-of-paper Front -", "finished none" } << QStringList { outOfPaper }
        << QString() << false;
    QTest::newRow("out of paper, then a jam")
        << Lines { "waiting out-of-paper Front -", "waiting paper-jam Front -" }
        << QStringList { outOfPaper, paperJam } << QString() << true;
    QTest::newRow("held for release")
        << Lines { "waiting held-for-release Front -" }
        << QStringList { QStringLiteral("The printer Front holds the job until it is released "
                                        "at the printer; the games print when it is released.") }
        << QString() << true;
    QTest::newRow("door open")
        << Lines { "waiting door-open Front -" }
        << QStringList { QStringLiteral(
               "The printer Front has a door or cover open; the games print when it is closed.") }
        << QString() << true;
    QTest::newRow("offline, then connecting")
        << Lines { "waiting offline Front -", "waiting connecting Front -" }
        << QStringList { QStringLiteral(
                             "The printer Front is offline; the games print when it is back "
                             "online."),
               QStringLiteral("The print server is connecting to the printer Front; the games "
                              "print once it is connected.") }
        << QString() << true;
    QTest::newRow("stopped, in the server's words")
        << Lines { "waiting stopped Front Toner%20low%2C%20tray%202%20open" }
        << QStringList { QStringLiteral("The printer Front has stopped (Toner low, tray 2 open); "
                                        "the games print when it goes on.") }
        << QString() << true;
    QTest::newRow("a reason this window does not know")
        << Lines { "waiting on-fire Front Smoke" }
        << QStringList { QStringLiteral(
               "The printer Front has stopped (Smoke); the games print when it goes on.") }
        << QString() << true;
    QTest::newRow("paused, then cancelled at the server")
        << Lines { "waiting paused Front -",
               "finished job-cancelled printer=Front server=localhost port=631" }
        << QStringList { paused }
        << QStringLiteral("The job for the printer Front was cancelled at the print server on "
                          "this computer before it printed.")
        << true;
    QTest::newRow("could not be printed")
        << Lines { "finished job-aborted printer=Front server=print.example.org port=631 "
                   "said=filter%20failed" }
        << QStringList()
        << QStringLiteral("The print server print.example.org:631 could not print the job for "
                          "the printer Front: filter failed.")
        << true;
    QTest::newRow("could not be printed, for reasons in no words")
        << Lines { "finished job-aborted printer=Front server=print.example.org port=631 "
                   "said=processing-to-stop-point" }
        << QStringList()
        << QStringLiteral("The print server print.example.org:631 could not print the job for "
                          "the printer Front.\n\n")
        << true;
}

void PrintingTest::aFollowedJobIsToldAsItGoes()
{
    QFETCH(QList<QByteArray>, said);
    QFETCH(QStringList, told);
    QFETCH(QString, warned);
    QFETCH(bool, kept);
    FollowedPrints f;
    NoticeWatch watch;
    QVERIFY(f.runAndPrint());
    QVERIFY(!f.window->printJob().hasOpenDocument());
    QCOMPARE(f.device->followedJobs(), 1);
    for (const QByteArray &line : said) {
        f.standin.say(1, line);
        QTest::qWait(150);
    }
    const bool finished = said.last().startsWith("finished");
    if (finished)
        QTRY_COMPARE(f.device->followedJobs(), 0);
    QCOMPARE(watch.told(), told);
    QCOMPARE(watch.mostAtOnce(), told.isEmpty() ? 0 : 1);
    QCOMPARE(visibleBoxes("printNotice").size(), finished || told.isEmpty() ? 0 : 1);
    const QList<QMessageBox *> warnings = visibleBoxes("printWarning");
    QCOMPARE(warnings.size(), warned.isEmpty() ? 0 : 1);
    if (!warned.isEmpty()) {
        QMessageBox &warning = *warnings.front();
        QVERIFY2(warning.text().startsWith(QStringLiteral("Nothing was printed.\n\n") + warned),
            qPrintable(warning.text()));
        QCOMPARE(warning.windowModality(), Qt::WindowModal);
        QCOMPARE(bool(warning.findChild<QPushButton *>(QStringLiteral("printAgain"))), kept);
        warning.button(QMessageBox::Ok)->click();
    }
    QCOMPARE(f.device->keepsDocumentOf(1), kept);
    QCOMPARE(f.standin.started(), 1);
}

// The documents (drafts among them) the window wrote to a process, in order: each its page and
// texts, then the line that ended it.
QList<QByteArrayList> documentsWritten(const QByteArray &lines)
{
    QList<QByteArrayList> documents;
    for (const QByteArray &line : lines.split('\n')) {
        if (line.startsWith("document "))
            documents.append(QByteArrayList {});
        const bool partOfOne = line.startsWith("document ") || line.startsWith("text ")
            || line == "end" || line.startsWith("draft");
        if (partOfOne && !documents.isEmpty())
            documents.last().append(line);
    }
    return documents;
}

// The window lays a Print out once when its printer describes the paper its draft was laid out
// for, and again for the printer's page when it describes another.
void PrintingTest::aPrinterOfTheDraftsPaperPrintsTheDraftAlone()
{
    FollowedPrints f;
    f.standin.takeDraftsForThePrintersPaper();
    // The first Print's draft is laid out for the default paper, not the printer's: the document
    // follows, laid out within the printer's margins.
    QVERIFY(f.runAndPrint());
    const QList<QByteArrayList> first = documentsWritten(f.standin.writtenTo(1));
    QCOMPARE(first.size(), 2);
    QCOMPARE(first[0].last(), "draft-for 595 842 10 10 10 10 0");
    QCOMPARE(first[1].last(), "end");
    QCOMPARE(first[1].size(), first[0].size());
    QVERIFY(first[1].mid(1, 3) != first[0].mid(1, 3));
    QCOMPARE(f.device->followedJobs(), 1);
    // The next is laid out for the printer's paper: its draft is the document, and the window
    // writes nothing after it.
    QVERIFY(f.runAndPrint());
    QTRY_COMPARE(f.device->followedJobs(), 2);
    const QByteArray written = f.standin.writtenTo(2);
    const QList<QByteArrayList> second = documentsWritten(written);
    QCOMPARE(second.size(), 1);
    QCOMPARE(second[0].mid(1, 3),
        first[1].mid(1, 3)); // the title lines, where the printer's page has them
    QVERIFY2(written.endsWith("\ndraft-for 595.28 841.89 18 18 18 18 1\n"), written.right(200));
    QCOMPARE(visibleBoxes("printWarning").size(), 0);
    f.standin.say(1, "finished none");
    f.standin.say(2, "finished none");
    QTRY_COMPARE(f.device->followedJobs(), 0);
}

void PrintingTest::printAgainSendsTheKeptGamesOnce_data()
{
    QTest::addColumn<bool>("failsFirst"); // the first printing again fails at its hand-over
    QTest::newRow("printed again") << false;
    QTest::newRow("refused, then printed again") << true;
}

void PrintingTest::printAgainSendsTheKeptGamesOnce()
{
    QFETCH(bool, failsFirst);
    FollowedPrints f;
    QVERIFY(f.runAndPrint());
    QTRY_VERIFY(f.standin.handedOver(1));
    const QList<QByteArray> printed = f.standin.documentOf(1);
    QVERIFY(printed.size() > 2);
    // The board shows another run, not yet printed, by the time the job fails.
    f.control<QPushButton>("cmdClear").click();
    f.control<QPushButton>("cmdDoQuickPick").click();
    f.standin.say(1, "finished job-aborted printer=Front server=localhost port=631");
    const auto pressPrintAgain = [&](const QString &warned) {
        QTRY_COMPARE(visibleBoxes("printWarning").size(), 1);
        QMessageBox &warning = *visibleBoxes("printWarning").front();
        QVERIFY2(warning.text().contains(warned), qPrintable(warning.text()));
        QVERIFY2(warning.text().contains(QStringLiteral("press Print Again")),
            qPrintable(warning.text()));
        auto *again = warning.findChild<QPushButton *>(QStringLiteral("printAgain"));
        QVERIFY(again);
        QCOMPARE(again->text(), QStringLiteral("Print &Again"));
        warning.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&warning));
        const QPointer<QMessageBox> pressed = &warning;
        QTest::keyClick(&warning, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(!pressed || !pressed->isVisible());
    };
    if (failsFirst)
        f.standin.planOutcome("outcome refusing printer=Front server=localhost port=631");
    pressPrintAgain(QStringLiteral("could not print the job for the printer Front"));
    if (QTest::currentTestFailed())
        return;
    int process = 2;
    if (failsFirst) {
        QTRY_COMPARE(f.standin.started(), 2);
        QTRY_VERIFY(f.standin.handedOver(2));
        QCOMPARE(f.standin.documentOf(2), printed);
        pressPrintAgain(QStringLiteral("is refusing jobs"));
        if (QTest::currentTestFailed())
            return;
        process = 3;
    }
    QTRY_COMPARE(f.standin.started(), process);
    QTRY_VERIFY(f.standin.handedOver(process));
    QCOMPARE(f.standin.documentOf(process), printed);
    QTRY_COMPARE(f.device->followedJobs(), 1);
    QTest::qWait(500);
    QCOMPARE(f.standin.started(), process); // one new job, and only one
    QVERIFY(visibleBoxes("printWarning").isEmpty());
    QVERIFY(f.window->printJob().hasOpenDocument()); // the board's own run waits for Print
    QVERIFY(!f.device->keepsDocumentOf(1));
    QVERIFY(f.device->keepsDocumentOf(process));
    // A job that printed lets its games go.
    f.standin.say(process, "finished none");
    QTRY_COMPARE(f.device->followedJobs(), 0);
    QVERIFY(!f.device->keepsDocumentOf(process));
    QVERIFY(visibleBoxes("printWarning").isEmpty());
}

void PrintingTest::severalJobsAreFollowedAtOnce()
{
    FollowedPrints f;
    NoticeWatch watch;
    QVERIFY(f.runAndPrint());
    QVERIFY(f.runAndPrint());
    QCOMPARE(f.standin.started(), 2);
    QCOMPARE(f.device->followedJobs(), 2);
    QVERIFY(f.standin.running(1) && f.standin.running(2));
    QVERIFY(f.standin.documentOf(1) != f.standin.documentOf(2));
    f.standin.say(1, "waiting out-of-paper Front -");
    f.standin.say(2, "waiting paused Front -");
    QTRY_COMPARE(visibleBoxes("printNotice").size(), 2);
    // The earlier job fails: its games went when the later Print was handed over.
    f.standin.say(1, "finished job-cancelled printer=Front server=localhost port=631");
    QTRY_COMPARE(visibleBoxes("printWarning").size(), 1);
    QMessageBox &warning = *visibleBoxes("printWarning").front();
    QVERIFY2(warning.text().contains(QStringLiteral("no longer kept")), qPrintable(warning.text()));
    QVERIFY(!warning.findChild<QPushButton *>(QStringLiteral("printAgain")));
    QCOMPARE(visibleBoxes("printNotice").size(), 1);
    QCOMPARE(visibleBoxes("printNotice").front()->text(), paused);
    warning.button(QMessageBox::Ok)->click();
    QVERIFY(f.device->keepsDocumentOf(2));
    f.standin.say(2, "finished none");
    QTRY_COMPARE(f.device->followedJobs(), 0);
    QVERIFY(visibleBoxes("printNotice").isEmpty());
    QVERIFY(visibleBoxes("printWarning").isEmpty());
    QStringList told = watch.told();
    told.sort();
    QCOMPARE(told, (QStringList { outOfPaper, paused }));
    QVERIFY(!f.device->keepsDocumentOf(2));
}

// What the window's announcement last told a screen reader.
QString announced(FrmLotto &window)
{
    auto *announcement = window.findChild<QWidget *>(QStringLiteral("announcement"));
    return announcement ? announcement->accessibleName() : QString();
}

QString noticeTexts()
{
    QStringList texts;
    for (QMessageBox *notice : visibleBoxes("printNotice"))
        texts.append(notice->text());
    texts.sort();
    return texts.join(QStringLiteral(" | "));
}

// One notice a printer and reason, with how many Prints wait when more than one does; spoken when
// it comes and when its reason changes, not as its count does; gone with the last of its jobs.
void PrintingTest::jobsWaitingAtOnePrinterForOneReasonShareANotice()
{
    FollowedPrints f;
    for (int print = 1; print <= 3; ++print)
        QVERIFY(f.runAndPrint());
    QCOMPARE(f.device->followedJobs(), 3);
    const QString pausedBack
        = QStringLiteral("The printer Back is paused; the games print when it is resumed.");
    for (int print = 1; print <= 3; ++print)
        f.standin.say(print, "waiting paused Front -");
    QTRY_COMPARE(noticeTexts(), paused + QStringLiteral("\n\n3 Prints wait at this printer."));
    QCOMPARE(announced(*f.window), paused);
    f.standin.say(3, "waiting paused Back -");
    QTRY_COMPARE(noticeTexts(),
        pausedBack + QStringLiteral(" | ") + paused
            + QStringLiteral("\n\n2 Prints wait at this printer."));
    QCOMPARE(announced(*f.window), pausedBack);
    f.standin.say(1, "finished none");
    QTRY_COMPARE(noticeTexts(), pausedBack + QStringLiteral(" | ") + paused);
    QCOMPARE(announced(*f.window), pausedBack);
    // The last job at Front runs out of paper: the same notice says so.
    const QPointer<QMessageBox> front = [] {
        for (QMessageBox *notice : visibleBoxes("printNotice"))
            if (notice->text() == paused)
                return notice;
        return static_cast<QMessageBox *>(nullptr);
    }();
    QVERIFY(front);
    f.standin.say(2, "waiting out-of-paper Front -");
    QTRY_COMPARE(noticeTexts(), pausedBack + QStringLiteral(" | ") + outOfPaper);
    QVERIFY(front && front->isVisible());
    QCOMPARE(front->text(), outOfPaper);
    QCOMPARE(announced(*f.window), outOfPaper);
    // Front's job comes to wait as Back's does: Front's notice goes, Back's counts two, unspoken.
    f.standin.say(2, "waiting paused Back -");
    QTRY_COMPARE(noticeTexts(), pausedBack + QStringLiteral("\n\n2 Prints wait at this printer."));
    QCOMPARE(announced(*f.window), outOfPaper);
    f.standin.say(2, "finished none");
    f.standin.say(3, "finished none");
    QTRY_COMPARE(f.device->followedJobs(), 0);
    QCOMPARE(noticeTexts(), QString());
    QVERIFY(visibleBoxes("printWarning").isEmpty());
}

// A follower that ends while it follows the job, and ends at once again each time it is started
// anew, leaves the job's fate unknown: a warning says so, naming the printer, and its notice goes.
void PrintingTest::aFollowerThatDiesIsWarnedOf()
{
    FollowedPrints f;
    QVERIFY(f.runAndPrint());
    f.standin.say(1, "waiting paused Front -");
    QTRY_COMPARE(visibleBoxes("printNotice").size(), 1);
    f.standin.noFollowerStartsAgain();
    f.standin.crash(1);
    QTRY_COMPARE(visibleBoxes("printWarning").size(), 1);
    QCOMPARE(f.device->followedJobs(), 0);
    QVERIFY(visibleBoxes("printNotice").isEmpty());
    QMessageBox &warning = *visibleBoxes("printWarning").front();
    QCOMPARE(warning.text(),
        QStringLiteral("Pelmora can no longer tell what becomes of the job it sent to the printer "
                       "Front. It may still print."));
    QVERIFY(!warning.findChild<QPushButton *>(QStringLiteral("printAgain")));
    QCOMPARE(warning.button(QMessageBox::Ok)->accessibleDescription(), warning.text());
    warning.button(QMessageBox::Ok)->click();
    QTRY_VERIFY(visibleBoxes("printWarning").isEmpty());
}

// The follower that replaced two that ended at once followed its job to the end: a later follower
// that ends at once is the first of its row, and is replaced, its job followed on.
void PrintingTest::aFollowerThatFollowedItsJobsToTheEndStartsTheCountOfQuickEndsAfresh()
{
    FollowedPrints f;
    const auto followerOf = [&](int process) {
        QFile claimed(f.standin.pidFileOf(process));
        return claimed.open(QIODevice::ReadOnly) ? claimed.readAll().trimmed().toInt() : 0;
    };
    const auto crashAndAwaitTheNext = [&](int process) {
        const int crashed = followerOf(process);
        f.standin.crash(process);
        return QTest::qWaitFor([&] {
            const int now = followerOf(process);
            return now > 0 && now != crashed && f.standin.followed(process);
        });
    };
    QVERIFY(f.runAndPrint());
    QTRY_VERIFY(f.standin.followed(1));
    QVERIFY(crashAndAwaitTheNext(1));
    QVERIFY(crashAndAwaitTheNext(1));
    f.standin.say(1, "finished none");
    QTRY_COMPARE(f.device->followedJobs(), 0);

    QVERIFY(f.runAndPrint());
    QTRY_VERIFY(f.standin.followed(2));
    QVERIFY(crashAndAwaitTheNext(2));
    QCOMPARE(f.device->followedJobs(), 1);
    QVERIFY(visibleBoxes("printWarning").isEmpty());
    f.standin.say(2, "finished none");
    QTRY_COMPARE(f.device->followedJobs(), 0);
    QVERIFY(visibleBoxes("printWarning").isEmpty());
}

// Two followed jobs ask at once: one dialog at a time, each answer to its own job.
void PrintingTest::aPasswordIsAskedWhileTheJobIsFollowed()
{
    FollowedPrints f;
    QVERIFY(f.runAndPrint());
    QVERIFY(f.runAndPrint());
    const QList<std::optional<QString>> answers { QStringLiteral("s3cret"),
        QStringLiteral("s3cret"), std::nullopt };
    int asked = 0;
    int mostAtOnce = 0;
    QStringList printersShown;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QList<PasswordDialog *> open;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<PasswordDialog *>(widget);
                dialog && dialog->isVisible())
                open.append(dialog);
        mostAtOnce = std::max(mostAtOnce, int(open.size()));
        if (open.isEmpty())
            return;
        PasswordDialog &dialog = *open.front();
        printersShown.append(dialog.findChild<QLabel *>(QStringLiteral("passwordPrinter"))->text());
        const std::optional<QString> answer = answers.value(asked++);
        if (!answer) {
            dialog.reject();
            return;
        }
        dialog.findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(*answer);
        dialog.accept();
    });
    answerer.start(10);
    f.standin.say(1, "password localhost 631 Front pat 1 0");
    f.standin.say(2, "password localhost 631 Front pat 1 0");
    QTRY_VERIFY(f.standin.answers(1).size() == 1 && f.standin.answers(2).size() == 1);
    QCOMPARE(f.standin.answers(1).front(), QByteArray("password pat s3cret"));
    QCOMPARE(f.standin.answers(2).front(), QByteArray("password pat s3cret"));
    QCOMPARE(mostAtOnce, 1);
    // Asked again, the user declines: that job is cancelled, and its games are kept.
    f.standin.say(2, "password localhost 631 Front pat 2 0");
    QTRY_COMPARE(f.standin.answers(2).size(), 2);
    QCOMPARE(f.standin.answers(2).back(), QByteArray("no-password"));
    f.standin.say(2, "finished printer-wants-password printer=Front server=localhost port=631");
    QTRY_COMPARE(visibleBoxes("printWarning").size(), 1);
    answerer.stop();
    QMessageBox &warning = *visibleBoxes("printWarning").front();
    QVERIFY2(warning.text().contains(QStringLiteral(
                 "The printer Front asked for a password and none was given, so the job was "
                 "cancelled.")),
        qPrintable(warning.text()));
    QVERIFY(warning.findChild<QPushButton *>(QStringLiteral("printAgain")));
    warning.button(QMessageBox::Ok)->click();
    QCOMPARE(printersShown, QStringList(3, QStringLiteral("Front")));
    QCOMPARE(f.standin.answers(1).size(), 1);
    QCOMPARE(f.device->followedJobs(), 1);
}

// The window closes each follower's input and goes: they end by themselves, later.
void PrintingTest::theProgramsEndWaitsOnNoFollowedJob()
{
    FollowedPrints f;
    f.standin.lingerAfterInput(3);
    QVERIFY(f.runAndPrint());
    QVERIFY(f.runAndPrint());
    QTRY_VERIFY(f.standin.followed(1) && f.standin.followed(2));
    QVERIFY(f.standin.running(1) && f.standin.running(2));
    QElapsedTimer clock;
    clock.start();
    f.endTheProgram();
    const qint64 endedMs = clock.elapsed();
    QVERIFY2(endedMs < 1000, qPrintable(QString::number(endedMs)));
    QTRY_VERIFY(f.standin.inputEnded(1) && f.standin.inputEnded(2));
    QVERIFY(f.standin.running(1) && f.standin.running(2)); // still lingering: none was ended
    QTRY_VERIFY_WITH_TIMEOUT(!f.standin.running(1) && !f.standin.running(2), 10000);
}

void PrintingTest::followingCostsTheWindowNothing_data()
{
    QTest::addColumn<int>("seconds");
    QTest::newRow("2 s") << 2;
    QTest::newRow("60 s") << 60;
}

// Long past the Print's deadline (1 s here), the job is followed and the window turns freely.
void PrintingTest::followingCostsTheWindowNothing()
{
    QFETCH(int, seconds);
    FollowedPrints f(std::chrono::milliseconds(1000));
    QVERIFY(f.runAndPrint());
    f.standin.say(1, "waiting out-of-paper Front -");
    QTRY_COMPARE(visibleBoxes("printNotice").size(), 1);
    EventLoopTicker ticker(2);
    followFor(seconds * 1000);
    const qint64 longest = ticker.longestPauseMs();
    qInfo("longest pause of the event loop in %d s of following: %lld ms (%lld ms with the waits "
          "for a processor)",
        seconds, longest, ticker.longestGapMs());
    QVERIFY2(longest <= 20, qPrintable(QString::number(longest)));
    QVERIFY(visibleBoxes("printWarning").isEmpty());
    QCOMPARE(visibleBoxes("printNotice").size(), 1);
    QVERIFY(f.standin.running(1));
    QCOMPARE(f.device->followedJobs(), 1);
    f.standin.say(1, "finished none");
    QTRY_COMPARE(f.device->followedJobs(), 0);
    QVERIFY(visibleBoxes("printNotice").isEmpty());
}

void PrintingTest::thePasswordDialogsWordsAreTranslatedAndItsNamesAreNot_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("question");
    QTest::newRow("first ask") << 1 << "asks for a password";
    QTest::newRow("asked again") << 2 << "was not accepted";
}

void PrintingTest::thePasswordDialogsWordsAreTranslatedAndItsNamesAreNot()
{
    QFETCH(int, attempt);
    QFETCH(QString, question);
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const PasswordDialog dialog({ QStringLiteral("print.example.org:631"), 631,
                                    QStringLiteral("Front"), QStringLiteral("pat"), attempt },
        nullptr);

    const QString marked = QStringLiteral("<pelmora::PasswordDialog>");
    // The printer, the server and the user are names: never translated.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("passwordPrinter"))->text(),
        QStringLiteral("Front"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("passwordServer"))->text(),
        QStringLiteral("print.example.org:631"));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("passwordUser"))->text(),
        QStringLiteral("pat"));
    QStringList words { dialog.windowTitle() };
    for (const QLineEdit *field : dialog.findChildren<QLineEdit *>())
        words << field->accessibleName();
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->objectName().startsWith(QStringLiteral("passwordPrinter"))
            && !label->objectName().startsWith(QStringLiteral("passwordServer")))
            words << label->text();
    QCOMPARE(words.size(), 1 + 2 + 5); // the question and the four labels of the form
    for (const QString &word : words)
        QVERIFY2(word.startsWith(marked), qPrintable(word));
    const QString asked = dialog.findChild<QLabel *>(QStringLiteral("passwordQuestion"))->text();
    QVERIFY2(asked.contains(question), qPrintable(asked));
}

QTEST_MAIN(PrintingTest)
void PrintingTest::aPrintProcessThatBreaksTheProtocolEndsThePrint_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("outcome"); // written at the hand-over, in place of the outcome
    QTest::addColumn<QString>("warned");
    const QString notUnderstood = QStringLiteral(
        "The program's print process (pelmora-print) sent a message the window could not "
        "understand");
    QTest::newRow("a process of another version")
        << QByteArray("pelmora-print-protocol 4") << QByteArray("outcome none")
        << QStringLiteral("The program was updated while it was running");
    QTest::newRow("a process of an earlier version, which names none")
        << QByteArray("server localhost 631") << QByteArray("outcome none")
        << QStringLiteral("The program was updated while it was running");
    QTest::newRow("an outcome of no known fault")
        << QByteArray() << QByteArray("outcome exploded") << notUnderstood + ": \"outcome\".";
    QTest::newRow("a number with junk")
        << QByteArray() << QByteArray("outcome refusing printer=Front port=631x")
        << notUnderstood + ": \"outcome\".";
    QTest::newRow("a job for another printer")
        << QByteArray() << QByteArray("job Back ipp://localhost/printers/Back 1 10")
        << notUnderstood + ": \"job\".";
    QTest::newRow("a line past the bound")
        << QByteArray() << QByteArray("outcome none said=" + QByteArray(70000, 'x'))
        << notUnderstood + ".";
}

// The Print ends with the fault of the print process, never printed, and the games stay for
// Print.
void PrintingTest::aPrintProcessThatBreaksTheProtocolEndsThePrint()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, outcome);
    QFETCH(QString, warned);
    FollowedPrints f;
    if (!version.isEmpty())
        f.standin.planVersion(version);
    f.standin.planOutcome(outcome);
    QString told;
    const bool answered = answerWhatOpens<QMessageBox>([&] { QVERIFY(f.runAndPrint()); },
        [&](QMessageBox &warning) {
            told = warning.objectName() + QLatin1Char(':') + warning.text();
            warning.button(QMessageBox::Ok)->click();
        });
    QVERIFY(answered);
    QVERIFY2(told.startsWith(QStringLiteral("printWarning:Nothing was printed.\n\n") + warned),
        qPrintable(told));
    QCOMPARE(f.device->followedJobs(), 0);
    QVERIFY(f.window->printJob().hasOpenDocument());
}

#include "tst_printing.moc"
