#include "PrintedRun.h"

#include "ProgramTitle.h"

namespace pelmora {

namespace {

constexpr double headerIndentTwips = 1440;

} // namespace

std::vector<PageStep> runHeaderSteps()
{
    // The title line goes back to the left edge; the second line needs its own indent.
    return { SetCurrentX { headerIndentTwips }, SetCurrentY { headerIndentTwips },
        TextLine { programTitle() }, SetCurrentX { headerIndentTwips },
        TextLine { QStringLiteral("Good Luck !!!") }, EmptyLine {} };
}

std::vector<PageStep> entrySteps(const PrintedEntry &entry)
{
    return { ItemsLine { entry }, EmptyLine {} };
}

} // namespace pelmora
