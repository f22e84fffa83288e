// The window's Print against a print server with faults injected: the private CUPS server behind a
// loopback proxy (fault-proxy.py) that can stay silent, cut or hold an upload, a scheduler that is
// paused (SIGSTOP) or stopped, a printer deleted or refusing jobs. For each fault the window
// answers throughout the Print, the warning comes by the Print's deadline (at it, when the server
// does not answer), names the fault and says once that nothing was printed, the board and the
// document are kept, and after recovery exactly one complete job with the same games arrives.
// Ending the program during a Print is prompt and leaves no job holding part of the document.
// With the loopback stand-in IPP server (ipp-standin.py) as its print server, the window meets
// answers dripped, cut, garbled or erroneous, a job the server holds only part of or cannot size,
// and a job held for a password: each named in the warning, the games kept, never two jobs. A
// password answered slowly stops the deadline meanwhile; Print Again after a try the server may
// hold whole sends no second copy; a failed hand-over is told to the window, or else the desktop.
#include "ClockRandomSource.h"
#include "EventLoopTicker.h"
#include "EventsUntil.h"
#include "EverywherePrinter.h"
#include "FrmLotto.h"
#include "GTestQtPrinters.h"
#include "IppStandin.h"
#include "NeededTool.h"
#include "NotificationStandin.h"
#include "PasswordDialog.h"
#include "PdfWords.h"
#include "PrintFaultWords.h"
#include "PrintProcess.h"
#include "PrintProcessChildren.h"
#include "PrivateCupsServer.h"
#include "SystemPrinterDevice.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace pelmora {
namespace {

using pelmora::PrintTo;

const QString printerName = QStringLiteral("Test");
// The deadline of a Print, as the program promises it, and what a slow machine (a sanitizer
// build, tests running side by side) may add to it.
constexpr qint64 promisedDeadlineMs = 30000;
constexpr qint64 slowMachineMs = 3000;
// The deadline of the rows that wait it out: the program keeps the deadline it is given, and a
// short one spares the suite the wait.
constexpr std::chrono::milliseconds shortDeadline { 3000 };
// The longest the window may go without taking an event during a Print: the pages are made on
// its thread, in milliseconds; a window that waited on the server would go the whole deadline.
constexpr qint64 longestPauseMs = 2000;

// The server, and the proxy the program reaches it through.
class FaultEnvironment : public testing::Environment {
public:
    static inline std::unique_ptr<PrivateCupsServer> server;
    static inline std::unique_ptr<QProcess> proxy;
    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString error;

    void SetUp() override
    {
        if (!PrivateCupsServer::schedulerInstalled())
            return;
        server = std::make_unique<PrivateCupsServer>();
        folder = std::make_unique<QTemporaryDir>();
        if (!server->start()) {
            error = server->error();
            return;
        }
        server->useFromThisProcess();
        proxy = std::make_unique<QProcess>();
        proxy->start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(PELMORA_FAULT_PROXY_SCRIPT), QString::number(server->port()),
                modeFile() });
        if (!proxy->waitForReadyRead(10000)) {
            error = QStringLiteral("the fault proxy did not start: %1 %2")
                        .arg(proxy->errorString(),
                            QString::fromLocal8Bit(proxy->readAllStandardError()));
            return;
        }
        const int port = proxy->readLine().trimmed().toInt();
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(port));
    }
    void TearDown() override
    {
        if (proxy) {
            proxy->kill();
            proxy->waitForFinished(5000);
        }
        proxy.reset();
        server.reset();
        folder.reset();
    }

    static QString modeFile() { return folder->filePath(QStringLiteral("proxy-mode")); }
};

const testing::Environment *const environment
    = testing::AddGlobalTestEnvironment(new FaultEnvironment);

// Written by the proxy once it holds an upload.
QString heldMark()
{
    return FaultEnvironment::modeFile() + QStringLiteral(".held");
}

// What the proxy does with the connections it accepts from now on.
void setProxyMode(const char *mode)
{
    QFile::remove(heldMark());
    QFile file(FaultEnvironment::modeFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(mode);
}

PrivateCupsServer &server()
{
    return *FaultEnvironment::server;
}

// The print processes started from now on look up the print server's name for ever, as with a
// resolver that never answers; until told to stop.
void makeTheNameLookUpStuck(bool stuck)
{
    static QByteArray server, preload, sanitizer;
    if (stuck) {
        server = qgetenv("CUPS_SERVER");
        preload = qgetenv("LD_PRELOAD");
        sanitizer = qgetenv("ASAN_OPTIONS");
        qputenv("CUPS_SERVER", "stuck-name-lookup.invalid:631");
        qputenv("LD_PRELOAD", PELMORA_STUCK_NAME_LOOKUP_LIBRARY);
        // A sanitizer build must let the look-up library come first.
        qputenv("ASAN_OPTIONS",
            (sanitizer.isEmpty() ? QByteArray() : sanitizer + ':') + "verify_asan_link_order=0");
        return;
    }
    qputenv("CUPS_SERVER", server);
    for (const auto &[name, value] :
        { std::pair { "LD_PRELOAD", preload }, std::pair { "ASAN_OPTIONS", sanitizer } }) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

void signalScheduler(int signal)
{
    const qint64 pid = server().schedulerPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), signal), 0);
}

// Sends the signal to the print process of the Print about to be pressed, once it runs; the test
// turns the window's event loop meanwhile.
void signalThePrintProcessOnceItRuns(int signal)
{
    auto *watch = new QTimer(QCoreApplication::instance());
    QObject::connect(watch, &QTimer::timeout, [watch, signal] {
        const QList<pid_t> running = printProcesses();
        if (running.isEmpty())
            return;
        for (const pid_t pid : running)
            ::kill(pid, signal);
        watch->deleteLater();
        watch->stop();
    });
    watch->start(20);
}

// Whether this process has the print system's library loaded.
bool loadsLibcups()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("libcups");
}

// The numbers of a text's words, in order: "7", "23", ...
QStringList numbersIn(const QStringList &words)
{
    QStringList numbers;
    for (const QString &word : words) {
        bool isNumber = false;
        word.toInt(&isNumber);
        if (isNumber)
            numbers.append(word);
    }
    return numbers;
}

// The drawn numbers a printed page holds: the words after each "[Game n ]", line by line.
QStringList printedNumbers(const PdfText &text)
{
    QList<PdfWord> inLineOrder = text.words;
    std::sort(
        inLineOrder.begin(), inLineOrder.end(), [](const PdfWord &left, const PdfWord &right) {
            return std::tuple(left.page, std::lround(left.yMin), left.xMin)
                < std::tuple(right.page, std::lround(right.yMin), right.xMin);
        });
    QStringList words;
    bool inEntries = false;
    bool gameNumberNext = false;
    for (const PdfWord &word : inLineOrder) {
        if (word.text == QLatin1String("[Game")) {
            inEntries = true;
            gameNumberNext = true;
        } else if (gameNumberNext) {
            gameNumberNext = false; // "1" or "10]"
        } else if (inEntries) {
            words.append(word.text);
        }
    }
    return numbersIn(words);
}

struct ShownBox {
    bool shown = false;
    QString name; // the box's object name
    QString text;
    qint64 afterMs = 0; // from the click until the box showed
    qint64 longestPauseMs = 0; // the longest the window's event loop went without a tick
    int passwordsAsked = 0;
    qint64 deadlineMs = promisedDeadlineMs; // of the Print
};

// The password the print server's printer takes (ipp-standin.py's).
const QString rightPassword = QStringLiteral("secret");

template<typename T>
T *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// What the password dialog is answered with, question after question: a password typed (and a
// user name typed over the one shown, unless it is empty) and OK, or Cancel (none, and for every
// question past the list).
using PasswordAnswers = QList<std::optional<PasswordAnswer>>;

// Another account on the print server than the one the program runs as.
const QString anotherUser = QStringLiteral("print-clerk");

// Types the password (and the user name) and presses OK, or presses Cancel.
void answerPasswordDialog(PasswordDialog &dialog, const std::optional<PasswordAnswer> &answer)
{
    if (!answer) {
        dialog.reject();
        return;
    }
    if (!answer->user.isEmpty())
        dialog.findChild<QLineEdit *>(QStringLiteral("passwordUser"))->setText(answer->user);
    dialog.findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(answer->password);
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("passwordButtons"))
        ->button(QDialogButtonBox::Ok)
        ->click();
}

// Clicks Print, lets the window answer until the Print has ended, and answers the box it shows,
// if any, and the password dialog each time it asks, once it has been open `answerAfterMs`.
ShownBox pressPrint(FrmLotto &window, qint64 deadlineMs, const PasswordAnswers &passwords = {},
    qint64 answerAfterMs = 0)
{
    ShownBox shown;
    shown.deadlineMs = deadlineMs;
    QElapsedTimer clock;
    QTimer watcher;
    QPointer<PasswordDialog> asking;
    QElapsedTimer askedFor;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (PasswordDialog *dialog = openDialog<PasswordDialog>()) {
            if (dialog != asking) {
                asking = dialog;
                askedFor.start();
            }
            if (askedFor.elapsed() < answerAfterMs)
                return;
            asking = nullptr;
            answerPasswordDialog(*dialog, passwords.value(shown.passwordsAsked++));
            return;
        }
        QMessageBox *box = openDialog<QMessageBox>();
        if (!box)
            return;
        watcher.stop();
        shown.shown = true;
        shown.name = box->objectName();
        shown.text = box->text();
        shown.afterMs = clock.elapsed();
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start(10);
    EventLoopTicker ticker;
    clock.start();
    window.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    const bool ended = processEventsUntil([&] { return !window.printJob().isBeingSent(); },
        deadlineMs + answerAfterMs * passwords.size() + slowMachineMs);
    EXPECT_TRUE(ended) << "the Print did not end by its deadline";
    if (!shown.shown)
        shown.afterMs = clock.elapsed();
    shown.longestPauseMs = ticker.longestPauseMs();
    return shown;
}

// The window with the system printer, printing on, each Print with its deadline.
class PrintingWindow {
public:
    explicit PrintingWindow(std::chrono::milliseconds printsWithin = printDeadline)
        : deadline(printsWithin)
    {
        window.findChild<QAction *>(QStringLiteral("mnuPrintOn"))->trigger();
        window.findChild<QScrollBar *>(QStringLiteral("hsbHowMany"))->setValue(20);
    }

    qint64 run()
    {
        QElapsedTimer clock;
        clock.start();
        window.findChild<QPushButton *>(QStringLiteral("cmdDoQuickPick"))->click();
        return clock.elapsed();
    }
    ShownBox print(const PasswordAnswers &passwords = {}, qint64 answerAfterMs = 0)
    {
        return pressPrint(window, deadline.count(), passwords, answerAfterMs);
    }

    QStringList board() const
    {
        QStringList lines;
        for (qint16 line = 0; line < window.resultBoard().lineCount(); ++line) {
            const auto *label = window.findChild<QLabel *>(QStringLiteral("lblSet_%1").arg(line));
            lines.append(label ? label->text() : QString());
        }
        return lines;
    }
    QStringList boardNumbers() const
    {
        QStringList words;
        for (const QString &line : board())
            words += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return numbersIn(words);
    }

    const std::chrono::milliseconds deadline;
    ClockRandomSource random;
    SystemPrinterDevice device { deadline };
    FrmLotto window { random, device };
};

// The first words of a print warning: nothing reached the printer, or the server cannot say
// whether all of it did. A warning says one of them, once.
const QString nothingPrinted = QStringLiteral("nothing was printed");
const QString mayNotAllHaveReached = QStringLiteral("may not all have reached the printer");

// A print warning that names the fault, says once what became of the games (`headline`) and that
// they are kept, shown before the Print's deadline, or at it for a server that does not answer;
// the window answered all the while.
void expectWarning(const ShownBox &box, const QString &fault, bool atTheDeadline,
    const QString &headline = nothingPrinted)
{
    ASSERT_TRUE(box.shown) << "no warning after " << box.afterMs << " ms";
    testing::Test::RecordProperty("warning", box.text.toStdString());
    testing::Test::RecordProperty("warningAfterMs", std::to_string(box.afterMs));
    testing::Test::RecordProperty("longestPauseMs", std::to_string(box.longestPauseMs));
    EXPECT_EQ(box.name, QStringLiteral("printWarning"));
    EXPECT_LT(box.longestPauseMs, longestPauseMs);
    if (atTheDeadline) {
        EXPECT_GE(box.afterMs, box.deadlineMs);
        EXPECT_LT(box.afterMs, box.deadlineMs + slowMachineMs);
    } else {
        EXPECT_LT(box.afterMs, box.deadlineMs);
    }
    EXPECT_TRUE(box.text.contains(fault, Qt::CaseInsensitive)) << box.text.toStdString();
    for (const QString &each : { nothingPrinted, mayNotAllHaveReached })
        EXPECT_EQ(box.text.count(each, Qt::CaseInsensitive), each == headline ? 1 : 0)
            << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("games are kept"))) << box.text.toStdString();
}

// Exactly one complete job, with the board's games.
void expectOneDocumentWith(const QStringList &documents, const PrintingWindow &printing)
{
    ASSERT_EQ(documents.size(), 1);
    const PdfText text = readPdfText(documents.front());
    ASSERT_EQ(text.error, QString());
    EXPECT_EQ(printedNumbers(text), printing.boardNumbers());
    EXPECT_EQ(printing.boardNumbers().size(), 20 * 7);
}

class PrintFaultTest : public testing::Test {
protected:
    void SetUp() override
    {
        PELMORA_NEED_TOOL(PrivateCupsServer::schedulerInstalled(),
            "cupsd is not installed (Debian package cups-daemon)");
        PELMORA_NEED_TOOL(QFile::exists(QStringLiteral("/usr/bin/python3")),
            "/usr/bin/python3 is not installed (Debian package python3); the fault proxy cannot "
            "run");
        ASSERT_TRUE(FaultEnvironment::error.isEmpty()) << FaultEnvironment::error.toStdString();
        setProxyMode("pass");
        ASSERT_TRUE(server().reset()) << server().error().toStdString();
        ASSERT_TRUE(server().addDefaultPrinter(printerName)) << server().error().toStdString();
    }
    void TearDown() override { endPrintProcesses(); }

    // Exactly one complete job with the board's games, and no other job on its way.
    void expectOneJobWith(const PrintingWindow &printing)
    {
        ASSERT_TRUE(server().waitUntilJobsFinish()) << server().error().toStdString();
        const QStringList documents = server().capturedDocuments();
        EXPECT_EQ(documents.size(), 1) << server().logTail().toStdString();
        expectOneDocumentWith(documents, printing);
    }
};

// A fault's recovery, made once: where the row makes it, or at its end should it stop first, so
// that the next row meets a server that answers.
class Recovery {
public:
    explicit Recovery(std::function<void()> recover)
        : m_recover(std::move(recover))
    {
    }
    ~Recovery() { now(); }
    Recovery(const Recovery &) = delete;
    Recovery &operator=(const Recovery &) = delete;

    void now()
    {
        if (m_recover)
            std::exchange(m_recover, nullptr)();
    }

private:
    std::function<void()> m_recover;
};

struct FaultCase {
    std::string name;
    std::function<void()> inject;
    std::function<void()> recover;
    QString fault; // words of the warning that name it
    bool atTheDeadline = false; // the server never answers: the warning waits for the deadline
};

class PrintFaultTableTest : public PrintFaultTest,
                            public testing::WithParamInterface<FaultCase> { };

TEST_P(PrintFaultTableTest, WindowAnswersWarnsOnceKeepsTheGamesAndPrintsOnceAfterRecovery)
{
    const NotificationStandin desktop;
    ASSERT_TRUE(desktop.isRunning()) << desktop.error().toStdString();
    PrintingWindow printing(GetParam().atTheDeadline ? shortDeadline : printDeadline);
    printing.run();
    const QStringList board = printing.board();
    ASSERT_EQ(board.size(), 20);

    GetParam().inject();
    Recovery recovery(GetParam().recover);
    const ShownBox warning = printing.print();
    recovery.now();
    expectWarning(warning, GetParam().fault, GetParam().atTheDeadline);
    // The window told of it: the desktop is not told as well.
    processEventsUntil([] { return printProcesses().isEmpty(); }, 5000);
    EXPECT_EQ(desktop.notices(), QStringList());
    EXPECT_EQ(printing.board(), board);
    EXPECT_TRUE(printing.window.printJob().hasOpenDocument());

    const ShownBox after = printing.print();
    EXPECT_FALSE(after.shown) << after.text.toStdString();
    RecordProperty("printedLongestPauseMs", std::to_string(after.longestPauseMs));
    EXPECT_LT(after.longestPauseMs, longestPauseMs);
    EXPECT_FALSE(printing.window.printJob().hasOpenDocument());
    expectOneJobWith(printing);

    // Print pressed again sends nothing.
    EXPECT_FALSE(printing.print().shown);
    expectOneJobWith(printing);
    // The print server was talked to by the print process alone.
    EXPECT_FALSE(loadsLibcups());
}

INSTANTIATE_TEST_SUITE_P(Faults, PrintFaultTableTest,
    testing::Values(
        FaultCase { "ServerPaused", [] { signalScheduler(SIGSTOP); },
            [] { signalScheduler(SIGCONT); }, QStringLiteral("is not answering"), true },
        // The print process stopped in the middle of the Print: ended at the deadline, and named.
        FaultCase { "PrintProcessStopped",
            [] {
                setProxyMode("silent");
                signalThePrintProcessOnceItRuns(SIGSTOP);
            },
            [] { setProxyMode("pass"); },
            QStringLiteral("print process (pelmora-print) stopped responding"), true },
        // The print process crashed (a fault inside libcups): the window lives on. (Built with
        // AddressSanitizer, the process reports the fault and exits instead of dying by it.)
        FaultCase { "PrintProcessCrashed",
            [] {
                setProxyMode("silent");
                signalThePrintProcessOnceItRuns(SIGSEGV);
            },
            [] { setProxyMode("pass"); },
            QStringLiteral("print process (pelmora-print) ended before the Print did") },
        FaultCase { "ServerNeverAnswers", [] { setProxyMode("silent"); },
            [] { setProxyMode("pass"); }, QStringLiteral("is not answering"), true },
        FaultCase { "ServerNameLookUpNeverEnds", [] { makeTheNameLookUpStuck(true); },
            [] { makeTheNameLookUpStuck(false); },
            QStringLiteral(
                "The print server stuck-name-lookup.invalid:631 cannot be found: its name "
                "could not be looked up within 3 seconds."),
            true },
        FaultCase { "UploadCut", [] { setProxyMode("cut"); }, [] { setProxyMode("pass"); },
            QStringLiteral("did not receive the whole document") },
        // The document arrives whole but the answer is lost, and so is the check after it: the
        // next Print finds the job on the server and must not send it a second time.
        FaultCase { "AnswerLostAfterTheUpload", [] { setProxyMode("lose-answer"); },
            [] { setProxyMode("pass"); }, QStringLiteral("is not answering"), true },
        FaultCase { "ServerStopped", [] { ASSERT_TRUE(server().stopScheduler()); },
            [] { ASSERT_TRUE(server().restartScheduler()) << server().error().toStdString(); },
            QStringLiteral("broke off the connection") },
        FaultCase { "PrinterDeleted",
            [] {
                ASSERT_TRUE(
                    server().run(QStringLiteral("lpadmin"), { QStringLiteral("-x"), printerName }));
            },
            [] { ASSERT_TRUE(server().addDefaultPrinter(printerName)); },
            QStringLiteral("No default printer") },
        FaultCase { "QueueRefusesJobs",
            [] { ASSERT_TRUE(server().run(QStringLiteral("cupsreject"), { printerName })); },
            [] { ASSERT_TRUE(server().run(QStringLiteral("cupsaccept"), { printerName })); },
            QStringLiteral("is refusing jobs") }),
    caseName<FaultCase>);

enum class Password { NotAsked, Given, Cancelled, WrongThenRight, GivenAsAnotherUser };

PasswordAnswers answersFor(Password password)
{
    switch (password) {
    case Password::NotAsked:
    case Password::Cancelled:
        return {};
    case Password::Given:
        return { PasswordAnswer { {}, rightPassword } };
    case Password::WrongThenRight:
        return { PasswordAnswer { {}, QStringLiteral("wrong") },
            PasswordAnswer { {}, rightPassword } };
    case Password::GivenAsAnotherUser:
        return { PasswordAnswer { anotherUser, rightPassword } };
    }
    return {};
}

int questionsFor(Password password)
{
    return password == Password::NotAsked ? 0 : password == Password::WrongThenRight ? 2 : 1;
}

struct StandinCase {
    std::string name;
    QString mode; // how the stand-in answers until the fault is removed
    QString fault; // words of the warning that name it; none: the games were printed
    int heldAfterFault = 0; // jobs that hold a document and were not cancelled
    bool atTheDeadline = false;
    QString headline = nothingPrinted;
    Password password = Password::NotAsked;
};

// The stand-in IPP server as the print server, with its own home folder (no lpoptions).
class StandinServerTest : public testing::Test {
protected:
    explicit StandinServerTest(const QString &mode = QStringLiteral("ok"))
        : standin(mode)
    {
    }

    void SetUp() override
    {
        PELMORA_NEED_TOOL(QFile::exists(QStringLiteral("/usr/bin/python3")),
            "/usr/bin/python3 is not installed (Debian package python3); the stand-in IPP server "
            "cannot run");
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
        qputenv("CUPS_SERVER", standin.address());
    }
    void TearDown() override
    {
        endPrintProcesses();
        restore("HOME", savedHome);
        restore("CUPS_SERVER", savedServer);
    }

    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedServer = qgetenv("CUPS_SERVER");
    QTemporaryDir home;
    IppStandin standin;
};

class StandinFaultTest : public StandinServerTest, public testing::WithParamInterface<StandinCase> {
protected:
    StandinFaultTest()
        : StandinServerTest(GetParam().mode)
    {
    }
};

TEST_P(StandinFaultTest, WindowAnswersNamesTheFaultKeepsTheGamesAndHoldsOneJobAfterIt)
{
    const StandinCase &row = GetParam();
    PrintingWindow printing(row.atTheDeadline ? shortDeadline : printDeadline);
    printing.run();
    const QStringList board = printing.board();
    ASSERT_EQ(board.size(), 20);

    const ShownBox shown = printing.print(answersFor(row.password));
    EXPECT_EQ(shown.passwordsAsked, questionsFor(row.password));
    EXPECT_LT(shown.longestPauseMs, longestPauseMs);
    if (row.fault.isEmpty())
        EXPECT_FALSE(shown.shown) << shown.text.toStdString();
    else
        expectWarning(shown, row.fault, row.atTheDeadline, row.headline);
    EXPECT_EQ(printing.board(), board);
    EXPECT_EQ(printing.window.printJob().hasOpenDocument(), !row.fault.isEmpty());
    EXPECT_EQ(standin.heldJobs(), row.heldAfterFault);
    if (row.password == Password::GivenAsAnotherUser) {
        // The user name typed in the dialog is the one the server had the password from.
        ASSERT_EQ(standin.jobs().size(), 1);
        EXPECT_EQ(standin.jobs().front().user, anotherUser);
    }
    if (row.headline == mayNotAllHaveReached) {
        // Asked again while the server still cannot tell, the window says so again, keeps the
        // games and sends no second copy: no new job at all.
        const qsizetype jobsBefore = standin.jobs().size();
        const ShownBox again = printing.print();
        expectWarning(again, row.fault, false, row.headline);
        EXPECT_TRUE(printing.window.printJob().hasOpenDocument());
        EXPECT_EQ(standin.heldJobs(), row.heldAfterFault);
        EXPECT_EQ(standin.jobs().size(), jobsBefore);
    }

    // With the fault removed, Print leaves one job: sent anew, or confirmed where the server may
    // hold it whole, never sent a second time.
    ASSERT_TRUE(standin.setMode(QStringLiteral("ok")));
    const ShownBox after = printing.print();
    EXPECT_FALSE(after.shown) << after.text.toStdString();
    EXPECT_EQ(after.passwordsAsked, 0);
    EXPECT_LT(after.longestPauseMs, longestPauseMs);
    EXPECT_FALSE(printing.window.printJob().hasOpenDocument());
    expectOneDocumentWith(standin.heldDocuments(), printing);
}

INSTANTIATE_TEST_SUITE_P(Answers, StandinFaultTest,
    testing::Values(
        // Each byte comes sooner than the silence after which libcups asks whether to go on.
        StandinCase {
            "AnswerDripFed", QStringLiteral("drip"), QStringLiteral("is not answering"), 0, true },
        StandinCase { "HalfAnAnswerThenClosed", QStringLiteral("half"),
            QStringLiteral("gave an answer that could not be understood") },
        StandinCase { "RandomBytesAsTheAnswer", QStringLiteral("garbage"),
            QStringLiteral("gave an answer that could not be understood") },
        StandinCase { "AnswerWithoutAttributes", QStringLiteral("no-attributes"),
            QStringLiteral("answered without describing its default printer") },
        StandinCase { "Http500", QStringLiteral("http-500"),
            QStringLiteral("answered with an error: HTTP 500") },
        StandinCase { "Http426UpgradeRequired", QStringLiteral("http-426"),
            QStringLiteral("asks for an encrypted connection") },
        StandinCase { "IppInternalError", QStringLiteral("ipp-error"),
            QStringLiteral("answered with an error: an internal error") },
        StandinCase { "RefusingWithAnOverLongMessage", QStringLiteral("refusing-long-message"),
            QStringLiteral("The printer \"Standin\" is refusing jobs: Closed for service; ") },
        StandinCase { "OverLongPrinterName", QStringLiteral("long-name"),
            QStringLiteral("gave an answer that could not be understood") },
        StandinCase { "JobNumberZero", QStringLiteral("job-id-0"),
            QStringLiteral("without the job's number, so the document was not sent") },
        StandinCase { "ServerStoppedAfterTheLookUp", QStringLiteral("stop-after-description"),
            QStringLiteral(") is not running.") },
        StandinCase { "PrinterDeletedAfterItsLookUp", QStringLiteral("printer-deleted"),
            QStringLiteral("The printer \"Standin\" is no longer on the print server") },
        // The margins named are the server's own, however small the page.
        StandinCase { "PageOfOneByOneMillimetre", QStringLiteral("tiny-page"),
            QStringLiteral("its margins (left 6.3, top 4.2, right 6.3, bottom 4.2 mm) take the "
                           "whole page of 1 x 1 mm") },
        StandinCase { "DocumentFormatRefused", QStringLiteral("format-refused"),
            QStringLiteral("The printer \"Standin\" does not take this kind of document.") },
        StandinCase { "ServerHoldsPartOfTheDocument", QStringLiteral("keep-part"),
            QStringLiteral("did not receive the whole document") },
        // One kilobyte short of a document that is not a whole number of kilobytes long.
        StandinCase { "ServerHoldsAllButTheLastKilobyte", QStringLiteral("keep-all-but-1k"),
            QStringLiteral("did not receive the whole document") },
        // Held until it is released: it would print then, so it is handed over, not cancelled.
        StandinCase { "JobHeldRightAfterTheUpload", QStringLiteral("held"), {}, 1 },
        // The job may be whole: it is left as it is, and the next Print asks again.
        StandinCase { "SizeOfTheJobMissing", QStringLiteral("k-octets-missing"),
            QStringLiteral("does not say whether it holds the whole document"), 1, false,
            mayNotAllHaveReached },
        StandinCase { "SizeOfTheJobMinusOne", QStringLiteral("k-octets-minus"),
            QStringLiteral("does not say whether it holds the whole document"), 1, false,
            mayNotAllHaveReached },
        StandinCase { "JobHeldForAPasswordGiven", QStringLiteral("held-auth"), {}, 1, false,
            nothingPrinted, Password::Given },
        // The server asks again after a wrong password: the right one then prints one job.
        StandinCase { "ServerPasswordWrongThenRight", QStringLiteral("password"), {}, 1, false,
            nothingPrinted, Password::WrongThenRight },
        StandinCase { "ServerPasswordGivenAsAnotherUser", QStringLiteral("password"), {}, 1, false,
            nothingPrinted, Password::GivenAsAnotherUser },
        StandinCase { "JobHeldForAPasswordCancelled", QStringLiteral("held-auth"),
            QStringLiteral("asks for a password, so the job was cancelled"), 0, false,
            nothingPrinted, Password::Cancelled }),
    caseName<StandinCase>);

// How the print server asks for a password: before it answers anything, or once it holds the
// document, at the check after the upload.
struct SlowPasswordCase {
    std::string name;
    QString mode;
};

class PasswordAnsweredSlowlyTest : public StandinServerTest,
                                   public testing::WithParamInterface<SlowPasswordCase> {
protected:
    PasswordAnsweredSlowlyTest()
        : StandinServerTest(GetParam().mode)
    {
    }
};

// The user takes longer over the password than the Print had left of its deadline: the deadline
// waits for the user, in the window and in the print process alike; the password reaches the
// server and the Print ends as it would have, with one job holding the games.
TEST_P(PasswordAnsweredSlowlyTest, DeadlineWaitsWhileTheUserAnswers)
{
    PrintingWindow printing(shortDeadline);
    printing.run();
    // Longer than the whole deadline, and than the print process's own backstop after it.
    const qint64 answerAfterMs = shortDeadline.count() + 2000;
    const ShownBox shown = printing.print(answersFor(Password::Given), answerAfterMs);
    EXPECT_EQ(shown.passwordsAsked, 1);
    EXPECT_FALSE(shown.shown) << shown.text.toStdString();
    EXPECT_FALSE(printing.window.printJob().hasOpenDocument());
    EXPECT_EQ(standin.heldJobs(), 1);
    ASSERT_EQ(standin.jobs().size(), 1);
    // The server had the password: the job is the user's.
    EXPECT_NE(standin.jobs().front().user, QString());
    expectOneDocumentWith(standin.heldDocuments(), printing);
}

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordAnsweredSlowlyTest,
    testing::Values(SlowPasswordCase { "AskedBeforeAnyAnswer", QStringLiteral("password") },
        SlowPasswordCase { "AskedAtTheCheckAfterTheUpload", QStringLiteral("held-auth") }),
    caseName<SlowPasswordCase>);

// Whether the window hears how a hand-over that failed ended.
struct TellingCase {
    std::string name;
    bool windowStays; // it reads the outcome and lets the print process end by itself
    int notices; // told on the desktop
};

// The server keeps only part of the document, after the hand-over has begun.
class FailedHandOverTellsTest : public StandinServerTest,
                                public testing::WithParamInterface<TellingCase> {
protected:
    FailedHandOverTellsTest()
        : StandinServerTest(QStringLiteral("keep-part"))
    {
    }
};

// The print process tells the window while it is there to hear; else the desktop, once; never
// both.
TEST_P(FailedHandOverTellsTest, WindowOrElseTheDesktopIsToldOnce)
{
    const TellingCase &row = GetParam();
    const NotificationStandin desktop;
    ASSERT_TRUE(desktop.isRunning()) << desktop.error().toStdString();
    std::optional<PrintFault> outcome;
    bool handedOver = false;
    bool ended = false;
    std::unique_ptr<PrintProcess> process;
    process = std::make_unique<PrintProcess>(
        [&](const protocol::FromProcess &message) {
            std::visit(protocol::Overloaded {
                           [&](const protocol::Printer &) {
                               const protocol::Sheet sheet { 595, 842, 12, 7.2, 10, 1,
                                   { { 0, 72, 72, QStringLiteral("Pelmora") } } };
                               handedOver
                                   = process->handOver(protocol::linesOf(sheet), std::nullopt);
                               if (!row.windowStays)
                                   process->release(); // the window goes
                           },
                           [&](const protocol::Outcome &told) { outcome = told.fault; },
                           [](const auto &) {},
                       },
                message);
        },
        [&](std::optional<int>) { ended = true; },
        [&](const protocol::Refusal &refusal) {
            outcome = refusal.fault;
            ended = true;
        });
    QString whyNot;
    ASSERT_TRUE((process->start(whyNot) && process->begin(printDeadline))) << whyNot.toStdString();
    // Until the process has ended, and what it told the desktop has come.
    ASSERT_TRUE(processEventsUntil(
        [&] { return handedOver && (ended || !row.windowStays) && printProcesses().isEmpty(); },
        10000));
    const QString partial = QStringLiteral("did not receive the whole document");
    if (row.windowStays) {
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(faultWords::outcome(*outcome).reason.contains(partial))
            << faultWords::outcome(*outcome).reason.toStdString();
    }
    EXPECT_EQ(desktop.notices().size(), row.notices) << desktop.notices().join(u'\n').toStdString();
    if (row.notices && !desktop.notices().isEmpty()) {
        EXPECT_TRUE(desktop.notices().front().contains(partial))
            << desktop.notices().front().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Telling, FailedHandOverTellsTest,
    testing::Values(TellingCase { "WindowThere", true, 0 }, TellingCase { "WindowGone", false, 1 }),
    caseName<TellingCase>);

// A run with printing on never asks the print server: with the server paused it ends at once
// with every line on the board; Print then says the printer is not answering, and prints the
// run once the server goes on.
TEST_F(PrintFaultTest, RunWithPrintingOnWhileTheServerIsPausedPutsEveryLineOnTheBoard)
{
    signalScheduler(SIGSTOP);
    PrintingWindow printing(shortDeadline);
    const qint64 runMs = printing.run();
    EXPECT_LT(runMs, longestPauseMs);
    EXPECT_EQ(printing.board().size(), 20);
    EXPECT_EQ(printing.boardNumbers().size(), 20 * 7);

    const ShownBox warning = printing.print();
    signalScheduler(SIGCONT);
    expectWarning(warning, QStringLiteral("is not answering"), true);

    EXPECT_FALSE(printing.print().shown);
    expectOneJobWith(printing);
}

struct ExitCase {
    std::string name;
    std::function<void()> inject;
    std::function<void()> recover;
    // The Print has got as far as the fault holds it, this long after Print was pressed.
    std::function<bool(qint64 sinceMs)> underWay;
    // The document was handed to the print process, which goes on without the window until the
    // hand-over ends or its deadline passes (then the job is cancelled).
    bool handedOver = false;
    // The hand-over then ends well: one job holds the run's games; else the user is told
    // through the desktop's notifications.
    bool printsAfterExit = false;
    // Of the Print: short where the print process waits it out alone.
    std::chrono::milliseconds deadline = printDeadline;
    // Once the print process has ended.
    std::function<void()> afterTheProcess = [] {};
};

void setPrinterEnabled(bool enabled)
{
    ASSERT_TRUE(server().run(
        enabled ? QStringLiteral("cupsenable") : QStringLiteral("cupsdisable"), { printerName }))
        << server().error().toStdString();
}

class ExitDuringPrintTest : public PrintFaultTest, public testing::WithParamInterface<ExitCase> { };

// Closing the window ends the program at once, however far the Print has got: the print process
// finishes the Print alone, within its deadline, and no job is left at the server with part of
// the document.
TEST_P(ExitDuringPrintTest, EndsPromptlyAndLeavesNoJobWithPartOfTheDocument)
{
    const NotificationStandin desktop;
    ASSERT_TRUE(desktop.isRunning()) << desktop.error().toStdString();
    auto printing = std::make_unique<PrintingWindow>(GetParam().deadline);
    printing->run();
    GetParam().inject();
    Recovery recovery(GetParam().recover);
    QElapsedTimer sincePrint;
    sincePrint.start();
    printing->window.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    ASSERT_TRUE(
        processEventsUntil([&] { return GetParam().underWay(sincePrint.elapsed()); }, 10000));
    ASSERT_TRUE(printing->window.printJob().isBeingSent());

    const QStringList board = printing->board();
    QElapsedTimer clock;
    clock.start();
    printing->window.close();
    printing.reset();
    const qint64 endedMs = clock.elapsed();
    recovery.now();
    RecordProperty("endedAfterMs", std::to_string(endedMs));
    EXPECT_LT(endedMs, 1000);

    QString pending;
    const auto nothingPending = [&] {
        return server().run(QStringLiteral("lpstat"),
                   { QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o") },
                   &pending)
            && pending.trimmed().isEmpty();
    };
    // The print process goes on alone until the hand-over has ended, by the deadline.
    if (GetParam().handedOver) {
        EXPECT_TRUE(processEventsUntil([] { return printProcesses().isEmpty(); },
            GetParam().deadline.count() + slowMachineMs));
    }
    GetParam().afterTheProcess();
    nothingPending();
    const qsizetype notices = GetParam().handedOver && !GetParam().printsAfterExit ? 1 : 0;
    EXPECT_EQ(desktop.notices().size(), notices) << desktop.notices().join(u'\n').toStdString();
    if (notices && !desktop.notices().isEmpty()) {
        EXPECT_TRUE(desktop.notices().front().contains(
            QStringLiteral("The printer \"%1\" is not answering").arg(printerName)))
            << desktop.notices().front().toStdString();
    }
    EXPECT_EQ(pending.trimmed(), QString()) << "a job waits for the rest of its document";
    ASSERT_TRUE(server().waitUntilJobsFinish()) << server().error().toStdString();
    const QStringList documents = server().capturedDocuments();
    if (!GetParam().printsAfterExit) {
        EXPECT_EQ(documents, QStringList());
        return;
    }
    ASSERT_EQ(documents.size(), 1);
    QStringList words;
    for (const QString &line : board)
        words += line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(printedNumbers(readPdfText(documents.front())), numbersIn(words));
}

INSTANTIATE_TEST_SUITE_P(Exits, ExitDuringPrintTest,
    testing::Values(ExitCase { "WhileTheLookUpWaits", [] { signalScheduler(SIGSTOP); },
                        [] { signalScheduler(SIGCONT); },
                        [](qint64 sinceMs) { return sinceMs >= 500; }, true, true },
        // Print, then the close box at once, with a server that answers each request 2 s late:
        // the program ends at once, and the print process prints the run.
        ExitCase { "AtOnceWithAServerThatAnswersLate", [] { setProxyMode("late"); },
            [] { setProxyMode("pass"); }, [](qint64) { return true; }, true, true },
        ExitCase { "WhileTheUploadIsHeld", [] { setProxyMode("hold"); },
            [] { setProxyMode("pass"); }, [](qint64) { return QFile::exists(heldMark()); }, true,
            false, shortDeadline },
        // The document arrived whole but the answer to it is lost, and the job waits for its
        // printer: at its deadline the print process finds the job whole and leaves it to print.
        ExitCase { "AfterAnUploadWhoseAnswerIsLost",
            [] {
                setPrinterEnabled(false);
                setProxyMode("lose-answer");
            },
            [] { setProxyMode("pass"); }, [](qint64) { return QFile::exists(heldMark()); }, true,
            true, shortDeadline,
            [] {
                setPrinterEnabled(true);
                ASSERT_TRUE(server().waitUntilJobsFinish()) << server().error().toStdString();
            } }),
    caseName<ExitCase>);

// The pages are made in memory: a temporary folder that cannot be written does not matter.
TEST_F(PrintFaultTest, PrintsWithATemporaryFolderThatCannotBeWritten)
{
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/nonexistent/pelmora-tmp");
    PrintingWindow printing;
    printing.run();
    const ShownBox shown = printing.print();
    if (temporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporary);
    EXPECT_FALSE(shown.shown) << shown.text.toStdString();
    expectOneJobWith(printing);
}

// ---- Jobs followed after their hand-over, through the window ----------------------------------

// What the window tells of its followed jobs while the test turns its event loop: every notice's
// text as it came, the warnings that came unasked (left open, for the test to answer), and the
// password dialog, answered with Cancel, with when it came.
class FollowWatch {
public:
    FollowWatch()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(10);
    }
    const QStringList &told() const { return m_told; }
    QList<QPointer<QMessageBox>> warnings() const { return m_warnings; }
    const QStringList &handOverWarnings() const { return m_handOverWarnings; }
    QStringList passwordPrinters() const { return m_passwordPrinters; }
    qint64 firstPasswordAfterMs() const { return m_firstPasswordMs; }

private:
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<PasswordDialog *>(widget);
                dialog && dialog->isVisible()) {
                if (m_passwordPrinters.isEmpty())
                    m_firstPasswordMs = m_clock.elapsed();
                const auto *printer
                    = dialog->findChild<QLabel *>(QStringLiteral("passwordPrinter"));
                m_passwordPrinters.append(printer ? printer->text() : QString());
                dialog->reject();
                continue;
            }
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            if (box->objectName() == QLatin1String("printNotice")
                && m_lastNotice[box] != box->text()) {
                m_lastNotice[box] = box->text();
                m_told.append(box->text());
            } else if (box->objectName() == QLatin1String("printWarning")
                && box->windowModality() != Qt::WindowModal) {
                // The warning that ends a Print, in an event loop of its own: answered.
                m_handOverWarnings.append(box->text());
                box->button(QMessageBox::Ok)->click();
            } else if (box->objectName() == QLatin1String("printWarning")
                && !m_warnings.contains(QPointer<QMessageBox>(box))) {
                m_warnings.append(box);
            }
        }
    }
    QElapsedTimer m_clock;
    QTimer m_timer;
    QStringList m_told;
    QHash<QMessageBox *, QString> m_lastNotice;
    QList<QPointer<QMessageBox>> m_warnings;
    QStringList m_handOverWarnings;
    QStringList m_passwordPrinters;
    qint64 m_firstPasswordMs = -1;
};

// Print pressed and the hand-over ended well: the job is followed from here on.
void printAndHandOver(PrintingWindow &printing, const FollowWatch &watch)
{
    printing.window.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return !printing.window.printJob().isBeingSent(); },
        promisedDeadlineMs + slowMachineMs));
    ASSERT_FALSE(printing.window.printJob().hasOpenDocument())
        << "the Print was not handed over: " << watch.handOverWarnings().join(u'\n').toStdString();
}

// The number of the one job the server has.
QString theJob()
{
    QString jobs;
    EXPECT_TRUE(server().run(QStringLiteral("lpstat"),
        { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o") }, &jobs));
    return jobs.section(QLatin1Char(' '), 0, 0).trimmed();
}

void waitABit(qint64 ms)
{
    processEventsUntil([] { return false; }, ms);
}

struct FollowCase {
    std::string name;
    QStringList queue; // lpadmin's arguments for the default queue
    std::function<void()> beforePrint;
    QString told; // by the notice, once
    std::function<void()> release; // what lets the job print
};

class FollowedThroughTheWindowTest : public PrintFaultTest,
                                     public testing::WithParamInterface<FollowCase> { };

// A job that waits is told once and never cancelled; once it can, it prints, once.
TEST_P(FollowedThroughTheWindowTest, IsToldOnceAndPrintsOnceWhenItCan)
{
    const FollowCase &row = GetParam();
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
        QStringList { QStringLiteral("-p"), printerName, QStringLiteral("-E") } + row.queue))
        << server().error().toStdString();
    if (row.beforePrint)
        row.beforePrint();
    PrintingWindow printing;
    printing.run();
    FollowWatch watch;
    printAndHandOver(printing, watch);
    ASSERT_TRUE(processEventsUntil([&] { return !watch.told().isEmpty(); }, 10000))
        << server().logTail().toStdString();
    waitABit(4000); // told once: nothing more while it waits
    EXPECT_EQ(watch.told(), QStringList { row.told });
    EXPECT_EQ(server().jobCount(), 1);
    EXPECT_EQ(server().capturedDocuments(), QStringList());

    row.release();
    ASSERT_TRUE(processEventsUntil([&] { return printing.device.followedJobs() == 0; }, 30000))
        << server().logTail().toStdString();
    EXPECT_EQ(watch.told(), QStringList { row.told });
    EXPECT_TRUE(watch.warnings().isEmpty());
    const QList<QWidget *> shown = QApplication::topLevelWidgets();
    EXPECT_FALSE(std::any_of(shown.begin(), shown.end(), [](QWidget *widget) {
        return widget->isVisible() && widget->objectName() == QLatin1String("printNotice");
    })) << "the notice stays after the job printed";
    expectOneJobWith(printing);
}

INSTANTIATE_TEST_SUITE_P(Waits, FollowedThroughTheWindowTest,
    testing::Values(
        FollowCase { "PausedBeforePrint", { QStringLiteral("-v"), QStringLiteral("capture:/") },
            [] { setPrinterEnabled(false); },
            QStringLiteral("The printer Test is paused; the games print when it is resumed."),
            [] { setPrinterEnabled(true); } },
        FollowCase { "HeldUntilReleased",
            { QStringLiteral("-v"), QStringLiteral("capture:/"), QStringLiteral("-o"),
                QStringLiteral("job-hold-until-default=indefinite") },
            {},
            QStringLiteral("The printer Test holds the job until it is released at the printer; "
                           "the games print when it is released."),
            [] {
                ASSERT_TRUE(server().run(QStringLiteral("lp"),
                    { QStringLiteral("-i"), theJob(), QStringLiteral("-H"),
                        QStringLiteral("resume") }))
                    << server().error().toStdString();
            } }),
    caseName<FollowCase>);

// A job that waits for a minute, followed with the server's real timing: the window's event loop,
// turning as the program's own does, never pauses more than 20 ms, and the job prints once when
// the printer goes on.
TEST_F(PrintFaultTest, FollowingAWaitingJobForAMinuteCostsTheWindowNothing)
{
    setPrinterEnabled(false);
    PrintingWindow printing;
    printing.run();
    FollowWatch watch;
    printAndHandOver(printing, watch);
    ASSERT_TRUE(processEventsUntil([&] { return !watch.told().isEmpty(); }, 10000));
    EventLoopTicker ticker(2);
    QEventLoop loop;
    QTimer::singleShot(60000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const qint64 longest = ticker.longestPauseMs();
    RecordProperty("longestPauseMs", std::to_string(longest));
    RecordProperty("longestGapMs", std::to_string(ticker.longestGapMs()));
    EXPECT_LE(longest, 20);
    EXPECT_EQ(watch.told().size(), 1) << watch.told().join(u'\n').toStdString();
    EXPECT_TRUE(watch.warnings().isEmpty());
    EXPECT_EQ(printing.device.followedJobs(), 1);
    setPrinterEnabled(true);
    ASSERT_TRUE(processEventsUntil([&] { return printing.device.followedJobs() == 0; }, 30000));
    expectOneJobWith(printing);
}

// The print processes of this test still running (not yet reaped ones that have ended left out).
QList<pid_t> runningPrintProcesses()
{
    QList<pid_t> running;
    for (const pid_t pid : printProcesses()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2, 1) != "Z")
            running.append(pid);
    }
    std::sort(running.begin(), running.end());
    return running;
}

// The follower and the print process kept ready for the next Print: nothing else runs.
QList<pid_t> followerAndReady(const SystemPrinterDevice &device)
{
    QList<pid_t> expected { device.followingProcess() };
    if (device.readyProcess() > 0)
        expected.append(device.readyProcess());
    std::sort(expected.begin(), expected.end());
    return expected;
}

// `count` Prints, each handed over to the paused queue before the next, until the notice says
// that all of them wait.
void printToThePausedQueue(PrintingWindow &printing, const FollowWatch &watch, int count)
{
    for (int print = 0; print < count; ++print) {
        if (print > 0)
            printing.window.findChild<QPushButton *>(QStringLiteral("cmdClear"))->click();
        printing.run();
        ASSERT_NO_FATAL_FAILURE(printAndHandOver(printing, watch));
    }
    const QString allWait
        = count > 1 ? QStringLiteral("%1 Prints wait").arg(count) : QStringLiteral("is paused");
    ASSERT_TRUE(processEventsUntil(
        [&] { return !watch.told().isEmpty() && watch.told().back().contains(allWait); }, 20000))
        << watch.told().join(u'\n').toStdString();
}

// Twenty jobs waiting at one paused queue are followed by one process, which asks the printer
// about them all at once; each is told as waiting, and each prints once the queue goes on.
TEST_F(PrintFaultTest, TwentyWaitingJobsAreFollowedByOneProcessAndEachPrintsOnce)
{
    constexpr int prints = 20;
    setPrinterEnabled(false);
    PrintingWindow printing;
    FollowWatch watch;
    ASSERT_NO_FATAL_FAILURE(printToThePausedQueue(printing, watch, prints));
    EXPECT_EQ(printing.device.followedJobs(), prints);
    ASSERT_GT(printing.device.followingProcess(), 0);
    // The Prints' own processes have ended after their outcomes.
    EXPECT_TRUE(processEventsUntil(
        [&] { return runningPrintProcesses() == followerAndReady(printing.device); }, 5000))
        << runningPrintProcesses().size() << " print processes run";
    EXPECT_EQ(server().jobCount(), prints);
    EXPECT_EQ(server().capturedDocuments(), QStringList());

    setPrinterEnabled(true);
    ASSERT_TRUE(processEventsUntil([&] { return printing.device.followedJobs() == 0; }, 60000))
        << server().logTail().toStdString();
    EXPECT_TRUE(watch.warnings().isEmpty());
    // With nothing left to follow, the follower has gone.
    EXPECT_EQ(printing.device.followingProcess(), -1);
    ASSERT_TRUE(server().waitUntilJobsFinish()) << server().error().toStdString();
    EXPECT_EQ(server().capturedDocuments().size(), prints) << server().logTail().toStdString();
    EXPECT_EQ(server().jobCount(), prints);
}

// A follower killed while jobs wait is replaced unseen, and the new one follows them to the paper.
TEST_F(PrintFaultTest, AKilledFollowerIsReplacedAndItsJobsPrintOnce)
{
    setPrinterEnabled(false);
    PrintingWindow printing;
    FollowWatch watch;
    ASSERT_NO_FATAL_FAILURE(printToThePausedQueue(printing, watch, 3));
    const pid_t killed = printing.device.followingProcess();
    ASSERT_GT(killed, 0);
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            const pid_t now = printing.device.followingProcess();
            return now > 0 && now != killed;
        },
        5000));
    waitABit(3000); // the new follower's first looks
    EXPECT_EQ(printing.device.followedJobs(), 3);
    setPrinterEnabled(true);
    ASSERT_TRUE(processEventsUntil([&] { return printing.device.followedJobs() == 0; }, 30000))
        << server().logTail().toStdString();
    EXPECT_TRUE(watch.warnings().isEmpty());
    ASSERT_TRUE(server().waitUntilJobsFinish()) << server().error().toStdString();
    EXPECT_EQ(server().capturedDocuments().size(), 3) << server().logTail().toStdString();
}

// A follower that ends when no other can be started leaves each of its jobs lost: the user is
// told of each that its fate can no longer be known, and that it may still print.
TEST_F(PrintFaultTest, AFollowerThatCannotBeReplacedLeavesEachJobLost)
{
    setPrinterEnabled(false);
    PrintingWindow printing;
    FollowWatch watch;
    ASSERT_NO_FATAL_FAILURE(printToThePausedQueue(printing, watch, 2));
    const QByteArray program = qgetenv("PELMORA_PRINT_PROGRAM");
    qputenv("PELMORA_PRINT_PROGRAM", "/nonexistent/pelmora-print");
    ASSERT_EQ(::kill(printing.device.followingProcess(), SIGKILL), 0);
    QStringList warned;
    const bool told = processEventsUntil(
        [&] {
            for (const QPointer<QMessageBox> &warning : watch.warnings())
                if (warning && warning->isVisible()) {
                    warned.append(warning->text());
                    warning->button(QMessageBox::Ok)->click();
                }
            return warned.size() >= 2;
        },
        10000);
    if (program.isNull())
        qunsetenv("PELMORA_PRINT_PROGRAM");
    else
        qputenv("PELMORA_PRINT_PROGRAM", program);
    ASSERT_TRUE(told) << warned.join(u'\n').toStdString();
    for (const QString &each : warned)
        EXPECT_TRUE(each.contains(QStringLiteral("can no longer tell what becomes of the job"))
            && each.contains(QStringLiteral("It may still print")))
            << each.toStdString();
    EXPECT_EQ(printing.device.followedJobs(), 0);
    EXPECT_EQ(printing.device.followingProcess(), -1);
    // Nothing was cancelled: the jobs still wait at the server.
    EXPECT_EQ(server().jobCount(), 2);
    setPrinterEnabled(true);
}

// The server could not print the job after it took it whole: the warning names it, and its
// button sends the run's games once more, whatever the board shows by then.
// The window's notices of printing on screen now, and the most seen at once.
class NoticeCount {
public:
    explicit NoticeCount(const NotificationStandin *desktop)
        : m_desktop(desktop)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(10);
    }
    QStringList shown() const
    {
        if (m_desktop)
            return m_desktop->open().values();
        QStringList texts;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget);
                box && box->isVisible() && box->objectName() == QLatin1String("printNotice"))
                texts.append(box->text());
        return texts;
    }
    int mostAtOnce() const { return m_mostAtOnce; }
    bool aBoxWasShown() const { return m_aBoxWasShown; }

private:
    void look()
    {
        m_mostAtOnce = std::max(m_mostAtOnce, int(shown().size()));
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("printNotice") && widget->isVisible())
                m_aBoxWasShown = true;
    }
    const NotificationStandin *m_desktop;
    QTimer m_timer;
    int m_mostAtOnce = 0;
    bool m_aBoxWasShown = false;
};

class ManyPrintsWaitingTest : public PrintFaultTest, public testing::WithParamInterface<bool> { };

// Thirty Prints to a paused queue: one notice tells them all, with their count, in the desktop's
// notification service where there is one (replaced in place as the count grows) and in the
// window's own box where there is none; resumed, thirty documents print and the notice goes.
TEST_P(ManyPrintsWaitingTest, ShareOneNoticeThatGoesWhenTheyHavePrinted)
{
    constexpr int prints = 30;
    std::optional<NotificationStandin> desktop;
    if (GetParam()) {
        desktop.emplace();
        ASSERT_TRUE(desktop->isRunning()) << desktop->error().toStdString();
    }
    setPrinterEnabled(false);
    PrintingWindow printing;
    NoticeCount notices(desktop ? &*desktop : nullptr);
    FollowWatch watch;
    auto *clear = printing.window.findChild<QPushButton *>(QStringLiteral("cmdClear"));
    for (int print = 0; print < prints; ++print) {
        if (clear->isEnabled())
            clear->click();
        printing.run();
        printAndHandOver(printing, watch);
        ASSERT_FALSE(HasFatalFailure()) << "Print " << print + 1;
    }
    const QString paused
        = QStringLiteral("The printer Test is paused; the games print when it is resumed.\n\n"
                         "30 Prints wait at this printer.");
    const QString expected
        = desktop ? QStringLiteral("The games wait at the printer Test\n") + paused : paused;
    ASSERT_TRUE(
        processEventsUntil([&] { return notices.shown() == QStringList { expected }; }, 30000))
        << notices.shown().join(u'|').toStdString();
    EXPECT_EQ(notices.mostAtOnce(), 1);
    if (desktop) {
        EXPECT_FALSE(notices.aBoxWasShown())
            << "the window showed a box beside the desktop's notice";
        // The follower asks the printer about all its jobs at once: several Prints may be told
        // in one look, and the count grow by more than one. Each notice after the first replaced
        // the one on screen.
        EXPECT_GT(desktop->replaced(), 0);
        EXPECT_EQ(desktop->replaced(), desktop->notices().size() - 1)
            << desktop->notices().join(u'|').toStdString();
    }

    setPrinterEnabled(true);
    ASSERT_TRUE(processEventsUntil([&] { return printing.device.followedJobs() == 0; }, 120000))
        << server().logTail().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return notices.shown().isEmpty(); }, 5000))
        << notices.shown().join(u'|').toStdString();
    EXPECT_EQ(notices.mostAtOnce(), 1);
    EXPECT_TRUE(watch.warnings().isEmpty());
    ASSERT_TRUE(
        processEventsUntil([&] { return server().capturedDocuments().size() == prints; }, 30000));
    waitABit(1000);
    EXPECT_EQ(server().capturedDocuments().size(), prints);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, ManyPrintsWaitingTest, testing::Bool(), [](const testing::TestParamInfo<bool> &row) {
        return row.param ? std::string("ThroughTheDesktop") : std::string("InTheWindow");
    });

TEST_F(PrintFaultTest, JobAbortedAfterTheHandOverIsWarnedOfAndPrintedAgainOnce)
{
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), printerName, QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("fail:/"), QStringLiteral("-o"),
            QStringLiteral("printer-error-policy=abort-job") }))
        << server().error().toStdString();
    // Paused, so that the backend fails only after the hand-over.
    setPrinterEnabled(false);
    PrintingWindow printing;
    printing.run();
    const QStringList printedGames = printing.boardNumbers();
    FollowWatch watch;
    printAndHandOver(printing, watch);
    ASSERT_TRUE(processEventsUntil([&] { return !watch.told().isEmpty(); }, 10000));
    setPrinterEnabled(true);
    ASSERT_TRUE(processEventsUntil([&] { return !watch.warnings().isEmpty(); }, 30000))
        << server().logTail().toStdString();
    QPointer<QMessageBox> warning = watch.warnings().front();
    ASSERT_TRUE(warning);
    RecordProperty("warning", warning->text().toStdString());
    EXPECT_TRUE(warning->text().startsWith(QStringLiteral("Nothing was printed.\n\nThe print "
                                                          "server")))
        << warning->text().toStdString();
    EXPECT_TRUE(warning->text().contains(
        QStringLiteral("could not print the job for the printer %1").arg(printerName)))
        << warning->text().toStdString();
    EXPECT_EQ(printing.device.followedJobs(), 0);

    // The printer mended and another run on the board, the button prints the first run's games.
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), printerName, QStringLiteral("-v"), QStringLiteral("capture:/") }));
    printing.window.findChild<QPushButton *>(QStringLiteral("cmdClear"))->click();
    printing.run();
    ASSERT_NE(printing.boardNumbers(), printedGames);
    auto *again = warning->findChild<QPushButton *>(QStringLiteral("printAgain"));
    ASSERT_TRUE(again);
    again->click();
    ASSERT_TRUE(processEventsUntil([&] { return server().jobCount() == 2; }, 30000));
    ASSERT_TRUE(server().waitUntilJobsFinish()) << server().error().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return printing.device.followedJobs() == 0; }, 30000));
    waitABit(1000);
    const QStringList documents = server().capturedDocuments();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(printedNumbers(readPdfText(documents.front())), printedGames);
    EXPECT_EQ(server().jobCount(), 2); // the aborted one, and the one printed again
    EXPECT_EQ(watch.warnings().size(), 1);
    EXPECT_TRUE(printing.window.printJob().hasOpenDocument()); // the new run waits for Print
}

// A try of Print Again the server may hold whole, though it cannot say so: its answer lost after
// the upload, or its size not told.
struct UncertainAgainCase {
    std::string name;
    QString mode; // of the stand-in while Print Again is first tried
    std::chrono::milliseconds deadline; // of each Print
    QString headline; // of the warning about that try
};

// The stand-in's job, printing for a second and then aborted, is what Print Again is for.
class UncertainPrintAgainTest : public StandinServerTest,
                                public testing::WithParamInterface<UncertainAgainCase> {
protected:
    UncertainPrintAgainTest()
        : StandinServerTest(QStringLiteral("follow-aborted"))
    {
    }
};

void pressPrintAgain(const QPointer<QMessageBox> &warning)
{
    ASSERT_TRUE(warning);
    auto *again = warning->findChild<QPushButton *>(QStringLiteral("printAgain"));
    ASSERT_TRUE(again) << warning->text().toStdString();
    again->click();
}

// The warning about the uncertain try offers Print Again once more; pressed, the server is asked
// about the job that try made, which holds the games whole: no second copy is sent.
TEST_P(UncertainPrintAgainTest, SendsNoSecondCopyOfWhatTheServerMayHold)
{
    const UncertainAgainCase &row = GetParam();
    PrintingWindow printing(row.deadline);
    printing.run();
    FollowWatch watch;
    ASSERT_NO_FATAL_FAILURE(printAndHandOver(printing, watch));
    ASSERT_TRUE(processEventsUntil([&] { return watch.warnings().size() == 1; }, 20000));

    ASSERT_TRUE(standin.setMode(row.mode));
    ASSERT_NO_FATAL_FAILURE(pressPrintAgain(watch.warnings().back()));
    ASSERT_TRUE(processEventsUntil(
        [&] { return watch.warnings().size() == 2; }, row.deadline.count() + slowMachineMs));
    const QPointer<QMessageBox> uncertain = watch.warnings().back();
    ASSERT_TRUE(uncertain);
    EXPECT_TRUE(uncertain->text().startsWith(row.headline)) << uncertain->text().toStdString();
    ASSERT_EQ(standin.jobs().size(), 2); // the aborted job and the try's

    ASSERT_TRUE(standin.setMode(QStringLiteral("ok")));
    ASSERT_NO_FATAL_FAILURE(pressPrintAgain(uncertain));
    // Handed over, followed until the server says it has printed.
    ASSERT_TRUE(processEventsUntil([&] { return printing.device.followedJobs() == 1; }, 10000));
    ASSERT_TRUE(processEventsUntil([&] { return printing.device.followedJobs() == 0; }, 10000));
    EXPECT_EQ(watch.warnings().size(), 2);
    EXPECT_EQ(watch.handOverWarnings(), QStringList());
    EXPECT_EQ(standin.jobs().size(), 2) << "the games were sent a second time";
    EXPECT_EQ(standin.heldJobs(), 2);
}

INSTANTIATE_TEST_SUITE_P(Again, UncertainPrintAgainTest,
    testing::Values(
        UncertainAgainCase { "AnswerLostAfterTheUpload", QStringLiteral("lose-upload-answer"),
            shortDeadline, QStringLiteral("Nothing was printed.") },
        UncertainAgainCase { "SizeOfTheJobMissing", QStringLiteral("k-octets-missing"),
            printDeadline, QStringLiteral("The games may not all have reached the printer.") }),
    caseName<UncertainAgainCase>);

// A printer behind the server that asks for a password, which the server finds out about around
// the check after the upload: the dialog comes within a few seconds, naming the printer, and
// Cancel cancels the job and warns, the games kept for printing again: in the print job when the
// question came during the hand-over, at the device (the warning's button) when it came after.
TEST_F(PrintFaultTest, PrinterAskingForAPasswordAsksAndCancelWarnsWithTheGamesKept)
{
    PELMORA_NEED_TOOL(EverywherePrinter::installed(),
        "ippeveprinter (Debian package cups-ipp-utils) or dbus-daemon (dbus) is not installed");
    EverywherePrinter everywhere;
    ASSERT_TRUE(everywhere.start({ QStringLiteral("-A") })) << "ippeveprinter did not start";
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), printerName, QStringLiteral("-E"), QStringLiteral("-v"),
            everywhere.uri() }))
        << server().error().toStdString();
    PrintingWindow printing;
    printing.run();
    FollowWatch watch;
    printing.window.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    ASSERT_TRUE(processEventsUntil(
        [&] { return !watch.warnings().isEmpty() || !watch.handOverWarnings().isEmpty(); }, 60000))
        << server().logTail().toStdString();
    RecordProperty("passwordAfterMs", std::to_string(watch.firstPasswordAfterMs()));
    EXPECT_EQ(watch.passwordPrinters(), QStringList { printerName });
    EXPECT_GE(watch.firstPasswordAfterMs(), 0);
    EXPECT_LT(watch.firstPasswordAfterMs(), 10000);
    const bool afterTheHandOver = !watch.warnings().isEmpty();
    RecordProperty("askedAfterTheHandOver", afterTheHandOver ? "yes" : "no");
    if (afterTheHandOver) {
        const QPointer<QMessageBox> warning = watch.warnings().front();
        ASSERT_TRUE(warning);
        EXPECT_TRUE(warning->text().contains(
            QStringLiteral("The printer %1 asked for a password and none was given, so the job "
                           "was cancelled.")
                .arg(printerName)))
            << warning->text().toStdString();
        EXPECT_TRUE(warning->text().contains(
            QStringLiteral("The games of that Print are kept: press Print Again")))
            << warning->text().toStdString();
        EXPECT_TRUE(warning->findChild<QPushButton *>(QStringLiteral("printAgain")));
        EXPECT_TRUE(printing.device.keepsDocumentOf(1));
    } else {
        const QString &warning = watch.handOverWarnings().front();
        EXPECT_TRUE(
            warning.contains(QStringLiteral("asks for a password, so the job was cancelled")))
            << warning.toStdString();
        EXPECT_TRUE(warning.contains(QStringLiteral("games are kept")));
        EXPECT_TRUE(printing.window.printJob().hasOpenDocument());
    }
    QString pending;
    ASSERT_TRUE(server().run(QStringLiteral("lpstat"),
        { QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o") }, &pending));
    EXPECT_EQ(pending.trimmed(), QString()) << "a job is left waiting";
    EXPECT_TRUE(everywhere.documents().isEmpty());
}

struct WindowGoneCase {
    std::string name;
    QString mode; // how the stand-in answers from Print on
    // The request the stand-in has answered when the window goes; none: the window goes at once,
    // before the print process has asked anything.
    QString goneAfter;
    QString thenMode; // how the stand-in answers once the window has gone; none: as before
    QString notice; // words of the notice that name the fault
    int cancelled = 0; // jobs cancelled because the server held part of the document
    bool nameLookUpStuck = false;
};

class WindowGoneTest : public StandinServerTest,
                       public testing::WithParamInterface<WindowGoneCase> { };

constexpr auto goneDeadline = std::chrono::milliseconds(2000);

// Print, then the window closed at a step of the Print; the server then stays silent or fails
// it. The print process, alone, tells the user once through the desktop whatever the step, by its
// deadline and the settle after it, and leaves no job holding part of the document.
TEST_P(WindowGoneTest, FailedPrintIsToldOnceThroughTheDesktopAndLeavesNoPartOfTheDocument)
{
    const WindowGoneCase &row = GetParam();
    const NotificationStandin desktop;
    ASSERT_TRUE(desktop.isRunning()) << desktop.error().toStdString();
    ASSERT_TRUE(standin.setMode(row.mode));
    if (row.nameLookUpStuck)
        makeTheNameLookUpStuck(true);
    auto printing = std::make_unique<PrintingWindow>(goneDeadline);
    printing->run();
    printing->window.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    if (!row.goneAfter.isEmpty()) {
        ASSERT_TRUE(
            processEventsUntil([&] { return standin.operations().contains(row.goneAfter); }, 10000))
            << standin.operations().join(u' ').toStdString();
    }
    printing->window.close();
    printing.reset();
    if (row.nameLookUpStuck)
        makeTheNameLookUpStuck(false);
    if (!row.thenMode.isEmpty()) {
        ASSERT_TRUE(standin.setMode(row.thenMode));
    }

    // The notice is answered through this event loop, which the process waits for.
    EXPECT_TRUE(processEventsUntil([] { return printProcesses().isEmpty(); }, 15000));
    ASSERT_EQ(desktop.notices().size(), 1) << desktop.notices().join(u'\n').toStdString();
    EXPECT_TRUE(desktop.notices().front().contains(row.notice))
        << desktop.notices().front().toStdString();
    const QList<StandinJob> jobs = standin.jobs();
    EXPECT_EQ(std::count_if(
                  jobs.cbegin(), jobs.cend(), [](const StandinJob &job) { return job.state == 7; }),
        row.cancelled);
    EXPECT_EQ(standin.heldJobs(), 0) << "a job holds part of the document";
}

INSTANTIATE_TEST_SUITE_P(Steps, WindowGoneTest,
    testing::Values(
        WindowGoneCase { "BeforeThePrinterIsFoundTheServerSilent", QStringLiteral("silent"), {}, {},
            QStringLiteral("is not answering: it gave no answer within 2 seconds") },
        WindowGoneCase { "BeforeThePrinterIsFoundTheServerRefusing", QStringLiteral("silent"), {},
            QStringLiteral("http-500"), QStringLiteral("answered with an error: HTTP 500") },
        WindowGoneCase { "WhileTheServersNameIsLookedUp", QStringLiteral("ok"), {}, {},
            QStringLiteral("its name could not be looked up within 2 seconds"), 0, true },
        WindowGoneCase { "AfterThePrinterIsFoundTheServerSilent",
            QStringLiteral("silent-after-description"), QStringLiteral("0x000b"), {},
            QStringLiteral("The printer \"Standin\" is not answering") },
        WindowGoneCase { "AfterThePrinterIsFoundTheServerRefusing",
            QStringLiteral("silent-after-description"), QStringLiteral("0x000b"),
            QStringLiteral("http-500"), QStringLiteral("answered with an error: HTTP 500") },
        WindowGoneCase { "AfterTheJobIsMadeTheServerSilent", QStringLiteral("hold-upload"),
            QStringLiteral("0x0005"), {},
            QStringLiteral("The printer \"Standin\" is not answering"), 1 },
        WindowGoneCase { "AfterTheJobIsMadeTheServerBreaksOffTheUpload",
            QStringLiteral("hold-upload"), QStringLiteral("0x0005"), QStringLiteral("close-upload"),
            QStringLiteral("did not receive the whole document"), 1 }),
    caseName<WindowGoneCase>);

struct SignalledProcessCase {
    std::string name;
    int signal = 0; // sent to the print process 0.6 s into the Print; 0: none
    QString warning; // words that name what did not answer
};

class SignalledProcessTest : public StandinServerTest,
                             public testing::WithParamInterface<SignalledProcessCase> { };

// Longer than the silence after which the window takes the process for one that does not run,
// plus the 0.6 s before the signal.
constexpr auto signalledDeadline = std::chrono::milliseconds(5000);

// With the server silent, a print process stopped or killed mid-Print is named in the warning,
// not the server, which is named only while the process runs; the next Print gives one job.
TEST_P(SignalledProcessTest, WarningNamesWhatDidNotAnswerAndTheNextPrintGivesOneJob)
{
    const SignalledProcessCase &row = GetParam();
    ASSERT_TRUE(standin.setMode(QStringLiteral("silent")));
    PrintingWindow printing(signalledDeadline);
    printing.run();
    QTimer signalling;
    signalling.setSingleShot(true);
    QObject::connect(&signalling, &QTimer::timeout, [&] {
        for (const pid_t pid : printProcesses())
            if (row.signal != 0)
                ::kill(pid, row.signal);
    });
    signalling.start(600);

    const ShownBox warning = printing.print();
    ASSERT_TRUE(warning.shown);
    RecordProperty("warning", warning.text.toStdString());
    EXPECT_TRUE(warning.text.contains(row.warning)) << warning.text.toStdString();
    EXPECT_EQ(warning.text.contains(QStringLiteral("print server")), row.signal == 0)
        << warning.text.toStdString();
    EXPECT_TRUE(warning.text.contains(QStringLiteral("games are kept")))
        << warning.text.toStdString();

    ASSERT_TRUE(standin.setMode(QStringLiteral("ok")));
    const ShownBox after = printing.print();
    EXPECT_FALSE(after.shown) << after.text.toStdString();
    const QStringList documents = standin.heldDocuments();
    ASSERT_EQ(documents.size(), 1);
    EXPECT_EQ(printedNumbers(readPdfText(documents.front())), printing.boardNumbers());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledProcessTest,
    testing::Values(SignalledProcessCase { "Stopped", SIGSTOP,
                        QStringLiteral("(pelmora-print) stopped responding during the Print") },
        SignalledProcessCase {
            "Killed", SIGKILL, QStringLiteral("(pelmora-print) ended before the Print did") },
        SignalledProcessCase {
            "RunningWhileTheServerIsSilent", 0, QStringLiteral("is not answering") }),
    caseName<SignalledProcessCase>);

} // namespace
} // namespace pelmora
