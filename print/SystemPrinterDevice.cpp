#include "SystemPrinterDevice.h"

#include "CupsLibrary.h"

#include <QBuffer>
#include <QPdfWriter>

namespace pelmora {

namespace {

using Status = PrintOutcome::Status;

// The resolution Qt gives a CUPS printer's high-resolution page.
constexpr int resolution = 1200;

QPageLayout defaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
        QPageLayout::Point);
}

void setUp(QPdfWriter &writer, const QPageLayout &pageLayout)
{
    writer.setResolution(resolution);
    writer.setPageLayout(pageLayout);
}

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
        setUp(writer, pageLayout);
        writer.setTitle(QStringLiteral("Pelmora"));
        writer.setCreator(QStringLiteral("Pelmora"));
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

SystemPrinterDevice::SystemPrinterDevice(std::chrono::milliseconds printDeadline)
    : m_printDeadline(printDeadline)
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
    m_server = std::make_unique<CupsPrintServer>(*cups, QDeadlineTimer(m_printDeadline));
    PrintOutcome found = m_server->lookUpDefault(m_destination);
    if (m_destination && !(m_destination->pageLayout == m_pageLayout))
        measureOn(m_destination->pageLayout);
    if (!found.sent())
        m_server.reset();
    return found;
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
        alreadyPrinted = (settled.sent() || settled.status == Status::Uncertain)
            && document == m_unconfirmedDocument;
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
    if (!m_measure) {
        QBuffer nowhere;
        QPdfWriter writer(&nowhere);
        setUp(writer, m_pageLayout);
        m_measure.emplace(m_font, writer);
    }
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
