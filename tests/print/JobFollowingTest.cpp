// A job followed after its hand-over through a private CUPS server with its real timing: a queue
// that holds jobs until they are released, a paused queue, a backend that fails, and a printer
// behind the server that asks for a password (ippeveprinter -A). What the print process tells,
// and what the server does with the job: never cancelled while it would print, printed once.
#include "EverywherePrinter.h"
#include "FollowedPrint.h"
#include "GTestQtPrinters.h"
#include "NeededTool.h"
#include "PrintProcessChildren.h"
#include "PrivateCupsEnvironment.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using Kind = PrintFault::Kind;
using pelmora::PrintTo;

const QString printerName = QStringLiteral("Test");

// How long a hand-over, a wait and a job's end may take here.
constexpr auto outcomeBound = 30s;
constexpr auto changeBound = 10s;
constexpr auto endBound = 60s;

class JobFollowingTest : public testing::Test {
protected:
    void SetUp() override
    {
        PELMORA_NEED_TOOL(PrivateCupsServer::schedulerInstalled(),
            "cupsd is not installed (Debian package cups-daemon); no job is followed");
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        ASSERT_TRUE(server().reset()) << server().error().toStdString();
    }
    void TearDown() override { endPrintProcesses(); }

    static PrivateCupsServer &server() { return PrivateCupsEnvironment::server(); }

    static void queue(const QStringList &arguments)
    {
        ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
            QStringList { QStringLiteral("-p"), printerName, QStringLiteral("-E") } + arguments))
            << server().error().toStdString();
        ASSERT_TRUE(server().run(QStringLiteral("lpadmin"), { QStringLiteral("-d"), printerName }))
            << server().error().toStdString();
    }

    static void expectHandedOver(FollowedPrint &print)
    {
        QString whyNot;
        ASSERT_TRUE(print.start(whyNot)) << whyNot.toStdString();
        ASSERT_TRUE(print.waitUntil([&] { return print.outcome.has_value(); }, outcomeBound));
        EXPECT_TRUE(print.outcome->none())
            << protocol::faultWord(print.outcome->kind).toStdString();
        ASSERT_TRUE(print.job);
    }

    static void expectFinished(FollowedPrint &print, Kind kind)
    {
        ASSERT_TRUE(print.waitUntil([&] { return print.ended; }, endBound))
            << server().logTail().toStdString();
        ASSERT_TRUE(print.finished);
        EXPECT_EQ(print.finished->kind, kind) << protocol::faultWord(print.finished->kind).data();
        EXPECT_EQ(print.finished->printer, printerName);
        ASSERT_TRUE(print.waitStatus);
        EXPECT_TRUE(WIFEXITED(*print.waitStatus) && WEXITSTATUS(*print.waitStatus) == 0);
    }
};

struct WaitCase {
    std::string name;
    QStringList queue; // lpadmin's arguments for the default queue
    std::function<void()> beforePrint;
    QByteArray why; // told once the job waits; empty: it never waits
    std::function<void(int job)> release; // what lets the job print
    Kind finished;
    int documents; // the capture backend keeps
};

class JobWaitTest : public JobFollowingTest, public testing::WithParamInterface<WaitCase> { };

TEST_P(JobWaitTest, IsToldOnceNeverCancelledAndPrintsOnceReleased)
{
    const WaitCase &row = GetParam();
    queue(row.queue);
    if (row.beforePrint)
        row.beforePrint();
    FollowedPrint print;
    ASSERT_NO_FATAL_FAILURE(expectHandedOver(print));
    if (!row.why.isEmpty()) {
        ASSERT_TRUE(print.waitUntil([&] { return !print.whys.isEmpty(); }, changeBound))
            << server().logTail().toStdString();
        // Told once: it still waits a while later.
        print.waitUntil([] { return false; }, 3s);
        EXPECT_EQ(print.whys, QByteArrayList { row.why });
        EXPECT_FALSE(print.finished);
        row.release(print.job->jobId);
    }
    expectFinished(print, row.finished);
    EXPECT_EQ(print.whys, row.why.isEmpty() ? QByteArrayList() : QByteArrayList { row.why });
    EXPECT_EQ(server().capturedDocuments().size(), row.documents)
        << server().logTail().toStdString();
    EXPECT_EQ(server().jobCount(), 1);
}

void runTool(const QString &tool, const QStringList &arguments)
{
    ASSERT_TRUE(PrivateCupsEnvironment::server().run(tool, arguments))
        << PrivateCupsEnvironment::server().error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(RealServer, JobWaitTest,
    testing::Values(WaitCase { "Printed", { QStringLiteral("-v"), QStringLiteral("capture:/") }, {},
                        {}, {}, Kind::None, 1 },
        // A queue that holds every job until it is released at the printer.
        WaitCase { "HeldUntilReleased",
            { QStringLiteral("-v"), QStringLiteral("capture:/"), QStringLiteral("-o"),
                QStringLiteral("job-hold-until-default=indefinite") },
            {}, "held-for-release",
            [](int job) {
                runTool(QStringLiteral("lp"),
                    { QStringLiteral("-i"), QStringLiteral("%1-%2").arg(printerName).arg(job),
                        QStringLiteral("-H"), QStringLiteral("resume") });
            },
            Kind::None, 1 },
        // Paused before Print: the job waits in the queue, and prints once when it goes on.
        WaitCase { "PausedBeforePrint", { QStringLiteral("-v"), QStringLiteral("capture:/") },
            [] { runTool(QStringLiteral("cupsdisable"), { printerName }); }, "paused",
            [](int) { runTool(QStringLiteral("cupsenable"), { printerName }); }, Kind::None, 1 },
        // The server stops and starts again while the job waits: asked again quietly, the job
        // still paused is not told twice.
        WaitCase { "PausedWhileTheServerRestarts",
            { QStringLiteral("-v"), QStringLiteral("capture:/") },
            [] { runTool(QStringLiteral("cupsdisable"), { printerName }); }, "paused",
            [](int) {
                ASSERT_TRUE(PrivateCupsEnvironment::server().stopScheduler());
                QThread::sleep(3);
                ASSERT_TRUE(PrivateCupsEnvironment::server().restartScheduler())
                    << PrivateCupsEnvironment::server().error().toStdString();
                QThread::sleep(3);
                runTool(QStringLiteral("cupsenable"), { printerName });
            },
            Kind::None, 1 },
        // Paused first, so that the backend fails the job while it is followed, not before the
        // check right after the upload (which would make it a fault of the hand-over).
        WaitCase { "BackendFailsAndTheJobIsAborted",
            { QStringLiteral("-v"), QStringLiteral("fail:/"), QStringLiteral("-o"),
                QStringLiteral("printer-error-policy=abort-job") },
            [] { runTool(QStringLiteral("cupsdisable"), { printerName }); }, "paused",
            [](int) { runTool(QStringLiteral("cupsenable"), { printerName }); }, Kind::JobAborted,
            0 }),
    caseName<WaitCase>);

// A printer behind the server that asks for a password: the server holds the job for it a moment
// after the check that found it printing. The question names the printer; no password cancels
// the job.
TEST_F(JobFollowingTest, PrinterAskingForAPasswordIsAskedAndNoPasswordCancelsTheJob)
{
    PELMORA_NEED_TOOL(EverywherePrinter::installed(),
        "ippeveprinter (Debian package cups-ipp-utils) or dbus-daemon (dbus) is not installed");
    EverywherePrinter everywhere;
    ASSERT_TRUE(everywhere.start({ QStringLiteral("-A") })) << "ippeveprinter did not start";
    queue({ QStringLiteral("-v"), everywhere.uri() });

    FollowedPrint print;
    ASSERT_NO_FATAL_FAILURE(expectHandedOver(print));
    QElapsedTimer asking;
    asking.start();
    ASSERT_TRUE(print.waitUntil([&] { return !print.asked.isEmpty(); }, changeBound))
        << server().logTail().toStdString();
    RecordProperty("questionAfterTheOutcomeMs", std::to_string(asking.elapsed()));
    EXPECT_EQ(print.asked, QStringList { printerName });
    expectFinished(print, Kind::PrinterWantsPassword);
    EXPECT_TRUE(everywhere.documents().isEmpty());
    QString cancelled;
    ASSERT_TRUE(server().run(QStringLiteral("lpstat"),
        { QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o") },
        &cancelled));
    EXPECT_EQ(cancelled.trimmed(), QString()) << "a job is left waiting";
}

} // namespace
} // namespace pelmora
