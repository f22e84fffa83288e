#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace pelmora {

// A word of a PDF as pdftotext reads it back: page from 0, box in points from the top-left
// corner of the page.
struct PdfWord {
    int page = 0;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    QString text;
};

struct PdfText {
    QList<QSizeF> pages; // in points
    QList<PdfWord> words; // in reading order
    QString error; // when the file could not be read
};

// The words of a PDF file with their boxes (pdftotext -bbox).
PdfText readPdfText(const QString &pdfPath);

// A line of a printed page: text in a fixed-pitch font, starting indent points in from the left
// edge of the printable area.
struct PrintedLine {
    double indent = 0;
    QString text;
};

// Where a page's lines put their words: line n stands n line heights below top, a character
// after n others n character widths right of the line's start.
struct PageGrid {
    QPointF origin; // the printable area's top-left corner on the page, in points
    double top = 0; // points from the origin down to the first line
    double charWidth = 0;
    double lineHeight = 0;
};

QList<PdfWord> expectedWords(const QList<PrintedLine> &lines, const PageGrid &grid, int page);

// Differences between the words read and the words expected, each word placed within the
// tolerance in points; empty when they match. Both lists are compared in page, line, x order.
QStringList wordDifferences(
    QList<PdfWord> actual, QList<PdfWord> expected, double tolerance = 0.05);

} // namespace pelmora
