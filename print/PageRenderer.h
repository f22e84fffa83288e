#pragma once

#include "PrintDevice.h"
#include "PrintedDocument.h"

#include <QFont>
#include <QFontMetricsF>

class QPagedPaintDevice;
class QPaintDevice;

namespace pelmora {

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
