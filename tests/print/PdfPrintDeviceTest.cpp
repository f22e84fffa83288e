// Documents rendered to PDF by the PDF device and read back with pdftotext: on every page a
// printer may describe, each game comes out whole inside the printable area, the header an inch
// right of and below its corner and the entries at their columns, or nothing is printed and the
// games are kept.
#include "PdfPrintDevice.h"
#include "DefaultPageLayout.h"
#include "GTestQtPrinters.h"
#include "NeededTool.h"
#include "PdfWords.h"
#include "PrintAndWait.h"
#include "PrintJob.h"
#include "SampleRun.h"
#include "WholeRun.h"

#include <QFile>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace pelmora {
namespace {

using pelmora::PrintTo;

// Liberation Mono: each character 0.6 em wide.
constexpr double charWidthPerPoint = 0.6;

struct PrintedRun {
    std::string name;
    std::vector<SampleGame> games;
};

const std::vector<PrintedRun> &runs()
{
    static const std::vector<PrintedRun> all { { "EveryGame", sampleGames() },
        { "Lotto20", runOf(widestLotto(), 20) }, { "Pick10x10", runOf(widestPick10(), 10) } };
    return all;
}

QPageLayout page(const QPageSize &size, const QMarginsF &margins)
{
    return QPageLayout(size, QPageLayout::Portrait, margins, QPageLayout::Point);
}

QPageSize paper(double width, double height, QPageSize::Unit unit)
{
    return QPageSize(QSizeF(width, height), unit, QString(), QPageSize::FuzzyMatch);
}

const QMarginsF tenPoints(10, 10, 10, 10);

// A page as a printer may describe it, and what becomes of a run on it: printed on a page in a
// font size, or refused with a reason that says why (words it holds).
struct PageCase {
    std::string name;
    QPageLayout described;
    std::optional<QPageLayout> printedOn;
    double points;
    QStringList refusal;
};

PageCase printed(std::string name, const QPageLayout &described, double points)
{
    return { std::move(name), described, described, points, {} };
}

PageCase refused(std::string name, const QPageLayout &described, const QStringList &why)
{
    return { std::move(name), described, std::nullopt, 0, why };
}

class PdfRunTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QString pdfPath() const { return folder.filePath(QStringLiteral("run.pdf")); }

    static PrintOutcome print(PdfPrintDevice &device, const std::vector<SampleGame> &games)
    {
        PrintJob job(device);
        job.begin();
        for (const SampleGame &game : games)
            job.addEntry(game.entry());
        const PrintOutcome outcome = endDocAndWait(job);
        EXPECT_EQ(job.hasOpenDocument(), !outcome.sent());
        return outcome;
    }
};

class PageFitTest : public PdfRunTest, public testing::WithParamInterface<PageCase> { };

TEST_P(PageFitTest, EveryGameIsWholeInsideThePageOrNothingIsPrinted)
{
    const PageCase &tested = GetParam();
    for (const PrintedRun &printedRun : runs()) {
        SCOPED_TRACE(printedRun.name);
        QFile::remove(pdfPath());
        PdfPrintDevice device(pdfPath(), tested.described);
        const PrintOutcome outcome = print(device, printedRun.games);
        if (!tested.printedOn) {
            EXPECT_EQ(outcome.status, PrintOutcome::Status::PaperTooSmall);
            EXPECT_TRUE(outcome.reason.contains(QStringLiteral("\"%1\"").arg(pdfPath())))
                << outcome.reason.toStdString();
            for (const QString &words : tested.refusal)
                EXPECT_TRUE(outcome.reason.contains(words)) << outcome.reason.toStdString();
            EXPECT_FALSE(QFile::exists(pdfPath()));
            continue;
        }
        ASSERT_TRUE(outcome.sent()) << outcome.reason.toStdString();
        EXPECT_TRUE(device.pageLayout().isEquivalentTo(*tested.printedOn));
        const RunOnPaper read
            = readRunOnPaper(readPdfText(pdfPath()), *tested.printedOn, printedRun.games);
        EXPECT_EQ(read.faults, QStringList());
        EXPECT_NEAR(read.grid.charWidth / (charWidthPerPoint * tested.points), 1, 0.005);
        EXPECT_GE(read.grid.lineHeight, read.grid.charWidth / charWidthPerPoint);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PageFitTest,
    testing::Values(printed("A4TenPointMargins", defaultPageLayout(), 12),
        printed("LetterOddMargins", page(QPageSize(QPageSize::Letter), QMarginsF(36, 25.3, 18, 18)),
            12),
        printed("A4Borderless", page(QPageSize(QPageSize::A4), QMarginsF()), 12),
        // A6 as a raw queue describes it, and as a driver with its margins does.
        printed("A6TenPointMargins", page(paper(105, 148, QPageSize::Millimeter), tenPoints), 8.5),
        printed("A6DriverMargins",
            page(paper(104.78, 148.17, QPageSize::Millimeter), QMarginsF(18, 36, 18, 36)), 8),
        printed("IndexCard3x5", page(paper(3, 5, QPageSize::Inch), tenPoints), 6),
        // Two inches high: the header and one Pick 10 entry just fit in the first page.
        printed("TwoInchStrip", page(paper(8.5, 2, QPageSize::Inch), tenPoints), 9),
        PageCase { "TwentyOneKilometreSquare",
            page(paper(60873600, 60873600, QPageSize::Point), tenPoints), defaultPageLayout(), 12,
            {} },
        // 1.7 inches high: the header and a Pick 10 entry fit at 5 pt, but not at 6, the
        // smallest size the games are printed in.
        refused("StripThatHoldsTheGamesOnlyBelowSixPoints",
            page(paper(8.5, 1.7, QPageSize::Inch), tenPoints),
            { QStringLiteral("on a page of 215.9 x 43 mm"),
                QStringLiteral("even in the smallest printer font (6 pt)") }),
        refused("BusinessCard", page(paper(2, 3.5, QPageSize::Inch), tenPoints),
            { QStringLiteral("too small for the games") }),
        refused("OneMillimetreSquare", page(paper(1, 1, QPageSize::Millimeter), tenPoints),
            { QStringLiteral("leaves nothing to print on") }),
        refused("A4HugeMargins", page(QPageSize(QPageSize::A4), QMarginsF(250, 10, 250, 10)),
            { QStringLiteral("too small for the games") }),
        refused("A4HugeTopMargin", page(QPageSize(QPageSize::A4), QMarginsF(10, 780, 10, 10)),
            { QStringLiteral("too small for the games") }),
        refused("MarginsTakingTheWholeWidth",
            page(QPageSize(QPageSize::A4), QMarginsF(297.64, 10, 297.64, 10)),
            { QStringLiteral("leaves nothing to print on") }),
        refused("MarginsWiderThanThePage",
            page(QPageSize(QPageSize::A4), QMarginsF(700, 700, 700, 700)),
            { QStringLiteral("leaves nothing to print on") })),
    caseName<PageCase>);

// Twenty Pick 10 games take sixty-three lines: more than one A4 page holds.
TEST_F(PdfRunTest, LongRunGoesOnANewPageAtTheTopMarginAndNothingPassesTheBottom)
{
    PdfPrintDevice device(pdfPath(), defaultPageLayout());
    const std::vector<SampleGame> games = runOf(sampleGames().at(3), 20);
    ASSERT_TRUE(print(device, games).sent());
    const PdfText text = readPdfText(pdfPath());
    EXPECT_EQ(text.pages.size(), 2);
    EXPECT_EQ(readRunOnPaper(text, defaultPageLayout(), games).faults, QStringList());

    // The file is sound PDF throughout: its cross-reference table, objects and streams.
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    PELMORA_NEED_TOOL(!qpdf.isEmpty(), "qpdf is not installed (Debian package qpdf)");
    QProcess check;
    check.start(qpdf, { QStringLiteral("--check"), pdfPath() });
    ASSERT_TRUE(check.waitForFinished(30000));
    const QString said
        = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("No syntax or stream encoding errors")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("WARNING"))) << said.toStdString();
}

TEST(PdfPrintDeviceFailureTest, UnwritableFileFailsAndTheDocumentStaysOpen)
{
    QTemporaryDir folder;
    PdfPrintDevice device(folder.filePath(QStringLiteral("missing/run.pdf")));
    PrintJob job(device);
    job.begin();

    const PrintOutcome outcome = endDocAndWait(job);
    EXPECT_EQ(outcome.status, PrintOutcome::Status::Failed);
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("missing/run.pdf")))
        << outcome.reason.toStdString();
    EXPECT_TRUE(job.hasOpenDocument());
}

} // namespace
} // namespace pelmora
