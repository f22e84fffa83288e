#include "SystemPrinterDevice.h"

#include "DefaultPageLayout.h"
#include "PageFit.h"
#include "PdfPage.h"
#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "PrintProcess.h"
#include "PrinterFont.h"

#include <algorithm>
#include <array>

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

// Why a followed job waits, as the print process names it (PrintProtocol.h); a word this side does
// not know is a stop in the server's own words.
JobWait waitOf(const QByteArray &word)
{
    static constexpr std::array words {
        std::pair { "held-for-release", JobWait::HeldForRelease },
        std::pair { "paused", JobWait::Paused },
        std::pair { "out-of-paper", JobWait::OutOfPaper },
        std::pair { "paper-jam", JobWait::PaperJam },
        std::pair { "door-open", JobWait::DoorOpen },
        std::pair { "out-of-toner", JobWait::OutOfToner },
        std::pair { "offline", JobWait::Offline },
        std::pair { "connecting", JobWait::Connecting },
    };
    for (const auto &[each, why] : words)
        if (word == each)
            return why;
    return JobWait::Stopped;
}

} // namespace

// One Print, from Print pressed until its job has printed or failed: its print process and
// deadline, the print server and printer it found, the document it handed over.
struct SystemPrinterDevice::Print {
    int id = 0;
    std::unique_ptr<PrintProcess> process;
    QTimer deadline;
    std::chrono::milliseconds deadlineLeft { -1 }; // while the user answers a password question
    QString server; // as the print process named it (PrintFault::server and port)
    int port = 0;
    std::optional<QString> printer;
    std::optional<QPageLayout> page;
    bool handedOver = false;
    bool draftGiven = false;
    PrintStepDone waiting;
    PrintedDocument document;
    QByteArray lines; // the document as handed over
    std::optional<UnconfirmedJob> reportedUnconfirmed;
    // A kept document printed again, in place of the print job's.
    std::optional<KeptDocument> again;
    bool following = false; // the hand-over has ended: the job is followed
};

SystemPrinterDevice::SystemPrinterDevice(std::chrono::milliseconds deadline)
    : m_deadline(deadline)
    , m_pageLayout(defaultPageLayout())
{
    m_nextQuestion.setSingleShot(true);
    QObject::connect(&m_nextQuestion, &QTimer::timeout, [this] { askTheNextPasswordQuestion(); });
}

// Every following process reads the end of its input and ends by itself: the jobs stay at the
// server as they are.
SystemPrinterDevice::~SystemPrinterDevice()
{
    letPrintFinish();
    if (m_again) {
        m_again->waiting = nullptr;
        if (m_again->handedOver)
            m_again->process->release();
        m_again.reset();
    }
    for (const std::unique_ptr<Print> &followed : m_followed)
        followed->process->release();
    m_followed.clear();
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

// A Print's process, started with its deadline; false, once the Print has ended, when it could
// not be started.
std::unique_ptr<SystemPrinterDevice::Print> SystemPrinterDevice::startPrint(
    PrintStepDone done, QString &whyNot)
{
    auto print = std::make_unique<Print>();
    Print &started = *print;
    started.id = ++m_printsStarted;
    started.waiting = std::move(done);
    started.process = std::make_unique<PrintProcess>(
        [this, &started](const Message &message) { heard(started, message); },
        [this, &started](std::optional<int> waitStatus) { processEnded(started, waitStatus); });
    started.deadline.setSingleShot(true);
    started.deadline.setTimerType(Qt::PreciseTimer); // a coarse one may end the Print early
    // Queued: the Print, and its timer with it, ends in there.
    QObject::connect(
        &started.deadline, &QTimer::timeout, &started.deadline,
        [this, &started] { deadlinePassed(started); }, Qt::QueuedConnection);
    if (started.process->start(m_deadline, whyNot))
        started.deadline.start(m_deadline);
    else
        started.process.reset();
    return print;
}

void SystemPrinterDevice::findPrinterThen(PrintStepDone done)
{
    abandonPrint(); // a look-up whose document never followed
    QString whyNot;
    m_print = startPrint(std::move(done), whyNot);
    if (!m_print->process)
        endPrint(
            *m_print, faultWords::outcome({ .kind = Kind::PrintProcessMissing, .said = whyNot }));
}

void SystemPrinterDevice::printThen(const PrintedDocument &document, PrintStepDone done)
{
    if (!m_print || !m_print->printer) {
        findPrinterThen([this, document, done = std::move(done)](const PrintOutcome &found) {
            if (found.sent())
                printThen(document, done);
            else
                done(found);
        });
        return;
    }
    Print &print = *m_print;
    print.waiting = std::move(done);
    print.document = document;
    print.lines = protocol::linesOf(sheetOf(document, *print.page, measure()));
    print.handedOver = print.process->send(earlierJobLine(document) + print.lines);
    if (!print.handedOver)
        qCInfo(lcPrint) << "The print process took no document";
}

void SystemPrinterDevice::abandonPrint()
{
    if (!m_print)
        return;
    m_print->waiting = nullptr;
    if (m_print->handedOver)
        m_print->process->release();
    m_print.reset();
}

void SystemPrinterDevice::offerDraft(const PrintedDocument &document)
{
    if (!m_print || m_print->printer || m_print->handedOver)
        return;
    QByteArray lines = protocol::linesOf(sheetOf(document, m_pageLayout, measure()));
    lines.chop(protocol::line("end").size());
    m_print->document = document;
    m_print->draftGiven
        = m_print->process->send(earlierJobLine(document) + lines + protocol::line("draft"));
}

// The earlier job to check before the document goes, if any.
QByteArray SystemPrinterDevice::earlierJobLine(const PrintedDocument &document) const
{
    if (!m_unconfirmed)
        return {};
    return protocol::line("earlier-job",
        protocol::jobFields(*m_unconfirmed)
            << protocol::field(int(document == m_unconfirmedDocument)));
}

void SystemPrinterDevice::letPrintFinish()
{
    if (!m_print)
        return;
    m_print->waiting = nullptr;
    if (m_print->handedOver || m_print->draftGiven)
        m_print->process->release();
    m_print.reset();
}

void SystemPrinterDevice::askForPasswordsWith(PasswordPrompt prompt)
{
    m_passwordPrompt = std::move(prompt);
}

void SystemPrinterDevice::tellJobNewsWith(JobNewsArrived news)
{
    m_news = std::move(news);
}

bool SystemPrinterDevice::keepsDocumentOf(int job) const
{
    return m_kept && m_kept->job == job;
}

// A Print of its own, beside any other under way: the kept document goes as it went before, once
// the process has found the printer.
bool SystemPrinterDevice::printAgain(int job, PrintStepDone done)
{
    if (!keepsDocumentOf(job) || m_again)
        return false;
    QString whyNot;
    m_again = startPrint(std::move(done), whyNot);
    m_again->again = std::exchange(m_kept, std::nullopt);
    if (!m_again->process)
        endPrint(
            *m_again, faultWords::outcome({ .kind = Kind::PrintProcessMissing, .said = whyNot }));
    return true;
}

void SystemPrinterDevice::heard(Print &print, const Message &message)
{
    const QByteArray &word = message.word;
    if (word == "server") {
        print.server = message.text(0);
        print.port = message.integer(1);
    } else if (word == "printer") {
        print.printer = message.text(0);
        if (print.again)
            sendTheKeptDocument(print);
        else
            printerFound(print, message);
    } else if (word == "password") {
        askForPassword(print, message);
    } else if (word == "job") {
        if (print.again) {
            print.again->earlier = protocol::jobOf(message);
        } else {
            m_unconfirmed = protocol::jobOf(message);
            m_unconfirmedDocument = print.document;
        }
    } else if (word == "unconfirmed") {
        print.reportedUnconfirmed = protocol::jobOf(message);
    } else if (word == "outcome") {
        handOverEnded(print, protocol::faultOf(message));
    } else if (word == "waiting" && print.following) {
        jobWaits(print, message);
    } else if (word == "finished" && print.following) {
        jobFinished(print, message);
    }
}

void SystemPrinterDevice::processEnded(Print &print, std::optional<int> waitStatus)
{
    if (print.following) {
        qCWarning(lcPrint) << "The print process following job of Print" << print.id
                           << "ended before the job did";
        const int job = print.id;
        takeOut(print).reset();
        tellNews({ .kind = JobNews::Kind::Lost, .job = job });
        return;
    }
    const PrintOutcome ended = faultWords::outcome(endedEarly(waitStatus));
    qCWarning(lcPrint) << "The print process ended without an outcome:" << ended.reason;
    endPrint(print, ended);
}

void SystemPrinterDevice::printerFound(Print &print, const Message &message)
{
    print.page = printersPage(message);
    qCInfo(lcPrint) << "printer" << *print.printer << "paper" << message.text(1)
                    << print.page->fullRect(QPageLayout::Point);
    if (&print != m_print.get())
        return;
    // A look-up that found the printer always describes its page.
    if (const PrintOutcome fitted = fitPrintToPrinterPage(); !fitted.sent()) {
        endPrint(print, fitted);
        return;
    }
    if (print.waiting)
        std::exchange(print.waiting, nullptr)({});
}

void SystemPrinterDevice::sendTheKeptDocument(Print &print)
{
    QByteArray lines;
    if (print.again->earlier)
        lines = protocol::line(
            "earlier-job", protocol::jobFields(*print.again->earlier) << protocol::field(1));
    print.lines = print.again->lines;
    print.handedOver = print.process->send(lines + print.lines);
}

// The user's time to answer is not the server's: the deadline stops meanwhile, here and in the
// print process. A question asked while the user answers another waits its turn.
void SystemPrinterDevice::askForPassword(Print &print, const Message &message)
{
    if (print.deadline.isActive()) {
        print.deadlineLeft = std::chrono::milliseconds(print.deadline.remainingTime());
        print.deadline.stop();
    }
    if (m_askingForAPassword || !m_questions.isEmpty()) {
        m_questions.append({ print.id, message });
        return;
    }
    answerPassword(print, message);
}

void SystemPrinterDevice::askTheNextPasswordQuestion()
{
    while (!m_askingForAPassword && !m_questions.isEmpty()) {
        const auto [id, message] = m_questions.takeFirst();
        if (Print *print = printNumbered(id))
            answerPassword(*print, message);
    }
}

void SystemPrinterDevice::answerPassword(Print &print, const Message &message)
{
    const int id = print.id;
    std::optional<PasswordAnswer> answer;
    m_askingForAPassword = true;
    if (m_passwordPrompt)
        answer = m_passwordPrompt(questionForTheUser(protocol::passwordQuestionOf(message)));
    m_askingForAPassword = false;
    if (!m_questions.isEmpty())
        m_nextQuestion.start(0);
    Print *asking = printNumbered(id);
    if (!asking || !asking->process)
        return; // the Print ended while the user answered
    asking->process->send(protocol::passwordAnswerLine(answer));
    if (answer)
        answer->password.fill(QChar(0));
    if (!asking->following && asking->deadlineLeft.count() >= 0)
        asking->deadline.start(std::exchange(asking->deadlineLeft, std::chrono::milliseconds(-1)));
}

// The printer's page checked against what the print needs (PageFit): the document is laid out
// on the page, and in the printer font size, that hold every game whole, or not printed at all.
PrintOutcome SystemPrinterDevice::fitPrintToPrinterPage()
{
    const PageFit fit = fitPrintToPage(*m_print->printer, *m_print->page, printerFont());
    m_print->page = fit.pageLayout;
    if (fit.fits() && (!(fit.pageLayout == m_pageLayout) || fit.font != font())) {
        m_font = fit.font;
        measureOn(fit.pageLayout);
    }
    return fit.outcome;
}

void SystemPrinterDevice::handOverEnded(Print &print, const PrintFault &fault)
{
    std::optional<UnconfirmedJob> unconfirmed
        = std::exchange(print.reportedUnconfirmed, std::nullopt);
    if (print.again)
        print.again->earlier = std::move(unconfirmed);
    else
        m_unconfirmed = std::move(unconfirmed);
    if (fault.none() && print.handedOver)
        followTheJob(print);
    else
        endPrint(print, faultWords::outcome(fault));
}

// The server holds the job whole: the Print has ended for its caller, and its process follows the
// job, with no deadline.
void SystemPrinterDevice::followTheJob(Print &print)
{
    print.deadline.stop();
    print.following = true;
    m_kept = KeptDocument { .job = print.id, .lines = print.lines, .earlier = {} };
    const PrintStepDone done = std::exchange(print.waiting, nullptr);
    qCInfo(lcPrint) << "Print" << print.id << "handed over; its job is followed";
    m_followed.push_back(takeOut(print));
    if (done)
        done({});
}

void SystemPrinterDevice::jobWaits(Print &print, const Message &message)
{
    protocol::Waiting waiting = protocol::waitingOf(message);
    if (waiting.printer.isEmpty())
        waiting.printer = print.printer.value_or(QString());
    qCInfo(lcPrint) << "The job of Print" << print.id << "waits:" << waiting.why << waiting.said;
    tellNews({ .kind = JobNews::Kind::Waiting,
        .job = print.id,
        .text = faultWords::jobWaiting(waitOf(waiting.why), waiting.printer, waiting.said) });
}

// The process ends by itself after its job's end.
void SystemPrinterDevice::jobFinished(Print &print, const Message &message)
{
    PrintFault fault = protocol::faultOf(message);
    if (fault.printer.isEmpty())
        fault.printer = print.printer.value_or(QString());
    if (fault.server.isEmpty()) {
        fault.server = print.server;
        fault.port = print.port;
    }
    const int job = print.id;
    const bool kept = keepsDocumentOf(job);
    if (fault.none() && kept)
        m_kept.reset();
    qCInfo(lcPrint) << "The job of Print" << job << "finished:" << protocol::faultWord(fault.kind);
    print.process->release();
    takeOut(print).reset();
    if (fault.none())
        tellNews({ .kind = JobNews::Kind::Printed, .job = job });
    else
        tellNews({ .kind = JobNews::Kind::Failed,
            .job = job,
            .text = faultWords::jobEnded(fault),
            .canPrintAgain = kept });
}

void SystemPrinterDevice::tellNews(const JobNews &news)
{
    if (m_news)
        m_news(news);
}

void SystemPrinterDevice::deadlinePassed(Print &print)
{
    if (!print.process || print.following)
        return;
    qCWarning(lcPrint) << "The print server gave no answer within the Print's deadline of"
                       << m_deadline.count() << "ms";
    endPrint(print,
        faultWords::outcome({ .kind = Kind::NotAnswering,
            .printer = print.printer.value_or(QString()),
            .server = print.server,
            .port = print.port,
            .deadline = m_deadline }));
}

// The Print ends with its process. A kept document that went again and failed is kept again,
// unless a later job has been handed over since.
void SystemPrinterDevice::endPrint(Print &print, const PrintOutcome &outcome)
{
    if (!outcome.sent())
        qCInfo(lcPrint) << "Nothing was printed:" << outcome.reason;
    const PrintStepDone done = std::exchange(print.waiting, nullptr);
    std::optional<KeptDocument> again = std::exchange(print.again, std::nullopt);
    takeOut(print).reset();
    if (again && !outcome.sent() && !m_kept)
        m_kept = std::move(again);
    if (done)
        done(outcome);
}

std::unique_ptr<SystemPrinterDevice::Print> SystemPrinterDevice::takeOut(const Print &print)
{
    if (m_print.get() == &print)
        return std::move(m_print);
    if (m_again.get() == &print)
        return std::move(m_again);
    const auto found = std::find_if(m_followed.begin(), m_followed.end(),
        [&](const std::unique_ptr<Print> &each) { return each.get() == &print; });
    if (found == m_followed.end())
        return nullptr;
    std::unique_ptr<Print> taken = std::move(*found);
    m_followed.erase(found);
    return taken;
}

SystemPrinterDevice::Print *SystemPrinterDevice::printNumbered(int id) const
{
    if (m_print && m_print->id == id)
        return m_print.get();
    if (m_again && m_again->id == id)
        return m_again.get();
    for (const std::unique_ptr<Print> &followed : m_followed)
        if (followed->id == id)
            return followed.get();
    return nullptr;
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
