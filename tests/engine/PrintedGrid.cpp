/*
 * Turns positioned print items into plain lines of text, and dotted table text into text with
 * blanks, so that tests can compare a printout as strings.
 */
#include "PrintedGrid.h"

namespace pelmora::test {

namespace {

// Line feed, then carriage return.
constexpr std::string_view lineBreak = "\x0A\x0D";

} // namespace

PrintedGrid renderInGrid(const PrintedEntry &entry)
{
    PrintedGrid grid;
    std::string line;
    for (const PrintItem &item : entry) {
        const auto start = static_cast<std::size_t>(item.column - 1);
        if (item.column < 1 || line.size() > start)
            grid.overlapped = true;
        // The break is handled before any padding, so its column adds no trailing blanks: a break
        // at column 46 leaves a line of 44 characters as it is.
        if (item.text == lineBreak) {
            grid.lines.push_back(line);
            line.clear();
            continue;
        }
        if (line.size() < start)
            line.resize(start, ' ');
        line += item.text;
    }
    grid.lines.push_back(line);
    return grid;
}

std::string dotsAsBlanks(std::string_view text)
{
    constexpr std::string_view middleDot = "\u00B7";
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        if (text.substr(at, middleDot.size()) == middleDot) {
            result += ' ';
            // However many bytes encode the dot, it yields one blank, which keeps later characters
            // in their columns.
            at += middleDot.size();
        } else {
            result += text[at++];
        }
    }
    return result;
}

} // namespace pelmora::test
