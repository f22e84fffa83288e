// Prints a 20-game Lotto run COUNT times (1,000 by default) through the system printer, as the
// window does, to the default printer of the print server the environment names, and prints the
// window process's resident set (VmRSS) after the 10th Print and every 100th, with the number of
// jobs followed at that moment.
//
//   pelmora_bench_print_cycles [COUNT]
#include "ClockRandomSource.h"
#include "DrawGame.h"
#include "PrintJob.h"
#include "ProcessMemory.h"
#include "ResultText.h"
#include "SystemPrinterDevice.h"

#include <QEventLoop>
#include <QGuiApplication>

#include <cstdio>
#include <optional>

int main(int argc, char *argv[])
{
    const QGuiApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    pelmora::ClockRandomSource random;
    pelmora::SystemPrinterDevice printer;
    pelmora::PrintJob job(printer);
    for (int print = 1; print <= count; ++print) {
        job.begin();
        for (int game = 1; game <= 20; ++game)
            job.addEntry(pelmora::printedEntry(pelmora::GameKind::Lotto, std::int16_t(game),
                pelmora::drawGame(pelmora::GameKind::Lotto, random)));
        std::optional<pelmora::PrintOutcome> outcome;
        QEventLoop loop;
        job.endDoc([&](const pelmora::PrintOutcome &ended) {
            outcome = ended;
            loop.quit();
        });
        if (!outcome)
            loop.exec();
        if (!outcome->sent()) {
            std::fprintf(stderr, "Print %d: %s\n", print, qUtf8Printable(outcome->reason));
            return 1;
        }
        if (print == 10 || print % 100 == 0)
            std::printf("prints=%d rss_kib=%lld followed=%d\n", print,
                pelmora::bench::residentKiB(), printer.followedJobs());
        std::fflush(stdout);
    }
    return 0;
}
