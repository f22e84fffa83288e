/*
 * Checks where words stand in a PDF. readPdfText takes the words and their boxes from pdftotext,
 * expectedWords works out the same kind of list from printed lines and a character grid, and
 * wordDifferences sorts both and compares them pair by pair. Positions are in points from the
 * page's top left corner, and pages count from 0.
 */
#include "PdfWords.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace pelmora {

namespace {

// The ampersand comes last: "&amp;lt;" stands for the text "&lt;", and decoding "&amp;" first
// would turn it into "<".
QString unescaped(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Takes one line of output, holding a page tag or a word; other lines are passed over. A word
// belongs to the page tag read last, so lines must come in order: after the second page tag, words
// get page 1.
void readLine(const QString &line, PdfText &text)
{
    static const QRegularExpression page(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">(.*)</word>"));
    if (const auto match = page.match(line); match.hasMatch()) {
        text.pages.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    } else if (const auto found = word.match(line); found.hasMatch()) {
        text.words.append(
            PdfWord { static_cast<int>(text.pages.size()) - 1, found.captured(1).toDouble(),
                found.captured(2).toDouble(), found.captured(3).toDouble(),
                found.captured(4).toDouble(), unescaped(found.captured(5)) });
    }
}

QString describe(const PdfWord &word)
{
    return QStringLiteral("\"%1\" on page %2 at (%3, %4)")
        .arg(word.text)
        .arg(word.page + 1)
        .arg(word.xMin, 0, 'f', 3)
        .arg(word.yMin, 0, 'f', 3);
}

// Tops no more than 1 pt apart count as one line, read left to right: of words at yMin 100 and
// 100.4, the one with the smaller xMin comes first.
bool readingOrder(const PdfWord &left, const PdfWord &right)
{
    if (left.page != right.page)
        return left.page < right.page;
    if (std::abs(left.yMin - right.yMin) > 1)
        return left.yMin < right.yMin;
    return left.xMin < right.xMin;
}

} // namespace

PdfText readPdfText(const QString &pdfPath)
{
    PdfText text;
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath,
            QStringLiteral("-") });
    // A tool that cannot start, runs over 60 seconds or exits with an error leaves no pages or
    // words, only the error text.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitStatus() != QProcess::NormalExit
        || pdftotext.exitCode() != 0) {
        text.error = QStringLiteral("pdftotext failed on %1: %2 %3")
                         .arg(pdfPath, pdftotext.errorString(),
                             QString::fromLocal8Bit(pdftotext.readAllStandardError()));
        return text;
    }
    const QStringList lines = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n');
    for (const QString &line : lines)
        readLine(line, text);
    return text;
}

// Puts all lines on the one given page. An empty line gives no words but still takes up a row.
QList<PdfWord> expectedWords(const QList<PrintedLine> &lines, const PageGrid &grid, int page)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QList<PdfWord> words;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const double y = grid.origin.y() + grid.top + row * grid.lineHeight;
        const double lineStart = grid.origin.x() + lines[row].indent;
        for (const auto &match : word.globalMatch(lines[row].text)) {
            // Spaces count as characters of the same width: in "AB  12" at 7.2 pt a character,
            // "12" starts at index 4, so 28.8 pt after the line's start.
            const double x = lineStart + match.capturedStart() * grid.charWidth;
            words.append(PdfWord { page, x, y, x + match.capturedLength() * grid.charWidth,
                y + grid.lineHeight, match.captured() });
        }
    }
    return words;
}

// An empty result means both lists agree. Text and page must be equal, and the left and top edges
// within the tolerance; right and bottom edges are not compared. Pairing goes by sorted position,
// so one missing word can make the pairs after it differ too.
QStringList wordDifferences(QList<PdfWord> actual, QList<PdfWord> expected, double tolerance)
{
    std::stable_sort(actual.begin(), actual.end(), readingOrder);
    std::stable_sort(expected.begin(), expected.end(), readingOrder);
    QStringList differences;
    const qsizetype common = std::min(actual.size(), expected.size());
    for (qsizetype index = 0; index < common; ++index) {
        const PdfWord &got = actual[index];
        const PdfWord &wanted = expected[index];
        if (got.text != wanted.text || got.page != wanted.page
            || std::abs(got.xMin - wanted.xMin) > tolerance
            || std::abs(got.yMin - wanted.yMin) > tolerance)
            differences.append(
                QStringLiteral("found %1, expected %2").arg(describe(got), describe(wanted)));
    }
    // At most one of these two loops runs, as common is the length of the shorter list.
    for (qsizetype index = common; index < actual.size(); ++index)
        differences.append(
            QStringLiteral("found %1, expected nothing").arg(describe(actual[index])));
    for (qsizetype index = common; index < expected.size(); ++index)
        differences.append(QStringLiteral("missing %1").arg(describe(expected[index])));
    constexpr qsizetype shown = 12;
    // Keeps a failure message readable: 15 differences become the first 12 and "and 3 more".
    if (differences.size() > shown) {
        const qsizetype more = differences.size() - shown;
        differences.resize(shown);
        differences.append(QStringLiteral("and %1 more").arg(more));
    }
    return differences;
}

} // namespace pelmora
