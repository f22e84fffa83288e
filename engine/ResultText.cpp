/*
 * Puts a drawn game into words twice: as one line for the result board and as a list of items with
 * tab columns for the printer. Both forms walk the numbers in drawing order, share the formatting
 * of a single number, and use the game's catalogue row to tell whether the last number is
 * supplementary.
 */
#include "ResultText.h"

#include "GameRule.h"

namespace pelmora {

namespace {

constexpr std::int16_t gameLabelColumn = 11;
constexpr std::int16_t closingBracketColumn = 19;
constexpr std::int16_t firstSlotColumn = 22;
constexpr std::int16_t slotPitch = 5;

// Judged by place alone: in a Lotto game of seven, index 6 gives 6 + 1 == 7.
bool isSupplementary(const GameRule &rule, std::size_t index, std::size_t count)
{
    return rule.supplementary && index + 1 == count;
}

// Pick 10 prints five numbers a line on two lines; every other game prints one line.
std::size_t numbersPerPrintedLine(const GameRule &rule)
{
    const auto lines = static_cast<std::size_t>(rule.printedLinesPerEntry);
    // Rounds up: Pick 10 gives (10 + 2 - 1) / 2 = 5, Lotto (7 + 1 - 1) / 1 = 7.
    return (static_cast<std::size_t>(rule.count) + lines - 1) / lines;
}

std::string captionSeparator(bool supplementary)
{
    return supplementary ? "  S " : "  - ";
}

// Slot j (from 0 on its printed line) starts at column 22 + 5j; its separator one before.
std::int16_t slotColumn(std::size_t slot)
{
    return static_cast<std::int16_t>(firstSlotColumn + slotPitch * static_cast<int>(slot));
}

} // namespace

std::string numberText(int value)
{
    return ' ' + std::to_string(value);
}

std::string resultCaption(GameKind kind, const DrawnGame &numbers)
{
    const GameRule &rule = ruleFor(kind);
    std::string caption;
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        if (index > 0)
            caption += captionSeparator(isSupplementary(rule, index, numbers.size()));
        caption += numberText(numbers[index]);
    }
    return caption;
}

PrintedEntry printedEntry(GameKind kind, std::int16_t gameNumber, const DrawnGame &numbers)
{
    const GameRule &rule = ruleFor(kind);
    // "[Game 20" fills columns 11 to 18, so a two-digit game number still ends before the bracket
    // at 19.
    PrintedEntry entry { { gameLabelColumn, "[Game" + numberText(gameNumber) },
        { closingBracketColumn, "]" } };
    const std::size_t perLine = numbersPerPrintedLine(rule);
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        const std::size_t slot = index % perLine;
        // For Pick 10, index 5 falls on slot 0: the break goes to column 22 + 25 - 1 = 46 and
        // takes the place of a dash.
        if (index > 0 && slot == 0)
            entry.push_back({ static_cast<std::int16_t>(slotColumn(perLine) - 1),
                std::string(lineBreakItemText) });
        else if (index > 0)
            entry.push_back({ static_cast<std::int16_t>(slotColumn(slot) - 1),
                isSupplementary(rule, index, numbers.size()) ? "S" : "-" });
        entry.push_back({ slotColumn(slot), numberText(numbers[index]) });
    }
    return entry;
}

} // namespace pelmora
