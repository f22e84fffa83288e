/*
 * Supplies the print tests with drawn games and the text their entries should print as.
 * sampleGames() holds a fixed entry for each kind, and renumbered() and runOf() derive longer runs
 * from an entry by rewriting its game label. A run's page exists in two forms: headerLines()
 * indents with spaces for fixed-pitch comparison, while runPage() gives the header an offset in
 * points. The expected strings are written by hand, so they check the formatter behind entry()
 * rather than repeat it.
 */
#include "SampleRun.h"

#include "ResultText.h"

namespace pelmora {

PrintedEntry SampleGame::entry() const
{
    return printedEntry(kind, gameNumber, numbers);
}

const std::vector<SampleGame> &sampleGames()
{
    static const std::vector<SampleGame> games {
        { "Lotto", GameKind::Lotto, 1, { 7, 23, 54, 1, 38, 12, 45 },
            { QStringLiteral("          [Game 1 ]   7  - 23 - 54 - 1  - 38 - 12 S 45") } },
        { "Take5", GameKind::Take5, 2, { 3, 39, 15, 22, 8 },
            { QStringLiteral("          [Game 2 ]   3  - 39 - 15 - 22 - 8") } },
        { "Win4", GameKind::Win4, 3, { 0, 7, 7, 2 },
            { QStringLiteral("          [Game 3 ]   0  - 7  - 7  - 2") } },
        { "Pick10", GameKind::Pick10, 4, { 80, 1, 44, 17, 62, 5, 33, 71, 29, 10 },
            { QStringLiteral("          [Game 4 ]   80 - 1  - 44 - 17 - 62"),
                QStringLiteral("                      5  - 33 - 71 - 29 - 10") } },
        { "Numbers", GameKind::Numbers, 10, { 5, 0, 9 },
            { QStringLiteral("          [Game 10]   5  - 0  - 9") } },
    };
    return games;
}

SampleGame renumbered(const SampleGame &game, std::int16_t gameNumber)
{
    SampleGame copy = game;
    copy.gameNumber = gameNumber;
    // The width -2 pads on the right, so 1 gives "[Game 1 ]" and 10 gives "[Game 10]". The old
    // label must match the text exactly or nothing is replaced. Only the first line carries a
    // label; Pick 10's second line stays as it is.
    copy.printedLines.first().replace(QStringLiteral("[Game %1]").arg(game.gameNumber, -2),
        QStringLiteral("[Game %1]").arg(gameNumber, -2));
    return copy;
}

const SampleGame &widestLotto()
{
    static const SampleGame game { "Lotto", GameKind::Lotto, 1, { 54, 53, 52, 51, 50, 49, 48 },
        { QStringLiteral("          [Game 1 ]   54 - 53 - 52 - 51 - 50 - 49 S 48") } };
    return game;
}

const SampleGame &widestPick10()
{
    static const SampleGame game { "Pick10", GameKind::Pick10, 1,
        { 80, 79, 78, 77, 76, 75, 74, 73, 72, 71 },
        { QStringLiteral("          [Game 1 ]   80 - 79 - 78 - 77 - 76"),
            QStringLiteral("                      75 - 74 - 73 - 72 - 71") } };
    return game;
}

std::vector<SampleGame> runOf(const SampleGame &game, int games)
{
    std::vector<SampleGame> numbered;
    for (int number = 1; number <= games; ++number)
        numbered.push_back(renumbered(game, static_cast<std::int16_t>(number)));
    return numbered;
}

QStringList headerLines()
{
    return { QStringLiteral("          Pelmora New Dari for Windows 95"),
        QStringLiteral("          Good Luck !!!"), QString() };
}

QList<PrintedLine> runPage(const std::vector<SampleGame> &games)
{
    QList<PrintedLine> lines { { 72, QStringLiteral("Pelmora New Dari for Windows 95") },
        { 72, QStringLiteral("Good Luck !!!") }, {} };
    for (const SampleGame &game : games) {
        // Entry lines start at offset 0 because their ten leading spaces already indent them.
        for (const QString &line : game.printedLines)
            lines.append(PrintedLine { 0, line });
        lines.append(PrintedLine {});
    }
    return lines;
}

} // namespace pelmora
