// The print job of a run, laid out by the page on a device with fixed metrics: one column is
// 144 twips and one line 240 twips, so every text must stand on a whole column and line.
#include "PrintJob.h"
#include "GTestQtPrinters.h"
#include "PrintAndWait.h"
#include "RecordingPrintDevice.h"
#include "ResultText.h"
#include "SampleRun.h"
#include "TextGrid.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

constexpr double inch = 1440;
constexpr PrinterMetrics standard = RecordingPrintDevice::standardMetrics;
// Room for ten lines below the header's top margin.
constexpr PrinterMetrics tenLinesAPage { standard.averageCharWidth, standard.lineHeight,
    inch + 10 * standard.lineHeight };

// A page's lines as fixed-pitch text, from the header's line on.
QStringList runLines(
    const PrintedDocument &document, int page = 0, const PrinterMetrics &metrics = standard)
{
    const TextGrid grid = textGrid(document, page, metrics, inch);
    EXPECT_EQ(grid.faults, QStringList());
    return grid.lines;
}

PrintedEntry lottoEntry(std::int16_t gameNumber)
{
    return printedEntry(GameKind::Lotto, gameNumber, { 1, 2, 3, 4, 5, 6, 7 });
}

QString lottoLine(int gameNumber)
{
    return QStringLiteral("          [Game %1]   1  - 2  - 3  - 4  - 5  - 6  S 7")
        .arg(QString::number(gameNumber), -2);
}

const SampleGame &pick10()
{
    return sampleGames().at(3);
}

class PrintJobTest : public testing::Test {
protected:
    RecordingPrintDevice device;
    PrintJob job { device };

    PrintedDocument sendTheOnlyJob()
    {
        EXPECT_TRUE(endDocAndWait(job).sent());
        EXPECT_EQ(device.handedOver().size(), 1);
        return device.handedOver().value(0);
    }
};

TEST_F(PrintJobTest, HeaderStandsAnInchInFromTheLeftAndTheTop)
{
    job.begin();
    const PrintedDocument document = sendTheOnlyJob();

    const QList<PlacedText> expected {
        { 0, inch, inch, QStringLiteral("Pelmora New Dari for Windows 95") },
        { 0, inch, inch + standard.lineHeight, QStringLiteral("Good Luck !!!") },
    };
    EXPECT_EQ(document.texts, expected);
    EXPECT_EQ(document.pageCount, 1);
}

// Each game's entry stands at its columns after the header's empty line, and is followed by
// one empty line: the second entry starts two lines further down.
class PrintedEntryTest : public PrintJobTest, public testing::WithParamInterface<SampleGame> { };

TEST_P(PrintedEntryTest, EntriesStandAtTheirColumnsOneEmptyLineApart)
{
    const SampleGame &game = GetParam();
    job.begin();
    job.addEntry(game.entry());
    job.addEntry(game.entry());

    const QStringList expected
        = headerLines() + game.printedLines + QStringList { QString() } + game.printedLines;
    EXPECT_EQ(runLines(sendTheOnlyJob()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Games, PrintedEntryTest, testing::ValuesIn(sampleGames()), caseName<SampleGame>);

TEST_F(PrintJobTest, TwentyEntriesFollowInTheOrderTheyCame)
{
    job.begin();
    QStringList expected = headerLines();
    for (std::int16_t game = 1; game <= 20; ++game) {
        job.addEntry(lottoEntry(game));
        expected << lottoLine(game) << QString();
    }
    expected.removeLast(); // the last empty line leaves no trace

    const PrintedDocument document = sendTheOnlyJob();
    EXPECT_EQ(runLines(document), expected);
    EXPECT_EQ(document.pageCount, 1);
}

TEST_F(PrintJobTest, EntriesPastTheBottomContinueOnANewPageAtTheTopMargin)
{
    device.setMetrics(tenLinesAPage);
    job.begin();
    for (std::int16_t game = 1; game <= 8; ++game)
        job.addEntry(lottoEntry(game));

    const PrintedDocument document = sendTheOnlyJob();
    EXPECT_EQ(document.pageCount, 2);
    EXPECT_EQ(runLines(document, 0, tenLinesAPage),
        (headerLines()
            + QStringList { lottoLine(1), {}, lottoLine(2), {}, lottoLine(3), {}, lottoLine(4) }));
    EXPECT_EQ(runLines(document, 1, tenLinesAPage),
        (QStringList { lottoLine(5), {}, lottoLine(6), {}, lottoLine(7), {}, lottoLine(8) }));
    for (const PlacedText &text : document.texts)
        EXPECT_LE(text.yTwips + tenLinesAPage.lineHeight, tenLinesAPage.printableHeight)
            << text.text.toStdString();
}

TEST_F(PrintJobTest, APick10EntryCutByTheBottomGoesOnOnTheNextPage)
{
    device.setMetrics(tenLinesAPage);
    job.begin();
    for (int game = 0; game < 4; ++game)
        job.addEntry(pick10().entry());

    const PrintedDocument document = sendTheOnlyJob();
    const QStringList &lines = pick10().printedLines;
    EXPECT_EQ(document.pageCount, 2);
    EXPECT_EQ(runLines(document, 0, tenLinesAPage),
        headerLines() + lines + QStringList { QString() } + lines + QStringList { QString() }
            + lines.mid(0, 1));
    EXPECT_EQ(
        runLines(document, 1, tenLinesAPage), lines.mid(1) + QStringList { QString() } + lines);
}

TEST_F(PrintJobTest, PrintPressedTwiceSendsOneJob)
{
    job.begin();
    job.addEntry(sampleGames().front().entry());

    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_FALSE(job.hasOpenDocument());
    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_EQ(device.handedOver().size(), 1);
}

TEST_F(PrintJobTest, DiscardedRunPrintsNothingAndTheNextRunHasItsOwnHeader)
{
    job.begin();
    job.addEntry(lottoEntry(1));
    job.killDoc();
    EXPECT_FALSE(job.hasOpenDocument());
    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_TRUE(device.handedOver().isEmpty());

    job.begin();
    job.addEntry(lottoEntry(2));
    EXPECT_EQ(runLines(sendTheOnlyJob()), headerLines() + QStringList { lottoLine(2) });
}

TEST_F(PrintJobTest, DiscardWithoutADocumentDoesNothing)
{
    job.killDoc();
    EXPECT_FALSE(job.hasOpenDocument());
    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_TRUE(device.handedOver().isEmpty());
}

// A document the device does not take must not look sent, nor be lost: Print can send it
// once the printer is there.
class RefusedDocumentTest : public PrintJobTest,
                            public testing::WithParamInterface<PrintOutcome::Status> { };

TEST_P(RefusedDocumentTest, StaysOpenAndGoesOutWholeOnTheNextSend)
{
    device.refuseWith(GetParam(), QStringLiteral("not now"));
    job.begin();
    job.addEntry(lottoEntry(1));

    const PrintOutcome refused = endDocAndWait(job);
    EXPECT_EQ(refused.status, GetParam());
    EXPECT_EQ(refused.reason, QStringLiteral("not now"));
    EXPECT_FALSE(refused.sent());
    EXPECT_TRUE(job.hasOpenDocument());

    device.succeed();
    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_FALSE(job.hasOpenDocument());
    ASSERT_EQ(device.printed().size(), 1);
    EXPECT_EQ(device.printed().front(), device.handedOver().front());
    EXPECT_EQ(runLines(device.printed().front()), headerLines() + QStringList { lottoLine(1) });

    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_EQ(device.handedOver().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RefusedDocumentTest,
    testing::Values(PrintOutcome::Status::NoDefaultPrinter,
        PrintOutcome::Status::ServerNotReachable, PrintOutcome::Status::NotAnswering,
        PrintOutcome::Status::Refused, PrintOutcome::Status::Incomplete,
        PrintOutcome::Status::LocalFailure, PrintOutcome::Status::Failed),
    [](const testing::TestParamInfo<PrintOutcome::Status> &tested) {
        return std::string(statusName(tested.param));
    });

// The default printer can change between the run and Print, for instance when the run was
// laid out without any printer: the document goes out laid out for the printer that prints it.
TEST_F(PrintJobTest, DocumentIsLaidOutAgainForAPrinterThatMeasuresDifferently)
{
    job.begin();
    job.addEntry(pick10().entry());
    const PrinterMetrics narrower { 120, 200, 15000 };
    device.setMetrics(narrower);

    const PrintedDocument document = sendTheOnlyJob();
    const QString indent(12, QLatin1Char(' ')); // 1440 twips in columns of 120
    EXPECT_EQ(runLines(document, 0, narrower),
        (QStringList { indent + QStringLiteral("Pelmora New Dari for Windows 95"),
             indent + QStringLiteral("Good Luck !!!"), QString() }
            + pick10().printedLines));
}

// A run must not wait on the print system: it never looks the printer up, and takes the
// metrics once, when its document opens. Print looks the printer up once and measures once more
// to see whether the document must be laid out again.
TEST_F(PrintJobTest, ThePrinterIsLookedUpOncePerDocumentAndNeverDuringTheRun)
{
    job.begin();
    for (std::int16_t game = 1; game <= 20; ++game)
        job.addEntry(lottoEntry(game));
    EXPECT_EQ(device.lookUps(), 0);
    EXPECT_EQ(device.metricsTaken(), 1);

    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_EQ(device.lookUps(), 1);
    EXPECT_EQ(device.metricsTaken(), 2);

    // Print pressed again: no document, no look-up.
    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_EQ(device.lookUps(), 1);

    job.begin();
    job.addEntry(lottoEntry(1));
    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_EQ(device.lookUps(), 2);
    EXPECT_EQ(device.handedOver().size(), 2);
}

// A Print whose look-up fails sends nothing and keeps the document; each Print looks up once.
TEST_F(PrintJobTest, AFailedLookUpKeepsTheDocumentAndEachPrintLooksUpOnce)
{
    device.failLookUpWith(PrintOutcome::Status::NotAnswering, QStringLiteral("no answer"));
    job.begin();
    job.addEntry(lottoEntry(1));

    const PrintOutcome failed = endDocAndWait(job);
    EXPECT_EQ(failed.status, PrintOutcome::Status::NotAnswering);
    EXPECT_EQ(failed.reason, QStringLiteral("no answer"));
    EXPECT_TRUE(job.hasOpenDocument());
    EXPECT_TRUE(device.handedOver().isEmpty());
    EXPECT_EQ(device.lookUps(), 1);

    device.succeed();
    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_EQ(device.lookUps(), 2);
    ASSERT_EQ(device.printed().size(), 1);
    EXPECT_EQ(runLines(device.printed().front()), headerLines() + QStringList { lottoLine(1) });
}

// The default printer changed between the run and Print: the one look-up finds the new printer,
// and the document goes out laid out for it.
TEST_F(PrintJobTest, APrinterChangedBetweenTheRunAndPrintGetsTheDocumentLaidOutForIt)
{
    job.begin();
    job.addEntry(pick10().entry());
    const PrinterMetrics narrower { 120, 200, 15000 };
    device.changePrinterTo(narrower);

    const PrintedDocument document = sendTheOnlyJob();
    EXPECT_EQ(device.lookUps(), 1);
    const QString indent(12, QLatin1Char(' ')); // 1440 twips in columns of 120
    EXPECT_EQ(runLines(document, 0, narrower),
        (QStringList { indent + QStringLiteral("Pelmora New Dari for Windows 95"),
             indent + QStringLiteral("Good Luck !!!"), QString() }
            + pick10().printedLines));

    // The next run is laid out for that printer from the start, the same page again.
    job.begin();
    job.addEntry(pick10().entry());
    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_EQ(device.lookUps(), 2);
    EXPECT_EQ(device.handedOver().value(1), document);
}

} // namespace
} // namespace pelmora
