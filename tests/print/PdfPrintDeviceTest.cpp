// Documents rendered to PDF by the PDF device and read back with pdftotext: the header an inch
// right of and below the printable area's corner, the entries at their columns, page breaks.
#include "PdfPrintDevice.h"
#include "GTestQtPrinters.h"
#include "PdfWords.h"
#include "PrintJob.h"
#include "SampleRun.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pelmora {
namespace {

using pelmora::PrintTo;

constexpr double pointsPerInch = 72;

struct PageCase {
    std::string name;
    QPageLayout layout;
};

// The printable area's corner as the writer places it: its margins in whole device dots.
QPointF printableOrigin(const QPageLayout &layout)
{
    const QPoint dots = layout.paintRectPixels(PdfPrintDevice::resolution).topLeft();
    return QPointF(dots) * pointsPerInch / PdfPrintDevice::resolution;
}

const PdfWord *findWord(const PdfText &text, const QString &word)
{
    const auto found = std::find_if(text.words.cbegin(), text.words.cend(),
        [&](const PdfWord &candidate) { return candidate.text == word; });
    return found == text.words.cend() ? nullptr : &*found;
}

// The font's own pitch and line height, read from the page: the title's first word has seven
// characters, and "Good Luck !!!" stands one line below it.
PageGrid gridOf(const PdfText &text, QPointF origin)
{
    const PdfWord *title = findWord(text, QStringLiteral("Pelmora"));
    const PdfWord *luck = findWord(text, QStringLiteral("Good"));
    if (!title || !luck)
        return {};
    return { origin, pointsPerInch, (title->xMax - title->xMin) / 7, luck->yMin - title->yMin };
}

class PdfRunTest : public testing::Test {
protected:
    QTemporaryDir folder;
    QString pdfPath() const { return folder.filePath(QStringLiteral("run.pdf")); }

    PdfText printRun(PdfPrintDevice &device, const std::vector<SampleGame> &games)
    {
        PrintJob job(device);
        job.begin();
        for (const SampleGame &game : games)
            job.addEntry(game.entry());
        const PrintOutcome outcome = job.send();
        EXPECT_TRUE(outcome.sent()) << outcome.reason.toStdString();
        PdfText text = readPdfText(pdfPath());
        EXPECT_EQ(text.error, QString());
        return text;
    }
};

class PdfPageLayoutTest : public PdfRunTest, public testing::WithParamInterface<PageCase> { };

TEST_P(PdfPageLayoutTest, RunStandsAnInchIntoThePrintableAreaWithItsColumnsInLine)
{
    PdfPrintDevice device(pdfPath(), GetParam().layout);
    const PdfText text = printRun(device, sampleGames());
    const QPointF origin = printableOrigin(GetParam().layout);
    const PageGrid grid = gridOf(text, origin);
    ASSERT_GT(grid.lineHeight, 0) << "title or \"Good Luck !!!\" missing";

    ASSERT_EQ(text.pages.size(), 1);
    const PdfWord &title = text.words.front();
    EXPECT_NEAR(title.xMin, origin.x() + 72, 0.05);
    EXPECT_NEAR(title.yMin, origin.y() + 72, 0.05);
    // Liberation Mono at 12 pt: 0.6 em a character; a line clear of the one above.
    EXPECT_NEAR(grid.charWidth, 7.2, 0.01);
    EXPECT_GE(grid.lineHeight, title.yMax - title.yMin - 0.05);
    EXPECT_EQ(
        wordDifferences(text.words, expectedWords(runPage(sampleGames()), grid, 0)), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Pages, PdfPageLayoutTest,
    testing::Values(PageCase { "A4TenPointMargins", PdfPrintDevice::defaultPageLayout() },
        PageCase { "LetterHalfInchAndOddMargins",
            QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                QMarginsF(36, 25.3, 18, 18), QPageLayout::Point) }),
    caseName<PageCase>);

// Twenty Pick 10 games take sixty-three lines: more than one A4 page holds.
TEST_F(PdfRunTest, LongRunGoesOnANewPageAtTheTopMarginAndNothingPassesTheBottom)
{
    const QPageLayout layout = PdfPrintDevice::defaultPageLayout();
    PdfPrintDevice device(pdfPath(), layout);
    std::vector<SampleGame> games;
    for (std::int16_t game = 1; game <= 20; ++game)
        games.push_back(renumbered(sampleGames().at(3), game));
    const PdfText text = printRun(device, games);
    const QPointF origin = printableOrigin(layout);
    const PageGrid grid = gridOf(text, origin);
    ASSERT_GT(grid.lineHeight, 0);

    ASSERT_EQ(text.pages.size(), 2);
    const double bottom = origin.y()
        + layout.paintRectPixels(PdfPrintDevice::resolution).height() * pointsPerInch
            / PdfPrintDevice::resolution;
    for (const PdfWord &word : text.words)
        EXPECT_LE(word.yMax, bottom + 0.05) << word.text.toStdString();

    // Split the page's lines where the second page begins and compare both halves.
    const QList<PrintedLine> lines = runPage(games);
    const auto firstOnPage2 = std::find_if(
        text.words.cbegin(), text.words.cend(), [](const PdfWord &word) { return word.page == 1; });
    ASSERT_NE(firstOnPage2, text.words.cend());
    EXPECT_NEAR(firstOnPage2->yMin, origin.y() + 72, 0.05);
    const auto linesOnPage1 = static_cast<qsizetype>(
        std::lround((std::prev(firstOnPage2)->yMin - origin.y() - 72) / grid.lineHeight) + 1);
    QList<PdfWord> expected = expectedWords(lines.mid(0, linesOnPage1), grid, 0);
    qsizetype firstRowOnPage2 = linesOnPage1;
    while (firstRowOnPage2 < lines.size() && lines[firstRowOnPage2].text.isEmpty())
        ++firstRowOnPage2; // an empty line at the page's end leaves nothing to carry over
    expected.append(expectedWords(lines.mid(firstRowOnPage2), grid, 1));
    EXPECT_EQ(wordDifferences(text.words, expected), QStringList());
    // The line that went over would have passed the bottom of the first page.
    EXPECT_GT(origin.y() + 72 + (firstRowOnPage2 + 1) * grid.lineHeight, bottom);
}

TEST(PdfPrintDeviceFailureTest, UnwritableFileFailsAndTheDocumentStaysOpen)
{
    QTemporaryDir folder;
    PdfPrintDevice device(folder.filePath(QStringLiteral("missing/run.pdf")));
    PrintJob job(device);
    job.begin();

    const PrintOutcome outcome = job.send();
    EXPECT_EQ(outcome.status, PrintOutcome::Status::Failed);
    EXPECT_TRUE(outcome.reason.contains(QStringLiteral("missing/run.pdf")))
        << outcome.reason.toStdString();
    EXPECT_TRUE(job.hasOpenDocument());
}

} // namespace
} // namespace pelmora
