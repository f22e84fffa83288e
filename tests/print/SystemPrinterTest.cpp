// The system printer device through a private CUPS server whose one queue keeps each job's
// document: what arrives, where its text stands, and when nothing may arrive at all.
#include "EverywherePrinter.h"
#include "FreePort.h"
#include "GTestQtPrinters.h"
#include "NeededTool.h"
#include "PdfPrintDevice.h"
#include "PdfWords.h"
#include "PrintAndWait.h"
#include "PrintJob.h"
#include "PrintProcess.h"
#include "PrintProcessChildren.h"
#include "PrivateCupsEnvironment.h"
#include "SampleRun.h"
#include "SystemPrinterDevice.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace pelmora {
namespace {

using pelmora::PrintTo;

constexpr double pointsPerInch = 72;
const QString printerName = QStringLiteral("Test");

// The printable area's corner on the page the device laid the document out on, in points: where
// the painter's origin stands, the page rectangle's offset in whole device dots (1200 an inch).
QPointF printableOrigin(const SystemPrinterDevice &device)
{
    // Whole dots are used because a dot is 72 / 1200 = 0.06 pt, so unrounded margins could use up
    // much of the 0.05 pt that the position checks allow. A corner 200 dots in stands at 12 pt.
    const QRect dots = device.pageLayout().paintRectPixels(1200);
    return QPointF(dots.topLeft()) * pointsPerInch / 1200;
}

// Gives the first match in reading order, or null when the word is absent. The pointer refers into
// text.words, so the PdfText must outlive it.
const PdfWord *findWord(const PdfText &text, const QString &word)
{
    const auto found = std::find_if(text.words.cbegin(), text.words.cend(),
        [&](const PdfWord &candidate) { return candidate.text == word; });
    return found == text.words.cend() ? nullptr : &*found;
}

class SystemPrinterTest : public testing::Test {
protected:
    void SetUp() override
    {
        PELMORA_NEED_TOOL(PrivateCupsServer::schedulerInstalled(),
            "cupsd is not installed (Debian package cups-daemon); the system printer is not "
            "tested");
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        ASSERT_TRUE(server().reset()) << server().error().toStdString();
    }
    void TearDown() override { endPrintProcesses(); }

    PrivateCupsServer &server() { return PrivateCupsEnvironment::server(); }

    // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
    // failed but runs on. The same holds for the other helpers with assertions.
    void addTestPrinter()
    {
        ASSERT_TRUE(server().addDefaultPrinter(printerName)) << server().error().toStdString();
    }

    // Leaves the document open, so each test decides when, and against which state of the server,
    // the run is sent.
    void writeRun()
    {
        job.begin();
        for (const SampleGame &game : sampleGames())
            job.addEntry(game.entry());
    }

    // The count is the total since the reset, not the number of new jobs. Waiting comes first
    // because a job may still be on its way to the capturing queue. Jobs and captured documents
    // are both compared, so a job that was accepted but delivered nothing is noticed.
    void expectJobs(int count)
    {
        ASSERT_TRUE(server().waitUntilJobsFinish()) << server().error().toStdString() << '\n'
                                                    << server().logTail().toStdString();
        EXPECT_EQ(server().jobCount(), count);
        EXPECT_EQ(server().capturedDocuments().size(), count) << server().logTail().toStdString();
    }

    // The run's page as it arrived: the title an inch right of and below the printable area's
    // corner, "Good Luck !!!" under it, every entry at its columns.
    // A printer's driver may wrap the PDF in printer commands (PJL) ahead of it.
    void expectRunPage(const QString &pdfPath, bool wrapped = false)
    {
        QFile document(pdfPath);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        // A wrapped PDF must still begin within these first 1024 bytes; an unwrapped one must
        // begin at the first byte.
        const QByteArray start = document.read(1024);
        if (wrapped)
            ASSERT_TRUE(start.contains("%PDF-")) << "the job holds no PDF";
        else
            ASSERT_TRUE(start.startsWith("%PDF-")) << "the job is not a PDF";

        const PdfText text = readPdfText(pdfPath);
        ASSERT_EQ(text.error, QString());
        ASSERT_EQ(text.pages.size(), 1);
        // The paper is taken from the fixture's device, so this check suits only runs printed
        // through it. Half a point lets sizes rounded to whole points pass, such as 595 for A4's
        // 595.3.
        const QSizeF paper = device.pageLayout().fullRect(QPageLayout::Point).size();
        EXPECT_NEAR(text.pages.front().width(), paper.width(), 0.5);
        EXPECT_NEAR(text.pages.front().height(), paper.height(), 0.5);

        const PdfWord *title = findWord(text, QStringLiteral("Pelmora"));
        const PdfWord *luck = findWord(text, QStringLiteral("Good"));
        ASSERT_TRUE(title && luck);
        const QPointF origin = printableOrigin(device);
        EXPECT_NEAR(title->xMin, origin.x() + 72, 0.05);
        EXPECT_NEAR(title->yMin, origin.y() + 72, 0.05);
        EXPECT_NEAR(luck->xMin, title->xMin, 0.05);
        EXPECT_GE(luck->yMin, title->yMax - 0.05) << "\"Good Luck !!!\" is not on the next line";

        // The grid is measured on the page itself: the seven letters of "Pelmora" give the
        // character width and the step from the title to the line below gives the line height. A
        // title 50.4 pt wide gives 50.4 / 7 = 7.2 pt.
        const PageGrid grid { origin, pointsPerInch, (title->xMax - title->xMin) / 7,
            luck->yMin - title->yMin };
        // At 7.2 pt a character, the ten spaces before an entry take 72 pt, which puts the entries
        // straight under the title.
        EXPECT_NEAR(grid.charWidth, 7.2, 0.01);
        // Comparing with an empty list instead of testing for emptiness makes a failure print the
        // differing words.
        EXPECT_EQ(wordDifferences(text.words, expectedWords(runPage(sampleGames()), grid, 0)),
            QStringList());
    }

    // The job is built from the device, so the device has to be declared first; members are
    // constructed in this order and destroyed in reverse.
    SystemPrinterDevice device;
    PrintJob job { device };
};

TEST_F(SystemPrinterTest, RunArrivesAsOneJobWithItsTextWhereThePrinterPutsIt)
{
    addTestPrinter();
    writeRun();

    const PrintOutcome outcome = endDocAndWait(job);
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    EXPECT_FALSE(job.hasOpenDocument());
    expectJobs(1);
    // value(0) gives an empty path when nothing was captured, so the check fails on opening the
    // file instead of reading past the end of the list.
    expectRunPage(server().capturedDocuments().value(0));

    // Print pressed again: no document is open, so no second copy.
    EXPECT_TRUE(endDocAndWait(job).sent());
    // The total is still 1, which shows that the second call added nothing.
    expectJobs(1);
}

// Each case gets the bare device and makes its own PrintJob on it, so the job is also destroyed
// before the test looks at the server. The name becomes part of the test's name, where gtest takes
// only letters, digits and underscores and wants no duplicates.
struct DropCase {
    std::string name;
    std::function<void(SystemPrinterDevice &)> writeAndDrop;
};

class DroppedDocumentTest : public SystemPrinterTest,
                            public testing::WithParamInterface<DropCase> { };

// The fixture's own job stays unused here. The server is asked directly, without waiting, since no
// job is expected that could be waited for.
TEST_P(DroppedDocumentTest, SendsNoJob)
{
    addTestPrinter();
    GetParam().writeAndDrop(device);
    EXPECT_EQ(server().jobCount(), 0);
    EXPECT_TRUE(server().capturedDocuments().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Drops, DroppedDocumentTest,
    testing::Values(DropCase { "RunDiscardedThenPrintPressed",
                        [](SystemPrinterDevice &device) {
                            PrintJob run(device);
                            run.begin();
                            run.addEntry(sampleGames().front().entry());
                            run.killDoc();
                            // Ending a job with no open document also counts as sent, so this
                            // outcome alone can't show that nothing was printed; the job count in
                            // the test does.
                            EXPECT_TRUE(endDocAndWait(run).sent());
                        } },
        DropCase { "KillDocWithoutEndDoc",
            [](SystemPrinterDevice &device) {
                // This job has no begin() and no end: one line is written and then dropped.
                PrintJob run(device);
                run.printLine(QStringLiteral("never printed"));
                run.killDoc();
            } }),
    caseName<DropCase>);

TEST_F(SystemPrinterTest, WithoutAPrinterTheRunWaitsUntilOneIsSetUp)
{
    // Proves the starting point: if the reset server still had a default printer, the rest of the
    // test would mean nothing.
    ASSERT_EQ(findPrinterAndWait(device).status, PrintOutcome::Status::NoDefaultPrinter);
    writeRun();

    const PrintOutcome missing = endDocAndWait(job);
    EXPECT_EQ(missing.status, PrintOutcome::Status::NoDefaultPrinter);
    EXPECT_FALSE(missing.reason.isEmpty());
    // The failed attempt must leave the document open, since the second attempt below sends the
    // same job without writing the run again.
    EXPECT_TRUE(job.hasOpenDocument());
    EXPECT_EQ(server().jobCount(), 0);

    addTestPrinter();
    // The page checked after this comes from the document kept since before the printer existed.
    const PrintOutcome outcome = endDocAndWait(job);
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    EXPECT_FALSE(job.hasOpenDocument());
    expectJobs(1);
    expectRunPage(server().capturedDocuments().value(0));
}

TEST_F(SystemPrinterTest, PrinterThatRefusesJobsFailsAndTheRunIsKept)
{
    addTestPrinter();
    // The queue stays the default printer but takes no new jobs, so the look-up still finds it and
    // the outcome has to be Refused, not NoDefaultPrinter.
    ASSERT_TRUE(server().run(QStringLiteral("cupsreject"), { printerName }))
        << server().error().toStdString();
    writeRun();

    const PrintOutcome refused = endDocAndWait(job);
    EXPECT_EQ(refused.status, PrintOutcome::Status::Refused);
    EXPECT_TRUE(refused.reason.contains(printerName)) << refused.reason.toStdString();
    EXPECT_TRUE(job.hasOpenDocument());
    EXPECT_EQ(server().jobCount(), 0);

    // Once the queue accepts jobs again, the kept document must go out whole and once, giving one
    // job in total.
    ASSERT_TRUE(server().run(QStringLiteral("cupsaccept"), { printerName }))
        << server().error().toStdString();
    const PrintOutcome outcome = endDocAndWait(job);
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    expectJobs(1);
    expectRunPage(server().capturedDocuments().value(0));
}

// A print server that is not running: nothing listens on its port.
TEST_F(SystemPrinterTest, StoppedServerCannotBeReachedAndTheRunIsKept)
{
    addTestPrinter();
    writeRun();
    // The scheduler stops after the printer is set up and the run is written, so sending is the
    // first step that meets the missing server.
    ASSERT_TRUE(server().stopScheduler()) << server().error().toStdString();

    const PrintOutcome unreachable = endDocAndWait(job);
    // The scheduler comes back before the outcome is judged. The outcome is already stored, and
    // the second attempt and the job count below need a running server.
    ASSERT_TRUE(server().restartScheduler()) << server().error().toStdString();
    EXPECT_EQ(unreachable.status, PrintOutcome::Status::ServerNotReachable);
    EXPECT_TRUE(unreachable.reason.contains(QStringLiteral("is not running")))
        << unreachable.reason.toStdString();
    EXPECT_TRUE(job.hasOpenDocument());

    const PrintOutcome outcome = endDocAndWait(job);
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    expectJobs(1);
    expectRunPage(server().capturedDocuments().value(0));
}

// The user's settings ask for encryption (CUPS_ENCRYPTION, read by the print process), and the
// private server has no certificate to offer.
TEST_F(SystemPrinterTest, EncryptionRequiredAndNotOfferedGivesAClearWarning)
{
    addTestPrinter();
    // The variable has to be set before the call, because a process started later inherits the
    // environment as it stands at that moment.
    qputenv("CUPS_ENCRYPTION", "Required");
    const PrintOutcome outcome = findPrinterAndWait(device);
    // Cleared before any check, so that nothing after this call still runs with encryption
    // required.
    qunsetenv("CUPS_ENCRYPTION");
    EXPECT_EQ(outcome.status, PrintOutcome::Status::ServerNotReachable);
    EXPECT_TRUE(outcome.reason.contains(
        QLatin1String("offers no encrypted connection, and this computer's settings ask for one")))
        << outcome.reason.toStdString();
    EXPECT_EQ(server().jobCount(), 0);
}

// The print process run by hand prints a PDF file as one job, byte for byte, follows it until it
// has printed and says so; one that cannot be read is named.
// The sample run as a PDF file in `folder`, for the print process run by hand.
QString writeRunFile(const QTemporaryDir &folder)
{
    const QString file = folder.filePath(QStringLiteral("run.pdf"));
    PdfPrintDevice pdf(file);
    PrintJob run(pdf);
    run.begin();
    for (const SampleGame &game : sampleGames())
        run.addEntry(game.entry());
    EXPECT_TRUE(endDocAndWait(run).sent());
    return file;
}

TEST_F(SystemPrinterTest, PrintProcessRunByHandPrintsAFile)
{
    addTestPrinter();
    QTemporaryDir folder;
    const QString file = writeRunFile(folder);
    ASSERT_FALSE(HasFailure());

    QProcess byHand;
    byHand.start(PrintProcess::programPath(), { file });
    ASSERT_TRUE(byHand.waitForFinished(30000));
    const QByteArray told = byHand.readAllStandardError();
    EXPECT_EQ(byHand.exitCode(), 0) << told.toStdString();
    EXPECT_TRUE(byHand.readAllStandardOutput().startsWith(printerName.toUtf8() + '-'));
    // It followed the job until the server had printed it.
    EXPECT_EQ(told, "pelmora-print: printed\n");
    expectJobs(1);
    QFile sent(file), received(server().capturedDocuments().value(0));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly) && received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll(), sent.readAll());

    byHand.start(PrintProcess::programPath(), { folder.filePath(QStringLiteral("missing.pdf")) });
    ASSERT_TRUE(byHand.waitForFinished(30000));
    EXPECT_EQ(byHand.exitCode(), 2);
    EXPECT_TRUE(byHand.readAllStandardError().contains("missing.pdf"));
    expectJobs(1);
}

// With --no-follow the process ends once the server holds the whole document: on a paused queue
// the job waits there, and the process does not wait with it.
TEST_F(SystemPrinterTest, PrintProcessRunByHandWithNoFollowEndsOnceTheJobIsHandedOver)
{
    addTestPrinter();
    ASSERT_TRUE(server().run(QStringLiteral("cupsdisable"), { printerName }))
        << server().error().toStdString();
    QTemporaryDir folder;
    const QString file = writeRunFile(folder);
    ASSERT_FALSE(HasFailure());

    QProcess byHand;
    byHand.start(PrintProcess::programPath(), { QStringLiteral("--no-follow"), file });
    // Following would last as long as the queue stays paused.
    const bool ended = byHand.waitForFinished(15000);
    if (!ended) {
        byHand.kill();
        byHand.waitForFinished();
    }
    ASSERT_TRUE(ended) << "it follows the job that waits on the paused queue";
    const QByteArray told = byHand.readAllStandardError();
    EXPECT_EQ(byHand.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(byHand.exitCode(), 0) << told.toStdString();
    EXPECT_EQ(told, QByteArray());
    const QString jobName = QString::fromUtf8(byHand.readAllStandardOutput()).trimmed();
    EXPECT_TRUE(jobName.startsWith(printerName + u'-')) << jobName.toStdString();
    QString pending;
    ASSERT_TRUE(server().run(QStringLiteral("lpstat"),
        { QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o") }, &pending))
        << server().error().toStdString();
    EXPECT_EQ(pending.section(u' ', 0, 0), jobName) << pending.toStdString();
    EXPECT_EQ(server().capturedDocuments(), QStringList());

    // Once the queue goes on, the job prints as it was handed over.
    ASSERT_TRUE(server().run(QStringLiteral("cupsenable"), { printerName }))
        << server().error().toStdString();
    expectJobs(1);
}

// Real printers filter their jobs. A queue with cups-filters' generic PDF printer driver runs its
// job through the pdftopdf filter, as the print system's own user, onto the page its driver
// describes (US Letter, with margins); the text is read back from what the filter made.
TEST_F(SystemPrinterTest, FilteredQueuePrintsThePageThroughItsFilter)
{
    // "-E" has to come after "-p", where it enables the queue and lets it accept jobs; ahead of
    // the queue's name lpadmin takes it as a request for encryption.
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), printerName, QStringLiteral("-v"), QStringLiteral("capture:/"),
            QStringLiteral("-E"), QStringLiteral("-m"),
            QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd") }))
        << server().error().toStdString();
    // A queue can become the default only once it exists, hence a second lpadmin call.
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"), { QStringLiteral("-d"), printerName }))
        << server().error().toStdString();
    writeRun();

    const PrintOutcome outcome = endDocAndWait(job);
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    expectJobs(1);
    // Without this check the test could pass on a document that went through unfiltered, since the
    // page would look the same.
    EXPECT_TRUE(server().logTail().contains(QStringLiteral("Started filter")))
        << server().logTail().toStdString();
    // expectRunPage() compares the page only with the device's own layout. This line pins that
    // layout to the paper the driver describes, US Letter at 612 by 792 pt.
    EXPECT_EQ(device.pageLayout().pageSize().id(), QPageSize::Letter);
    expectRunPage(server().capturedDocuments().value(0), true);
}

struct EverywhereCase {
    std::string name;
    QStringList driver; // lpadmin's arguments for the queue's driver; none for a raw queue
};

// Runs the same test for a queue with a driver and for one without; both have to end in the same
// page on the printer's paper.
class EverywhereTest : public SystemPrinterTest,
                       public testing::WithParamInterface<EverywhereCase> { };

TEST_P(EverywhereTest, PrinterReceivesTheRunOnItsOwnPaper)
{
    PELMORA_NEED_TOOL(EverywherePrinter::installed(),
        "ippeveprinter (Debian package cups-ipp-utils) or dbus-daemon (dbus) is not installed");
    EverywherePrinter everywhere;
    ASSERT_TRUE(everywhere.start()) << "ippeveprinter did not start";
    // The case's driver arguments are appended to the common ones. An empty list adds nothing,
    // which leaves a raw queue that knows only the printer's address.
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
        QStringList { QStringLiteral("-p"), QStringLiteral("Everywhere"), QStringLiteral("-v"),
            everywhere.uri(), QStringLiteral("-E") }
            + GetParam().driver))
        << server().error().toStdString();
    ASSERT_TRUE(server().run(
        QStringLiteral("lpadmin"), { QStringLiteral("-d"), QStringLiteral("Everywhere") }));
    writeRun();

    const PrintOutcome outcome = endDocAndWait(job);
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    // expectJobs() doesn't fit here: this queue sends to the emulated printer, so the document is
    // collected from there and not from the server's captures.
    ASSERT_TRUE(server().waitUntilJobsFinish()) << server().error().toStdString();
    EXPECT_EQ(device.pageLayout().pageSize().id(), QPageSize::Letter);
    QStringList documents;
    // The printer may store its document later than the server finishes the job, so it is polled
    // every 50 ms, up to 600 times, about 30 seconds. The loop ends at the first document seen.
    for (int wait = 0; wait < 600 && documents.isEmpty(); ++wait) {
        QThread::msleep(50);
        documents = everywhere.documents();
    }
    ASSERT_EQ(documents.size(), 1) << server().logTail().toStdString();
    expectRunPage(documents.front(), true);
}

INSTANTIATE_TEST_SUITE_P(Driverless, EverywhereTest,
    testing::Values(EverywhereCase { "EverywhereQueue",
                        { QStringLiteral("-m"), QStringLiteral("everywhere") } },
        EverywhereCase { "RawQueueByItsAddress", {} }),
    caseName<EverywhereCase>);

// The printer and paper a Print goes to, as the user's settings choose them and as lp chooses
// them for the same file: two queues with their own paper, Alpha (A4, the server's default) and
// Beta (US Letter), and Raw, a queue without a driver that lists no paper at all.
struct SettingsCase {
    std::string name;
    // Written to the file as it stands; when empty, no file is made.
    QByteArray lpoptions; // ~/.cups/lpoptions
    // When empty, the variable is not set; the same goes for PRINTER below.
    QByteArray lpdest;
    QByteArray printer;
    QString expectedPrinter;
    // Compared byte for byte with the job's media option, so the user's spelling counts: "letter"
    // must not arrive as "Letter".
    QByteArray expectedMedia;
};

// The queue and the options a captured job arrived with (see private-cups.sh).
struct ArrivedJob {
    QString printer;
    QByteArray media;
};

// The job's record lies in the "jobs" folder beside the documents' folder, under the same base
// name: a document 7.pdf belongs to ../jobs/7.txt. Its first line is the queue, its second the
// options separated by spaces.
ArrivedJob arrivedJob(const QString &document)
{
    const QFileInfo captured(document);
    QFile info(
        captured.dir().filePath(QStringLiteral("../jobs/%1.txt").arg(captured.completeBaseName())));
    // An unreadable record gives an empty queue name, which matches no expected printer, so the
    // test fails at the comparison.
    if (!info.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = info.readAll().split('\n');
    ArrivedJob job { QString::fromUtf8(lines.value(0)), {} };
    for (const QByteArray &option : lines.value(1).split(' ')) {
        // Six characters are cut off, so "media=Letter" leaves "Letter". If the option came twice,
        // the last one would count.
        if (option.startsWith("media="))
            job.media = option.mid(6);
    }
    return job;
}

// The page of a paper, in points, by any of the names the user may give it.
QSizeF paperOf(const QByteArray &media)
{
    // Lower case brings "Letter" and "letter" together. Sizes are inches times 72: 8.5 by 11 gives
    // 612 by 792.
    const QByteArray name = media.toLower();
    if (name == "na_letter_8.5x11in" || name == "letter")
        return QSizeF(612, 792);
    if (name == "na_legal_8.5x14in" || name == "legal")
        return QSizeF(612, 1008);
    // Every other name is taken as A4, so a case with a further paper needs its own branch above.
    return QSizeF(595.3, 841.9);
}

class UserSettingsTest : public SystemPrinterTest,
                         public testing::WithParamInterface<SettingsCase> {
protected:
    void TearDown() override
    {
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        QFile::remove(lpoptionsPath());
        SystemPrinterTest::TearDown();
    }
    static QString lpoptionsPath()
    {
        return QFile::decodeName(qgetenv("HOME")) + QStringLiteral("/.cups/lpoptions");
    }
    void addQueue(const QString &name, const QString &pageSize)
    {
        ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
            { QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("capture:/"),
                QStringLiteral("-E"), QStringLiteral("-m"),
                QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd"),
                QStringLiteral("-o"), QStringLiteral("PageSize=") + pageSize }))
            << server().error().toStdString();
    }
};

// Prints the run once through the device, then hands the captured document to lp under the same
// settings, and expects both jobs on the same queue. lp serves as the reference for how CUPS reads
// the user's settings.
TEST_P(UserSettingsTest, PrintGoesWhereLpSendsTheSameFileOnThePaperItAsksFor)
{
    const SettingsCase &settings = GetParam();
    addQueue(QStringLiteral("Alpha"), QStringLiteral("A4"));
    addQueue(QStringLiteral("Beta"), QStringLiteral("Letter"));
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), QStringLiteral("Raw"), QStringLiteral("-v"),
            QStringLiteral("capture:/"), QStringLiteral("-E") }))
        << server().error().toStdString();
    ASSERT_TRUE(
        server().run(QStringLiteral("lpadmin"), { QStringLiteral("-d"), QStringLiteral("Alpha") }));
    if (!settings.lpoptions.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(lpoptionsPath()).path()));
        // The file object lives only in this block, so its contents are flushed and closed before
        // anything prints.
        QFile lpoptions(lpoptionsPath());
        ASSERT_TRUE(lpoptions.open(QIODevice::WriteOnly));
        lpoptions.write(settings.lpoptions);
    }
    if (!settings.lpdest.isEmpty())
        qputenv("LPDEST", settings.lpdest);
    if (!settings.printer.isEmpty())
        qputenv("PRINTER", settings.printer);
    writeRun();

    // The times are recorded in the test report for comparison and are not judged.
    QElapsedTimer clock;
    clock.start();
    const PrintOutcome outcome = endDocAndWait(job);
    RecordProperty("printMs", std::to_string(clock.elapsed()));
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    expectJobs(1);
    const QString ours = server().capturedDocuments().value(0);
    clock.restart();
    // lp gets no printer or option arguments, so its choice rests on the settings alone.
    ASSERT_TRUE(server().run(QStringLiteral("lp"), { ours })) << server().error().toStdString();
    RecordProperty("lpMs", std::to_string(clock.elapsed()));
    // Two is the total of both jobs. The run was finished before lp started, so lp's document is
    // the second one.
    expectJobs(2);
    const QString lps = server().capturedDocuments().value(1);

    const ArrivedJob printed = arrivedJob(ours);
    const ArrivedJob lp = arrivedJob(lps);
    EXPECT_EQ(printed.printer, settings.expectedPrinter);
    EXPECT_EQ(lp.printer, settings.expectedPrinter);
    EXPECT_EQ(printed.media, settings.expectedMedia);
    // lp's job may carry no media option, for instance when it leaves the paper to the queue; then
    // only its printer is compared.
    if (!lp.media.isEmpty()) {
        EXPECT_EQ(lp.media, settings.expectedMedia);
    }
    const PdfText text = readPdfText(ours);
    ASSERT_EQ(text.error, QString());
    ASSERT_FALSE(text.pages.isEmpty());
    // The option alone could be right while the page was laid out on another paper, so the size of
    // the page itself is checked too.
    EXPECT_NEAR(text.pages.front().width(), paperOf(settings.expectedMedia).width(), 0.5);
    EXPECT_NEAR(text.pages.front().height(), paperOf(settings.expectedMedia).height(), 0.5);
}

// A "Default" line chooses the printer, while a "Dest" line only attaches options to one: "Dest
// Alpha media=na_letter_8.5x11in" still prints on Alpha because the server's default says so. In
// LpdestOverLpoptions the file names Alpha but LPDEST names Beta, so Beta and its Letter paper are
// expected. A media option overrides the queue's own paper, as with A4 on Beta.
INSTANTIATE_TEST_SUITE_P(Settings, UserSettingsTest,
    testing::Values(
        SettingsCase { "None", {}, {}, {}, QStringLiteral("Alpha"), "iso_a4_210x297mm" },
        SettingsCase { "DefaultInLpoptions", "Default Beta\n", {}, {}, QStringLiteral("Beta"),
            "na_letter_8.5x11in" },
        SettingsCase { "LetterOnTheA4Printer", "Dest Alpha media=na_letter_8.5x11in\n", {}, {},
            QStringLiteral("Alpha"), "na_letter_8.5x11in" },
        SettingsCase { "A4OnTheLetterPrinterChosenAsDefault",
            "Default Beta media=iso_a4_210x297mm\n", {}, {}, QStringLiteral("Beta"),
            "iso_a4_210x297mm" },
        SettingsCase { "LpdestOverLpoptions", "Default Alpha\n", "Beta", {}, QStringLiteral("Beta"),
            "na_letter_8.5x11in" },
        SettingsCase {
            "PrinterVariable", {}, {}, "Beta", QStringLiteral("Beta"), "na_letter_8.5x11in" },
        // A paper the queue does not list, by its common name, in the case users write it, or
        // by its full name: its own size all the same.
        SettingsCase { "LetterOnARawQueue", "Default Raw media=Letter\n", {}, {},
            QStringLiteral("Raw"), "Letter" },
        SettingsCase { "LegalOnARawQueue", "Default Raw media=Legal\n", {}, {},
            QStringLiteral("Raw"), "Legal" },
        SettingsCase { "LowerCaseLetterOnARawQueue", "Default Raw media=letter\n", {}, {},
            QStringLiteral("Raw"), "letter" },
        SettingsCase { "LetterByItsFullNameOnARawQueue", "Default Raw media=na_letter_8.5x11in\n",
            {}, {}, QStringLiteral("Raw"), "na_letter_8.5x11in" }),
    caseName<SettingsCase>);

} // namespace
} // namespace pelmora
