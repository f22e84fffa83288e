#include "RecordingPrintDevice.h"

namespace pelmora {

RecordingPrintDevice::RecordingPrintDevice(const PrinterMetrics &metrics)
    : m_metrics(metrics)
{
}

void RecordingPrintDevice::refuseWith(PrintOutcome::Status status, const QString &reason)
{
    m_outcome = { status, reason };
}

double RecordingPrintDevice::textWidth(const QString &text) const
{
    return static_cast<double>(text.size()) * m_metrics.averageCharWidth;
}

PrintOutcome RecordingPrintDevice::print(const PrintedDocument &document)
{
    m_handedOver.append(document);
    if (m_outcome.sent())
        m_printed.append(document);
    return m_outcome;
}

} // namespace pelmora
