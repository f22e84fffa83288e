// The quick-pick run as time inside its handler, on the default printer as the program prints
// (the script runs a print server of its own for it), and the PDF render of a printed run.

#include "GameKind.h"
#include "PdfPrintDevice.h"
#include "RecordingPrinter.h"
#include "SystemPrinterDevice.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace pelmora::bench {

namespace {

struct RunSetting {
    GameKind game;
    int gameCount;
    bool printing;
};

void prepare(WindowDriver &driver, const RunSetting &setting)
{
    if (setting.printing)
        driver.switchPrintingOn();
    driver.chooseGame(setting.game);
    driver.setGameCount(setting.gameCount);
    driver.settle();
}

// A run and Clear, untimed: the first printing run of a process also loads the print system,
// which pelmora_bench_drive measures apart.
void warmUp(WindowDriver &driver)
{
    driver.clickDoQuickPicks();
    driver.settle();
    driver.clickClear();
    driver.settle();
}

// One iteration: the click on Do Quick Picks, timed; then Clear and a repaint, not timed. The
// window prints on the system's default printer, built as the program builds it.
void quickPickRun(benchmark::State &state, RunSetting setting)
{
    SystemPrinterDevice printer;
    WindowDriver driver(printer);
    prepare(driver, setting);
    warmUp(driver);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        driver.clickDoQuickPicks();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (driver.linesShown() != setting.gameCount)
            state.SkipWithError("the run did not show every game");
        driver.settle();
        driver.clickClear();
        driver.settle();
    }
    state.counters["games"] = setting.gameCount;
}

// A 20-game Lotto run as the printer is handed it, rendered to a PDF file.
void pdfRender(benchmark::State &state)
{
    RecordingPrinter printer;
    WindowDriver driver(printer);
    prepare(driver, { GameKind::Lotto, 20, true });
    driver.clickDoQuickPicks();
    driver.clickPrint();
    const PrintedDocument document = printer.lastDocument();
    const QTemporaryDir folder;
    PdfPrintDevice pdf(folder.filePath(QStringLiteral("run.pdf")));
    for (auto _ : state) {
        if (!pdf.print(document).sent())
            state.SkipWithError("the PDF was not written");
    }
    state.counters["texts"] = double(document.texts.size());
    state.counters["pages"] = document.pageCount;
}

void registerBenchmarks()
{
    benchmark::RegisterBenchmark(
        "quickPickRun/Lotto/20/printingOn", quickPickRun, RunSetting { GameKind::Lotto, 20, true })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("quickPickRun/Pick10/10/printingOn", quickPickRun,
        RunSetting { GameKind::Pick10, 10, true })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("quickPickRun/Lotto/20/printingOff", quickPickRun,
        RunSetting { GameKind::Lotto, 20, false })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("pdfRender/Lotto/20", pdfRender)->Unit(benchmark::kMillisecond);
}

} // namespace

} // namespace pelmora::bench

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    pelmora::bench::registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
