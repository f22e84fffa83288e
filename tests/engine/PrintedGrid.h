#pragma once

#include "PrintItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace pelmora::test {

// A printed entry as it comes out in a fixed-pitch font: column n is character n of its line,
// and an item of line feed and carriage return starts a new line.
struct PrintedGrid {
    std::vector<std::string> lines;
    // An item started left of text that was already on its line.
    bool overlapped = false;
};

PrintedGrid renderInGrid(const PrintedEntry &entry);

// The text with every middle dot (U+00B7) turned into a blank, so that tables can show blanks.
std::string dotsAsBlanks(std::string_view text);

} // namespace pelmora::test
