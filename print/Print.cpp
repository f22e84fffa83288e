#include "Print.h"

#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "PrintProcess.h"
#include "Secret.h"

#include <array>
#include <cstring>
#include <utility>

#include <sys/wait.h>

namespace pelmora {

namespace {

using Kind = PrintFault::Kind;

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

Print::Print(int id, PrintsCommon &common, Moved moved)
    : m_id(id)
    , m_common(common)
    , m_moved(std::move(moved))
{
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer); // a coarse one may end the Print early
    // Queued: the Print, and its timer with it, ends in there.
    QObject::connect(
        &m_deadline, &QTimer::timeout, &m_deadline, [this] { deadlinePassed(); },
        Qt::QueuedConnection);
}

Print::~Print() = default;

void Print::run(std::unique_ptr<PrintProcess> process, const QString &whyNot)
{
    m_process = std::move(process);
    if (!m_process) {
        end(faultWords::outcome({ .kind = Kind::PrintProcessMissing, .said = whyNot }));
        return;
    }
    listenTo(*m_process);
    m_deadline.start(m_common.deadline);
}

void Print::listenTo(PrintProcess &process)
{
    process.listenWith([this](const protocol::FromProcess &message) { heard(message); },
        [this](std::optional<int> waitStatus) { processEnded(waitStatus); },
        [this](const protocol::Refusal &refusal) { processRefused(refusal); });
}

void Print::printAgain(KeptDocument kept, PrintStepDone done)
{
    m_again = std::move(kept);
    m_waiting = std::move(done);
}

void Print::findPrinterThen(PrintStepDone done)
{
    if (m_ended)
        done(m_endedWith);
    else
        m_waiting = std::move(done);
}

void Print::printThen(const PrintedDocument &document, PrintStepDone done)
{
    if (m_ended) {
        done(m_endedWith);
        return;
    }
    if (!m_page) {
        findPrinterThen([this, document, done = std::move(done)](const PrintOutcome &found) {
            if (found.sent())
                printThen(document, done);
            else
                done(found);
        });
        return;
    }
    m_waiting = std::move(done);
    if (m_handedOver)
        return; // its printer took the draft, laid out as this document
    m_document = document;
    const std::optional<protocol::EarlierJob> earlier = earlierJob(document);
    m_lines = m_draftIsTheDocument ? m_draftPage + protocol::endOfDocument(false)
                                   : m_common.page.linesOf(document, *m_page);
    if (earlier && earlier->sameDocument)
        m_job = *earlier;
    m_handedOver = m_process->handOver(m_lines, earlier);
    if (!m_handedOver)
        qCInfo(lcPrint) << "The print process took no document";
}

// The draft goes laid out for the paper the page of now was fitted to when these games take the
// same page and font on it: a printer that describes that paper prints it as it is.
void Print::offerDraft(const PrintedDocument &document)
{
    if (m_printer || m_handedOver || m_ended)
        return;
    PrinterPage &page = m_common.page;
    const QByteArray lines = page.pageLinesOf(document, page.layout());
    m_draftPaper = page.paperFittedFor(document.entries);
    m_draftEarlier = earlierJob(document);
    m_document = document;
    if (m_draftPaper)
        m_draftPage = lines;
    const QByteArray draft = lines
        + (m_draftPaper ? protocol::lineOf(protocol::FromWindow(*m_draftPaper))
                        : protocol::endOfDocument(true));
    m_draftGiven = m_process->offerDraft(draft, m_draftEarlier, m_draftPaper.has_value());
}

// The earlier job to check before the document goes, if any.
std::optional<protocol::EarlierJob> Print::earlierJob(const PrintedDocument &document) const
{
    if (!m_common.unconfirmed)
        return std::nullopt;
    return protocol::EarlierJob { *m_common.unconfirmed, document == m_common.unconfirmedDocument };
}

void Print::abandon()
{
    if (m_ended)
        return;
    m_waiting = nullptr;
    if (m_process && m_handedOver)
        m_process->release();
    moveOn();
}

void Print::letFinish()
{
    if (m_ended)
        return;
    m_waiting = nullptr;
    if (m_process && (m_handedOver || m_draftGiven))
        m_process->release();
    moveOn();
}

void Print::heard(const protocol::FromProcess &message)
{
    // Every message, `busy` among them, says the process runs.
    m_heardAt = std::chrono::steady_clock::now();
    std::visit(protocol::Overloaded {
                   [](const protocol::Hello &) {},
                   [](const protocol::Busy &) {},
                   [&](const protocol::Server &named) {
                       m_server = m_common.server = named.server;
                       m_port = m_common.serverPort = named.port;
                       m_lookingUpServer = true;
                   },
                   [&](const protocol::ServerLookedUp &) { m_lookingUpServer = false; },
                   [&](const protocol::Printer &printer) {
                       m_printer = printer.name;
                       if (m_again)
                           sendTheKeptDocument();
                       else
                           printerFound(printer);
                   },
                   [&](const protocol::PrinterTakesDraft &printer) { draftTaken(printer); },
                   [&](const protocol::PasswordAsked &question) { askForPassword(question); },
                   [&](const protocol::JobMade &job) { jobMade(job); },
                   [&](const protocol::Unconfirmed &job) { m_reportedUnconfirmed = job; },
                   [&](const protocol::Outcome &outcome) { handOverEnded(outcome.fault); },
               },
        message);
}

// The printer's page checked against what the print needs (PageFit): the document is laid out
// on the page, and in the printer font size, that hold every game whole, or not printed at all.
void Print::printerFound(const protocol::Printer &printer)
{
    qCInfo(lcPrint) << "printer" << *m_printer << "paper" << printer.media
                    << printersPage(printer).fullRect(QPageLayout::Point);
    // The draft, laid out for this very paper, came too late for the process to take it: it is
    // sent again as the document, and nothing is laid out again.
    if (m_draftPaper && protocol::describesThePaperOf(printer, *m_draftPaper)) {
        m_page = m_common.page.layout();
        m_draftIsTheDocument = true;
        m_common.page.paperFound(printer);
        if (m_waiting)
            std::exchange(m_waiting, nullptr)({});
        return;
    }
    // A look-up that found the printer always describes its page.
    const PageFit fit = m_common.page.fit(printer, m_document.entries);
    m_page = fit.pageLayout;
    if (!fit.fits()) {
        end(fit.outcome);
        return;
    }
    if (m_waiting)
        std::exchange(m_waiting, nullptr)({});
}

// The printer found describes the paper the draft was laid out for: the process printed the draft
// as the document, after the earlier job it went with.
void Print::draftTaken(const protocol::Printer &printer)
{
    m_printer = printer.name;
    m_page = m_common.page.layout();
    m_lines = m_draftPage + protocol::endOfDocument(false);
    m_handedOver = true;
    if (m_draftEarlier && m_draftEarlier->sameDocument)
        m_job = *m_draftEarlier;
    m_common.page.paperFound(printer);
    qCInfo(lcPrint) << "printer" << printer.name << "paper" << printer.media
                    << "takes the draft laid out for it";
    if (m_waiting)
        std::exchange(m_waiting, nullptr)({});
}

void Print::sendTheKeptDocument()
{
    std::optional<protocol::EarlierJob> earlier;
    if (m_again->earlier)
        earlier = protocol::EarlierJob { *m_again->earlier, true };
    if (earlier)
        m_job = *earlier;
    m_lines = m_again->lines;
    m_handedOver = m_process->handOver(m_lines, earlier);
}

void Print::jobMade(const UnconfirmedJob &job)
{
    m_job = job;
    if (m_again) {
        m_again->earlier = job;
    } else {
        m_common.unconfirmed = job;
        m_common.unconfirmedDocument = m_document;
    }
}

// The user's time to answer is not the server's: the deadline stops meanwhile, here and in the
// print process.
void Print::askForPassword(const PasswordQuestion &question)
{
    if (m_deadline.isActive()) {
        m_deadlineLeft = std::chrono::milliseconds(m_deadline.remainingTime());
        m_deadline.stop();
    }
    m_common.passwords.ask(m_asker, question,
        [this](std::optional<PasswordAnswer> answer) { answerPassword(std::move(answer)); });
}

void Print::answerPassword(std::optional<PasswordAnswer> answer)
{
    if (m_following) {
        m_common.follower.answer(m_id, std::move(answer));
        return;
    }
    if (answer) {
        protocol::FromWindow given = protocol::PasswordGiven { *answer };
        m_process->send(given);
        // The copies share the password's buffer: wiping one wipes them all.
        wipe(std::get<protocol::PasswordGiven>(given).password);
        wipe(answer->password);
    } else {
        m_process->send(protocol::NoPassword {});
    }
    if (!m_following && m_deadlineLeft.count() >= 0) {
        m_deadline.start(std::exchange(m_deadlineLeft, std::chrono::milliseconds(-1)));
        m_heardAt = std::chrono::steady_clock::now(); // the process too waited for the user
    }
}

void Print::handOverEnded(const PrintFault &fault)
{
    std::optional<UnconfirmedJob> unconfirmed = std::exchange(m_reportedUnconfirmed, std::nullopt);
    if (m_again)
        m_again->earlier = std::move(unconfirmed);
    else
        m_common.unconfirmed = std::move(unconfirmed);
    if (fault.none() && m_handedOver)
        followTheJob();
    else
        end(faultWords::outcome(fault));
}

// The server holds the job whole: the Print has ended for its caller, its process ends by
// itself, and the follower follows the job, with no deadline. Its document is the one kept now.
void Print::followTheJob()
{
    m_deadline.stop();
    m_following = true;
    m_process->release();
    m_process.reset();
    // Only the last job handed over keeps its document: a followed job holds none of its own.
    m_common.kept
        = KeptDocument { .job = m_id, .lines = std::exchange(m_lines, {}), .earlier = {} };
    m_document = {};
    m_draftPage = {};
    const PrintStepDone done = std::exchange(m_waiting, nullptr);
    qCInfo(lcPrint) << "Print" << m_id << "handed over; its job is followed";
    m_moved(*this);
    if (m_job)
        m_common.follower.follow({ m_id, m_printer.value_or(m_job->printer), m_job->printerUri,
            m_job->jobId, m_server, m_port });
    else
        jobLost();
    if (done)
        done({});
}

void Print::jobWaits(protocol::Waiting waiting)
{
    if (waiting.printer.isEmpty())
        waiting.printer = m_printer.value_or(QString());
    qCInfo(lcPrint) << "The job of Print" << m_id << "waits:" << waiting.why << waiting.said;
    const JobWait why = waitOf(waiting.why);
    tellNews({ .kind = JobNews::Kind::Waiting,
        .job = m_id,
        .text = faultWords::jobWaiting(why, waiting.printer, waiting.said),
        .printer = waiting.printer,
        .why = why });
}

void Print::jobFinished(PrintFault fault)
{
    if (fault.printer.isEmpty())
        fault.printer = m_printer.value_or(QString());
    if (fault.server.isEmpty()) {
        fault.server = m_server;
        fault.port = m_port;
    }
    const bool kept = m_common.kept && m_common.kept->job == m_id;
    if (fault.none() && kept)
        m_common.kept.reset();
    qCInfo(lcPrint) << "The job of Print" << m_id << "finished:" << protocol::faultWord(fault.kind);
    const JobNews news = fault.none() ? JobNews { .kind = JobNews::Kind::Printed, .job = m_id }
                                      : JobNews { .kind = JobNews::Kind::Failed,
                                            .job = m_id,
                                            .text = faultWords::jobEnded(fault),
                                            .canPrintAgain = kept };
    const JobNewsArrived &tell = m_common.news;
    moveOn();
    if (tell)
        tell(news);
}

void Print::processEnded(std::optional<int> waitStatus)
{
    const PrintOutcome ended = faultWords::outcome(endedEarly(waitStatus));
    qCWarning(lcPrint) << "The print process ended without an outcome:" << ended.reason;
    end(ended);
}

// A process that wrote what the window cannot take has been ended: the Print ends with it.
void Print::processRefused(const protocol::Refusal &refusal)
{
    end(faultWords::outcome(refusal.fault));
}

void Print::tellNews(const JobNews &news)
{
    if (m_common.news)
        m_common.news(news);
}

void Print::jobLost()
{
    qCWarning(lcPrint) << "The job of Print" << m_id << "can no longer be followed";
    const JobNews news {
        .kind = JobNews::Kind::Lost, .job = m_id, .printer = m_printer.value_or(QString())
    };
    const JobNewsArrived &tell = m_common.news;
    moveOn();
    if (tell)
        tell(news);
}

// The process says once a second that it is busy: one that fell silent is stopped or hung, and
// it, not the print server, is what does not answer.
void Print::deadlinePassed()
{
    if (!m_process || m_following || m_ended)
        return;
    const bool processSilent
        = !m_heardAt || std::chrono::steady_clock::now() - *m_heardAt > printProcessSilence;
    if (processSilent) {
        qCWarning(lcPrint) << "The print process of Print" << m_id
                           << "was not heard from by the Print's deadline of"
                           << m_common.deadline.count() << "ms";
        end(faultWords::outcome({ .kind = Kind::PrintProcessNotResponding }));
        return;
    }
    qCWarning(lcPrint) << "The print server gave no answer within the Print's deadline of"
                       << m_common.deadline.count() << "ms";
    end(faultWords::outcome(
        { .kind = m_lookingUpServer ? Kind::ServerNameNotLookedUp : Kind::NotAnswering,
            .printer = m_printer.value_or(QString()),
            .server = m_server.isEmpty() ? m_common.server : m_server,
            .port = m_server.isEmpty() ? m_common.serverPort : m_port,
            .deadline = m_common.deadline }));
}

// The Print ends with its process. A kept document that went again and failed is kept again,
// unless a later job has been handed over since.
void Print::end(const PrintOutcome &outcome)
{
    if (!outcome.sent())
        qCInfo(lcPrint) << "Nothing was printed:" << outcome.reason;
    m_endedWith = outcome;
    const PrintStepDone done = std::exchange(m_waiting, nullptr);
    std::optional<KeptDocument> again = std::exchange(m_again, std::nullopt);
    if (again && !outcome.sent() && !m_common.kept)
        m_common.kept = std::move(again);
    moveOn();
    if (done)
        done(outcome);
}

// The printer that started it keeps it no longer once it has ended: the Print may go as this
// returns, and whoever called this uses nothing of it after.
void Print::moveOn()
{
    const std::shared_ptr<Print> untilThisReturns = shared_from_this();
    m_ended = true;
    m_deadline.stop();
    m_process.reset(); // ended, unless it was let finish on its own
    m_moved(*this);
}

} // namespace pelmora
