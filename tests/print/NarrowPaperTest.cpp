// The system printer on queues of a private CUPS server whose default paper is narrow: every
// game of a run comes out whole inside the paper, in a printer font small enough for it, or
// nothing is sent and the games are kept.
#include "DefaultPageLayout.h"
#include "GTestQtPrinters.h"
#include "NeededTool.h"
#include "PdfWords.h"
#include "PrintAndWait.h"
#include "PrintJob.h"
#include "PrivateCupsEnvironment.h"
#include "SampleRun.h"
#include "SystemPrinterDevice.h"
#include "WholeRun.h"

#include <QPageSize>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace pelmora {
namespace {

using pelmora::PrintTo;

const QString printerName = QStringLiteral("Test");
// Liberation Mono: each character 0.6 em wide.
constexpr double charWidthPerPoint = 0.6;

// A queue's default paper, and the printer font a run comes out in on it (none: refused).
struct PaperCase {
    std::string name;
    QString media;
    QSizeF millimetres;
    std::optional<double> points;
};

class NarrowPaperTest : public testing::TestWithParam<PaperCase> {
protected:
    void SetUp() override
    {
        PELMORA_NEED_TOOL(PrivateCupsServer::schedulerInstalled(),
            "cupsd is not installed (Debian package cups-daemon); narrow paper is not tested");
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        ASSERT_TRUE(server().reset()) << server().error().toStdString();
        ASSERT_TRUE(server().addDefaultPrinter(printerName)) << server().error().toStdString();
        ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
            { QStringLiteral("-p"), printerName, QStringLiteral("-o"),
                QStringLiteral("media-default=%1").arg(GetParam().media) }))
            << server().error().toStdString();
    }

    static PrivateCupsServer &server() { return PrivateCupsEnvironment::server(); }
};

TEST_P(NarrowPaperTest, EveryGameIsWholeOnThePaperOrNothingIsSent)
{
    const PaperCase &paper = GetParam();
    // The page the print server describes for a queue without a driver: the paper, 10 pt margins.
    QPageLayout expected = defaultPageLayout();
    expected.setPageSize(
        QPageSize(paper.millimetres, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    SystemPrinterDevice device;
    int jobs = 0;
    for (const std::vector<SampleGame> &games :
        { runOf(widestLotto(), 20), runOf(widestPick10(), 10) }) {
        SCOPED_TRACE(games.front().name);
        PrintJob job(device);
        job.begin();
        for (const SampleGame &game : games)
            job.addEntry(game.entry());
        const PrintOutcome outcome = endDocAndWait(job);
        ASSERT_TRUE(server().waitUntilJobsFinish()) << server().error().toStdString();
        if (!paper.points) {
            EXPECT_FALSE(outcome.sent());
            EXPECT_TRUE(outcome.reason.contains(QStringLiteral("\"%1\"").arg(printerName)))
                << outcome.reason.toStdString();
            EXPECT_TRUE(outcome.reason.contains(QStringLiteral("too small for the games")))
                << outcome.reason.toStdString();
            EXPECT_TRUE(job.hasOpenDocument());
            EXPECT_EQ(server().jobCount(), 0);
            continue;
        }
        ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
        ++jobs;
        ASSERT_EQ(server().capturedDocuments().size(), jobs) << server().logTail().toStdString();
        EXPECT_TRUE(device.pageLayout().isEquivalentTo(expected));
        const RunOnPaper read = readRunOnPaper(
            readPdfText(server().capturedDocuments().constLast()), expected, games);
        EXPECT_EQ(read.faults, QStringList());
        EXPECT_NEAR(read.grid.charWidth / (charWidthPerPoint * *paper.points), 1, 0.005);
    }
}

INSTANTIATE_TEST_SUITE_P(Papers, NarrowPaperTest,
    testing::Values(PaperCase { "A6", QStringLiteral("iso_a6_105x148mm"), { 105, 148 }, 8.5 },
        PaperCase { "IndexCard3x5", QStringLiteral("na_index-3x5_3x5in"), { 76.2, 127 }, 6 },
        PaperCase { "BusinessCard", QStringLiteral("oe_business-card_2x3.5in"), { 50.8, 88.9 },
            std::nullopt }),
    caseName<PaperCase>);

} // namespace
} // namespace pelmora
