// The print process kept ready ahead of the Print, through a private CUPS server: taken by the
// Print and readied again after it, replaced unseen when it dies unused, and printing on the
// default printer of the Print's moment, not of its own start.
#include "EventsUntil.h"
#include "PrintAndWait.h"
#include "PrintJob.h"
#include "PrintProcessChildren.h"
#include "PrivateCupsEnvironment.h"
#include "SampleRun.h"
#include "SystemPrinterDevice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <thread>

namespace pelmora {
namespace {

const QString printerName = QStringLiteral("Test");
const QString otherPrinter = QStringLiteral("Other");

// How long a step of a Print here may take before the row fails.
constexpr qint64 stepBoundMs = 15000;

// The state letter of a process ('S', 'Z', ...), or 0 once it has been waited for.
char processState(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const qsizetype at = line.lastIndexOf(')') + 2;
    return at < line.size() ? line.at(at) : '?';
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

class ReadyPrintProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateCupsServer::schedulerInstalled())
            GTEST_SKIP() << "cupsd is not installed (Debian package cups-daemon)";
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        ASSERT_TRUE(server().reset()) << server().error().toStdString();
        ASSERT_TRUE(server().addDefaultPrinter(printerName)) << server().error().toStdString();
        device.tellJobNewsWith([this](const JobNews &each) { news.append(each); });
    }
    void TearDown() override { endPrintProcesses(); }

    PrivateCupsServer &server() { return PrivateCupsEnvironment::server(); }

    // The ready process once it has greeted the window, other than `before`; -1 if none came.
    pid_t readyProcessOtherThan(pid_t before = -1)
    {
        processEventsUntil(
            [&] {
                const pid_t ready = device.readyProcess();
                return ready > 0 && ready != before;
            },
            stepBoundMs);
        const pid_t ready = device.readyProcess();
        return ready != before ? ready : -1;
    }

    PrintOutcome printTheRun()
    {
        job.begin();
        for (const SampleGame &game : sampleGames())
            job.addEntry(game.entry());
        return endDocAndWait(job);
    }

    // The printer of every job the server holds ("Test", "Other"), in job order.
    QStringList printersOfTheJobs()
    {
        QString listed;
        EXPECT_TRUE(server().run(QStringLiteral("lpstat"),
            { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o") }, &listed));
        QStringList printers;
        for (const QString &line : listed.split(u'\n', Qt::SkipEmptyParts))
            printers.append(line.section(u' ', 0, 0).section(u'-', 0, -2));
        return printers;
    }

    bool toldOfALostJob() const
    {
        return std::any_of(news.begin(), news.end(),
            [](const JobNews &each) { return each.kind == JobNews::Kind::Lost; });
    }

    SystemPrinterDevice device;
    PrintJob job { device };
    QList<JobNews> news;
};

// Printing turned on readies a process; the Print hands its job over through that very process
// (it follows the job while the queue is paused), and another is readied after it.
TEST_F(ReadyPrintProcessTest, APrintTakesTheReadyProcessAndAnotherIsReadiedAfterIt)
{
    ASSERT_TRUE(server().run(QStringLiteral("cupsdisable"), { printerName }));
    EXPECT_EQ(printProcesses(), QList<pid_t>()) << "a process before printing was turned on";
    processEventsUntil([] { return false; }, 50);
    const int descriptors = openDescriptors();
    device.prepare();
    const pid_t ready = readyProcessOtherThan();
    ASSERT_GT(ready, 0) << "no process was readied when printing was turned on";
    EXPECT_EQ(printProcesses(), QList<pid_t> { ready });
    EXPECT_EQ(openDescriptors(), descriptors + 1) << "the ready process costs more than a socket";

    const PrintOutcome outcome = printTheRun();
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    ASSERT_EQ(device.followedJobs(), 1);
    EXPECT_NE(processState(ready), 0);
    EXPECT_NE(processState(ready), 'Z') << "the ready process was not the Print's";
    const pid_t next = readyProcessOtherThan(ready);
    EXPECT_GT(next, 0) << "no process was readied after the Print took one";
    EXPECT_TRUE(printProcesses().contains(ready)) << "the Print's job is followed by another";

    ASSERT_TRUE(server().run(QStringLiteral("cupsenable"), { printerName }));
    ASSERT_TRUE(server().waitUntilJobsFinish()) << server().logTail().toStdString();
    EXPECT_EQ(server().capturedDocuments().size(), 1);
}

// Whether the process holds a socket besides its connection to the window (its standard input).
bool holdsASocketBesidesTheWindows(pid_t pid)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    const QString window = QFileInfo(folder + QStringLiteral("/0")).symLinkTarget();
    const QStringList descriptors = QDir(folder).entryList(QDir::Files | QDir::System);
    return std::any_of(descriptors.begin(), descriptors.end(), [&](const QString &each) {
        const QString target = QFileInfo(folder + u'/' + each).symLinkTarget();
        return target.contains(QLatin1String("socket:")) && target != window;
    });
}

// The ready process connected to the server on this computer ahead of the Print; the server then
// restarted, closing that connection: the Print connects anew and prints once.
TEST_F(ReadyPrintProcessTest, AReadyProcessWhoseServerRestartedPrintsOnce)
{
    device.prepare();
    const pid_t ready = readyProcessOtherThan();
    ASSERT_GT(ready, 0);
    EXPECT_TRUE(processEventsUntil([&] { return holdsASocketBesidesTheWindows(ready); }, 5000))
        << "no connection to the server was made ahead";
    ASSERT_TRUE(server().stopScheduler()) << server().error().toStdString();
    ASSERT_TRUE(server().restartScheduler()) << server().error().toStdString();

    const PrintOutcome outcome = printTheRun();
    EXPECT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    ASSERT_TRUE(server().waitUntilJobsFinish()) << server().logTail().toStdString();
    EXPECT_EQ(server().capturedDocuments().size(), 1);
    EXPECT_EQ(server().jobCount(), 1);
}

// The server named in the user's client.conf, not in the environment the ready process keeps,
// changes after the process connected ahead to the one named before: the Print goes to the one
// named as it begins.
TEST_F(ReadyPrintProcessTest, AReadyProcessPrintsOnTheServerTheUsersSettingsNameAtThePrintsStart)
{
    PrivateCupsServer other;
    ASSERT_TRUE(other.start()) << other.error().toStdString();
    ASSERT_TRUE(other.addDefaultPrinter(printerName)) << other.error().toStdString();
    const QByteArray environmentServer = qgetenv("CUPS_SERVER");
    qunsetenv("CUPS_SERVER");
    const QString clientConf
        = QDir(QFile::decodeName(qgetenv("HOME"))).filePath(QStringLiteral(".cups/client.conf"));
    const auto nameTheServer = [&](const QString &address) {
        QDir().mkpath(QFileInfo(clientConf).path());
        QFile conf(clientConf);
        return conf.open(QIODevice::WriteOnly)
            && conf.write(QStringLiteral("ServerName %1\n").arg(address).toUtf8()) > 0;
    };
    ASSERT_TRUE(nameTheServer(server().address()));
    device.prepare();
    const pid_t ready = readyProcessOtherThan();
    EXPECT_GT(ready, 0);
    EXPECT_TRUE(processEventsUntil([&] { return holdsASocketBesidesTheWindows(ready); }, 5000))
        << "no connection to the server was made ahead";
    EXPECT_TRUE(nameTheServer(other.address()));

    const PrintOutcome outcome = printTheRun();
    EXPECT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    EXPECT_TRUE(other.waitUntilJobsFinish()) << other.logTail().toStdString();
    EXPECT_EQ(other.capturedDocuments().size(), 1);
    EXPECT_EQ(server().jobCount(), 0);
    QFile::remove(clientConf);
    qputenv("CUPS_SERVER", environmentServer);
}

struct DeadReadyCase {
    const char *name;
    int signal;
    // The window's event loop turned after the death, before Print: it reaped the process and
    // readied another. Else the Print comes first, and finds the process gone.
    bool heardBeforePrint;
};

void PrintTo(const DeadReadyCase &row, std::ostream *out)
{
    *out << row.name;
}

class DeadReadyProcessTest : public ReadyPrintProcessTest,
                             public testing::WithParamInterface<DeadReadyCase> { };

// However the ready process died, the Print prints once and the user hears nothing of it.
TEST_P(DeadReadyProcessTest, APrintAfterTheReadyProcessDiedPrintsOnce)
{
    const DeadReadyCase &row = GetParam();
    device.prepare();
    const pid_t ready = readyProcessOtherThan();
    ASSERT_GT(ready, 0);
    ASSERT_EQ(::kill(ready, row.signal), 0);
    if (row.heardBeforePrint) {
        EXPECT_TRUE(processEventsUntil([&] { return processState(ready) == 0; }, stepBoundMs));
        EXPECT_GT(readyProcessOtherThan(ready), 0) << "the dead process was not replaced";
    } else {
        // Its end of the connection closed; the window has not yet heard of it.
        const QDeadlineTimer bound(10000);
        while (processState(ready) != 'Z' && !bound.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(processState(ready), 'Z');
    }

    const PrintOutcome outcome = printTheRun();
    EXPECT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    EXPECT_EQ(outcome.reason, QString());
    ASSERT_TRUE(server().waitUntilJobsFinish()) << server().logTail().toStdString();
    EXPECT_EQ(server().capturedDocuments().size(), 1);
    EXPECT_EQ(server().jobCount(), 1);
    EXPECT_TRUE(processEventsUntil([&] { return device.followedJobs() == 0; }, stepBoundMs));
    EXPECT_FALSE(toldOfALostJob());
    EXPECT_TRUE(news.isEmpty() || news.back().kind == JobNews::Kind::Printed);
}

INSTANTIATE_TEST_SUITE_P(Deaths, DeadReadyProcessTest,
    testing::Values(DeadReadyCase { "KilledAndReplaced", SIGKILL, true },
        DeadReadyCase { "CrashedAndReplaced", SIGSEGV, true },
        DeadReadyCase { "KilledJustBeforePrint", SIGKILL, false },
        DeadReadyCase { "CrashedJustBeforePrint", SIGSEGV, false }),
    [](const testing::TestParamInfo<DeadReadyCase> &row) { return std::string(row.param.name); });

struct DefaultChangeCase {
    const char *name;
    std::function<void(PrivateCupsServer &)> change;
    std::function<void()> undo;
};

void PrintTo(const DefaultChangeCase &row, std::ostream *out)
{
    *out << row.name;
}

QString userLpoptions()
{
    return QDir(QFile::decodeName(qgetenv("HOME"))).filePath(QStringLiteral(".cups/lpoptions"));
}

class DefaultChangeTest : public ReadyPrintProcessTest,
                          public testing::WithParamInterface<DefaultChangeCase> { };

// The default printer changes after the ready process started: the Print prints on the new one.
TEST_P(DefaultChangeTest, AReadyProcessPrintsOnTheDefaultOfThePrintsStart)
{
    const DefaultChangeCase &row = GetParam();
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), otherPrinter, QStringLiteral("-v"), QStringLiteral("capture:/"),
            QStringLiteral("-E") }));
    device.prepare();
    ASSERT_GT(readyProcessOtherThan(), 0);
    row.change(server());

    const PrintOutcome outcome = printTheRun();
    row.undo();
    EXPECT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    ASSERT_TRUE(server().waitUntilJobsFinish()) << server().logTail().toStdString();
    EXPECT_EQ(printersOfTheJobs(), QStringList { otherPrinter });
}

INSTANTIATE_TEST_SUITE_P(Defaults, DefaultChangeTest,
    testing::Values(DefaultChangeCase { "TheServersDefault",
                        [](PrivateCupsServer &server) {
                            ASSERT_TRUE(server.run(
                                QStringLiteral("lpadmin"), { QStringLiteral("-d"), otherPrinter }));
                        },
                        [] {} },
        DefaultChangeCase { "TheUsersLpoptions",
            [](PrivateCupsServer &) {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(userLpoptions()).path()));
                QFile file(userLpoptions());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("Default " + otherPrinter.toUtf8() + '\n');
            },
            [] { QFile::remove(userLpoptions()); } },
        DefaultChangeCase { "LPDEST",
            [](PrivateCupsServer &) { qputenv("LPDEST", otherPrinter.toUtf8()); },
            [] { qunsetenv("LPDEST"); } }),
    [](const testing::TestParamInfo<DefaultChangeCase> &row) {
        return std::string(row.param.name);
    });

} // namespace
} // namespace pelmora
