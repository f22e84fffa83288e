#include "SystemPrinterDevice.h"

#include "DefaultPageLayout.h"
#include "PageFit.h"
#include "PdfPage.h"
#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "PrintProcess.h"
#include "PrinterFont.h"

#include <cstring>

#include <sys/wait.h>

#include <utility>

namespace pelmora {

namespace {

using Kind = PrintFault::Kind;
using protocol::Message;

// The question as the password dialog shows it: the server named in the user's words.
PasswordQuestion questionForTheUser(PasswordQuestion question)
{
    question.server = faultWords::serverName(question.server, question.port);
    return question;
}

// The page and margins of a printer message, as the printer described them.
DescribedPaper describedPaper(const Message &printer)
{
    return { QSizeF(printer.number(2), printer.number(3)),
        QMarginsF(printer.number(4), printer.number(5), printer.number(6), printer.number(7)) };
}

// A print process that ended before its outcome, by how it ended.
PrintFault endedEarly(std::optional<int> waitStatus)
{
    PrintFault fault;
    fault.kind = Kind::PrintProcessLost;
    if (waitStatus && WIFEXITED(*waitStatus)) {
        fault.kind = Kind::PrintProcessExited;
        fault.exitStatus = WEXITSTATUS(*waitStatus);
    } else if (waitStatus && WIFSIGNALED(*waitStatus)) {
        fault.kind = Kind::PrintProcessKilled;
        fault.signal = WTERMSIG(*waitStatus);
        fault.said = QString::fromLocal8Bit(::strsignal(fault.signal));
    }
    return fault;
}

} // namespace

SystemPrinterDevice::SystemPrinterDevice(std::chrono::milliseconds deadline)
    : m_deadline(deadline)
    , m_pageLayout(defaultPageLayout())
{
    m_deadlineTimer.setSingleShot(true);
    m_deadlineTimer.setTimerType(Qt::PreciseTimer); // a coarse one may end the Print early
    QObject::connect(&m_deadlineTimer, &QTimer::timeout, [this] { deadlinePassed(); });
}

SystemPrinterDevice::~SystemPrinterDevice()
{
    letPrintFinish();
}

void SystemPrinterDevice::prepare()
{
    measure();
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
    m_waiting = std::move(done);
    m_process = std::make_unique<PrintProcess>([this](const Message &message) { heard(message); },
        [this](std::optional<int> waitStatus) { processEnded(waitStatus); });
    m_handedOver = false;
    m_draftGiven = false;
    m_reportedUnconfirmed.reset();
    m_lookingUpServer = false;
    QString whyNot;
    if (!m_process->start(m_deadline, whyNot)) {
        endPrint(faultWords::outcome({ .kind = Kind::PrintProcessMissing, .said = whyNot }));
        return;
    }
    m_deadlineTimer.start(m_deadline);
}

void SystemPrinterDevice::printThen(const PrintedDocument &document, PrintStepDone done)
{
    if (!m_process || !m_printer) {
        findPrinterThen([this, document, done = std::move(done)](const PrintOutcome &found) {
            if (found.sent())
                printThen(document, done);
            else
                done(found);
        });
        return;
    }
    m_waiting = std::move(done);
    m_handedDocument = document;
    m_handedOver = m_process->send(documentLines(document, *m_printersPage));
    if (!m_handedOver)
        qCInfo(lcPrint) << "The print process took no document";
}

void SystemPrinterDevice::abandonPrint()
{
    if (!m_process)
        return;
    m_waiting = nullptr;
    if (m_handedOver)
        m_process->release();
    closeTheProcess();
}

void SystemPrinterDevice::offerDraft(const PrintedDocument &document)
{
    if (!m_process || m_printer || m_handedOver)
        return;
    QByteArray lines = documentLines(document, m_pageLayout);
    lines.chop(protocol::line("end").size());
    m_handedDocument = document;
    m_draftGiven = m_process->send(lines + protocol::line("draft"));
}

// The document on the page, after the earlier job to check first.
QByteArray SystemPrinterDevice::documentLines(
    const PrintedDocument &document, const QPageLayout &page) const
{
    QByteArray lines;
    if (m_unconfirmed)
        lines = protocol::line("earlier-job",
            protocol::jobFields(*m_unconfirmed)
                << protocol::field(int(document == m_unconfirmedDocument)));
    return lines + protocol::linesOf(sheetOf(document, page, measure()));
}

void SystemPrinterDevice::letPrintFinish()
{
    if (!m_process)
        return;
    m_waiting = nullptr;
    if (m_handedOver || m_draftGiven)
        m_process->release();
    closeTheProcess();
}

void SystemPrinterDevice::askForPasswordsWith(PasswordPrompt prompt)
{
    m_passwordPrompt = std::move(prompt);
}

void SystemPrinterDevice::heard(const Message &message)
{
    if (message.word == "server") {
        m_server = message.text(0);
        m_serverPort = message.integer(1);
        m_lookingUpServer = true;
    } else if (message.word == "server-looked-up") {
        m_lookingUpServer = false;
    } else if (message.word == "printer") {
        printerFound(message);
    } else if (message.word == "password") {
        answerPassword(message);
    } else if (message.word == "job") {
        m_unconfirmed = protocol::jobOf(message);
        m_unconfirmedDocument = m_handedDocument;
    } else if (message.word == "unconfirmed") {
        m_reportedUnconfirmed = protocol::jobOf(message);
    } else if (message.word == "outcome") {
        m_unconfirmed = std::exchange(m_reportedUnconfirmed, std::nullopt);
        endPrint(faultWords::outcome(protocol::faultOf(message)));
    }
}

void SystemPrinterDevice::processEnded(std::optional<int> waitStatus)
{
    const PrintOutcome ended = faultWords::outcome(endedEarly(waitStatus));
    qCWarning(lcPrint) << "The print process ended without an outcome:" << ended.reason;
    endPrint(ended);
}

void SystemPrinterDevice::printerFound(const Message &message)
{
    m_printer = message.text(0);
    m_printersPage = printersPage(message);
    qCInfo(lcPrint) << "printer" << *m_printer << "paper" << message.text(1)
                    << m_printersPage->fullRect(QPageLayout::Point);
    // A look-up that found the printer always describes its page.
    if (const PrintOutcome fitted = fitPrintToPrinterPage(describedPaper(message));
        !fitted.sent()) {
        endPrint(fitted);
        return;
    }
    if (m_waiting)
        std::exchange(m_waiting, nullptr)({});
}

// The user's time to answer is not the server's: the deadline stops meanwhile, here and in the
// print process.
void SystemPrinterDevice::answerPassword(const Message &message)
{
    const std::chrono::milliseconds left(m_deadlineTimer.remainingTime());
    m_deadlineTimer.stop();
    PrintProcess *asking = m_process.get();
    std::optional<PasswordAnswer> answer;
    if (m_passwordPrompt)
        answer = m_passwordPrompt(questionForTheUser(protocol::passwordQuestionOf(message)));
    if (m_process.get() != asking || !asking)
        return; // the Print ended while the user answered
    m_process->send(protocol::passwordAnswerLine(answer));
    if (answer)
        answer->password.fill(QChar(0));
    m_deadlineTimer.start(left);
}

// The printer's page checked against what the print needs (PageFit): the document is laid out
// on the page, and in the printer font size, that hold every game whole, or not printed at all.
PrintOutcome SystemPrinterDevice::fitPrintToPrinterPage(const DescribedPaper &described)
{
    const PageFit fit = fitPrintToPage(*m_printer, *m_printersPage, printerFont(), described);
    m_printersPage = fit.pageLayout;
    if (fit.fits() && (!(fit.pageLayout == m_pageLayout) || fit.font != font())) {
        m_font = fit.font;
        measureOn(fit.pageLayout);
    }
    return fit.outcome;
}

void SystemPrinterDevice::deadlinePassed()
{
    if (!m_process)
        return;
    qCWarning(lcPrint) << "The print server gave no answer within the Print's deadline of"
                       << m_deadline.count() << "ms";
    endPrint(faultWords::outcome(
        { .kind = m_lookingUpServer ? Kind::ServerNameNotLookedUp : Kind::NotAnswering,
            .printer = m_printer.value_or(QString()),
            .server = m_server,
            .port = m_serverPort,
            .deadline = m_deadline }));
}

void SystemPrinterDevice::endPrint(const PrintOutcome &outcome)
{
    if (!outcome.sent())
        qCInfo(lcPrint) << "Nothing was printed:" << outcome.reason;
    PrintStepDone done = std::exchange(m_waiting, nullptr);
    closeTheProcess();
    if (done)
        done(outcome);
}

// Also called from the process's own message: it stops reading once it has gone.
void SystemPrinterDevice::closeTheProcess()
{
    m_deadlineTimer.stop();
    m_printer.reset();
    m_printersPage.reset();
    m_handedOver = false;
    m_draftGiven = false;
    m_process.reset();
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
