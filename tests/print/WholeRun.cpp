/*
 * Checks a whole printed run, read back from its PDF, against the games it should contain.
 * readRunOnPaper() measures the character grid from the header, then gathers faults about paper
 * size, words outside the printable area, page breaks and misplaced words. The expected words are
 * built page by page, with the breaks taken from the pages as read, so the number of lines a page
 * holds need not be known beforehand. Unreadable text or a missing header ends the check early,
 * because no grid can be measured then.
 */
#include "WholeRun.h"

#include "PdfPage.h"

#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {

constexpr double pointsPerInch = 72;
// In points; it absorbs rounding in the coordinates read from the PDF.
constexpr double tolerance = 0.05;

const PdfWord *findWord(const PdfText &text, const QString &word)
{
    const auto found = std::find_if(text.words.cbegin(), text.words.cend(),
        [&](const PdfWord &candidate) { return candidate.text == word; });
    return found == text.words.cend() ? nullptr : &*found;
}

// The whole word has to lie inside; a word touching the edge, or past it by no more than the
// tolerance, still counts as inside.
bool inside(const PdfWord &word, const QRectF &area)
{
    return word.xMin >= area.left() - tolerance && word.xMax <= area.right() + tolerance
        && word.yMin >= area.top() - tolerance && word.yMax <= area.bottom() + tolerance;
}

void checkPages(const PdfText &text, const QPageLayout &paper, QStringList &faults)
{
    const QSizeF size = paper.fullRect(QPageLayout::Point).size();
    for (qsizetype page = 0; page < text.pages.size(); ++page) {
        const QSizeF read = text.pages[page];
        if (std::abs(read.width() - size.width()) > 0.5
            || std::abs(read.height() - size.height()) > 0.5)
            faults.append(QStringLiteral("page %1 is %2 x %3 pt, not %4 x %5")
                              .arg(page + 1)
                              .arg(read.width())
                              .arg(read.height())
                              .arg(size.width())
                              .arg(size.height()));
    }
}

void checkInside(const PdfText &text, const QRectF &area, QStringList &faults)
{
    // Limits the report: with 30 words outside, one line gives the total and the first 12 are
    // named.
    constexpr qsizetype shown = 12;
    const auto outside = std::count_if(text.words.cbegin(), text.words.cend(),
        [&](const PdfWord &word) { return !inside(word, area); });
    if (outside > shown)
        faults.append(QStringLiteral("%1 words pass the printable area, among them:").arg(outside));
    qsizetype named = 0;
    for (const PdfWord &word : text.words) {
        // The counter advances only for words outside, because the second condition is evaluated
        // only when the first holds.
        if (!inside(word, area) && named++ < shown)
            faults.append(QStringLiteral("\"%1\" on page %2 passes the printable area: %3..%4, "
                                         "%5..%6")
                              .arg(word.text)
                              .arg(word.page + 1)
                              .arg(word.xMin)
                              .arg(word.xMax)
                              .arg(word.yMin)
                              .arg(word.yMax));
    }
}

double lowestLineOn(const PdfText &text, int page)
{
    // Stays -1 for a page without words, which the caller takes as an empty page.
    double lowest = -1;
    for (const PdfWord &word : text.words) {
        if (word.page == page)
            lowest = std::max(lowest, word.yMin);
    }
    return lowest;
}

qsizetype skipEmpty(const QList<PrintedLine> &lines, qsizetype row)
{
    while (row < lines.size() && lines[row].text.isEmpty())
        ++row;
    return row;
}

// The words the lines put on the pages, split where the pages read end. Every page starts at
// the header's height; an empty line at a page's end leaves nothing for the next one.
QList<PdfWord> expectedOnPages(const PdfText &text, const QList<PrintedLine> &lines,
    const PageGrid &grid, double bottom, QStringList &faults)
{
    QList<PdfWord> expected;
    qsizetype row = 0;
    for (int page = 0; page < text.pages.size() && row < lines.size(); ++page) {
        const double lowest = lowestLineOn(text, page);
        if (lowest < 0) {
            faults.append(QStringLiteral("page %1 is empty").arg(page + 1));
            break;
        }
        // The lowest word's distance from the first line, in line heights, plus one is the number
        // of lines on the page. With the first line at 84, a height of 12 and the lowest word at
        // 228, that is 144 / 12 + 1 = 13.
        const auto count = static_cast<qsizetype>(
            std::lround((lowest - grid.origin.y() - grid.top) / grid.lineHeight) + 1);
        expected.append(expectedWords(lines.mid(row, count), grid, page));
        const qsizetype next = skipEmpty(lines, row + count);
        // Where the next line with text would have ended, had it stayed on this page. With row 0,
        // next 15 and the figures above, that is 84 + 16 * 12 = 276.
        const double nextBottom
            = grid.origin.y() + grid.top + double(next - row + 1) * grid.lineHeight;
        // If that line would have fitted above the bottom, the page was broken too early. The last
        // page is exempt, as no line follows it.
        if (next < lines.size() && nextBottom < bottom - tolerance)
            faults.append(QStringLiteral("page %1 ends before the bottom").arg(page + 1));
        row = next;
    }
    // Also reached after an empty page stopped the loop, so the lines not yet matched are
    // reported.
    if (row < lines.size())
        faults.append(QStringLiteral("%1 lines are missing").arg(lines.size() - row));
    return expected;
}

} // namespace

// Corner and size are taken in whole device dots and then turned into points, so the area agrees
// with what a device of that resolution can address.
QRectF printableArea(const QPageLayout &paper)
{
    const QRect dots = paper.paintRectPixels(pdfResolution);
    return QRectF(QPointF(dots.topLeft()) * pointsPerInch / pdfResolution,
        QSizeF(dots.size()) * pointsPerInch / pdfResolution);
}

RunOnPaper readRunOnPaper(
    const PdfText &text, const QPageLayout &paper, const std::vector<SampleGame> &games)
{
    RunOnPaper run;
    if (!text.error.isEmpty()) {
        run.faults.append(text.error);
        return run;
    }
    const PdfWord *title = findWord(text, QStringLiteral("Pelmora"));
    const PdfWord *luck = findWord(text, QStringLiteral("Good"));
    if (!title || !luck) {
        run.faults.append(QStringLiteral("the title or \"Good Luck !!!\" is missing"));
        return run;
    }
    const QRectF area = printableArea(paper);
    // Seven is the number of letters in "Pelmora"; the line height is the step from the title to
    // "Good Luck !!!".
    run.grid = { area.topLeft(), pointsPerInch, (title->xMax - title->xMin) / 7,
        luck->yMin - title->yMin };
    checkPages(text, paper, run.faults);
    checkInside(text, area, run.faults);
    // Adds its page-break faults before the word comparison, so a wrong break is listed ahead of
    // the words it displaces.
    const QList<PdfWord> expected
        = expectedOnPages(text, runPage(games), run.grid, area.bottom(), run.faults);
    run.faults.append(wordDifferences(text.words, expected));
    return run;
}

} // namespace pelmora
