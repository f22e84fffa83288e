#pragma once

#include "PdfPrintDevice.h"
#include "PrintDevice.h"

namespace pelmora::bench {

// Measures the printer font like the PDF device (so the run does the work it does on a real
// printer) but only keeps the last document it is handed instead of printing it.
class RecordingPrinter final : public PrintDevice {
public:
    RecordingPrinter();

    PrinterMetrics metrics() const override { return m_measuring.metrics(); }
    double textWidth(const QString &text) const override { return m_measuring.textWidth(text); }
    std::shared_ptr<DevicePrint> startPrint() override;

    const PrintedDocument &lastDocument() const { return m_lastDocument; }
    int documentsHandedOver() const { return m_documents; }

private:
    PdfPrintDevice m_measuring;
    PrintedDocument m_lastDocument;
    int m_documents = 0;
};

} // namespace pelmora::bench
