#pragma once

#include "PrintDevice.h"
#include "PrintProtocol.h"
#include "PrintedDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>

class QPaintDevice;

namespace pelmora {

// A font measured on a paint device, in twips.
class FontMeasure {
public:
    FontMeasure(const QFont &font, const QPaintDevice &device);

    const PrinterMetrics &metrics() const { return m_metrics; }
    double textWidth(const QString &text) const;
    // Where the baseline stands below the top of a line, and how far one character advances,
    // in points.
    double ascentPoints() const { return m_ascentPoints; }
    double advancePoints() const { return m_advancePoints; }
    qreal fontPoints() const { return m_fontPoints; }

private:
    QFontMetricsF m_fontMetrics;
    double m_twipsPerUnitX;
    PrinterMetrics m_metrics;
    double m_ascentPoints = 0;
    double m_advancePoints = 0;
    qreal m_fontPoints = 0;
};

// The document as the print process writes it: every text with its top-left corner at its
// place, in twips from the top-left corner of the page's printable area (as a PDF page at
// pdfResolution has it), in the font as measured.
protocol::Sheet sheetOf(
    const PrintedDocument &document, const QPageLayout &pageLayout, const FontMeasure &measure);

// The lines of the sheets handed to print processes (protocol::linesOf), the last one's kept: a
// Print's document goes as a draft as Print is pressed and, laid out on the same page, whole once
// the printer has been found, and its texts are written out once.
class SheetLines {
public:
    QByteArray of(const protocol::Sheet &sheet, bool draft = false);
    // Its page and texts alone, without the line that ends them.
    const QByteArray &pageOf(const protocol::Sheet &sheet);

private:
    protocol::Sheet m_sheet;
    QByteArray m_lines; // its page and texts, without the line that ends them
};

} // namespace pelmora
