#include "PdfPrintDevice.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>

#include <utility>

namespace pelmora {

namespace {

void setUp(QPdfWriter &writer, const QPageLayout &pageLayout)
{
    writer.setResolution(PdfPrintDevice::resolution);
    writer.setPageLayout(pageLayout);
}

FontMeasure measureOnPage(const QFont &font, const QPageLayout &pageLayout)
{
    QBuffer nowhere;
    QPdfWriter writer(&nowhere);
    setUp(writer, pageLayout);
    return FontMeasure(font, writer);
}

} // namespace

PdfPrintDevice::PdfPrintDevice(QString filePath, const QPageLayout &pageLayout)
    : m_filePath(std::move(filePath))
    , m_pageLayout(pageLayout)
    , m_font(printerFont())
    , m_measure(measureOnPage(m_font, m_pageLayout))
{
}

QPageLayout PdfPrintDevice::defaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
        QPageLayout::Point);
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
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return { PrintOutcome::Status::Failed,
            QStringLiteral("%1 could not be written: %2").arg(m_filePath, file.errorString()) };
    QPdfWriter writer(&file);
    setUp(writer, m_pageLayout);
    writer.setTitle(QStringLiteral("Pelmora"));
    return renderDocument(document, writer, m_font);
}

} // namespace pelmora
