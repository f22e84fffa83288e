#include "PrintConversation.h"

#include "CupsPrintServer.h"
#include "Deadline.h"
#include "DesktopNotice.h"
#include "JobFollower.h"
#include "PdfSheet.h"
#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "WindowLink.h"

#include <QFile>
#include <QMarginsF>
#include <QSizeF>

#include <cstdio>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace pelmora {

namespace {

using Kind = PrintFault::Kind;
using Status = PrintOutcome::Status;
using namespace protocol;

bool stillUnsettled(const PrintFault &fault)
{
    return fault.status() == Status::NotAnswering || fault.status() == Status::ServerNotReachable;
}

// How far a Print has come, for the fault its deadline passing tells: written as the Print goes,
// read on the deadline's thread too.
class LateFault {
public:
    explicit LateFault(PrintFault fault)
        : m_fault(std::move(fault))
    {
    }

    void serverLookedUp()
    {
        const std::lock_guard lock(m_mutex);
        m_fault.kind = Kind::NotAnswering;
    }
    void printerIs(const QString &printer)
    {
        const std::lock_guard lock(m_mutex);
        m_fault.printer = printer;
    }
    void jobMade(const UnconfirmedJob &job)
    {
        const std::lock_guard lock(m_mutex);
        m_job = job;
    }
    PrintFault fault() const
    {
        const std::lock_guard lock(m_mutex);
        return m_fault;
    }
    std::optional<UnconfirmedJob> job() const
    {
        const std::lock_guard lock(m_mutex);
        return m_job;
    }

    // The deadline passed while the Print was at `fault` (what the step cut short returned): in
    // the settle that follows, the job the document went in, if one was made, is asked after. One
    // the server holds whole is left to print, and the Print has printed; one that holds part of
    // it is cancelled (the check does that), so that none is left waiting for the rest. Else the
    // fault of the deadline, and in `unconfirmed` the job still to be confirmed, if any.
    PrintFault settled(CupsPrintServer &server, Deadline &deadline,
        std::optional<UnconfirmedJob> &unconfirmed) const
    {
        deadline.settle();
        const std::optional<UnconfirmedJob> made = job();
        if (!made)
            return fault();
        const PrintFault checked = server.confirm(*made);
        if (checked.none()) {
            unconfirmed.reset();
            return {};
        }
        const bool mayBeWhole = stillUnsettled(checked) || checked.status() == Status::Uncertain;
        unconfirmed = mayBeWhole ? made : std::nullopt;
        return fault();
    }

private:
    mutable std::mutex m_mutex;
    PrintFault m_fault;
    std::optional<UnconfirmedJob> m_job;
};

// The Print's end, told once: to the window, or, when it has gone, to the desktop.
class Conclusion {
public:
    explicit Conclusion(WindowLink &link)
        : m_link(link)
    {
    }

    // Whether the window heard it. Any thread.
    bool tell(const PrintFault &fault, const std::optional<UnconfirmedJob> &unconfirmed = {})
    {
        const std::lock_guard lock(m_mutex);
        if (std::exchange(m_told, true))
            return false;
        bool windowThere
            = !unconfirmed || m_link.send(line("unconfirmed", jobFields(*unconfirmed)));
        windowThere = windowThere && m_link.send(outcomeLine(fault));
        if (!windowThere && !fault.none())
            tellTheDesktop(faultWords::notificationSummary(),
                faultWords::notificationBody(faultWords::outcome(fault).reason));
        return windowThere;
    }

private:
    WindowLink &m_link;
    std::mutex m_mutex;
    bool m_told = false;
};

// An earlier job first: the same document may be there whole already, and must not go twice.
// `handedOver` is the job that holds the document once no fault is returned.
PrintFault handOver(CupsPrintServer &server, const CupsDestination &destination,
    const WindowLink::HandOver &document, std::optional<UnconfirmedJob> &unconfirmed,
    std::optional<UnconfirmedJob> &handedOver, const CupsPrintServer::JobMade &jobMade)
{
    if (document.earlier) {
        const PrintFault settled = server.confirm(*document.earlier);
        if (stillUnsettled(settled)) {
            unconfirmed = document.earlier;
            return settled;
        }
        // A job the server still cannot size may be whole: the user is told so again, and the
        // document goes neither a second time nor out of the print job.
        if (settled.status() == Status::Uncertain && document.sameDocument) {
            unconfirmed = document.earlier;
            return settled;
        }
        if (settled.none() && document.sameDocument) {
            handedOver = document.earlier;
            return {};
        }
    }
    return server.send(
        destination, pdfOf(document.sheet), unconfirmed, [&](const UnconfirmedJob &job) {
            handedOver = job;
            jobMade(job);
        });
}

QByteArray printerLine(const CupsDestination &destination)
{
    const QSizeF &size = destination.paperSize;
    const QMarginsF &margins = destination.margins;
    return line("printer",
        { field(destination.name), field(QString::fromUtf8(destination.media)), field(size.width()),
            field(size.height()), field(margins.left()), field(margins.top()),
            field(margins.right()), field(margins.bottom()) });
}

// The job followed to its end, each wait and the end told to the window; the window's end
// closing ends the process at once, the job left as it is at the server.
void followForTheWindow(WindowLink &link, CupsPrintServer &server, const UnconfirmedJob &job)
{
    WindowLink::endTheProcessWhenTheWindowGoes();
    JobFollower follower(
        server, [&](std::chrono::milliseconds time) { return link.waitWhileThere(time); },
        [&] { return link.there(); });
    const std::optional<PrintFault> end
        = follower.follow(job, [&](const Waiting &waiting) { link.send(waitingLine(waiting)); });
    if (end)
        link.send(finishedLine(*end));
}

// The job followed to its end, each wait told on standard error; the end returned.
PrintFault followOnTheTerminal(CupsPrintServer &server, const UnconfirmedJob &job)
{
    JobFollower follower(
        server,
        [](std::chrono::milliseconds time) {
            std::this_thread::sleep_for(time);
            return true;
        },
        [] { return true; });
    const auto waits = [](const Waiting &waiting) {
        std::fprintf(stderr, "pelmora-print: the job waits at %s: %s%s%s\n",
            qUtf8Printable(waiting.printer), waiting.why.constData(),
            waiting.said.isEmpty() ? "" : ": ", qUtf8Printable(waiting.said));
    };
    const PrintFault end = follower.follow(job, waits).value_or(PrintFault {});
    if (end.none())
        std::fprintf(stderr, "pelmora-print: printed\n");
    return end;
}

} // namespace

int converseWithTheWindow(std::chrono::milliseconds length)
{
    WindowLink link;
    Conclusion conclusion(link);
    LateFault late({ .kind = Kind::ServerNameNotLookedUp,
        .server = CupsPrintServer::server(),
        .port = CupsPrintServer::port(),
        .deadline = length });
    Deadline deadline(
        length, [&] { link.send(line("busy")); }, [&] { conclusion.tell(late.fault()); });
    bool following = false;
    CupsPrintServer server(deadline, [&](const PasswordQuestion &question) {
        deadline.pause();
        std::optional<PasswordAnswer> answer;
        if (link.send(passwordQuestionLine(question)))
            answer = link.receivePassword();
        // The program ended while the followed job waited for a password: the job stays held.
        if (following && !answer && !link.there())
            ::_exit(0);
        deadline.resume();
        return answer;
    });
    // A step the deadline cut short ends the Print with the deadline's fault, once it has settled.
    const auto end = [&](PrintFault fault, std::optional<UnconfirmedJob> unconfirmed = {}) {
        if (!fault.none() && deadline.passed())
            fault = late.settled(server, deadline, unconfirmed);
        deadline.stop();
        return conclusion.tell(fault, unconfirmed);
    };
    const PrintFault named = late.fault();
    // The window words the server's name itself, here and in a password question.
    link.send(line("server", { field(named.server), field(named.port) }));
    if (const PrintFault looked = server.lookUpName(); !looked.none()) {
        end(looked);
        return 0;
    }
    late.serverLookedUp();
    link.send(line("server-looked-up"));

    std::optional<CupsDestination> destination;
    if (const PrintFault found = server.lookUpDefault(destination); !found.none()) {
        end(found);
        return 0;
    }
    late.printerIs(destination->name);
    // A window that has gone may have left its draft.
    link.send(printerLine(*destination));
    const std::optional<WindowLink::HandOver> document = link.receiveDocument();
    if (!document)
        return 0; // the window went before it gave a document or a draft: nothing to print
    std::optional<UnconfirmedJob> unconfirmed, handedOver;
    const PrintFault outcome = handOver(
        server, *destination, *document, unconfirmed, handedOver, [&](const UnconfirmedJob &job) {
            late.jobMade(job);
            link.send(line("job", jobFields(job)));
        });
    // The deadline covers the hand-over only; a window that went before its outcome does not
    // hear of the job again.
    const bool heard = end(outcome, unconfirmed);
    if (!heard || !outcome.none() || !handedOver)
        return 0;
    following = true;
    followForTheWindow(link, server, *handedOver);
    return 0;
}

int printFile(const QString &path, std::chrono::milliseconds length, bool follow)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "pelmora-print: %s: %s\n", qUtf8Printable(path),
            qUtf8Printable(file.errorString()));
        return 2;
    }
    const QByteArray pdf = file.readAll();
    LateFault late({ .kind = Kind::ServerNameNotLookedUp,
        .server = CupsPrintServer::server(),
        .port = CupsPrintServer::port(),
        .deadline = length });
    const auto tellFault = [](const PrintFault &fault) {
        std::fprintf(
            stderr, "pelmora-print: %s\n", qUtf8Printable(faultWords::outcome(fault).reason));
    };
    Deadline deadline(length, {}, [&] { tellFault(late.fault()); });
    CupsPrintServer server(deadline, [&](const PasswordQuestion &question) {
        deadline.pause();
        const QByteArray asked = faultWords::passwordQuestion(question).toLocal8Bit();
        const char *typed = ::getpass(asked.constData());
        deadline.resume();
        return typed && *typed
            ? std::optional(PasswordAnswer { question.user, QString::fromLocal8Bit(typed) })
            : std::nullopt;
    });
    std::optional<CupsDestination> destination;
    PrintFault fault = server.lookUpName();
    if (fault.none()) {
        late.serverLookedUp();
        fault = server.lookUpDefault(destination);
    }
    std::optional<UnconfirmedJob> handedOver;
    if (fault.none()) {
        late.printerIs(destination->name);
        std::optional<UnconfirmedJob> unconfirmed;
        fault = server.send(*destination, pdf, unconfirmed, [&](const UnconfirmedJob &job) {
            late.jobMade(job);
            handedOver = job;
            std::fprintf(stdout, "%s-%d\n", qUtf8Printable(job.printer), job.jobId);
            std::fflush(stdout);
        });
    }
    if (!fault.none() && deadline.passed()) {
        std::optional<UnconfirmedJob> unconfirmed;
        fault = late.settled(server, deadline, unconfirmed);
        deadline.stop();
        if (!fault.none()) {
            tellFault(fault);
            return 3;
        }
    }
    deadline.stop();
    if (fault.none() && follow && handedOver)
        fault = followOnTheTerminal(server, *handedOver);
    if (!fault.none()) {
        tellFault(fault);
        return 1;
    }
    return 0;
}

} // namespace pelmora
