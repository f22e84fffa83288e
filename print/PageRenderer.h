#pragma once

#include "PrintDevice.h"
#include "PrintedDocument.h"

#include <QFont>
#include <QFontMetricsF>

class QPagedPaintDevice;
class QPaintDevice;

namespace pelmora {

// The printer font, 12 pt: fixed pitch, so that the tab columns of the printed entries line up.
// Liberation Mono, else Courier New, else the system's fixed-pitch face, else any installed
// monospaced face; only a system without one gets its proportional fallback.
QFont printerFont();

// A font measured on a paint device, in twips.
class FontMeasure {
public:
    FontMeasure(const QFont &font, const QPaintDevice &device);

    const PrinterMetrics &metrics() const { return m_metrics; }
    double textWidth(const QString &text) const;

private:
    QFontMetricsF m_fontMetrics;
    double m_twipsPerUnitX;
    PrinterMetrics m_metrics;
};

// Paints every page of the document on the device, each text with its top-left corner at its
// place, in twips from the top-left corner of the device's printable area.
PrintOutcome renderDocument(
    const PrintedDocument &document, QPagedPaintDevice &device, const QFont &font);

} // namespace pelmora
