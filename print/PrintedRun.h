#pragma once

#include "PageLayout.h"
#include "PrintItem.h"

#include <vector>

namespace pelmora {

// What a run writes on the page: its header (the title and "Good Luck !!!" 1440 twips in from the
// left and the top, then an empty line), then each game's entry followed by an empty line.
std::vector<PageStep> runHeaderSteps();
std::vector<PageStep> entrySteps(const PrintedEntry &entry);

} // namespace pelmora
