/*
 * Fits page and font once, when the device is made, then measures, lays out and writes with that
 * one result, so that the widths given to the caller match the printed page.
 */
#include "PdfPrintDevice.h"

#include "PdfPage.h"
#include "PdfSheet.h"
#include "PrinterFont.h"

#include <QFile>

#include <utility>

namespace pelmora {

// Members are initialised in declaration order: the fit reads m_filePath because filePath is
// already moved from, and the measure needs the fitted font and page.
PdfPrintDevice::PdfPrintDevice(QString filePath, const QPageLayout &pageLayout)
    : m_filePath(std::move(filePath))
    , m_fit(fitPrintToPage(m_filePath, pageLayout, printerFont()))
    , m_measure(measureOnPdfPage(m_fit.font, m_fit.pageLayout))
{
}

PrinterMetrics PdfPrintDevice::metrics() const
{
    return m_measure.metrics();
}

double PdfPrintDevice::textWidth(const QString &text) const
{
    return m_measure.textWidth(text);
}

PrintOutcome PdfPrintDevice::print(const PrintedDocument &document)
{
    // Returns before the file is opened, as opening would empty it.
    if (!m_fit.fits())
        return m_fit.outcome;
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return { PrintOutcome::Status::Failed,
            QStringLiteral("%1 could not be written: %2").arg(m_filePath, file.errorString()) };
    const QByteArray pdf = pdfOf(sheetOf(document, m_fit.pageLayout, m_measure));
    if (file.write(pdf) != pdf.size())
        return { PrintOutcome::Status::Failed,
            QStringLiteral("%1 could not be written: %2").arg(m_filePath, file.errorString()) };
    return {};
}

} // namespace pelmora
