/*
 * Writes a document to a PDF file once its page has been checked. The constructor fits the print
 * to the page, and the page and font that come of it serve both for measuring and for print(),
 * which sets up a new writer for each document.
 */
#include "PdfPrintDevice.h"

#include "PdfPage.h"
#include "PrinterFont.h"

#include <QFile>
#include <QPdfWriter>

#include <utility>

namespace pelmora {

PdfPrintDevice::PdfPrintDevice(QString filePath, const QPageLayout &pageLayout)
    : m_filePath(std::move(filePath))
    , m_fit(fitPrintToPage(m_filePath, pageLayout, printerFont()))
    , m_measure(measureOnPdfPage(m_fit.font, m_fit.pageLayout))
{
}

PrintOutcome PdfPrintDevice::findPrinter()
{
    return m_fit.outcome;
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
    // Comes before the file is opened, which would empty it: a refused page leaves an existing
    // file as it was.
    if (!m_fit.fits())
        return m_fit.outcome;
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return { PrintOutcome::Status::Failed,
            QStringLiteral("%1 could not be written: %2").arg(m_filePath, file.errorString()) };
    QPdfWriter writer(&file);
    setUpPdfWriter(writer, m_fit.pageLayout);
    return renderDocument(document, writer, m_fit.font);
}

} // namespace pelmora
