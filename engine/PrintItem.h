#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// One item of a printed entry: text written at a tab column counted from 1.
struct PrintItem {
    std::int16_t column;
    std::string text;

    friend bool operator==(const PrintItem &, const PrintItem &) = default;
};

using PrintedEntry = std::vector<PrintItem>;

// The text of the item that ends the first line of a two-line entry: line feed, carriage return.
inline constexpr std::string_view lineBreakItemText = "\n\r";

} // namespace pelmora
