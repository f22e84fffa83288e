#include "SystemPrinterDevice.h"

#include "CupsLibrary.h"
#include "DefaultPageLayout.h"
#include "PageFit.h"
#include "PdfPage.h"
#include "PrintLog.h"
#include "PrintTalk.h"
#include "PrintWorker.h"
#include "PrinterFont.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPdfWriter>

#include <utility>

namespace pelmora {

namespace {

using Status = PrintOutcome::Status;

// How long the end of the program waits to settle a job the server has not confirmed.
constexpr std::chrono::milliseconds settleBound { 2000 };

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

bool stillUnsettled(const PrintOutcome &outcome)
{
    return outcome.status == Status::NotAnswering || outcome.status == Status::ServerNotReachable;
}

} // namespace

// A sent document whose arrival the server has not confirmed yet, with the job it went in.
struct SystemPrinterDevice::ServerSide {
    std::optional<UnconfirmedJob> unconfirmed;
    PrintedDocument unconfirmedDocument;

    PrintOutcome handOver(CupsPrintServer &server, const CupsDestination &destination,
        const QByteArray &pdf, const PrintedDocument &document)
    {
        if (unconfirmed) {
            // The same document may already be there whole: then it must not go a second time.
            const PrintOutcome settled = server.confirm(*unconfirmed);
            if (stillUnsettled(settled))
                return settled;
            const bool sameDocument = document == unconfirmedDocument;
            // A job the server still cannot size may be whole: the user is told so again, and
            // the document goes neither a second time nor out of the print job.
            if (settled.status == Status::Uncertain && sameDocument)
                return settled;
            unconfirmed.reset();
            if (settled.sent() && sameDocument)
                return {};
        }
        const PrintOutcome outcome = server.send(destination, pdf, unconfirmed);
        if (unconfirmed)
            unconfirmedDocument = document;
        return outcome;
    }

    // At the end of the program: a job that may hold part of the document is cancelled.
    void settle(const CupsLibrary &cups)
    {
        if (!unconfirmed)
            return;
        CupsPrintServer server(cups, QDeadlineTimer(settleBound));
        const PrintOutcome settled = server.confirm(*unconfirmed);
        qCInfo(lcPrint) << "Job" << unconfirmed->jobId << "checked at the end:" << settled.reason;
        unconfirmed.reset();
    }
};

SystemPrinterDevice::SystemPrinterDevice(std::chrono::milliseconds deadline)
    : m_deadline(deadline)
    , m_pageLayout(defaultPageLayout())
    , m_serverSide(std::make_shared<ServerSide>())
{
    m_deadlineTimer.setSingleShot(true);
    m_deadlineTimer.setTimerType(Qt::PreciseTimer); // a coarse one may end the Print early
    QObject::connect(&m_deadlineTimer, &QTimer::timeout, [this] { deadlinePassed(); });
}

SystemPrinterDevice::~SystemPrinterDevice()
{
    abandonPrint();
    if (!m_worker)
        return;
    if (const CupsLibrary *cups = CupsLibrary::load())
        m_worker->run([side = m_serverSide, cups] { side->settle(*cups); });
    m_worker.reset();
}

void SystemPrinterDevice::prepare()
{
    CupsLibrary::load();
    measure();
}

PrintOutcome SystemPrinterDevice::findPrinter()
{
    return waitFor([this](PrintStepDone done) { findPrinterThen(std::move(done)); });
}

PrintOutcome SystemPrinterDevice::print(const PrintedDocument &document)
{
    return waitFor([this, &document](PrintStepDone done) { printThen(document, std::move(done)); });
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

void SystemPrinterDevice::findPrinterThen(PrintStepDone done)
{
    abandonPrint(); // a look-up whose document never followed
    const CupsLibrary *cups = CupsLibrary::load();
    if (!cups) {
        done(noPrintSystem());
        return;
    }
    m_waiting = std::move(done);
    startPrint();
    m_worker->run([this, talk = m_talk, cups, reply = m_worker->reply()] {
        std::optional<CupsDestination> destination;
        const PrintOutcome found = talk->server(*cups).lookUpDefault(destination);
        if (!found.sent())
            talk->endServer();
        reply([this, talk, found, destination] { lookedUp(talk, found, destination); });
    });
}

void SystemPrinterDevice::printThen(const PrintedDocument &document, PrintStepDone done)
{
    if (!m_talk || !m_destination) {
        findPrinterThen([this, document, done = std::move(done)](const PrintOutcome &found) {
            if (found.sent())
                printThen(document, done);
            else
                done(found);
        });
        return;
    }
    m_waiting = std::move(done);
    PrintOutcome made;
    const QByteArray pdf = layOutOnThePrintersPage(document, made);
    if (!made.sent()) {
        endPrint(made);
        return;
    }
    handOver(document, pdf);
}

void SystemPrinterDevice::abandonPrint()
{
    if (!m_talk)
        return;
    m_talk->abort();
    m_waiting = nullptr;
    closeTheTalk();
}

void SystemPrinterDevice::askForPasswordsWith(PasswordPrompt prompt)
{
    m_passwordPrompt = std::move(prompt);
}

void SystemPrinterDevice::startPrint()
{
    if (!m_worker)
        m_worker = std::make_unique<PrintWorker>();
    m_talk = std::make_shared<PrintTalk>(
        m_worker->reply(), [this](const QString &server, const QString &user, int attempt) {
            return askOnTheWindowsThread(server, user, attempt);
        });
    m_deadlineTimer.start(m_deadline);
}

void SystemPrinterDevice::lookedUp(const std::shared_ptr<PrintTalk> &talk,
    const PrintOutcome &found, const std::optional<CupsDestination> &destination)
{
    m_serverName = talk->serverName();
    if (talk != m_talk)
        return; // the Print ended before its look-up did
    m_destination = destination;
    if (!found.sent()) {
        endPrint(found);
        return;
    }
    // A look-up that found the printer always describes its page.
    if (const PrintOutcome fitted = fitPrintToPrinterPage(); !fitted.sent()) {
        endPrint(fitted);
        return;
    }
    if (m_waiting)
        std::exchange(m_waiting, nullptr)(found);
}

// The printer's page checked against what the print needs (PageFit): the document is laid out
// on the page, and in the printer font size, that hold every game whole, or not printed at all.
PrintOutcome SystemPrinterDevice::fitPrintToPrinterPage()
{
    const PageFit fit
        = fitPrintToPage(m_destination->name, m_destination->pageLayout, printerFont());
    m_destination->pageLayout = fit.pageLayout;
    if (fit.fits() && (!(fit.pageLayout == m_pageLayout) || fit.font != font())) {
        m_font = fit.font;
        measureOn(fit.pageLayout);
    }
    return fit.outcome;
}

// The document as the PDF for the printer just looked up, on its page.
QByteArray SystemPrinterDevice::layOutOnThePrintersPage(
    const PrintedDocument &document, PrintOutcome &outcome)
{
    return pdfOf(document, m_destination->pageLayout, font(), outcome);
}

void SystemPrinterDevice::handOver(const PrintedDocument &document, const QByteArray &pdf)
{
    const CupsLibrary *cups = CupsLibrary::load();
    m_worker->run([this, talk = m_talk, side = m_serverSide, cups, destination = *m_destination,
                      pdf, document, reply = m_worker->reply()] {
        const PrintOutcome outcome
            = side->handOver(talk->server(*cups), destination, pdf, document);
        talk->endServer();
        reply([this, talk, outcome] { handedOver(talk, outcome); });
    });
}

void SystemPrinterDevice::handedOver(
    const std::shared_ptr<PrintTalk> &talk, const PrintOutcome &outcome)
{
    if (talk == m_talk)
        endPrint(outcome);
}

void SystemPrinterDevice::deadlinePassed()
{
    if (!m_talk)
        return;
    qCWarning(lcPrint) << "The print server gave no answer within the Print's deadline of"
                       << m_deadline.count() << "ms";
    const PrintOutcome late = notAnsweringInTime();
    m_talk->abort();
    endPrint(late);
}

void SystemPrinterDevice::endPrint(const PrintOutcome &outcome)
{
    if (!outcome.sent())
        qCInfo(lcPrint) << "Nothing was printed:" << outcome.reason;
    PrintStepDone done = std::exchange(m_waiting, nullptr);
    closeTheTalk();
    if (done)
        done(outcome);
}

// The worker closes the connection after the steps it has been given.
void SystemPrinterDevice::closeTheTalk()
{
    m_deadlineTimer.stop();
    m_destination.reset();
    if (const std::shared_ptr<PrintTalk> talk = std::exchange(m_talk, nullptr))
        m_worker->run([talk] { talk->endServer(); });
}

// The time the user takes to answer is not the server's: the deadline stops meanwhile.
std::optional<QString> SystemPrinterDevice::askOnTheWindowsThread(
    const QString &server, const QString &user, int attempt)
{
    if (!m_passwordPrompt || !m_deadlineTimer.isActive())
        return std::nullopt;
    m_deadlineLeft = std::chrono::milliseconds(m_deadlineTimer.remainingTime());
    m_deadlineTimer.stop();
    std::optional<QString> password = m_passwordPrompt(server, user, attempt);
    if (m_talk)
        m_deadlineTimer.start(m_deadlineLeft);
    return password;
}

PrintOutcome SystemPrinterDevice::notAnsweringInTime() const
{
    const QString name = m_talk->serverName().isEmpty() ? m_serverName : m_talk->serverName();
    const QString server = name.isEmpty() ? QString() : QStringLiteral(" %1").arg(name);
    const QString seconds = QString::number(m_deadline.count() / 1000.0);
    if (m_destination)
        return { Status::NotAnswering,
            QStringLiteral("The printer \"%1\" is not answering: the print server%2 gave no "
                           "answer within %3 seconds.")
                .arg(m_destination->name, server, seconds) };
    return { Status::NotAnswering,
        QStringLiteral("The print server%1 is not answering: it gave no answer within %2 seconds.")
            .arg(server, seconds) };
}

PrintOutcome SystemPrinterDevice::waitFor(const std::function<void(PrintStepDone)> &step)
{
    std::optional<PrintOutcome> outcome;
    QEventLoop loop;
    step([&](const PrintOutcome &ended) {
        outcome = ended;
        loop.quit();
    });
    if (!outcome)
        loop.exec();
    return *outcome;
}

const QFont &SystemPrinterDevice::font() const
{
    if (!m_font)
        m_font = printerFont();
    return *m_font;
}

const FontMeasure &SystemPrinterDevice::measure() const
{
    if (!m_measure)
        m_measure.emplace(measureOnPdfPage(font(), m_pageLayout));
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
