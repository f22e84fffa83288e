// The printer's page: the tab rule, the current position, sending the document and throwing it
// away, on a device with fixed metrics (144 twips a column, 240 twips a line).
#include "PrinterPage.h"
#include "GTestQtPrinters.h"
#include "RecordingPrintDevice.h"

#include <gtest/gtest.h>

#include <functional>

namespace pelmora {
namespace {

using pelmora::PrintTo; // names the table cases in test names

// The expected values below are multiples of these, so they follow the device's standard metrics;
// positions written as plain numbers, such as 1440, do not.
constexpr PrinterMetrics metrics = RecordingPrintDevice::standardMetrics;
constexpr double column = metrics.averageCharWidth;
constexpr double line = metrics.lineHeight;
// Marks a line break among the items: the text after it starts at the left edge, 240 twips lower,
// and the mark itself is not recorded.
const std::string lineBreak(lineBreakItemText);

struct TabCase {
    std::string name;
    // Where the position stands before printing, in twips, so a case can begin beyond the column
    // it asks for.
    double startX;
    PrintedEntry items;
    // The second and third values of each entry are X and Y in twips from the top left.
    QList<PlacedText> expected;
    int linesTaken;
};

class TabRuleTest : public testing::TestWithParam<TabCase> { };

// The column's start, (column - 1) * 144, is used only if the position has not passed it;
// otherwise the text follows at the position. After the last item the line is ended, which is why
// X is checked to be 0 and Y to be a whole number of lines.
TEST_P(TabRuleTest, ItemsStandAtTheirColumnsAndNeverOverEarlierText)
{
    const TabCase &tab = GetParam();
    RecordingPrintDevice device;
    PrinterPage page(device);
    page.setCurrentX(tab.startX);
    page.setCurrentY(0);

    page.printLine(tab.items);

    EXPECT_EQ(page.currentX(), 0);
    EXPECT_EQ(page.currentY(), tab.linesTaken * line);
    // Nothing reaches the device's record before the document is ended. Here endDoc() gives the
    // outcome back itself, so the record can be read right after it.
    ASSERT_TRUE(page.endDoc().sent());
    ASSERT_EQ(device.printed().size(), 1);
    EXPECT_EQ(device.printed().front().texts, tab.expected);
}

// Column 3 starts at 2 * 144 = 288: a start at 1440 is already past it, so the X stays at 1440.
// The same column after a break is reached at 288, although ten characters had taken the line
// above to 1440. Places can be compared exactly because they are whole numbers of twips.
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

class PrinterPageTest : public testing::Test {
protected:
    // The page is built on the device, so the device has to be declared first and is destroyed
    // last.
    RecordingPrintDevice device;
    PrinterPage page { device };
};

TEST_F(PrinterPageTest, TextLineStartsAtThePositionAndEndsAtTheLeftEdgeOneLineLower)
{
    page.setCurrentX(500);
    page.setCurrentY(700);
    page.printLine(QStringLiteral("Hi"));
    EXPECT_EQ(page.currentX(), 0);
    EXPECT_EQ(page.currentY(), 700 + line);

    // An empty line must also return to the left edge; from 300 that can be seen, from 0 it could
    // not.
    page.setCurrentX(300);
    page.printEmptyLine();
    EXPECT_EQ(page.currentX(), 0);
    EXPECT_EQ(page.currentY(), 700 + 2 * line);

    ASSERT_TRUE(page.endDoc().sent());
    // A single entry is expected, as the empty line moves the position without recording a text.
    EXPECT_EQ(device.printed().front().texts,
        (QList<PlacedText> { { 0, 500, 700, QStringLiteral("Hi") } }));
}

TEST_F(PrinterPageTest, SettingThePositionOpensNoDocument)
{
    page.setCurrentX(1440);
    page.setCurrentY(1440);
    EXPECT_FALSE(page.hasOpenDocument());
    EXPECT_EQ(page.currentX(), 1440);
    EXPECT_EQ(page.currentY(), 1440);
    // The outcome is a sent one even though there was nothing to send; the next check tells the
    // two apart.
    EXPECT_TRUE(page.endDoc().sent());
    EXPECT_TRUE(device.handedOver().isEmpty());
}

struct EndCase {
    std::string name;
    std::function<void(PrinterPage &)> steps;
    int jobs;
};

class EndAndKillTest : public testing::TestWithParam<EndCase> { };

// The steps run on a new device and page for each case, so the count covers that case alone.
// Whatever the steps did, no document may be open afterwards.
TEST_P(EndAndKillTest, JobsSent)
{
    RecordingPrintDevice device;
    PrinterPage page(device);
    GetParam().steps(page);
    EXPECT_EQ(device.handedOver().size(), GetParam().jobs);
    EXPECT_FALSE(page.hasOpenDocument());
}

// Printing a line is what opens a document, unlike setting the position.
void write(PrinterPage &page)
{
    page.printLine(QStringLiteral("text"));
}

INSTANTIATE_TEST_SUITE_P(Documents, EndAndKillTest,
    testing::Values(EndCase { "EndDocWithoutADocumentSendsNothing",
                        [](PrinterPage &page) { EXPECT_TRUE(page.endDoc().sent()); }, 0 },
        EndCase {
            "KillDocWithoutADocumentDoesNothing", [](PrinterPage &page) { page.killDoc(); }, 0 },
        EndCase { "EndDocSendsTheDocument",
            [](PrinterPage &page) {
                write(page);
                EXPECT_TRUE(page.hasOpenDocument());
                EXPECT_TRUE(page.endDoc().sent());
            },
            1 },
        EndCase { "KillDocThrowsTheDocumentAway",
            [](PrinterPage &page) {
                write(page);
                page.killDoc();
                // Gives a document that survived the kill the chance to be sent, which would raise
                // the count from 0 to 1.
                page.endDoc();
            },
            0 },
        EndCase { "SecondEndDocFindsNoDocument",
            [](PrinterPage &page) {
                write(page);
                page.endDoc();
                // Finds the page without a document, so the count stays at 1.
                page.endDoc();
            },
            1 },
        EndCase { "KillDocAfterEndDocDoesNothing",
            [](PrinterPage &page) {
                write(page);
                page.endDoc();
                page.killDoc();
                page.endDoc();
            },
            1 }),
    caseName<EndCase>);

TEST_F(PrinterPageTest, OutputAfterAnEndedDocumentOpensANewOneOnItsFirstPage)
{
    // With 960 twips a page, four lines of 240 fit; the fifth of the six starts page two.
    device.setMetrics({ column, line, 4 * line });
    for (int text = 0; text < 6; ++text)
        write(page);
    ASSERT_TRUE(page.endDoc().sent());
    ASSERT_EQ(device.printed().front().pageCount, 2);

    page.printLine(QStringLiteral("next"));
    ASSERT_TRUE(page.endDoc().sent());
    // Index 1 is the document after the two-page one, which stays in the record at 0.
    const PrintedDocument &next = device.printed().at(1);
    EXPECT_EQ(next.texts, (QList<PlacedText> { { 0, 0, 0, QStringLiteral("next") } }));
    EXPECT_EQ(next.pageCount, 1);
}

TEST_F(PrinterPageTest, KilledDocumentLeavesNothingForTheNext)
{
    // Moves the position well away from the start, so that a kill which kept it would show in the
    // place of the next text.
    page.setCurrentY(1000);
    write(page);
    page.killDoc();

    page.printLine(QStringLiteral("next"));
    ASSERT_TRUE(page.endDoc().sent());
    EXPECT_EQ(device.printed().front().texts,
        (QList<PlacedText> { { 0, 0, 0, QStringLiteral("next") } }));
}

} // namespace
} // namespace pelmora
