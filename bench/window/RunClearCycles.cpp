// Runs and clears the window many times in one process and reports its resident set as it goes,
// to show whether a run leaves anything behind once it is cleared.
//
//   pelmora_bench_cycles [lotto|pick10] [CYCLES] [printing-off|floor|floor-printing]
//
// Printing is on unless asked otherwise, and the game count at its limit (20 Lotto games or 10
// Pick 10 games), so each cycle creates and removes the most lines and print entries a run can
// have. With "floor", printing is off and each cycle is the floor of a run and of Clear in the
// same window (FloorRun) instead of the clicks on Do Quick Picks and Clear; with
// "floor-printing", the same floor measuring each item of its printed entries once in the
// printer font, as a run with printing on must at least.

#include "FloorRun.h"
#include "GameKind.h"
#include "GameRule.h"
#include "PrinterFont.h"
#include "ProcessMemory.h"
#include "RecordingPrinter.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

void reportResident(int cycle)
{
    std::printf("cycles=%d rss_kib=%lld\n", cycle, pelmora::bench::residentKiB());
    std::fflush(stdout);
}

bool isReportedCycle(int cycle, int cycles)
{
    return cycle == 100 || cycle % 1000 == 0 || cycle == cycles;
}

// The repaint after a run and after Clear, each a function of its own, so that a profiler can
// count them apart (bench/callgrind-runs.sh).
[[gnu::noipa]] void floorRun(pelmora::bench::FloorRun &floor, pelmora::GameKind game)
{
    floor.run(game, pelmora::ruleFor(game).mostGamesPerRun);
}

[[gnu::noipa]] void repaintTheRun(pelmora::bench::WindowDriver &driver)
{
    driver.settle();
}

[[gnu::noipa]] void repaintTheClearedBoard(pelmora::bench::WindowDriver &driver)
{
    driver.settle();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool pick10 = arguments.value(1) == QStringLiteral("pick10");
    const int cycles = arguments.value(2, QStringLiteral("10000")).toInt();
    const bool floorPrinting = arguments.value(3) == QStringLiteral("floor-printing");
    const bool floorOnly = arguments.value(3) == QStringLiteral("floor") || floorPrinting;
    const bool printing = arguments.value(3).isEmpty();
    const pelmora::GameKind game = pick10 ? pelmora::GameKind::Pick10 : pelmora::GameKind::Lotto;

    pelmora::bench::RecordingPrinter printer;
    pelmora::bench::WindowDriver driver(printer);
    if (printing)
        driver.switchPrintingOn();
    driver.chooseGame(game);
    driver.setGameCount(pelmora::ruleFor(game).mostGamesPerRun);
    driver.settle();
    pelmora::bench::FloorRun floor(driver.window());
    if (floorPrinting)
        floor.measureEntriesIn(pelmora::printerFont());
    reportResident(0);
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        if (floorOnly)
            floorRun(floor, game);
        else
            driver.clickDoQuickPicks();
        repaintTheRun(driver);
        if (floorOnly)
            floor.clear();
        else
            driver.clickClear();
        repaintTheClearedBoard(driver);
        if (isReportedCycle(cycle, cycles))
            reportResident(cycle);
    }
    std::printf("measured=%.0f\n", floor.measuredWidth());
    return 0;
}
