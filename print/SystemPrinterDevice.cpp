#include "SystemPrinterDevice.h"

#include <QLibrary>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

#ifdef PELMORA_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace pelmora {

namespace {

// A printer for the default printer; a PDF page of the same kind when there is none.
void measureOnDefaultPrinter(const QFont &font, std::optional<FontMeasure> &measure)
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    if (printerInfo.isNull())
        printer.setOutputFormat(QPrinter::PdfFormat);
    measure.emplace(font, printer);
}

PrintOutcome noDefaultPrinter()
{
    return { PrintOutcome::Status::NoDefaultPrinter,
        QStringLiteral("No default printer is set up, so nothing was printed. Set up a "
                       "default printer, then print again.") };
}

PrintOutcome failed(const QString &printerName, const QString &what)
{
    return { PrintOutcome::Status::Failed,
        QStringLiteral("The printer \"%1\" did not take the job, so nothing was printed: %2")
            .arg(printerName, what) };
}

#ifdef PELMORA_HAVE_CUPS
// The print system's answer to the last request of this thread. Qt's print plugin has loaded the
// print system's library by the time a job is sent; the program looks it up then instead of
// linking it, which keeps the library and the twenty it pulls in out of start-up.
std::optional<QString> cupsRefusal()
{
    using LastError = ipp_status_t (*)();
    using LastErrorString = const char *(*)();
    QLibrary cups(QStringLiteral("cups"), 2);
    const auto lastError = reinterpret_cast<LastError>(cups.resolve("cupsLastError"));
    const auto lastErrorString
        = reinterpret_cast<LastErrorString>(cups.resolve("cupsLastErrorString"));
    if (!lastError || !lastErrorString || lastError() <= IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    return QString::fromLocal8Bit(lastErrorString());
}
#endif

// Qt hands the finished pages to the print system without telling whether it took them; the
// print system keeps the answer to the last request of this thread, which was that job.
PrintOutcome jobOutcome(const QPrinter &printer)
{
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        return failed(printer.printerName(), QStringLiteral("the job failed."));
#ifdef PELMORA_HAVE_CUPS
    if (const std::optional<QString> refusal = cupsRefusal())
        return failed(printer.printerName(), *refusal);
#endif
    return {};
}

} // namespace

SystemPrinterDevice::SystemPrinterDevice()
    : m_font(printerFont())
{
}

PrinterMetrics SystemPrinterDevice::metrics() const
{
    measureOnDefaultPrinter(m_font, m_measure);
    return m_measure->metrics();
}

double SystemPrinterDevice::textWidth(const QString &text) const
{
    return measure().textWidth(text);
}

PrintOutcome SystemPrinterDevice::print(const PrintedDocument &document)
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull())
        return noDefaultPrinter();
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return noDefaultPrinter();
    printer.setDocName(QStringLiteral("Pelmora"));
    const PrintOutcome painted = renderDocument(document, printer, m_font);
    if (!painted.sent())
        return failed(printerInfo.printerName(), painted.reason);
    return jobOutcome(printer);
}

const FontMeasure &SystemPrinterDevice::measure() const
{
    if (!m_measure)
        measureOnDefaultPrinter(m_font, m_measure);
    return *m_measure;
}

} // namespace pelmora
