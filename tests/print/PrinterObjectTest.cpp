// The print job's printer object: the tab rule, the current position, ending the document and
// killing it, on a device with fixed metrics (144 twips a column, 240 twips a line).
#include "GTestQtPrinters.h"
#include "PrintAndWait.h"
#include "PrintJob.h"
#include "RecordingPrintDevice.h"

#include <gtest/gtest.h>

#include <functional>

namespace pelmora {
namespace {

using pelmora::PrintTo; // names the table cases in test names

// Expected places are worked out from the metrics the device itself uses: column 5 starts at (5 -
// 1) * 144 = 576 twips, the third line at 2 * 240 = 480.
constexpr PrinterMetrics metrics = RecordingPrintDevice::standardMetrics;
constexpr double column = metrics.averageCharWidth;
constexpr double line = metrics.lineHeight;
// An item with this text is not printed; it moves the position to the start of the next line.
const std::string lineBreak(lineBreakItemText);

struct TabCase {
    std::string name;
    double startX;
    // Pairs of a column, counted from 1, and the text to write there.
    PrintedEntry items;
    QList<PlacedText> expected;
    // Includes the line end that printLine() adds itself, so items without a break take 1 and a
    // single break makes it 2.
    int linesTaken;
};

class TabRuleTest : public testing::TestWithParam<TabCase> { };

// An item goes to its column's start or to the current position, whichever is further right, so a
// passed column does not pull text back over what stands there. The device's record, not the job,
// tells where the texts ended up.
TEST_P(TabRuleTest, ItemsStandAtTheirColumnsAndNeverOverEarlierText)
{
    const TabCase &tab = GetParam();
    RecordingPrintDevice device;
    PrintJob job(device);
    job.setCurrentX(tab.startX);
    job.setCurrentY(0);

    job.printLine(tab.items);

    EXPECT_EQ(job.currentX(), 0);
    EXPECT_EQ(job.currentY(), tab.linesTaken * line);
    // The device gets the document only when it is ended, and front() needs a non-empty list, so
    // this check and the next must stop the test when they fail.
    ASSERT_TRUE(endDocAndWait(job).sent());
    ASSERT_EQ(device.printed().size(), 1);
    EXPECT_EQ(device.printed().front().texts, tab.expected);
}

// Eight characters from column 1 end at 8 * 144 = 1152, past column 5 at 576, so the X goes to
// 1152. Four characters end exactly at 576, where column 5 begins, and leave no gap. In the last
// case ten characters reach 1440, yet column 3 is still met at 288, because the break has put the
// position back to 0.
INSTANTIATE_TEST_SUITE_P(Items, TabRuleTest,
    testing::Values(TabCase { "MovesRightToTheColumn", 0, { { 5, "AB" } },
                        { { 0, 4 * column, 0, QStringLiteral("AB") } }, 1 },
        TabCase { "ColumnRightAtThePositionWritesThere", 0, { { 1, "ABCD" }, { 5, "X" } },
            { { 0, 0, 0, QStringLiteral("ABCD") }, { 0, 4 * column, 0, QStringLiteral("X") } }, 1 },
        TabCase { "PassedColumnWritesAtThePosition", 0, { { 1, "ABCDEFGH" }, { 5, "X" } },
            { { 0, 0, 0, QStringLiteral("ABCDEFGH") }, { 0, 8 * column, 0, QStringLiteral("X") } },
            1 },
        TabCase { "PositionSetPastTheColumnStays", 1440, { { 3, "X" } },
            { { 0, 1440, 0, QStringLiteral("X") } }, 1 },
        TabCase { "LineBreakItemStartsTheNextLineAtTheLeftEdge", 0,
            { { 1, "AB" }, { 9, lineBreak }, { 1, "C" } },
            { { 0, 0, 0, QStringLiteral("AB") }, { 0, 0, line, QStringLiteral("C") } }, 2 },
        TabCase { "ColumnAfterALineBreakCountsOnTheNewLine", 0,
            { { 1, "ABCDEFGHIJ" }, { 11, lineBreak }, { 3, "C" } },
            { { 0, 0, 0, QStringLiteral("ABCDEFGHIJ") },
                { 0, 2 * column, line, QStringLiteral("C") } },
            2 }),
    caseName<TabCase>);

class PrinterObjectTest : public testing::Test {
protected:
    // Stays ahead of the job, which is built on it: members are destroyed in reverse order, so the
    // device outlives the job.
    RecordingPrintDevice device;
    PrintJob job { device };
};

TEST_F(PrinterObjectTest, TextLineStartsAtThePositionAndEndsAtTheLeftEdgeOneLineLower)
{
    job.setCurrentX(500);
    job.setCurrentY(700);
    job.printLine(QStringLiteral("Hi"));
    EXPECT_EQ(job.currentX(), 0);
    EXPECT_EQ(job.currentY(), 700 + line);

    // X leaves the edge again so that the empty line has something to reset; Y goes from 940 to
    // 940 + 240 = 1180.
    job.setCurrentX(300);
    job.printEmptyLine();
    EXPECT_EQ(job.currentX(), 0);
    EXPECT_EQ(job.currentY(), 700 + 2 * line);

    ASSERT_TRUE(endDocAndWait(job).sent());
    EXPECT_EQ(device.printed().front().texts,
        (QList<PlacedText> { { 0, 500, 700, QStringLiteral("Hi") } }));
}

TEST_F(PrinterObjectTest, SettingThePositionOpensNoDocument)
{
    job.setCurrentX(1440);
    job.setCurrentY(1440);
    EXPECT_FALSE(job.hasOpenDocument());
    EXPECT_EQ(job.currentX(), 1440);
    EXPECT_EQ(job.currentY(), 1440);
    // Ending without a document counts as sent, so only the empty hand-over list shows that
    // nothing went out.
    EXPECT_TRUE(endDocAndWait(job).sent());
    EXPECT_TRUE(device.handedOver().isEmpty());
}

struct EndCase {
    std::string name;
    std::function<void(PrintJob &)> steps;
    // Documents handed to the device by the end of the steps; a refused one would count too.
    int jobs;
};

class EndAndKillTest : public testing::TestWithParam<EndCase> { };

TEST_P(EndAndKillTest, JobsSent)
{
    RecordingPrintDevice device;
    PrintJob job(device);
    GetParam().steps(job);
    EXPECT_EQ(device.handedOver().size(), GetParam().jobs);
    EXPECT_FALSE(job.hasOpenDocument());
}

void write(PrintJob &job)
{
    job.printLine(QStringLiteral("text"));
}

INSTANTIATE_TEST_SUITE_P(Documents, EndAndKillTest,
    testing::Values(EndCase { "EndDocWithoutADocumentSendsNothing",
                        [](PrintJob &job) { EXPECT_TRUE(endDocAndWait(job).sent()); }, 0 },
        EndCase { "KillDocWithoutADocumentDoesNothing", [](PrintJob &job) { job.killDoc(); }, 0 },
        EndCase { "EndDocSendsTheDocument",
            [](PrintJob &job) {
                write(job);
                EXPECT_TRUE(job.hasOpenDocument());
                EXPECT_TRUE(endDocAndWait(job).sent());
            },
            1 },
        EndCase { "KillDocThrowsTheDocumentAway",
            [](PrintJob &job) {
                write(job);
                job.killDoc();
                // Had the kill left the document open, this would hand it over and the count would
                // be 1.
                endDocAndWait(job);
            },
            0 },
        EndCase { "SecondEndDocFindsNoDocument",
            [](PrintJob &job) {
                write(job);
                endDocAndWait(job);
                endDocAndWait(job);
            },
            1 },
        EndCase { "KillDocAfterEndDocDoesNothing",
            [](PrintJob &job) {
                write(job);
                endDocAndWait(job);
                job.killDoc();
                // Shows that the late kill neither takes back the sent document nor leaves another
                // one to send.
                endDocAndWait(job);
            },
            1 }),
    caseName<EndCase>);

TEST_F(PrinterObjectTest, OutputAfterAnEndedDocumentOpensANewOneOnItsFirstPage)
{
    // The page is 4 * 240 = 960 twips high, so six lines put four on the first page and two on the
    // second.
    device.setMetrics({ column, line, 4 * line });
    for (int text = 0; text < 6; ++text)
        write(job);
    ASSERT_TRUE(endDocAndWait(job).sent());
    ASSERT_EQ(device.printed().front().pageCount, 2);

    job.printLine(QStringLiteral("next"));
    ASSERT_TRUE(endDocAndWait(job).sent());
    // The second record: its text at 0, 0 and its single page show that neither position nor page
    // count carried over.
    const PrintedDocument &next = device.printed().at(1);
    EXPECT_EQ(next.texts, (QList<PlacedText> { { 0, 0, 0, QStringLiteral("next") } }));
    EXPECT_EQ(next.pageCount, 1);
}

TEST_F(PrinterObjectTest, KilledDocumentLeavesNothingForTheNext)
{
    // If the kill kept the position, the next text would stand at 1000 + 240 = 1240 instead of 0.
    job.setCurrentY(1000);
    write(job);
    job.killDoc();

    job.printLine(QStringLiteral("next"));
    ASSERT_TRUE(endDocAndWait(job).sent());
    EXPECT_EQ(device.printed().front().texts,
        (QList<PlacedText> { { 0, 0, 0, QStringLiteral("next") } }));
}

} // namespace
} // namespace pelmora
