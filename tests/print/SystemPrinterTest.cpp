// The system printer device through a private CUPS server whose one queue keeps each job's
// document: what arrives, where its text stands, and when nothing may arrive at all.
#include "GTestQtPrinters.h"
#include "NeededTool.h"
#include "PdfWords.h"
#include "PrintJob.h"
#include "PrinterPage.h"
#include "PrivateCupsServer.h"
#include "SampleRun.h"
#include "SystemPrinterDevice.h"

#include <QFile>
#include <QPageSize>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace pelmora {
namespace {

using pelmora::PrintTo;

constexpr double pointsPerInch = 72;
const QString printerName = QStringLiteral("Test");

// One server for the whole test program: the print system reads CUPS_SERVER once.
class ServerEnvironment : public testing::Environment {
public:
    static inline std::unique_ptr<PrivateCupsServer> server;

    void SetUp() override
    {
        if (!PrivateCupsServer::schedulerInstalled())
            return;
        server = std::make_unique<PrivateCupsServer>();
        if (server->start())
            server->useFromThisProcess();
    }
    void TearDown() override { server.reset(); }
};

const testing::Environment *const environment
    = testing::AddGlobalTestEnvironment(new ServerEnvironment);

// The printable area's corner on the page the device laid the document out on, in points: where
// the painter's origin stands, the page rectangle's offset in whole device dots (1200 an inch).
QPointF printableOrigin(const SystemPrinterDevice &device)
{
    const QRect dots = device.pageLayout().paintRectPixels(1200);
    return QPointF(dots.topLeft()) * pointsPerInch / 1200;
}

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

    PrivateCupsServer &server() { return *ServerEnvironment::server; }

    void addTestPrinter()
    {
        ASSERT_TRUE(server().addDefaultPrinter(printerName)) << server().error().toStdString();
    }

    void writeRun()
    {
        job.begin();
        for (const SampleGame &game : sampleGames())
            job.addEntry(game.entry());
    }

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
        const QByteArray start = document.read(1024);
        if (wrapped)
            ASSERT_TRUE(start.contains("%PDF-")) << "the job holds no PDF";
        else
            ASSERT_TRUE(start.startsWith("%PDF-")) << "the job is not a PDF";

        const PdfText text = readPdfText(pdfPath);
        ASSERT_EQ(text.error, QString());
        ASSERT_EQ(text.pages.size(), 1);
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

        const PageGrid grid { origin, pointsPerInch, (title->xMax - title->xMin) / 7,
            luck->yMin - title->yMin };
        EXPECT_NEAR(grid.charWidth, 7.2, 0.01);
        EXPECT_EQ(wordDifferences(text.words, expectedWords(runPage(sampleGames()), grid, 0)),
            QStringList());
    }

    SystemPrinterDevice device;
    PrintJob job { device };
};

TEST_F(SystemPrinterTest, RunArrivesAsOneJobWithItsTextWhereThePrinterPutsIt)
{
    addTestPrinter();
    writeRun();

    const PrintOutcome outcome = job.send();
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    EXPECT_FALSE(job.hasOpenDocument());
    expectJobs(1);
    expectRunPage(server().capturedDocuments().value(0));

    // Print pressed again: no document is open, so no second copy.
    EXPECT_TRUE(job.send().sent());
    expectJobs(1);
}

struct DropCase {
    std::string name;
    std::function<void(SystemPrinterDevice &)> writeAndDrop;
};

class DroppedDocumentTest : public SystemPrinterTest,
                            public testing::WithParamInterface<DropCase> { };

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
                            run.discard();
                            EXPECT_TRUE(run.send().sent());
                        } },
        DropCase { "KillDocWithoutEndDoc",
            [](SystemPrinterDevice &device) {
                PrinterPage page(device);
                page.printLine(QStringLiteral("never printed"));
                page.killDoc();
            } }),
    caseName<DropCase>);

TEST_F(SystemPrinterTest, WithoutAPrinterTheRunWaitsUntilOneIsSetUp)
{
    ASSERT_EQ(device.findPrinter().status, PrintOutcome::Status::NoDefaultPrinter);
    writeRun();

    const PrintOutcome missing = job.send();
    EXPECT_EQ(missing.status, PrintOutcome::Status::NoDefaultPrinter);
    EXPECT_FALSE(missing.reason.isEmpty());
    EXPECT_TRUE(job.hasOpenDocument());
    EXPECT_EQ(server().jobCount(), 0);

    addTestPrinter();
    const PrintOutcome outcome = job.send();
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    EXPECT_FALSE(job.hasOpenDocument());
    expectJobs(1);
    expectRunPage(server().capturedDocuments().value(0));
}

TEST_F(SystemPrinterTest, PrinterThatRefusesJobsFailsAndTheRunIsKept)
{
    addTestPrinter();
    ASSERT_TRUE(server().run(QStringLiteral("cupsreject"), { printerName }))
        << server().error().toStdString();
    writeRun();

    const PrintOutcome refused = job.send();
    EXPECT_EQ(refused.status, PrintOutcome::Status::Refused);
    EXPECT_TRUE(refused.reason.contains(printerName)) << refused.reason.toStdString();
    EXPECT_TRUE(job.hasOpenDocument());
    EXPECT_EQ(server().jobCount(), 0);

    ASSERT_TRUE(server().run(QStringLiteral("cupsaccept"), { printerName }))
        << server().error().toStdString();
    const PrintOutcome outcome = job.send();
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    expectJobs(1);
    expectRunPage(server().capturedDocuments().value(0));
}

// A print server that is not running: nothing listens on its port.
TEST_F(SystemPrinterTest, StoppedServerCannotBeReachedAndTheRunIsKept)
{
    addTestPrinter();
    writeRun();
    ASSERT_TRUE(server().stopScheduler()) << server().error().toStdString();

    const PrintOutcome unreachable = job.send();
    ASSERT_TRUE(server().restartScheduler()) << server().error().toStdString();
    EXPECT_EQ(unreachable.status, PrintOutcome::Status::ServerNotReachable);
    EXPECT_TRUE(unreachable.reason.contains(QStringLiteral("is not running")))
        << unreachable.reason.toStdString();
    EXPECT_TRUE(job.hasOpenDocument());

    const PrintOutcome outcome = job.send();
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    expectJobs(1);
    expectRunPage(server().capturedDocuments().value(0));
}

// Real printers filter their jobs. A queue with cups-filters' generic PDF printer driver runs its
// job through the pdftopdf filter, as the print system's own user, onto the page its driver
// describes (US Letter, with margins); the text is read back from what the filter made.
TEST_F(SystemPrinterTest, FilteredQueuePrintsThePageThroughItsFilter)
{
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
        { QStringLiteral("-p"), printerName, QStringLiteral("-v"), QStringLiteral("capture:/"),
            QStringLiteral("-E"), QStringLiteral("-m"),
            QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd") }))
        << server().error().toStdString();
    ASSERT_TRUE(server().run(QStringLiteral("lpadmin"), { QStringLiteral("-d"), printerName }))
        << server().error().toStdString();
    writeRun();

    const PrintOutcome outcome = job.send();
    ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
    expectJobs(1);
    EXPECT_TRUE(server().logTail().contains(QStringLiteral("Started filter")))
        << server().logTail().toStdString();
    EXPECT_EQ(device.pageLayout().pageSize().id(), QPageSize::Letter);
    expectRunPage(server().capturedDocuments().value(0), true);
}

} // namespace
} // namespace pelmora
