#include "JobFollower.h"

#include "CupsAnswer.h"
#include "CupsPrintServer.h"
#include "PrintFaultWords.h"
#include "PrintLog.h"

#include <array>
#include <utility>

namespace pelmora {

// What one look at the job and its printer found.
struct JobLook {
    int state = 0;
    QStringList reasons {};
    QString message {};
    QString holdUntil {};
    int printerState = 0; // 0: the printer's state is not known
    QStringList printerReasons {};
    QString printerMessage {};
    QStringList authInfoRequired {};
};

namespace {

using Kind = PrintFault::Kind;
using Clock = std::chrono::steady_clock;

// Between two looks however long the last took.
constexpr std::chrono::milliseconds minimumPause { 100 };

// The printer state reasons a job waits for, by the reason they are told as; the first that
// applies is told.
// "paused" comes last: a printer the server stopped for a fault it names is paused too.
constexpr std::array printerWaits {
    std::pair { "media-empty", "out-of-paper" },
    std::pair { "media-needed", "out-of-paper" },
    std::pair { "media-jam", "paper-jam" },
    std::pair { "door-open", "door-open" },
    std::pair { "cover-open", "door-open" },
    std::pair { "interlock-open", "door-open" },
    std::pair { "toner-empty", "out-of-toner" },
    std::pair { "marker-supply-empty", "out-of-toner" },
    std::pair { "offline", "offline" },
    std::pair { "shutdown", "offline" },
    std::pair { "connecting-to-device", "connecting" },
    std::pair { "paused", "paused" },
};

// A printer state reason as it stops the printer: without its "-error" or "-report"; a warning
// stops nothing and gives an empty one.
QString stoppingReason(const QString &keyword)
{
    if (keyword.endsWith(QLatin1String("-warning")))
        return {};
    for (const QLatin1String suffix : { QLatin1String("-error"), QLatin1String("-report") })
        if (keyword.endsWith(suffix))
            return keyword.chopped(suffix.size());
    return keyword;
}

QByteArray printerWait(const QStringList &reasons)
{
    QStringList stopping;
    for (const QString &reason : reasons)
        stopping.append(stoppingReason(reason));
    for (const auto &[reason, why] : printerWaits)
        if (stopping.contains(QLatin1String(reason)))
            return why;
    return {};
}

// What the server says of a printer: its message, else its state reasons in the user's words, a
// reason without words kept whole.
QString printerWords(const QString &message, const QStringList &reasons)
{
    if (!message.isEmpty())
        return message;
    QStringList told;
    for (const QString &reason : reasons)
        if (reason != QLatin1String("none"))
            told.append(
                faultWords::stateReasonWords(reason).value_or(faultWords::keywordWhole(reason)));
    return told.join(QLatin1String(", "));
}

// The server's own words of a job as it gave them: its message, else its state reasons.
QString serverSaid(const QString &message, const QStringList &reasons)
{
    if (!message.isEmpty())
        return message;
    QStringList told = reasons;
    told.removeAll(QStringLiteral("none"));
    return told.join(QLatin1String(", "));
}

// What the server says of a job: its message, else those of its state reasons that name a cause
// in the user's words; the others (job-printing, processing-to-stop-point, ...) only tell its
// state.
QString jobWords(const QString &message, const QStringList &reasons)
{
    if (!message.isEmpty())
        return message;
    QStringList told;
    for (const QString &reason : reasons)
        if (const std::optional<QString> words = faultWords::stateReasonWords(reason))
            told.append(*words);
    return told.join(QLatin1String(", "));
}

// A queue stopped by someone at the server, with no reason of its own: the server's reason for
// a stopped queue is "paused" then, as is its message, if any.
bool pausedByTheUser(const JobLook &look)
{
    for (const QString &reason : look.printerReasons)
        if (reason != QLatin1String("none") && reason != QLatin1String("paused")
            && !stoppingReason(reason).isEmpty())
            return false;
    return look.printerMessage.isEmpty()
        || look.printerMessage.compare(QLatin1String("paused"), Qt::CaseInsensitive) == 0;
}

bool heldForPassword(const JobLook &look)
{
    if (look.reasons.contains(QLatin1String("job-held-for-authentication"))
        || look.reasons.contains(QLatin1String("cups-held-for-authentication")))
        return true;
    QStringList asks = look.authInfoRequired;
    asks.removeAll(QStringLiteral("none"));
    return !asks.isEmpty() && !look.reasons.contains(QLatin1String("job-hold-until-specified"));
}

bool heldForRelease(const JobLook &look)
{
    return look.reasons.contains(QLatin1String("job-hold-until-specified"))
        || (!look.holdUntil.isEmpty() && look.holdUntil != QLatin1String("no-hold"));
}

// What a look means: the job goes on, waits (why), wants a password, or has ended.
struct Reading {
    enum class Step { Goes, Waits, WantsPassword, Ended } step = Step::Goes;
    QByteArray why {};
    QString said {};
    Kind end = Kind::None;
};

Reading read(const JobLook &look)
{
    using Step = Reading::Step;
    switch (look.state) {
    case IPP_JSTATE_COMPLETED:
        return { Step::Ended };
    case IPP_JSTATE_CANCELED:
        return { Step::Ended, {}, look.message, Kind::JobCancelled };
    case IPP_JSTATE_ABORTED:
        return { Step::Ended, {}, jobWords(look.message, look.reasons), Kind::JobAborted };
    case IPP_JSTATE_HELD:
        if (heldForPassword(look))
            return { Step::WantsPassword };
        // Told in words of its own: the server's go as they are.
        if (heldForRelease(look))
            return { Step::Waits, "held-for-release", serverSaid(look.message, look.reasons) };
        return { Step::Waits, "stopped", jobWords(look.message, look.reasons) };
    default:
        break;
    }
    const QString printerSaid = printerWords(look.printerMessage, look.printerReasons);
    const bool paused = pausedByTheUser(look);
    if (const QByteArray why = printerWait(look.printerReasons); !why.isEmpty())
        return { Step::Waits, why == "paused" && !paused ? "stopped" : why, printerSaid };
    if (look.printerState == IPP_PSTATE_STOPPED)
        return { Step::Waits, paused ? "paused" : "stopped", printerSaid };
    if (look.state == IPP_JSTATE_STOPPED) {
        // The reason may be on the job alone.
        if (const QByteArray why = printerWait(look.reasons); !why.isEmpty())
            return { Step::Waits, why, jobWords(look.message, look.reasons) };
        return { Step::Waits, "stopped",
            printerSaid.isEmpty() ? jobWords(look.message, look.reasons) : printerSaid };
    }
    return { Step::Goes };
}

ipp_t *printerRequest(const UnconfirmedJob &job)
{
    static const char *const wanted[] = { "printer-state", "printer-state-reasons",
        "printer-state-message", "auth-info-required" };
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
        job.printerUri.constData());
    ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        int(std::size(wanted)), nullptr, wanted);
    return request;
}

ipp_t *jobStateRequest(const UnconfirmedJob &job)
{
    static const char *const wanted[]
        = { "job-state", "job-state-reasons", "job-state-message", "job-hold-until" };
    ipp_t *request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, job);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        int(std::size(wanted)), nullptr, wanted);
    return request;
}

bool answered(const std::unique_ptr<Answer> &answer)
{
    return answer && ippGetStatusCode(answer->get()) <= IPP_STATUS_OK_CONFLICTING;
}

} // namespace

JobFollower::JobFollower(CupsPrintServer &server, Pause pause, Present present)
    : m_server(server)
    , m_pause(std::move(pause))
    , m_present(std::move(present))
{
    m_server.followOn(
        requestBound, [this] { return m_present() && Clock::now() - m_asked < requestBound; });
}

// The server's connection outlives the follower: it no longer asks it whether to go on.
JobFollower::~JobFollower()
{
    m_server.followOn(requestBound, {});
}

std::optional<JobLook> JobFollower::lookAt(const UnconfirmedJob &job)
{
    m_asked = Clock::now();
    const std::unique_ptr<Answer> jobSays = m_server.ask(jobStateRequest(job));
    // A server that keeps no job history forgets a job once it has printed it.
    if (jobSays && ippGetStatusCode(jobSays->get()) == IPP_STATUS_ERROR_NOT_FOUND)
        return JobLook { .state = IPP_JSTATE_COMPLETED };
    if (!answered(jobSays) || !m_present())
        return std::nullopt;
    JobLook look { jobSays->integer("job-state").value_or(0),
        jobSays->keywordList("job-state-reasons"), jobSays->text("job-state-message"),
        jobSays->text("job-hold-until") };
    m_asked = Clock::now();
    const std::unique_ptr<Answer> printerSays = m_server.ask(printerRequest(job));
    if (answered(printerSays)) {
        look.printerState = printerSays->integer("printer-state").value_or(0);
        look.printerReasons = printerSays->keywordList("printer-state-reasons");
        look.printerMessage = printerSays->text("printer-state-message");
        look.authInfoRequired = printerSays->keywordList("auth-info-required");
    }
    qCDebug(lcPrint) << "job" << job.jobId << "state" << look.state << look.reasons << look.message
                     << "printer" << look.printerState << look.printerReasons
                     << look.printerMessage;
    return look;
}

std::optional<PrintFault> JobFollower::follow(const UnconfirmedJob &job, const Waits &waits)
{
    QByteArray told; // the reason last told; empty while the job goes on
    QByteArray seen; // the reason of the last look
    // The hand-over's own check has just looked at the job.
    Clock::time_point next = Clock::now() + period;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
        if (!m_pause(std::max(left, minimumPause)))
            return std::nullopt;
        next = std::max(next, Clock::now()) + period;
        const std::optional<JobLook> look = lookAt(job);
        if (!m_present())
            return std::nullopt;
        if (!look)
            continue; // asked again quietly: the job is in the server's spool
        const Reading reading = read(*look);
        const QByteArray before = std::exchange(seen, reading.why);
        switch (reading.step) {
        case Reading::Step::Ended:
            return PrintFault { .kind = reading.end,
                .printer = job.printer,
                .server = CupsPrintServer::server(),
                .port = CupsPrintServer::port(),
                .said = reading.said };
        case Reading::Step::WantsPassword:
            // A password the server could not be given is asked again while the job waits for
            // it; one it turned down too, as the next attempt.
            if (const PrintFault given = m_server.givePassword(job);
                given.kind == Kind::PrinterWantsPassword)
                return given;
            told.clear();
            break;
        case Reading::Step::Waits:
            // Every job on a network printer is connecting for a moment: told only when it lasts.
            if (reading.why == "connecting" && before != reading.why)
                break;
            if (reading.why != told)
                waits({ reading.why, job.printer, reading.said });
            told = reading.why;
            break;
        case Reading::Step::Goes:
            told.clear();
            break;
        }
    }
}

} // namespace pelmora
