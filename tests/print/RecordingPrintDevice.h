#pragma once

#include "PrintDevice.h"

#include <QList>

namespace pelmora {

// A print device for tests: fixed metrics, every character one column wide, and a record of each
// document handed over. It can be told to refuse documents.
class RecordingPrintDevice final : public PrintDevice {
public:
    // One column 144 twips (a tenth of an inch), six lines an inch, an 11-inch printable area.
    static constexpr PrinterMetrics standardMetrics { 144, 240, 15840 };

    explicit RecordingPrintDevice(const PrinterMetrics &metrics = standardMetrics);

    void setMetrics(const PrinterMetrics &metrics) { m_metrics = metrics; }
    // Until succeed(), every document is refused with this outcome.
    void refuseWith(PrintOutcome::Status status, const QString &reason);
    void succeed() { m_outcome = {}; }

    PrinterMetrics metrics() const override { return m_metrics; }
    double textWidth(const QString &text) const override;
    PrintOutcome print(const PrintedDocument &document) override;

    // Every document handed over, taken or refused, and the ones taken.
    const QList<PrintedDocument> &handedOver() const { return m_handedOver; }
    const QList<PrintedDocument> &printed() const { return m_printed; }

private:
    PrinterMetrics m_metrics;
    PrintOutcome m_outcome;
    QList<PrintedDocument> m_handedOver;
    QList<PrintedDocument> m_printed;
};

} // namespace pelmora
