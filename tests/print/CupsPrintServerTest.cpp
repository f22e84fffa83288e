// The print server talk against a loopback stand-in IPP server (ipp-standin.py) that answers well
// or in one of the broken ways real servers and networks answer: for each fault the outcome and
// the words that name it, the time it takes at most (the one deadline of a Print), how many jobs
// the server holds afterwards, and that printing again once the fault is gone leaves one job.
#include "FollowingProcess.h"
#include "FreePort.h"
#include "GTestQtPrinters.h"
#include "IppStandin.h"
#include "NeededTool.h"
#include "PdfSheet.h"
#include "PrintFaultWords.h"
#include "PrintProcess.h"
#include "PrintProcessChildren.h"
#include "PrinterPage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include <csignal>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using pelmora::PrintTo;
using Status = PrintOutcome::Status;

// The deadline of one Print in these tests, and what a slow machine may add to it.
constexpr auto printDeadline = 3s;
constexpr qint64 slackMs = 3000;

// A run's PDF is about 10 KB; the stand-in does not read it. 10.5 KB here: not a whole number of
// kilobytes, so that a job short of its last kilobyte holds 10 of the 11 the server counts for the
// whole document, rounded up. The page's content is compressed: its text is characters in no
// order, which compress little, as many as bring the PDF to that size.
protocol::Sheet sampleSheet()
{
    constexpr qsizetype size = 10 * 1024 + 512;
    protocol::Sheet sheet { 595, 842, 12, 7.2, 10, 1, { { 0, 72, 72, QString() } } };
    QString &text = sheet.texts.front().text;
    quint32 state = 1;
    for (int step = 0; step < 8; ++step) {
        const qsizetype wanted = text.size() + size - pdfOf(sheet).size();
        while (text.size() < wanted) {
            state = state * 1664525u + 1013904223u;
            text += QLatin1Char(char('A' + (state >> 24) % 58)); // A to z
        }
        text.truncate(wanted);
    }
    return sheet;
}

QByteArray sampleDocument()
{
    return pdfOf(sampleSheet());
}

using PasswordAnswers = std::optional<QList<std::optional<QString>>>;

struct FoundPrinter {
    QString name;
    QPageLayout pageLayout;
};

// A job followed after its hand-over by a follower, as the window has it.
struct Following {
    std::function<void()> afterOutcome = {}; // e.g. a fault set on timers
    int leaveAfterWaits = 0; // the window goes once this many waits were told (0: never)
    bool leaveAtHandOver = false; // the window goes as soon as it has sent the document
    QStringList waits = {}; // "why at printer: said" for each waiting message
    std::optional<PrintFault> finished = {};
    std::optional<int> waitStatus = {}; // the Print's process's, once it has ended
    qint64 followedMs = 0; // from the outcome to the job's end
};

// How long a job may be followed in these tests.
constexpr auto followBound = 60s;

struct PrintRun {
    std::optional<FoundPrinter> destination;
    PrintOutcome outcome;
    std::optional<UnconfirmedJob> unconfirmed;
    qint64 elapsedMs = 0;
    QStringList asked; // "user for printer on server, attempt n" for each question
};

// One Print's look-up and job through the print process, as the window has it: the process is
// ended at the deadline (or `endAfter`), and a job it had made may then be whole. Each password
// goes with `user` typed over the user name asked about, or with that name when it is empty.
PrintRun printOnWorker(const PasswordAnswers &answers = std::nullopt,
    const std::optional<UnconfirmedJob> &earlier = std::nullopt,
    std::chrono::milliseconds endAfter = printDeadline, const QString &user = {},
    Following *following = nullptr)
{
    PrintRun run;
    QElapsedTimer followed;
    QEventLoop loop;
    QString server;
    int port = 0;
    std::optional<UnconfirmedJob> made = earlier, reported, handedOver;
    qsizetype next = 0;
    std::unique_ptr<PrintProcess> process;
    std::unique_ptr<FollowingProcess> follower;
    const auto answerFor = [&](const PasswordQuestion &question) -> std::optional<PasswordAnswer> {
        run.asked.append(QStringLiteral("%1 for %2 on %3, attempt %4")
                             .arg(question.user, question.printer,
                                 faultWords::serverName(question.server, question.port))
                             .arg(question.attempt));
        const std::optional<QString> password
            = answers && next < answers->size() ? answers->at(next++) : std::nullopt;
        if (!password)
            return std::nullopt;
        return PasswordAnswer { user.isEmpty() ? question.user : user, *password };
    };
    // The program ends: its end of the connections closes, and the processes go on alone.
    const auto leave = [&] {
        process->release();
        follower.reset();
        loop.quit();
    };
    const auto follow = [&] {
        follower = std::make_unique<FollowingProcess>(FollowingProcess::Listener {
            .waits =
                [&](int, const protocol::Waiting &waiting) {
                    following->waits.append(
                        QStringLiteral("%1 at %2: %3")
                            .arg(QString::fromUtf8(waiting.why), waiting.printer, waiting.said));
                    if (following->waits.size() == following->leaveAfterWaits)
                        leave();
                },
            .asks
            = [&](int key,
                  const PasswordQuestion &question) { follower->answer(key, answerFor(question)); },
            .finished =
                [&](int, const PrintFault &end) {
                    following->finished = end;
                    following->followedMs = followed.elapsed();
                    loop.quit();
                },
            .lost = [&](int) { loop.quit(); },
        });
        follower->follow(
            { 1, handedOver->printer, handedOver->printerUri, handedOver->jobId, server, port });
    };
    QTimer deadline;
    // The first end counts: the process's own end may be read right after its outcome.
    bool finished = false;
    const auto finish = [&](const PrintOutcome &outcome) {
        if (std::exchange(finished, true))
            return;
        run.outcome = outcome;
        loop.quit();
    };
    const auto outcomeHeard = [&](const PrintFault &fault) {
        made = reported;
        if (!following) {
            finish(faultWords::outcome(fault));
            return;
        }
        run.outcome = faultWords::outcome(fault);
        finished = true;
        followed.start();
        // As the window does, from the outcome on the Print's deadline is over.
        deadline.setInterval(followBound);
        deadline.start();
        if (following->afterOutcome)
            following->afterOutcome();
        const bool held = handedOver || earlier;
        if (!handedOver)
            handedOver = earlier;
        if (fault.none() && held)
            follow();
    };
    process = std::make_unique<PrintProcess>(
        [&](const protocol::FromProcess &message) {
            std::visit(
                protocol::Overloaded {
                    [](const protocol::Hello &) {},
                    [&](const protocol::Server &named) {
                        server = named.server;
                        port = named.port;
                    },
                    [](const protocol::ServerLookedUp &) {},
                    [](const protocol::Busy &) {},
                    [&](const protocol::Printer &printer) {
                        run.destination = FoundPrinter { printer.name, printersPage(printer) };
                        process->handOver(protocol::linesOf(sampleSheet()),
                            earlier ? std::optional(protocol::EarlierJob { *earlier, true })
                                    : std::nullopt);
                        if (following && following->leaveAtHandOver)
                            leave();
                    },
                    [&](const protocol::PasswordAsked &question) {
                        const std::optional<PasswordAnswer> answer = answerFor(question);
                        if (answer)
                            process->send(protocol::PasswordGiven { *answer });
                        else
                            process->send(protocol::NoPassword {});
                    },
                    [&](const protocol::JobMade &job) {
                        made = job;
                        handedOver = job;
                    },
                    [&](const protocol::Unconfirmed &job) { reported = job; },
                    [&](const protocol::Outcome &outcome) { outcomeHeard(outcome.fault); },
                },
                message);
        },
        [&](std::optional<int> waitStatus) {
            if (following && finished) {
                // The Print's process ends after its outcome; the follower follows the job.
                following->waitStatus = waitStatus;
                if (!follower)
                    loop.quit();
                return;
            }
            finish(faultWords::outcome({ .kind = PrintFault::Kind::PrintProcessLost }));
        },
        [&](const protocol::Refusal &refusal) { finish(faultWords::outcome(refusal.fault)); });
    QElapsedTimer clock;
    clock.start();
    QString whyNot;
    if (!(process->start(whyNot) && process->begin(printDeadline))) {
        ADD_FAILURE() << whyNot.toStdString();
        return run;
    }
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        process->end();
        if (following && finished) {
            ADD_FAILURE() << "the job was still followed after " << followed.elapsed() << " ms";
            loop.quit();
        }
        finish(faultWords::outcome({ .kind = PrintFault::Kind::NotAnswering,
            .printer = run.destination ? run.destination->name : QString(),
            .server = server,
            .port = port,
            .deadline = printDeadline }));
    });
    deadline.start(endAfter);
    loop.exec();
    process.reset();
    follower.reset();
    run.unconfirmed = made;
    run.elapsedMs = clock.elapsed();
    return run;
}

class PrintServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        PELMORA_NEED_TOOL(QFile::exists(QStringLiteral("/usr/bin/python3")),
            "/usr/bin/python3 is not installed (Debian package python3); the stand-in IPP server "
            "cannot run");
        ASSERT_TRUE(home.isValid());
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        qunsetenv("CUPS_ENCRYPTION");
    }
    void TearDown() override
    {
        endPrintProcesses();
        qunsetenv("CUPS_ENCRYPTION");
    }

    void useServer(const QByteArray &address) { qputenv("CUPS_SERVER", address); }

    QTemporaryDir home;
};

struct FaultCase {
    std::string name;
    QString mode;
    Status status;
    QString words; // of the reason, naming the fault
    int heldAfterFault = 0; // jobs that hold a document and were not cancelled
    PasswordAnswers answers = std::nullopt;
};

class PrintServerFaultTest : public PrintServerTest,
                             public testing::WithParamInterface<FaultCase> { };

TEST_P(PrintServerFaultTest, NamesTheFaultByTheDeadlineAndLeavesOneJobAfterIt)
{
    const FaultCase &fault = GetParam();
    IppStandin standin(fault.mode);
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());

    const PrintRun faulty = printOnWorker(fault.answers);
    RecordProperty("reason", faulty.outcome.reason.toStdString());
    RecordProperty("elapsedMs", std::to_string(faulty.elapsedMs));
    EXPECT_EQ(faulty.outcome.status, fault.status) << faulty.outcome.reason.toStdString();
    EXPECT_TRUE(faulty.outcome.reason.contains(fault.words)) << faulty.outcome.reason.toStdString();
    EXPECT_FALSE(faulty.outcome.reason.contains(QLatin1String("successful-ok")))
        << faulty.outcome.reason.toStdString();
    EXPECT_LT(faulty.elapsedMs, std::chrono::milliseconds(printDeadline).count() + slackMs);
    EXPECT_EQ(standin.heldJobs(), fault.heldAfterFault);
    // A job that may be whole is left to be confirmed by the next Print.
    const bool mayBeWhole = (fault.status == Status::NotAnswering && fault.heldAfterFault > 0)
        || fault.status == Status::Uncertain;
    EXPECT_EQ(faulty.unconfirmed.has_value(), mayBeWhole);
    // Once the fault is gone the next Print confirms a job left unconfirmed instead of sending
    // the document again, or sends it anew.
    ASSERT_TRUE(standin.setMode(QStringLiteral("ok")));
    const PrintRun again = printOnWorker(std::nullopt, faulty.unconfirmed);
    EXPECT_TRUE(again.outcome.sent()) << again.outcome.reason.toStdString();
    EXPECT_EQ(standin.heldJobs(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, PrintServerFaultTest,
    testing::Values(
        // Each byte comes sooner than the silence after which libcups asks whether to go on.
        FaultCase { "AnswerDripFed", QStringLiteral("drip"), Status::NotAnswering,
            QStringLiteral("gave no answer within 3 seconds") },
        // libcups waits and asks again when the server is busy; the deadline holds over both.
        FaultCase { "BusyThenDripFed", QStringLiteral("busy-then-drip"), Status::NotAnswering,
            QStringLiteral("gave no answer within 3 seconds") },
        // The job arrives whole, its check comes too slowly: the next Print confirms it.
        FaultCase { "JobCheckDripFed", QStringLiteral("drip-check"), Status::NotAnswering,
            QStringLiteral("is not answering: the print server on this computer"), 1 },
        FaultCase { "HalfAnAnswerThenClosed", QStringLiteral("half"), Status::Failed,
            QStringLiteral("gave an answer that could not be understood") },
        FaultCase { "RandomBytesAsTheAnswer", QStringLiteral("garbage"), Status::Failed,
            QStringLiteral("gave an answer that could not be understood") },
        FaultCase { "AnswerWithoutAttributes", QStringLiteral("no-attributes"), Status::Failed,
            QStringLiteral("answered without describing its default printer") },
        FaultCase { "OverLongStateMessage", QStringLiteral("long-message"), Status::Failed,
            QStringLiteral("gave an answer that could not be understood") },
        // libcups cannot read the answer that tells the refusal: it is read all the same, and
        // its message quoted as far as a warning may: its words within 200 characters, and of
        // a word too long to wrap its first 60 characters.
        FaultCase { "RefusingWithAnOverLongMessage", QStringLiteral("refusing-long-message"),
            Status::Refused,
            QStringLiteral("The printer \"Standin\" is refusing jobs: ")
                + QStringLiteral("Closed for service; ").repeated(10).trimmed()
                + QStringLiteral("...") },
        FaultCase { "RefusingWithAnOverLongWord", QStringLiteral("refusing-long-word"),
            Status::Refused,
            QStringLiteral("The printer \"Standin\" is refusing jobs: ") + QString(60, u'M')
                + QStringLiteral("...") },
        FaultCase { "OverLongPrinterName", QStringLiteral("long-name"), Status::Failed,
            QStringLiteral("gave an answer that could not be understood") },
        FaultCase { "IppInternalError", QStringLiteral("ipp-error"), Status::Failed,
            QStringLiteral("answered with an error: an internal error") },
        FaultCase { "Http500", QStringLiteral("http-500"), Status::Failed,
            QStringLiteral("answered with an error: HTTP 500") },
        FaultCase { "Http426UpgradeRequired", QStringLiteral("http-426"), Status::Failed,
            QStringLiteral("asks for an encrypted connection") },
        FaultCase { "JobNumberZero", QStringLiteral("job-id-0"), Status::Failed,
            QStringLiteral("without the job's number, so the document was not sent") },
        FaultCase { "JobNumberMissing", QStringLiteral("no-job-id"), Status::Failed,
            QStringLiteral("without the job's number, so the document was not sent") },
        // The server stopped between the printer's look-up and the job.
        FaultCase { "ServerStoppedAfterTheLookUp", QStringLiteral("stop-after-description"),
            Status::ServerNotReachable, QStringLiteral(") is not running.") },
        // The printer was deleted between its look-up and the job.
        FaultCase { "PrinterDeletedAfterItsLookUp", QStringLiteral("printer-deleted"),
            Status::Failed,
            QStringLiteral("The printer \"Standin\" is no longer on the print server on this "
                           "computer (port ") },
        // The document is refused for its format, by the answer's status or by the attribute
        // named among those refused: the job made for it holds nothing, and is cancelled.
        FaultCase { "DocumentFormatRefused", QStringLiteral("format-refused"), Status::Failed,
            QStringLiteral("The printer \"Standin\" does not take this kind of document.") },
        FaultCase { "DocumentFormatNotAmongThePrintersFormats", QStringLiteral("format-unlisted"),
            Status::Failed,
            QStringLiteral("The printer \"Standin\" does not take this kind of document.") },
        // A write to the connection the server reset raises SIGPIPE, which must not end the
        // program.
        FaultCase { "UploadReset", QStringLiteral("close-upload"), Status::Incomplete,
            QStringLiteral("holds none of its 11 KB") },
        // The job check: the server holds none, part or all of the document, or does not say.
        FaultCase { "ServerHoldsNoneOfTheDocument", QStringLiteral("keep-none"), Status::Incomplete,
            QStringLiteral("holds none of its 11 KB") },
        FaultCase { "ServerHoldsPartOfTheDocument", QStringLiteral("keep-part"), Status::Incomplete,
            QStringLiteral("holds 6 of its 11 KB") },
        FaultCase { "ServerHoldsAllButTheLastKilobyte", QStringLiteral("keep-all-but-1k"),
            Status::Incomplete, QStringLiteral("holds 10 of its 11 KB") },
        FaultCase { "SizeOfTheJobMissing", QStringLiteral("k-octets-missing"), Status::Uncertain,
            QStringLiteral("does not say whether it holds the whole document"), 1 },
        FaultCase { "SizeOfTheJobAsText", QStringLiteral("k-octets-text"), Status::Uncertain,
            QStringLiteral("does not say whether it holds the whole document"), 1 },
        FaultCase { "SizeOfTheJobMinusOne", QStringLiteral("k-octets-minus"), Status::Uncertain,
            QStringLiteral("does not say whether it holds the whole document"), 1 },
        // A printer behind the server wants a password and the user gives none.
        FaultCase { "JobHeldForAPasswordNotGiven", QStringLiteral("held-auth"), Status::Failed,
            QStringLiteral("asks for a password, so the job was cancelled"), 0,
            QList<std::optional<QString>> { std::nullopt } },
        FaultCase { "PasswordCancelled", QStringLiteral("password"), Status::Failed,
            QStringLiteral("asks for a password."), 0,
            QList<std::optional<QString>> { std::nullopt } },
        FaultCase { "PasswordAndNoOneToAsk", QStringLiteral("password"), Status::Failed,
            QStringLiteral("asks for a password.") }),
    caseName<FaultCase>);

struct PasswordCase {
    std::string name;
    QString mode;
    QList<std::optional<QString>> answers;
    int questions;
    QString printer; // the printer the first question names: none before it is known
    QString user = {}; // typed over the user name asked about; empty: that one kept
};

class PasswordTest : public PrintServerTest, public testing::WithParamInterface<PasswordCase> { };

// The user name the print process speaks as: the account it runs under.
QString processUser()
{
    const passwd *account = ::getpwuid(::geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString();
}

TEST_P(PasswordTest, RightPasswordGivesOneJobAsTheUserGivenAndAWrongOneIsAskedAgain)
{
    const PasswordCase &row = GetParam();
    IppStandin standin(row.mode);
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());

    const PrintRun run = printOnWorker(row.answers, std::nullopt, printDeadline, row.user);
    EXPECT_TRUE(run.outcome.sent()) << run.outcome.reason.toStdString();
    EXPECT_EQ(run.asked.size(), row.questions) << run.asked.join(u'\n').toStdString();
    EXPECT_EQ(run.asked.value(0),
        QStringLiteral("%1 for %2 on on this computer (port %3), attempt 1")
            .arg(processUser(), row.printer)
            .arg(standin.port()));
    // Asked again, the user name given the first time is shown.
    if (row.questions > 1) {
        EXPECT_TRUE(run.asked.value(1).startsWith(
            (row.user.isEmpty() ? processUser() : row.user) + QStringLiteral(" for ")))
            << run.asked.value(1).toStdString();
    }
    EXPECT_EQ(standin.heldJobs(), 1);
    ASSERT_EQ(standin.jobs().size(), 1);
    // The server (or the printer behind it) had the password from the user given.
    EXPECT_EQ(standin.jobs().front().user, row.user.isEmpty() ? processUser() : row.user);
}

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordTest,
    testing::Values(PasswordCase { "ServerRight", QStringLiteral("password"),
                        { QStringLiteral("secret") }, 1, {} },
        PasswordCase { "ServerWrongThenRight", QStringLiteral("password"),
            { QStringLiteral("wrong"), QStringLiteral("secret") }, 2, {} },
        PasswordCase { "ServerRightAsAnotherUser", QStringLiteral("password"),
            { QStringLiteral("secret") }, 1, {}, QStringLiteral("print-clerk") },
        PasswordCase { "ServerWrongThenRightAsAnotherUser", QStringLiteral("password"),
            { QStringLiteral("wrong"), QStringLiteral("secret") }, 2, {},
            QStringLiteral("print-clerk") },
        PasswordCase { "JobHeldForThePrinter", QStringLiteral("held-auth"),
            { QStringLiteral("secret") }, 1, QStringLiteral("Standin") },
        PasswordCase { "JobHeldForThePrinterAsAnotherUser", QStringLiteral("held-auth"),
            { QStringLiteral("secret") }, 1, QStringLiteral("Standin"),
            QStringLiteral("print-clerk") }),
    caseName<PasswordCase>);

struct FollowCase {
    std::string name;
    QString mode;
    QStringList waits; // each "why at printer: said", in order
    std::optional<PrintFault::Kind> finished; // none when the window went first
    QString said = {}; // of the fault finished with
    QList<std::optional<QString>> answers = {};
    QString user = {}; // typed over the user name asked about
    bool cancelled = false; // by the print process (Cancel-Job)
    int heldAfter = 1; // jobs that hold a document and were not cancelled
    std::optional<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> silence = {};
    int leaveAfterWaits = 0;
};

class FollowTest : public PrintServerTest, public testing::WithParamInterface<FollowCase> { };

// After the hand-over the job is followed to its end: each wait told once, never cancelled for
// it, a password asked whenever the job is held for one, the end told as a fault; the server is
// asked no more than once a second on average, and one that stops answering for a while is asked
// again quietly.
TEST_P(FollowTest, JobIsFollowedToItsEndAndNeverCancelledWhileItWouldPrint)
{
    const FollowCase &row = GetParam();
    IppStandin standin(row.mode);
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());

    Following following;
    following.leaveAfterWaits = row.leaveAfterWaits;
    qsizetype askedAtOutcome = 0;
    following.afterOutcome = [&] {
        askedAtOutcome = standin.operations().size();
        if (!row.silence)
            return;
        QTimer::singleShot(
            row.silence->first, [&] { ASSERT_TRUE(standin.setMode(QStringLiteral("silent"))); });
        QTimer::singleShot(row.silence->second, [&] { ASSERT_TRUE(standin.setMode(row.mode)); });
    };
    const PrintRun run
        = printOnWorker(row.answers, std::nullopt, printDeadline, row.user, &following);
    ASSERT_TRUE(run.outcome.sent()) << run.outcome.reason.toStdString();
    EXPECT_EQ(following.waits, row.waits);
    EXPECT_EQ(run.asked.size(), row.answers.size()) << run.asked.join(u'\n').toStdString();
    if (!row.answers.isEmpty() && !run.asked.isEmpty()) {
        EXPECT_TRUE(run.asked.front().startsWith(processUser() + QStringLiteral(" for Standin on"))
            && run.asked.front().endsWith(QStringLiteral(", attempt 1")))
            << run.asked.front().toStdString();
        EXPECT_TRUE(run.asked.back().endsWith(QStringLiteral(", attempt %1").arg(run.asked.size())))
            << run.asked.back().toStdString();
    }
    EXPECT_EQ(following.finished.has_value(), row.finished.has_value());
    if (following.finished && row.finished) {
        EXPECT_EQ(following.finished->kind, *row.finished)
            << faultWords::outcome(*following.finished).reason.toStdString();
        EXPECT_EQ(following.finished->said, row.said);
        EXPECT_EQ(following.finished->printer, QStringLiteral("Standin"));
        ASSERT_TRUE(following.waitStatus);
        EXPECT_TRUE(WIFEXITED(*following.waitStatus) && WEXITSTATUS(*following.waitStatus) == 0);
    }
    if (row.leaveAfterWaits > 0) {
        // The window went: the process asks no more.
        QThread::msleep(500);
        const qsizetype asked = standin.operations().size();
        QThread::msleep(2500);
        EXPECT_EQ(standin.operations().size(), asked);
    }
    const QStringList operations = standin.operations();
    EXPECT_EQ(operations.contains(QStringLiteral("0x0008")), row.cancelled);
    EXPECT_EQ(standin.heldJobs(), row.heldAfter);
    ASSERT_EQ(standin.jobs().size(), 1);
    if (!row.answers.isEmpty() && row.answers.back()) {
        EXPECT_EQ(standin.jobs().front().user, row.user.isEmpty() ? processUser() : row.user);
    }
    // Looking at the job (Get-Jobs, Get-Printer-Attributes, Get-Job-Attributes) takes at most one
    // request a second on average while it is followed; a password given or declined adds its own
    // request.
    const QStringList looks
        = operations.mid(askedAtOutcome).filter(QRegularExpression(QStringLiteral("^0x000[9ab]$")));
    RecordProperty("looksWhileFollowed", std::to_string(looks.size()));
    RecordProperty("followedMs", std::to_string(following.followedMs));
    if (row.finished) {
        EXPECT_LE(looks.size(), following.followedMs / 1000 + 1) << following.followedMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(AfterTheHandOver, FollowTest,
    testing::Values(FollowCase { "PrintingThenCompleted", QStringLiteral("follow-completed"), {},
                        PrintFault::Kind::None },
        // Told once, and never cancelled: it prints once paper is added.
        FollowCase { "StoppedOutOfPaper", QStringLiteral("follow-media-empty"),
            { QStringLiteral("out-of-paper at Standin: Out of paper") }, PrintFault::Kind::None },
        // A printer on the network connects for a moment before each job: not told. One that
        // stays connecting for three looks is told once.
        FollowCase {
            "ConnectingForOneLook", QStringLiteral("connecting-1"), {}, PrintFault::Kind::None },
        FollowCase { "ConnectingForThreeLooks", QStringLiteral("connecting-3"),
            { QStringLiteral("connecting at Standin: Connecting to printer.") },
            PrintFault::Kind::None },
        FollowCase { "CancelledAtTheServer", QStringLiteral("follow-cancelled"), {},
            PrintFault::Kind::JobCancelled, QStringLiteral("Canceled by the operator"), {}, {},
            false, 0 },
        FollowCase { "AbortedByTheServer", QStringLiteral("follow-aborted"), {},
            PrintFault::Kind::JobAborted, QStringLiteral("The printer's backend failed") },
        // Held for a password a moment after the check that found it printing.
        FollowCase { "HeldForAPasswordLaterGiven", QStringLiteral("follow-auth"), {},
            PrintFault::Kind::None, {}, { QStringLiteral("secret") } },
        FollowCase { "HeldForAPasswordLaterGivenAsAnotherUser", QStringLiteral("follow-auth"), {},
            PrintFault::Kind::None, {}, { QStringLiteral("secret") },
            QStringLiteral("print-clerk") },
        // A wrong password: the job is held for it again, and asked again as the next attempt.
        FollowCase { "HeldForAPasswordLaterWrongThenRight", QStringLiteral("follow-auth"), {},
            PrintFault::Kind::None, {}, { QStringLiteral("wrong"), QStringLiteral("secret") } },
        FollowCase { "HeldForAPasswordLaterNotGiven", QStringLiteral("follow-auth"), {},
            PrintFault::Kind::PrinterWantsPassword, {}, { std::nullopt }, {}, true, 0 },
        // The server stops answering for four seconds while the job prints: nothing is told.
        FollowCase { "ServerSilentForAWhile", QStringLiteral("follow-long"), {},
            PrintFault::Kind::None, {}, {}, {}, false, 1, std::pair { 500ms, 4500ms } },
        // Held until it is released, right after the upload: told, never cancelled; the program
        // then ends, and so does the following, leaving the job held.
        FollowCase { "HeldUntilReleasedAndTheProgramEnds", QStringLiteral("held"),
            { QStringLiteral("held-for-release at Standin: job-hold-until-specified") },
            std::nullopt, {}, {}, {}, false, 1, std::nullopt, 1 }),
    caseName<FollowCase>);

// A window that went before the outcome hears nothing more: the process hands the document over
// and ends, and the server is asked nothing after the hand-over's check.
TEST_F(PrintServerTest, JobHandedOverAfterTheWindowWentIsNotFollowed)
{
    IppStandin standin(QStringLiteral("follow-long"));
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());

    Following following;
    following.leaveAtHandOver = true;
    printOnWorker(std::nullopt, std::nullopt, printDeadline, {}, &following);
    for (int wait = 0; wait < 100 && !standin.operations().contains(QStringLiteral("0x0009"));
         ++wait)
        QThread::msleep(50);
    // Longer than the follower waits between two looks.
    QThread::msleep(3000);
    EXPECT_EQ(standin.operations(),
        QStringList({ QStringLiteral("0x4001"), QStringLiteral("0x000b"), QStringLiteral("0x0005"),
            QStringLiteral("0x0006"), QStringLiteral("0x0009") }));
    EXPECT_EQ(standin.heldJobs(), 1);
}

TEST_F(PrintServerTest, WholeJobIsSentAndThePrintersPageIsUsed)
{
    IppStandin standin(QStringLiteral("letter"));
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());

    const PrintRun run = printOnWorker();
    ASSERT_TRUE(run.outcome.sent()) << run.outcome.reason.toStdString();
    ASSERT_TRUE(run.destination);
    EXPECT_EQ(run.destination->name, QStringLiteral("Standin"));
    EXPECT_EQ(run.destination->pageLayout.pageSize().id(), QPageSize::Letter);
    // 6.35 mm and 4.23 mm: 18 and 12 points.
    EXPECT_EQ(run.destination->pageLayout.margins(QPageLayout::Point), QMarginsF(18, 12, 18, 12));
    const QList<StandinJob> jobs = standin.jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.front().bytes, sampleDocument().size());
    // The printer is looked up once (its default and its description), not again for the job:
    // CUPS-Get-Default, Get-Printer-Attributes, Create-Job, Send-Document, Get-Job-Attributes.
    EXPECT_EQ(standin.operations(),
        QStringList({ QStringLiteral("0x4001"), QStringLiteral("0x000b"), QStringLiteral("0x0005"),
            QStringLiteral("0x0006"), QStringLiteral("0x0009") }));
}

// One Print whose window offers a draft laid out for `paper`, and hands the document over only
// when the process names its printer without taking the draft.
struct DraftedPrint {
    std::optional<protocol::Printer> printer; // as named, taking the draft or not
    bool draftTaken = false;
    PrintOutcome outcome;
};

DraftedPrint printWithADraftFor(
    const protocol::DraftFor &paper, const protocol::Sheet &draft, const protocol::Sheet &document)
{
    DraftedPrint run;
    QEventLoop loop;
    std::unique_ptr<PrintProcess> process;
    const auto named = [&](const protocol::Printer &printer, bool taken) {
        run.printer = printer;
        run.draftTaken = taken;
        if (!taken)
            process->handOver(protocol::linesOf(document), std::nullopt);
    };
    const auto ended = [&](const PrintOutcome &outcome) {
        run.outcome = outcome;
        loop.quit();
    };
    process = std::make_unique<PrintProcess>(
        [&](const protocol::FromProcess &message) {
            if (const auto *printer = std::get_if<protocol::Printer>(&message))
                named(*printer, false);
            if (const auto *printer = std::get_if<protocol::PrinterTakesDraft>(&message))
                named(*printer, true);
            if (const auto *outcome = std::get_if<protocol::Outcome>(&message))
                ended(faultWords::outcome(outcome->fault));
        },
        [&](std::optional<int>) {
            ended(faultWords::outcome({ .kind = PrintFault::Kind::PrintProcessLost }));
        },
        [&](const protocol::Refusal &refusal) { ended(faultWords::outcome(refusal.fault)); });
    QString whyNot;
    if (!(process->start(whyNot) && process->begin(printDeadline)
            && process->offerDraft(
                protocol::pageLinesOf(draft) + protocol::lineOf(protocol::FromWindow(paper)),
                std::nullopt, true))) {
        ADD_FAILURE() << whyNot.toStdString();
        return run;
    }
    QTimer::singleShot(printDeadline + std::chrono::milliseconds(slackMs), &loop, [&] {
        ADD_FAILURE() << "no outcome";
        loop.quit();
    });
    loop.exec();
    return run;
}

protocol::DraftFor paperOf(const protocol::Printer &printer)
{
    return { printer.width, printer.height, printer.left, printer.top, printer.right,
        printer.bottom, printer.marginsGiven };
}

// A draft laid out for other paper than the printer's waits for the document laid out for the
// printer's page, which is printed; one laid out for the printer's very paper is printed at once,
// and the window hands nothing more over.
TEST_F(PrintServerTest, ADraftForThePrintersPaperIsPrintedAsTheDocument)
{
    IppStandin standin;
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());
    const protocol::Sheet draft = sampleSheet();
    protocol::Sheet document = draft;
    document.texts.front().x += 6;

    const DraftedPrint elsewhere
        = printWithADraftFor({ 100, 100, 0, 0, 0, 0, false }, draft, document);
    ASSERT_TRUE(elsewhere.outcome.sent()) << elsewhere.outcome.reason.toStdString();
    ASSERT_TRUE(elsewhere.printer);
    EXPECT_FALSE(elsewhere.draftTaken);

    const DraftedPrint forIt = printWithADraftFor(paperOf(*elsewhere.printer), draft, document);
    ASSERT_TRUE(forIt.outcome.sent()) << forIt.outcome.reason.toStdString();
    EXPECT_TRUE(forIt.draftTaken);
    EXPECT_EQ(forIt.printer->name, elsewhere.printer->name);

    const QStringList held = standin.heldDocuments();
    ASSERT_EQ(held.size(), 2);
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(contents(held[0]), pdfOf(document));
    EXPECT_EQ(contents(held[1]), pdfOf(draft));
}

// The choices in lpoptions files: the user's (~/.cups) over this computer's (CUPS_SERVERROOT,
// /etc/cups by default), each naming the default printer or the paper for a printer.
struct ChoiceCase {
    std::string name;
    QByteArray computerLpoptions;
    QByteArray userLpoptions;
    Status status;
    QString words; // of the reason, when nothing was printed
    QPageSize::PageSizeId paper = QPageSize::A4;
};

class ChoiceTest : public PrintServerTest, public testing::WithParamInterface<ChoiceCase> {
protected:
    void TearDown() override
    {
        qunsetenv("CUPS_SERVERROOT");
        PrintServerTest::TearDown();
    }
};

TEST_P(ChoiceTest, LpoptionsChooseThePrinterAndItsPaper)
{
    const ChoiceCase &choice = GetParam();
    IppStandin standin;
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());
    QTemporaryDir computer;
    ASSERT_TRUE(computer.isValid());
    qputenv("CUPS_SERVERROOT", QFile::encodeName(computer.path()));
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
            && file.write(text) == text.size();
    };
    ASSERT_TRUE(write(computer.filePath(QStringLiteral("lpoptions")), choice.computerLpoptions));
    ASSERT_TRUE(write(home.filePath(QStringLiteral(".cups/lpoptions")), choice.userLpoptions));

    const PrintRun run = printOnWorker();
    EXPECT_EQ(run.outcome.status, choice.status) << run.outcome.reason.toStdString();
    EXPECT_TRUE(run.outcome.reason.contains(choice.words)) << run.outcome.reason.toStdString();
    if (run.outcome.sent()) {
        ASSERT_TRUE(run.destination);
        EXPECT_EQ(run.destination->pageLayout.pageSize().id(), choice.paper);
    }
}

INSTANTIATE_TEST_SUITE_P(Lpoptions, ChoiceTest,
    testing::Values(
        ChoiceCase { "PaperChosenForThisComputer", "Dest Standin media=na_letter_8.5x11in\n", {},
            Status::Sent, {}, QPageSize::Letter },
        ChoiceCase { "UsersPaperOverThisComputers", "Dest Standin media=na_letter_8.5x11in\n",
            "Dest Standin media=iso_a4_210x297mm\n", Status::Sent, {}, QPageSize::A4 },
        ChoiceCase { "DefaultThatIsNotSetUp", {}, "Default Gone\n", Status::NoDefaultPrinter,
            QStringLiteral("The printer chosen as the default on this computer is not set up on "
                           "the print server") }),
    caseName<ChoiceCase>);

// A computer that refuses the connection: this one, or another (127.0.0.2 is not this computer
// by its name, and refuses as a computer that is up does for a port no server takes).
struct NotRunningCase {
    std::string name;
    QByteArray host;
    QString words; // the whole reason, %1 the port
};

class NotRunningTest : public PrintServerTest,
                       public testing::WithParamInterface<NotRunningCase> { };

TEST_P(NotRunningTest, ServerThatIsNotRunningIsNamedSo)
{
    const int port = freePort();
    ASSERT_GT(port, 0);
    useServer(GetParam().host + ':' + QByteArray::number(port));

    const PrintRun run = printOnWorker();
    EXPECT_EQ(run.outcome.status, Status::ServerNotReachable);
    EXPECT_EQ(run.outcome.reason, GetParam().words.arg(port));
}

INSTANTIATE_TEST_SUITE_P(Servers, NotRunningTest,
    testing::Values(NotRunningCase { "OnThisComputer", "127.0.0.1",
                        QStringLiteral("The print server on this computer (port %1) is not "
                                       "running.") },
        NotRunningCase { "OnAnotherComputer", "127.0.0.2",
            QStringLiteral("The print server 127.0.0.2:%1 is not running: its computer refused "
                           "the connection.") }),
    caseName<NotRunningCase>);

// ".invalid" never resolves.
TEST_F(PrintServerTest, ServerWhoseNameCannotBeLookedUp)
{
    useServer("print.pelmora.invalid");

    const PrintRun run = printOnWorker();
    EXPECT_EQ(run.outcome.status, Status::ServerNotReachable);
    EXPECT_TRUE(run.outcome.reason.startsWith(
        QLatin1String("The print server print.pelmora.invalid:631 cannot be found")))
        << run.outcome.reason.toStdString();
}

TEST_F(PrintServerTest, EncryptionRequiredByTheUserAndNotOfferedByTheServer)
{
    IppStandin standin;
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());
    qputenv("CUPS_ENCRYPTION", "Required");

    const PrintRun run = printOnWorker();
    EXPECT_EQ(run.outcome.status, Status::ServerNotReachable) << run.outcome.reason.toStdString();
    EXPECT_TRUE(run.outcome.reason.contains(
        QLatin1String("offers no encrypted connection, and this computer's settings ask for one")))
        << run.outcome.reason.toStdString();
    EXPECT_EQ(standin.jobs().size(), 0);
}

// Ending the print process ends the request in progress at once, not at the deadline.
TEST_F(PrintServerTest, EndingThePrintProcessEndsTheRequestInProgressAtOnce)
{
    IppStandin standin(QStringLiteral("drip"));
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());

    const PrintRun run = printOnWorker(std::nullopt, std::nullopt, 500ms);
    EXPECT_EQ(run.outcome.status, Status::NotAnswering) << run.outcome.reason.toStdString();
    EXPECT_LT(run.elapsedMs, 500 + slackMs);
}

// Run by hand, the print process ends itself at its deadline and names the printer it found and
// the server that kept it waiting: here the job is made whole and its check never comes.
TEST_F(PrintServerTest, PrintProcessRunByHandEndsAtItsDeadlineNamingThePrinter)
{
    IppStandin standin(QStringLiteral("drip-check"));
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("run.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(sampleDocument()) > 0);
    file.close();

    QProcess byHand;
    QElapsedTimer clock;
    clock.start();
    byHand.start(PrintProcess::programPath(),
        { QStringLiteral("--deadline-ms"), QStringLiteral("2000"), file.fileName() });
    ASSERT_TRUE(byHand.waitForFinished(2000 + 2 * slackMs));
    EXPECT_LT(clock.elapsed(), 2000 + slackMs);
    EXPECT_EQ(byHand.exitCode(), 3);
    EXPECT_EQ(byHand.readAllStandardOutput(), "Standin-1\n");
    const QString said = QString::fromLocal8Bit(byHand.readAllStandardError());
    EXPECT_TRUE(said.contains(QLatin1String("The printer \"Standin\" is not answering")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("within 2 seconds"))) << said.toStdString();
    EXPECT_EQ(standin.heldJobs(), 1);
}

// A print process that closes its connection as it ends is not waited for on the window's thread:
// the window's event loop goes on until the process has exited, and its end is heard once, with
// its exit status. The stand-in process closes its connection, then exits only once the window
// has turned its event loop a few times since (status 4), or gives up after 10 s (status 5).
TEST(PrintProcessEndTest, ProcessThatClosedItsConnectionIsReapedWhileTheWindowGoesOn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString closed = folder.filePath(QStringLiteral("closed"));
    const QString turned = folder.filePath(QStringLiteral("turned"));
    QFile script(folder.filePath(QStringLiteral("pelmora-print")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n"
                                "exec 0<&- 1>&-\n"
                                ": > '%1'\n"
                                "i=0\n"
                                "while [ ! -e '%2' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); "
                                "done\n"
                                "[ -e '%2' ] && exit 4\n"
                                "exit 5\n")
                     .arg(closed, turned)
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray program = qgetenv("PELMORA_PRINT_PROGRAM");
    qputenv("PELMORA_PRINT_PROGRAM", QFile::encodeName(script.fileName()));

    QEventLoop loop;
    int ends = 0;
    std::optional<int> waitStatus;
    PrintProcess process([](const protocol::FromProcess &) {},
        [&](std::optional<int> status) {
            ++ends;
            waitStatus = status;
            QTimer::singleShot(200, &loop, &QEventLoop::quit); // long enough for a second end
        },
        [](const protocol::Refusal &) {});
    int turnsSinceClosed = 0;
    QTimer turning;
    QObject::connect(&turning, &QTimer::timeout, [&] {
        if (QFile::exists(closed) && ++turnsSinceClosed == 5)
            QFile(turned).open(QIODevice::WriteOnly);
    });
    turning.start(10);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    QString whyNot;
    const bool started = process.start(whyNot) && process.begin(printDeadline);
    qputenv("PELMORA_PRINT_PROGRAM", program);
    ASSERT_TRUE(started) << whyNot.toStdString();
    loop.exec();

    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(waitStatus);
    ASSERT_TRUE(WIFEXITED(*waitStatus));
    EXPECT_EQ(WEXITSTATUS(*waitStatus), 4);
}

} // namespace
} // namespace pelmora

namespace pelmora {
namespace {

// The resource limits, working folder and sanitizer options of this test process, which the print
// process inherits, set for one test and restored after it. A sanitized process would catch the
// SIGSEGV itself and turn core files off: it is told to leave both to the kernel.
class CoreFilesWritten {
public:
    explicit CoreFilesWritten(const QString &folder)
        : m_folder(QDir::currentPath())
        , m_sanitizerOptions(qgetenv("ASAN_OPTIONS"))
    {
        qputenv("ASAN_OPTIONS", m_sanitizerOptions + ":handle_segv=0:disable_coredump=0");
        ::getrlimit(RLIMIT_CORE, &m_limit);
        const rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
        m_set = ::setrlimit(RLIMIT_CORE, &unlimited) == 0 && QDir::setCurrent(folder);
    }
    ~CoreFilesWritten()
    {
        ::setrlimit(RLIMIT_CORE, &m_limit);
        QDir::setCurrent(m_folder);
        qputenv("ASAN_OPTIONS", m_sanitizerOptions);
    }
    CoreFilesWritten(const CoreFilesWritten &) = delete;
    CoreFilesWritten &operator=(const CoreFilesWritten &) = delete;

    bool isSet() const { return m_set; }

private:
    QString m_folder;
    QByteArray m_sanitizerOptions;
    rlimit m_limit {};
    bool m_set = false;
};

} // namespace

// With core files allowed, a print process that holds the password the user typed crashes: it is
// not dumpable, so it leaves no core file, and none holds the password.
TEST_F(PrintServerTest, PrintProcessHoldingAPasswordLeavesNoCoreFile)
{
    QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
    ASSERT_TRUE(pattern.open(QIODevice::ReadOnly));
    const QByteArray corePattern = pattern.readAll().trimmed();
    IppStandin standin(QStringLiteral("password"));
    ASSERT_TRUE(standin.isRunning()) << standin.error().toStdString();
    useServer(standin.address());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CoreFilesWritten cores(folder.path());
    ASSERT_TRUE(cores.isSet());

    QEventLoop loop;
    std::unique_ptr<PrintProcess> process;
    bool answered = false;
    std::optional<int> ended;
    process = std::make_unique<PrintProcess>(
        [&](const protocol::FromProcess &message) {
            if (std::holds_alternative<protocol::PasswordAsked>(message)) {
                process->send(protocol::PasswordGiven {
                    { QStringLiteral("pat"), QStringLiteral("secret") } });
                answered = true;
            } else if (std::holds_alternative<protocol::Printer>(message) && answered) {
                // Found with the password: the process holds it, and waits for the document.
                ::kill(process->pid(), SIGSEGV);
            }
        },
        [&](std::optional<int> waitStatus) {
            ended = waitStatus;
            loop.quit();
        },
        [&](const protocol::Refusal &refusal) {
            ADD_FAILURE() << refusal.why.toStdString();
            loop.quit();
        });
    QString whyNot;
    ASSERT_TRUE((process->start(whyNot) && process->begin(printDeadline))) << whyNot.toStdString();
    QTimer::singleShot(printDeadline + 5s, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_TRUE(answered);
    ASSERT_TRUE(ended) << "the print process did not end";
    ASSERT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGSEGV) << *ended;
    // The kernel says whether it dumped the process's memory, wherever core_pattern sends it.
    EXPECT_FALSE(WCOREDUMP(*ended)) << "core_pattern: " << corePattern.toStdString();
    const QByteArray basic = QByteArrayLiteral("pat:secret").toBase64();
    for (const QFileInfo &file : QDir(folder.path()).entryInfoList(QDir::Files)) {
        ADD_FAILURE() << "left " << file.fileName().toStdString();
        QFile core(file.filePath());
        ASSERT_TRUE(core.open(QIODevice::ReadOnly));
        const QByteArray memory = core.readAll();
        EXPECT_FALSE(memory.contains("password pat secret") || memory.contains(basic))
            << file.fileName().toStdString() << " holds the password";
    }
    RecordProperty("corePattern", corePattern.toStdString());
}

} // namespace pelmora
