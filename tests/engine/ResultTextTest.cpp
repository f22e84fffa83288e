/*
 * Checks the two texts made from a drawn game, the caption and the printed entry, against worked
 * examples. Each example feeds both parameterized tests: the caption is compared as one string,
 * while the entry is first laid out by renderInGrid and then checked again item by item for its
 * columns. Expected texts are written with middle dots and pass through dotsAsBlanks before they
 * are compared.
 */
#include "ResultText.h"
#include "PrintedGrid.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pelmora::test {
namespace {

// A drawn game with its caption and its printed lines as they come out in a fixed-pitch
// font; a middle dot stands for a blank.
struct WorkedExample {
    std::string name;
    GameKind kind;
    std::int16_t gameNumber;
    // In drawing order; for Lotto the last one is the supplementary number, which follows the S.
    DrawnGame numbers;
    std::string caption;
    std::vector<std::string> printedLines;
    // The column of every item of the entry, in order.
    std::vector<int> columns;
    // The column of the item that ends the first line of a two-line entry.
    std::optional<int> lineBreakColumn;

    friend void PrintTo(const WorkedExample &row, std::ostream *out) { *out << row.name; }
};

std::vector<WorkedExample> workedExamples()
{
    using enum GameKind;
    // Captions put the same four characters between numbers, so their length varies with the
    // digits. Printed numbers start at fixed columns instead, 22 + 5 * i, with the separators at
    // 26 + 5 * i: the third number starts at column 32 whether the second is 7 or 23. Pick 10
    // starts again at 22 for its sixth number, and the line break at 46 takes the place of the
    // fifth separator.
    return {
        { "LottoGame1", Lotto, 1, { 7, 23, 54, 1, 38, 12, 45 },
            "·7··-··23··-··54··-··1··-··38··-··12··S··45",
            { "··········[Game·1·]···7··-·23·-·54·-·1··-·38·-·12·S·45" },
            { 11, 19, 22, 26, 27, 31, 32, 36, 37, 41, 42, 46, 47, 51, 52 }, std::nullopt },
        { "Take5Game2", Take5, 2, { 3, 39, 15, 22, 8 }, "·3··-··39··-··15··-··22··-··8",
            { "··········[Game·2·]···3··-·39·-·15·-·22·-·8" },
            { 11, 19, 22, 26, 27, 31, 32, 36, 37, 41, 42 }, std::nullopt },
        { "Win4Game3", Win4, 3, { 0, 7, 7, 2 }, "·0··-··7··-··7··-··2",
            { "··········[Game·3·]···0··-·7··-·7··-·2" }, { 11, 19, 22, 26, 27, 31, 32, 36, 37 },
            std::nullopt },
        { "NumbersGame10", Numbers, 10, { 5, 0, 9 }, "·5··-··0··-··9",
            { "··········[Game·10]···5··-·0··-·9" }, { 11, 19, 22, 26, 27, 31, 32 }, std::nullopt },
        { "Pick10Game4", Pick10, 4, { 80, 1, 44, 17, 62, 5, 33, 71, 29, 10 },
            "·80··-··1··-··44··-··17··-··62··-··5··-··33··-··71··-··29··-··10",
            { "··········[Game·4·]···80·-·1··-·44·-·17·-·62",
                "······················5··-·33·-·71·-·29·-·10" },
            { 11, 19, 22, 26, 27, 31, 32, 36, 37, 41, 42, 46, 22, 26, 27, 31, 32, 36, 37, 41, 42 },
            46 },
        // The last game of a full run: a two-digit game number from a one-digit-number game.
        { "LottoGame20", Lotto, 20, { 1, 2, 3, 4, 5, 6, 7 },
            "·1··-··2··-··3··-··4··-··5··-··6··S··7",
            { "··········[Game·20]···1··-·2··-·3··-·4··-·5··-·6··S·7" },
            { 11, 19, 22, 26, 27, 31, 32, 36, 37, 41, 42, 46, 47, 51, 52 }, std::nullopt },
    };
}

class ResultText : public testing::TestWithParam<WorkedExample> { };

TEST_P(ResultText, CaptionIsTheBoardLine)
{
    const WorkedExample &example = GetParam();
    EXPECT_EQ(resultCaption(example.kind, example.numbers), dotsAsBlanks(example.caption));
}

TEST_P(ResultText, PrintedEntryComesOutAsThePrintedLines)
{
    const WorkedExample &example = GetParam();
    const PrintedEntry entry = printedEntry(example.kind, example.gameNumber, example.numbers);

    const PrintedGrid grid = renderInGrid(entry);
    std::vector<std::string> expectedLines;
    for (const std::string &line : example.printedLines)
        expectedLines.push_back(dotsAsBlanks(line));
    EXPECT_EQ(grid.lines, expectedLines);
    // Overlapping items are still appended one after the other, so the lines alone need not reveal
    // a wrong column.
    EXPECT_FALSE(grid.overlapped);

    std::vector<int> columns;
    std::optional<int> lineBreakColumn;
    for (const PrintItem &item : entry) {
        // The grid cannot tell a blank inside an item from padding before it: \" 7\" at column 22
        // and \"7\" at column 23 give the same line. Comparing the columns tells them apart.
        columns.push_back(item.column);
        // Line feed comes first here, the same order that renderInGrid recognizes; with \"\r\n\"
        // neither would see a break.
        if (item.text == "\n\r")
            lineBreakColumn = item.column;
    }
    EXPECT_EQ(columns, example.columns);
    EXPECT_EQ(lineBreakColumn, example.lineBreakColumn);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, ResultText, testing::ValuesIn(workedExamples()),
    [](const testing::TestParamInfo<WorkedExample> &row) { return row.param.name; });

TEST(NumberText, IsOneBlankThenTheDigits)
{
    // Zero still prints its digit, and the text is not padded to a common width: 7 gives two
    // characters and 80 gives three.
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(7), " 7");
    EXPECT_EQ(numberText(10), " 10");
    EXPECT_EQ(numberText(54), " 54");
    EXPECT_EQ(numberText(80), " 80");
}

} // namespace
} // namespace pelmora::test
