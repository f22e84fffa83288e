/*
 * Follows print jobs to their end by asking the print servers about them, one round for each call
 * of look(). A round groups the followed jobs by printer, asks for the printer's unfinished jobs
 * and its own state, and asks singly after a job that is no longer listed. What was found becomes
 * a JobLook, readingOf() judges it, and read() turns the judgement into calls of the listener,
 * using what the job remembers of earlier rounds so that a standing wait is told once. A password
 * question goes out through the listener and its reply comes back through answer(), which must
 * precede another question for that job.
 */
#include "PrinterWatch.h"

#include "CupsAnswer.h"
#include "CupsPrintServer.h"
#include "Deadline.h"
#include "JobLook.h"
#include "PrintLog.h"
#include "Secret.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace pelmora {

using Clock = std::chrono::steady_clock;
using Kind = PrintFault::Kind;

// One print server the jobs are on, with its own connection, which no deadline bounds.
struct PrinterWatch::Server {
    // Kept as the follow gave them, an empty name included, because serverOf() finds the entry
    // again by comparing both.
    QString name;
    int port = 0;
    // Declared ahead of cups, which is built on it: members are destroyed in reverse order, so the
    // deadline outlives the connection object.
    std::unique_ptr<Deadline> deadline;
    std::unique_ptr<CupsPrintServer> cups;
};

namespace {

// An attribute the answer lacks has a count of zero and gives an empty list.
QStringList keywordsOf(ipp_attribute_t *attribute)
{
    QStringList words;
    for (int index = 0; index < ippGetCount(attribute); ++index)
        words.append(QString::fromUtf8(ippGetString(attribute, index, nullptr)));
    return words;
}

// Takes the first value only; a missing attribute or one that is not text gives an empty string.
QString textOf(ipp_attribute_t *attribute)
{
    const char *value = ippGetString(attribute, 0, nullptr);
    return QString::fromUtf8(value ? value : "");
}

// The jobs of an answer to Get-Jobs, by their id.
std::map<int, JobLook> jobsIn(ipp_t *answer)
{
    // The answer is one flat run of attributes in which the jobs follow each other, so a job is
    // collected in `look` and `id` until a boundary shows that it is complete.
    std::map<int, JobLook> jobs;
    JobLook look;
    int id = 0;
    const auto keep = [&] {
        // Without an id nothing is stored, so the operation attributes at the start, or two
        // boundaries in a row, add no entry.
        if (id > 0)
            jobs[id] = std::exchange(look, {});
        id = 0;
    };
    for (ipp_attribute_t *attribute = ippFirstAttribute(answer); attribute;
         attribute = ippNextAttribute(answer)) {
        const char *name = ippGetName(attribute);
        // A nameless attribute is the separator between two groups. With job-id 12, a separator
        // and job-id 13, the separator stores job 12 before 13 overwrites the id.
        if (!name || ippGetGroupTag(attribute) != IPP_TAG_JOB) {
            keep();
            continue;
        }
        const std::string_view named(name);
        if (named == "job-id")
            id = ippGetInteger(attribute, 0);
        else if (named == "job-state")
            look.state = ippGetInteger(attribute, 0);
        else if (named == "job-state-reasons")
            look.reasons = keywordsOf(attribute);
        else if (named == "job-state-message")
            look.message = textOf(attribute);
        else if (named == "job-hold-until")
            look.holdUntil = textOf(attribute);
    }
    // The last job need not have a boundary after it and would otherwise be lost.
    keep();
    return jobs;
}

// Asks for unfinished jobs only, so absence from the answer is the sign that a job has ended or
// gone. job-id must stay among the wanted attributes, since jobsIn() drops a job without one.
ipp_t *jobsRequest(const QByteArray &printerUri)
{
    static const char *const wanted[]
        = { "job-id", "job-state", "job-state-reasons", "job-state-message", "job-hold-until" };
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.constData());
    ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        int(std::size(wanted)), nullptr, wanted);
    return request;
}

ipp_t *printerRequest(const QByteArray &printerUri)
{
    static const char *const wanted[] = { "printer-state", "printer-state-reasons",
        "printer-state-message", "auth-info-required" };
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri.constData());
    ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        int(std::size(wanted)), nullptr, wanted);
    return request;
}

// Asks for the same attributes as jobsRequest() except job-id, which the caller already has, so
// both ways of asking fill the same fields of a JobLook.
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
    // The success codes run up to this one, so an answer that ignored or substituted some
    // attributes still counts.
    return answer && ippGetStatusCode(answer->get()) <= IPP_STATUS_OK_CONFLICTING;
}

// Kept apart from no answer at all: a null answer is neither answered() nor notFound(), and tells
// nothing about the job.
bool notFound(const std::unique_ptr<Answer> &answer)
{
    return answer && ippGetStatusCode(answer->get()) == IPP_STATUS_ERROR_NOT_FOUND;
}

// Compares the address and not the printer's name, as the requests go to the address.
bool samePrinter(const protocol::Follow &one, const protocol::Follow &other)
{
    return one.server == other.server && one.port == other.port
        && one.printerUri == other.printerUri;
}

} // namespace

UnconfirmedJob jobOf(const protocol::Follow &follow)
{
    return { follow.printer, follow.printerUri, follow.jobId, 0 };
}

PrinterWatch::PrinterWatch(Listener listener)
    : m_listener(std::move(listener))
{
}

// Defined here because the unique_ptr's Server is complete only in this file.
PrinterWatch::~PrinterWatch() = default;

void PrinterWatch::follow(const protocol::Follow &job)
{
    // A key followed a second time starts afresh: what was seen, told and asked under it is
    // dropped.
    m_jobs[job.key] = Job { .follow = job };
}

CupsPrintServer &PrinterWatch::serverOf(const protocol::Follow &job)
{
    // CUPS keeps the server and port as settings outside any connection, so they are set at each
    // call, also for a server already known; the jobs may be on several servers in turn.
    const QByteArray name = job.server.toLocal8Bit();
    cupsSetServer(name.isEmpty() ? nullptr : name.constData());
    if (job.port > 0)
        ippSetPort(job.port);
    const auto known = std::find_if(
        m_servers.begin(), m_servers.end(), [&](const std::unique_ptr<Server> &each) {
            return each->name == job.server && each->port == job.port;
        });
    if (known != m_servers.end())
        return *(*known)->cups;
    auto server = std::make_unique<Server>();
    server->name = job.server;
    server->port = job.port;
    server->deadline = std::make_unique<Deadline>(requestBound, nullptr, nullptr);
    server->deadline->stop();
    server->cups = std::make_unique<CupsPrintServer>(*server->deadline);
    // The time is counted from m_asked, which all servers share, so it is set again just before a
    // request to give that request its full bound. The lambda holds `this`: the watch must not
    // move while its servers live.
    server->cups->followOn(requestBound, [this] { return Clock::now() - m_asked < requestBound; });
    m_servers.push_back(std::move(server));
    // The Server is on the heap, so a reference handed out earlier stays valid when the vector
    // grows. lookAtPrinter() relies on this, as it keeps one while lookAtTheEnd() calls here
    // again.
    return *m_servers.back()->cups;
}

void PrinterWatch::look()
{
    // Each printer once, with the keys of its jobs as they are now: a job may end meanwhile.
    std::vector<std::pair<protocol::Follow, std::vector<int>>> printers;
    // The list holds copies of the follows, not references into m_jobs, since reading a job may
    // erase it. Three jobs on one printer share two requests here instead of needing two each.
    for (const auto &[key, job] : m_jobs) {
        const auto same = std::find_if(printers.begin(), printers.end(),
            [&](const auto &each) { return samePrinter(each.first, job.follow); });
        if (same == printers.end())
            printers.push_back({ job.follow, { key } });
        else
            same->second.push_back(key);
    }
    for (const auto &[printer, keys] : printers)
        lookAtPrinter(printer, keys);
}

void PrinterWatch::lookAtPrinter(const protocol::Follow &printer, const std::vector<int> &keys)
{
    CupsPrintServer &server = serverOf(printer);
    m_asked = Clock::now();
    const std::unique_ptr<Answer> jobsSay = server.ask(jobsRequest(printer.printerUri));
    // A printer that has gone holds no job: each is asked after alone, and found gone too.
    if (!answered(jobsSay) && !notFound(jobsSay))
        return; // asked again quietly: the jobs are in the server's spool
    // Not found gives an empty map, which sends each key below through lookAtTheEnd().
    const std::map<int, JobLook> waiting
        = answered(jobsSay) ? jobsIn(jobsSay->get()) : std::map<int, JobLook> {};
    m_asked = Clock::now();
    const std::unique_ptr<Answer> printerSays = server.ask(printerRequest(printer.printerUri));
    // When the printer does not answer, this stays at its defaults, with state 0 for unknown, and
    // the jobs are still read from their own attributes.
    JobLook printerLook;
    if (answered(printerSays)) {
        printerLook.printerState = printerSays->integer("printer-state").value_or(0);
        printerLook.printerReasons = printerSays->keywordList("printer-state-reasons");
        printerLook.printerMessage = printerSays->text("printer-state-message");
        printerLook.authInfoRequired = printerSays->keywordList("auth-info-required");
    }
    qCDebug(lcPrint) << "printer" << printer.printer << "holds" << waiting.size()
                     << "jobs not completed; state" << printerLook.printerState
                     << printerLook.printerReasons << printerLook.printerMessage;
    for (const int key : keys) {
        const auto job = m_jobs.find(key);
        if (job == m_jobs.end())
            continue;
        const auto listed = waiting.find(job->second.follow.jobId);
        if (listed == waiting.end()) {
            // Without an answer the job stays followed and is asked after again at the next look.
            if (const std::optional<JobLook> end = lookAtTheEnd(job->second.follow))
                read(job->second, *end);
            continue;
        }
        // A fresh copy for each job: the printer's part is common to them, the job's part must not
        // carry over to the next.
        JobLook look = printerLook;
        look.state = listed->second.state;
        look.reasons = listed->second.reasons;
        look.message = listed->second.message;
        look.holdUntil = listed->second.holdUntil;
        // May erase the job, so the iterator is not used after this.
        read(job->second, look);
    }
}

std::optional<JobLook> PrinterWatch::lookAtTheEnd(const protocol::Follow &job)
{
    CupsPrintServer &server = serverOf(job);
    m_asked = Clock::now();
    const std::unique_ptr<Answer> jobSays = server.ask(jobStateRequest(jobOf(job)));
    // A server that keeps no job history forgets a job once it has printed it.
    if (notFound(jobSays))
        return JobLook { .state = IPP_JSTATE_COMPLETED };
    if (!answered(jobSays))
        return std::nullopt;
    qCDebug(lcPrint) << "job" << job.jobId << "left the printer's list: state"
                     << jobSays->integer("job-state").value_or(0);
    // Leaves the printer's fields at their defaults, so the reading rests on the job alone.
    return JobLook { jobSays->integer("job-state").value_or(0),
        jobSays->keywordList("job-state-reasons"), jobSays->text("job-state-message"),
        jobSays->text("job-hold-until") };
}

void PrinterWatch::read(Job &job, const JobLook &look)
{
    const JobReading reading = readingOf(look);
    // Remembers this look's reason before any branch can return, so that the next look can tell
    // whether a reason lasted.
    const QByteArray before = std::exchange(job.seen, reading.why);
    const protocol::Follow &follow = job.follow;
    switch (reading.step) {
    case JobReading::Step::Ended:
        // finish() erases the job that `job` and `follow` refer to. The fault is filled with its
        // values before that, and neither may be touched afterwards.
        finish(follow.key,
            { .kind = reading.end,
                .printer = follow.printer,
                .server = follow.server,
                .port = follow.port,
                .said = reading.said });
        return;
    case JobReading::Step::WantsPassword:
        // Asked once; a password the server turned down is asked again as the next attempt,
        // once the job is still held for one.
        if (!job.asked) {
            PrintFault broken;
            std::optional<PasswordQuestion> question
                = serverOf(follow).passwordQuestion(jobOf(follow), broken);
            if (!question)
                return; // asked again at the next look
            // Set before the listener is called, because answer() wipes and ignores a password for
            // a job not marked as asked.
            job.asked = true;
            qCDebug(lcPrint) << "job" << follow.jobId << "is held for a password";
            question->attempt = ++job.attempt;
            m_listener.asks({ *question, follow.key });
        }
        // Forgets the last wait told, so that the same reason is told anew if it returns after the
        // password.
        job.told.clear();
        return;
    case JobReading::Step::Waits:
        // Every job on a network printer is connecting for a moment: told only when it lasts.
        if (reading.why == "connecting" && before != reading.why)
            return;
        // Only a changed reason is told, not a changed message. After "stopped" was told, one look
        // of "connecting" returns above and leaves `told` alone, so a following "stopped" is not
        // repeated.
        if (reading.why != job.told)
            m_listener.waits({ follow.key, reading.why, follow.printer, reading.said });
        job.told = reading.why;
        return;
    case JobReading::Step::Goes:
        job.told.clear();
        return;
    }
}

void PrinterWatch::answer(int key, std::optional<PasswordAnswer> answer)
{
    const auto job = m_jobs.find(key);
    // The job may have ended while the user was typing. The password then goes nowhere and is
    // wiped here.
    if (job == m_jobs.end() || !job->second.asked) {
        if (answer)
            wipe(answer->password);
        return;
    }
    // Cleared whatever comes of the answer, so a job still held at a later look is asked about
    // again, with the attempt raised from 1 to 2.
    job->second.asked = false;
    const protocol::Follow follow = job->second.follow;
    const PrintFault given = serverOf(follow).givePassword(jobOf(follow), std::move(answer));
    qCDebug(lcPrint) << "job" << follow.jobId
                     << "given the answer:" << protocol::faultWord(given.kind);
    // One the server could not be given is asked again while the job waits for it.
    if (given.kind == Kind::PrinterWantsPassword)
        finish(key, given);
}

// Takes the key by value, since callers pass one that lives in the erased entry. Erasing comes
// before telling, so the listener finds the key free and may follow a new job under it.
void PrinterWatch::finish(int key, PrintFault fault)
{
    m_jobs.erase(key);
    m_listener.finished({ key, std::move(fault) });
}

} // namespace pelmora
