#include "SystemPrinterDevice.h"

#include "CupsLibrary.h"
#include "DefaultPageLayout.h"
#include "PageFit.h"
#include "PdfPage.h"
#include "PrinterFont.h"

#include <QBuffer>
#include <QPdfWriter>

namespace pelmora {

namespace {

using Status = PrintOutcome::Status;

PrintOutcome noPrintSystem()
{
    return { Status::LocalFailure,
        QStringLiteral("The print system's library (libcups) could not be loaded on this "
                       "computer.") };
}

// The pages as the PDF the print server takes; empty when they could not be made.
QByteArray pdfOf(const PrintedDocument &document, const QPageLayout &pageLayout, const QFont &font,
    PrintOutcome &outcome)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setUpPdfWriter(writer, pageLayout);
        outcome = renderDocument(document, writer, font);
    }
    if (!outcome.sent())
        outcome = {
            Status::LocalFailure,
            QStringLiteral("The pages could not be made on this computer: %1").arg(outcome.reason)
        };
    return pdf;
}

} // namespace

SystemPrinterDevice::SystemPrinterDevice(const CupsBounds &bounds)
    : m_bounds(bounds)
    , m_font(printerFont())
    , m_pageLayout(defaultPageLayout())
{
}

SystemPrinterDevice::~SystemPrinterDevice() = default;

void SystemPrinterDevice::prepare()
{
    CupsLibrary::load();
    measure();
}

PrintOutcome SystemPrinterDevice::findPrinter()
{
    m_destination.reset();
    const CupsLibrary *cups = CupsLibrary::load();
    if (!cups)
        return noPrintSystem();
    m_server = std::make_unique<CupsPrintServer>(*cups, m_bounds);
    PrintOutcome found = m_server->lookUpDefault(m_destination);
    if (m_destination)
        found = fitPrintToPrinterPage();
    if (!found.sent()) {
        m_server.reset();
        m_destination.reset();
    }
    return found;
}

// The printer's page checked against what the print needs (PageFit): the document is laid out
// on the page, and in the printer font size, that hold every game whole, or not printed at all.
PrintOutcome SystemPrinterDevice::fitPrintToPrinterPage()
{
    const PageFit fit
        = fitPrintToPage(m_destination->name, m_destination->pageLayout, printerFont());
    m_destination->pageLayout = fit.pageLayout;
    if (fit.fits() && (!(fit.pageLayout == m_pageLayout) || fit.font != m_font)) {
        m_font = fit.font;
        measureOn(fit.pageLayout);
    }
    return fit.outcome;
}

PrinterMetrics SystemPrinterDevice::metrics() const
{
    return measure().metrics();
}

double SystemPrinterDevice::textWidth(const QString &text) const
{
    const auto known = m_widths.constFind(text);
    if (known != m_widths.cend())
        return *known;
    return *m_widths.insert(text, measure().textWidth(text));
}

PrintOutcome SystemPrinterDevice::print(const PrintedDocument &document)
{
    if (!m_destination) {
        if (PrintOutcome found = findPrinter(); !found.sent())
            return found;
    }
    // This Print's look-up is used up by this job, whatever becomes of it.
    const std::unique_ptr<CupsPrintServer> server = std::move(m_server);
    const CupsDestination destination = *std::exchange(m_destination, std::nullopt);

    bool alreadyPrinted = false;
    if (m_unconfirmed) {
        // The same document may already be there whole: then it must not go a second time.
        const UnconfirmedJob earlier = *m_unconfirmed;
        const PrintOutcome settled = server->confirm(earlier);
        if (settled.status == Status::NotAnswering || settled.status == Status::ServerNotReachable)
            return settled;
        m_unconfirmed.reset();
        alreadyPrinted = settled.sent() && document == m_unconfirmedDocument;
    }
    if (alreadyPrinted)
        return {};

    PrintOutcome outcome;
    const QByteArray pdf = pdfOf(document, destination.pageLayout, m_font, outcome);
    if (!outcome.sent())
        return outcome;
    outcome = server->send(destination, pdf, m_unconfirmed);
    if (m_unconfirmed)
        m_unconfirmedDocument = document;
    return outcome;
}

const FontMeasure &SystemPrinterDevice::measure() const
{
    if (!m_measure)
        m_measure.emplace(measureOnPdfPage(m_font, m_pageLayout));
    return *m_measure;
}

void SystemPrinterDevice::measureOn(const QPageLayout &pageLayout)
{
    m_pageLayout = pageLayout;
    m_measure.reset();
    m_widths.clear();
    measure();
}

} // namespace pelmora
