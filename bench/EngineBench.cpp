// Costs of one drawn game with the production random source, next to the floor that every game
// pays: one re-seed, and per number one value of the source, the candidate formula and the
// comparisons with the numbers placed before it. After the usual results the program prints a
// table of every game's cost per game and its ratio to that floor, and a second table of the same
// comparison with the re-seed left out.

#include "ClockRandomSource.h"
#include "DrawGame.h"
#include "GameRule.h"
#include "ResultText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using pelmora::ClockRandomSource;
using pelmora::GameKind;

constexpr std::array gameNames { "Lotto", "Take5", "Win4", "Numbers", "Pick10" };

std::string nameOf(GameKind kind)
{
    return gameNames.at(static_cast<std::size_t>(kind));
}

// The source as drawGame sees it: through the interface, so that the compiler cannot bind the
// calls to the concrete source; the floors pay the same virtual calls as a drawn game.
pelmora::RandomSource &opaque(pelmora::RandomSource &source)
{
    pelmora::RandomSource *pointer = &source;
    benchmark::DoNotOptimize(pointer);
    return *pointer;
}

// One re-seed and one value of the source per number, and nothing else: what the source alone
// costs a game.
void callTheSourceAsAGameMust(benchmark::State &state, pelmora::RandomSource &random, int count)
{
    for (auto _ : state) {
        random.reseedFromClock();
        for (int number = 0; number < count; ++number) {
            float value = random.nextSingle();
            benchmark::DoNotOptimize(value);
        }
    }
}

// The least a game can cost: one re-seed, and for each number one value of the source, turned
// into a candidate by floor(width * r + lowest) in double precision and, in a game of distinct
// numbers, compared with every number placed before it, as a game without a single redraw does.
// The numbers go into a fixed array: no allocation, no redraw.
void drawTheLeastAGameMust(
    benchmark::State &state, pelmora::RandomSource &random, const pelmora::GameRule &rule)
{
    const double width = static_cast<double>(rule.highest) - rule.lowest + 1.0;
    std::array<std::int16_t, 16> placed {};
    const auto count = static_cast<std::size_t>(rule.count);
    if (count > placed.size()) {
        state.SkipWithError("a game draws more numbers than the floor holds");
        return;
    }
    for (auto _ : state) {
        random.reseedFromClock();
        int repeats = 0;
        for (std::size_t position = 0; position < count; ++position) {
            const double r = static_cast<double>(random.nextSingle());
            const auto candidate = static_cast<std::int16_t>(std::floor(width * r + rule.lowest));
            const auto earlier = placed.begin() + static_cast<std::ptrdiff_t>(position);
            if (rule.distinct && std::find(placed.begin(), earlier, candidate) != earlier)
                ++repeats;
            placed.at(position) = candidate;
        }
        benchmark::DoNotOptimize(repeats);
        benchmark::DoNotOptimize(placed);
    }
}

void floorOfGame(benchmark::State &state, GameKind kind)
{
    ClockRandomSource source;
    drawTheLeastAGameMust(state, opaque(source), pelmora::ruleFor(kind));
}

// One drawn game after another from the given source.
void drawGames(benchmark::State &state, GameKind kind, pelmora::RandomSource &source)
{
    for (auto _ : state) {
        pelmora::DrawnGame game = pelmora::drawGame(kind, source);
        benchmark::DoNotOptimize(game);
    }
}

void drawOneGame(benchmark::State &state, GameKind kind)
{
    ClockRandomSource source;
    drawGames(state, kind, source);
}

void captionOfGame(benchmark::State &state, GameKind kind)
{
    ClockRandomSource source;
    const pelmora::DrawnGame game = pelmora::drawGame(kind, source);
    for (auto _ : state) {
        std::string caption = pelmora::resultCaption(kind, game);
        benchmark::DoNotOptimize(caption);
    }
}

void entryOfGame(benchmark::State &state, GameKind kind)
{
    ClockRandomSource source;
    const pelmora::DrawnGame game = pelmora::drawGame(kind, source);
    for (auto _ : state) {
        pelmora::PrintedEntry entry = pelmora::printedEntry(kind, 12, game);
        benchmark::DoNotOptimize(entry);
    }
}

// What a run does for each game with printing on: draw it, then make both of its texts.
void quickPickOfGame(benchmark::State &state, GameKind kind)
{
    ClockRandomSource source;
    for (auto _ : state) {
        const pelmora::DrawnGame game = pelmora::drawGame(kind, source);
        std::string caption = pelmora::resultCaption(kind, game);
        pelmora::PrintedEntry entry = pelmora::printedEntry(kind, 12, game);
        benchmark::DoNotOptimize(caption);
        benchmark::DoNotOptimize(entry);
    }
}

// The production source with re-seeds left out: it shows what drawing costs beyond the re-seed,
// which the figures above cannot resolve because the re-seed is most of a game.
class SourceWithoutReseed final : public pelmora::RandomSource {
public:
    float nextSingle() override { return m_source.nextSingle(); }
    void reseedFromClock() override { }

private:
    ClockRandomSource m_source;
};

void sourceCallsWithoutReseed(benchmark::State &state, GameKind kind)
{
    SourceWithoutReseed source;
    callTheSourceAsAGameMust(state, opaque(source), pelmora::ruleFor(kind).count);
}

void floorWithoutReseed(benchmark::State &state, GameKind kind)
{
    SourceWithoutReseed source;
    drawTheLeastAGameMust(state, opaque(source), pelmora::ruleFor(kind));
}

void drawWithoutReseed(benchmark::State &state, GameKind kind)
{
    SourceWithoutReseed source;
    drawGames(state, kind, source);
}

void reseedAlone(benchmark::State &state)
{
    ClockRandomSource source;
    for (auto _ : state)
        source.reseedFromClock();
}

void valueAlone(benchmark::State &state)
{
    ClockRandomSource source;
    for (auto _ : state) {
        float value = source.nextSingle();
        benchmark::DoNotOptimize(value);
    }
}

constexpr std::array measures { "floor", "drawGame", "resultCaption", "printedEntry", "quickPick",
    "sourceCallsWithoutReseed", "floorWithoutReseed", "drawGameWithoutReseed" };

void registerAll()
{
    using Measure = void (*)(benchmark::State &, GameKind);
    constexpr std::array<Measure, measures.size()> functions { floorOfGame, drawOneGame,
        captionOfGame, entryOfGame, quickPickOfGame, sourceCallsWithoutReseed, floorWithoutReseed,
        drawWithoutReseed };
    for (const pelmora::GameRule &rule : pelmora::gameCatalogue) {
        for (std::size_t measure = 0; measure < measures.size(); ++measure) {
            const std::string name = std::string(measures.at(measure)) + "/" + nameOf(rule.kind);
            benchmark::RegisterBenchmark(name.c_str(), functions.at(measure), rule.kind)
                ->Unit(benchmark::kNanosecond);
        }
    }
    benchmark::RegisterBenchmark("reseedFromClock", reseedAlone)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("nextSingle", valueAlone)->Unit(benchmark::kNanosecond);
}

// The console output, followed by the table of costs per game and ratios to the floor. With
// repetitions it uses the median of each benchmark.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    SummaryReporter()
        : ConsoleReporter(OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            if (median || (run.run_type == Run::RT_Iteration && !m_fromMedian.contains(name))) {
                m_nanoseconds[name] = run.GetAdjustedRealTime();
                if (median)
                    m_fromMedian.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream &out = GetOutputStream();
        out << "\n| Game | floor (ns) | drawGame (ns) | drawGame / floor | resultCaption (ns) "
               "| printedEntry (ns) | quick pick (ns) | quick pick / floor |\n"
               "|---|---:|---:|---:|---:|---:|---:|---:|\n"
            << std::fixed;
        for (const char *game : gameNames) {
            const auto cost
                = [this, game](const char *measure) { return this->cost(measure, game); };
            const double floor = cost("floor");
            const auto ratio
                = [floor](double nanoseconds) { return floor > 0.0 ? nanoseconds / floor : 0.0; };
            out << "| " << game << " | " << std::setprecision(0) << floor << " | "
                << cost("drawGame") << " | " << std::setprecision(2) << ratio(cost("drawGame"))
                << " | " << std::setprecision(0) << cost("resultCaption") << " | "
                << cost("printedEntry") << " | " << cost("quickPick") << " | "
                << std::setprecision(2) << ratio(cost("quickPick")) << " |\n";
        }
        out << "\n| Game | source calls only (ns) | floor without re-seed (ns) "
               "| drawGame without re-seed (ns) | ratio |\n"
               "|---|---:|---:|---:|---:|\n";
        for (const char *game : gameNames) {
            const double calls = cost("sourceCallsWithoutReseed", game);
            const double floor = cost("floorWithoutReseed", game);
            const double draw = cost("drawGameWithoutReseed", game);
            out << "| " << game << " | " << std::setprecision(1) << calls << " | " << floor << " | "
                << draw << " | " << std::setprecision(2) << (floor > 0.0 ? draw / floor : 0.0)
                << " |\n";
        }
        out << "\nreseedFromClock " << std::setprecision(0) << m_nanoseconds["reseedFromClock"]
            << " ns, nextSingle " << std::setprecision(1) << m_nanoseconds["nextSingle"] << " ns\n"
            << std::defaultfloat;
    }

private:
    double cost(const char *measure, const char *game) const
    {
        const auto found = m_nanoseconds.find(std::string(measure) + "/" + game);
        return found == m_nanoseconds.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> m_nanoseconds;
    std::set<std::string> m_fromMedian;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
