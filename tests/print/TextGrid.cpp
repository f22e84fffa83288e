/*
 * Turns the placed texts of one page into rows of characters, so that tests can compare a page
 * with plain strings. Each position is converted to a column and a row; texts that fit go into a
 * builder that pads the lines with spaces, the others are recorded as faults. Faults don't stop
 * the work, so one result shows everything that is wrong with the page.
 */
#include "TextGrid.h"

#include <QList>

#include <cmath>

namespace pelmora {

namespace {

// The whole number of steps that a length is, or -1 when it is none.
qsizetype wholeSteps(double length, double step)
{
    // 1440 twips in steps of 144 give 10; 1500 give 10.42 and so -1. The small allowance absorbs
    // floating-point error only.
    const double steps = length / step;
    const double rounded = std::round(steps);
    if (rounded < 0 || std::abs(steps - rounded) > 1e-9)
        return -1;
    return static_cast<qsizetype>(rounded);
}

QString describe(const PlacedText &text)
{
    return QStringLiteral("\"%1\" at x %2, y %3").arg(text.text).arg(text.xTwips).arg(text.yTwips);
}

// m_taken marks, cell by cell, where text was placed. The characters can't tell that, as a printed
// space looks like padding, so both lists must grow together.
class GridBuilder {
public:
    void place(qsizetype row, qsizetype column, const PlacedText &text)
    {
        while (m_grid.lines.size() <= row) {
            m_grid.lines.append(QString());
            m_taken.append(QList<bool>());
        }
        QString &line = m_grid.lines[row];
        QList<bool> &taken = m_taken[row];
        const qsizetype end = column + text.text.size();
        if (line.size() < end) {
            line.append(QString(end - line.size(), QLatin1Char(' ')));
            taken.resize(end, false);
        }
        bool overlaps = false;
        // Overlapping text is still written, the later over the earlier, and is reported once
        // however many cells it covers.
        for (qsizetype index = 0; index < text.text.size(); ++index) {
            overlaps = overlaps || taken[column + index];
            taken[column + index] = true;
            line[column + index] = text.text[index];
        }
        if (overlaps)
            fault(describe(text) + QStringLiteral(" is written over other text"));
    }
    void fault(const QString &text) { m_grid.faults.append(text); }

    TextGrid finish()
    {
        // Trailing spaces are dropped, printed ones included, so expected lines need none. This
        // comes last, since it leaves the lines shorter than m_taken.
        for (QString &line : m_grid.lines) {
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
        }
        return m_grid;
    }

private:
    TextGrid m_grid;
    QList<QList<bool>> m_taken;
};

} // namespace

TextGrid textGrid(
    const PrintedDocument &document, int page, const PrinterMetrics &metrics, double topTwips)
{
    GridBuilder builder;
    for (const PlacedText &text : document.texts) {
        if (text.page != page)
            continue;
        const qsizetype column = wholeSteps(text.xTwips, metrics.averageCharWidth);
        const qsizetype row = wholeSteps(text.yTwips - topTwips, metrics.lineHeight);
        if (column < 0 || row < 0)
            builder.fault(describe(text) + QStringLiteral(" is off the grid"));
        else
            builder.place(row, column, text);
    }
    return builder.finish();
}

} // namespace pelmora
