// What each Print would measure and write again, remembered: the fit of the page the printer
// describes and the lines of a document, each the same as measured or written afresh, and never
// where the page, the games or the document differ.
#include "DefaultPageLayout.h"
#include "PageFit.h"
#include "PageRenderer.h"
#include "PrinterFont.h"
#include "SampleRun.h"

#include <QPageSize>

#include <gtest/gtest.h>

namespace pelmora {
namespace {

QPageLayout pageOf(double widthInches, double heightInches)
{
    return QPageLayout(QPageSize(QSizeF(widthInches, heightInches), QPageSize::Inch, QString(),
                           QPageSize::FuzzyMatch),
        QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Point);
}

QList<PrintedEntry> entriesOf(const std::vector<SampleGame> &games)
{
    QList<PrintedEntry> entries;
    for (const SampleGame &game : games)
        entries.append(game.entry());
    return entries;
}

const SampleGame &sample(GameKind kind)
{
    for (const SampleGame &game : sampleGames())
        if (game.kind == kind)
            return game;
    return sampleGames().front();
}

// A strip 1.7 inches high holds a run of Numbers, one line a game, but no Pick 10 entry even at
// 6 pt: the fit of its first Print holds only that Print's games.
TEST(PrinterPageFitTest, EachFitIsTheOneMeasuredAfresh)
{
    const QPageLayout strip = pageOf(8.5, 1.7);
    const QList<PrintedEntry> numbers = entriesOf(runOf(sample(GameKind::Numbers), 3));
    const QList<PrintedEntry> pick10 = entriesOf(runOf(widestPick10(), 3));
    const QList<PrintedEntry> lotto = entriesOf(runOf(widestLotto(), 20));
    const PageFit numbersOnTheStrip
        = fitPrintToPage(QStringLiteral("Test"), strip, printerFont(), std::nullopt, numbers);
    ASSERT_TRUE(numbersOnTheStrip.fits()) << numbersOnTheStrip.outcome.reason.toStdString();
    ASSERT_FALSE(numbersOnTheStrip.holdsEveryGame);

    const struct {
        const char *name;
        QPageLayout page;
        QList<PrintedEntry> entries;
    } prints[] = {
        { "A4", defaultPageLayout(), lotto },
        { "A4 again", defaultPageLayout(), lotto },
        { "the strip, Numbers", strip, numbers },
        { "the strip, Pick 10", strip, pick10 },
        { "A6", pageOf(4.13, 5.83), lotto },
        { "an index card", pageOf(3, 5), pick10 },
        { "A4 once more", defaultPageLayout(), pick10 },
    };
    PrinterPageFit remembered;
    for (const auto &print : prints) {
        SCOPED_TRACE(print.name);
        const PageFit fitted
            = remembered.fit(QStringLiteral("Test"), print.page, std::nullopt, print.entries);
        const PageFit afresh = fitPrintToPage(
            QStringLiteral("Test"), print.page, printerFont(), std::nullopt, print.entries);
        EXPECT_EQ(fitted.outcome.status, afresh.outcome.status);
        EXPECT_EQ(fitted.outcome.reason.toStdString(), afresh.outcome.reason.toStdString());
        EXPECT_TRUE(fitted.pageLayout == afresh.pageLayout);
        EXPECT_EQ(fitted.font.toString().toStdString(), afresh.font.toString().toStdString());
        EXPECT_EQ(fitted.font.pointSizeF(), afresh.font.pointSizeF());
    }
}

protocol::Sheet sheetWith(const QString &text)
{
    protocol::Sheet sheet { 595, 842, 12, 7.2, 10, 1, {} };
    sheet.texts.append({ 0, 72, 82, QStringLiteral("Pelmora") });
    sheet.texts.append({ 0, 100, 120, text });
    return sheet;
}

// A Print's draft, then its document on the same page, then another document, a draft of the
// first again: each the lines protocol::linesOf writes.
TEST(SheetLinesTest, EachIsTheLinesOfItsOwnSheet)
{
    const protocol::Sheet first = sheetWith(QStringLiteral(" 3  - 11 - 17"));
    protocol::Sheet moved = first;
    moved.texts[1].baseline += 0.5;
    const struct {
        protocol::Sheet sheet;
        bool draft;
    } written[] = { { first, true }, { first, false },
        { sheetWith(QStringLiteral(" 4  - 11 - 17")), false }, { moved, true }, { first, true },
        { first, false } };
    SheetLines lines;
    int each = 0;
    for (const auto &[sheet, draft] : written) {
        SCOPED_TRACE(each++);
        EXPECT_EQ(
            lines.of(sheet, draft).toStdString(), protocol::linesOf(sheet, draft).toStdString());
    }
}

} // namespace
} // namespace pelmora
