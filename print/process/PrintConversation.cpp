#include "PrintConversation.h"

#include "Backstop.h"
#include "CupsPrintServer.h"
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

// How long the end of a Print past its deadline may take: the check of its job, and a cancel.
constexpr std::chrono::seconds settleBound { 5 };

// The Print's end, told once: to the window, or, when the window has gone after the hand-over
// began, to the desktop.
class Conclusion {
public:
    Conclusion(WindowLink &link, std::chrono::milliseconds deadline)
        : m_link(link)
        , m_late { .kind = Kind::ServerNameNotLookedUp, .deadline = deadline }
    {
    }

    void serverIs(const QString &server, int port)
    {
        const std::lock_guard lock(m_mutex);
        m_late.server = server;
        m_late.port = port;
    }
    void serverLookedUp()
    {
        const std::lock_guard lock(m_mutex);
        m_late.kind = Kind::NotAnswering;
    }
    void printerIs(const QString &printer)
    {
        const std::lock_guard lock(m_mutex);
        m_late.printer = printer;
    }
    void handOverBegins()
    {
        const std::lock_guard lock(m_mutex);
        m_handOverBegan = true;
    }
    void jobMade(const UnconfirmedJob &job)
    {
        const std::lock_guard lock(m_mutex);
        m_job = job;
    }

    // Whether the window heard it.
    bool tell(const PrintFault &fault, const std::optional<UnconfirmedJob> &unconfirmed = {})
    {
        const std::lock_guard lock(m_mutex);
        if (std::exchange(m_told, true))
            return false;
        bool windowThere
            = !unconfirmed || m_link.send(line("unconfirmed", jobFields(*unconfirmed)));
        windowThere = windowThere && m_link.send(outcomeLine(fault));
        if (!windowThere && m_handOverBegan && !fault.none())
            tellTheDesktop(faultWords::notificationSummary(),
                faultWords::notificationBody(faultWords::outcome(fault).reason));
        return windowThere;
    }
    // The deadline passed with the window gone: the job the document went in is asked after, on a
    // connection of its own, within a few seconds. One the server holds whole is left to print,
    // and nothing needs saying; one that holds part of it is cancelled, so that none is left
    // waiting for the rest.
    void tellNotAnswering()
    {
        PrintFault late;
        std::optional<UnconfirmedJob> job;
        {
            const std::lock_guard lock(m_mutex);
            late = m_late;
            job = m_job;
        }
        ::alarm(unsigned(settleBound.count()));
        if (job && CupsPrintServer(settleBound).confirm(*job).none()) {
            tell({});
            return;
        }
        tell(late);
    }

private:
    WindowLink &m_link;
    std::mutex m_mutex;
    PrintFault m_late; // the fault at the deadline, as far as the Print has come
    std::optional<UnconfirmedJob> m_job;
    bool m_handOverBegan = false;
    bool m_told = false;
};

// The fault a Print run by hand tells when its deadline passes, as far as the Print has come:
// written on the main thread, read on the backstop's.
class LateFault {
public:
    explicit LateFault(PrintFault fault)
        : m_fault(std::move(fault))
    {
    }

    void kindIs(PrintFault::Kind kind)
    {
        const std::lock_guard lock(m_mutex);
        m_fault.kind = kind;
    }
    void printerIs(const QString &printer)
    {
        const std::lock_guard lock(m_mutex);
        m_fault.printer = printer;
    }
    PrintFault fault() const
    {
        const std::lock_guard lock(m_mutex);
        return m_fault;
    }

private:
    mutable std::mutex m_mutex;
    PrintFault m_fault;
};

bool stillUnsettled(const PrintFault &fault)
{
    return fault.status() == Status::NotAnswering || fault.status() == Status::ServerNotReachable;
}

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
            field(margins.right()), field(margins.bottom()),
            field(int(destination.marginsGiven)) });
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

int converseWithTheWindow(std::chrono::milliseconds deadline)
{
    WindowLink link;
    Conclusion conclusion(link, deadline);
    Backstop backstop(deadline, [&] { conclusion.tellNotAnswering(); });
    bool following = false;
    CupsPrintServer server(deadline, [&](const PasswordQuestion &question) {
        backstop.pause();
        std::optional<PasswordAnswer> answer;
        if (link.send(passwordQuestionLine(question)))
            answer = link.receivePassword();
        // The program ended while the followed job waited for a password: the job stays held.
        if (following && !answer && !link.there())
            ::_exit(0);
        backstop.resume();
        return answer;
    });
    const QString serverName = CupsPrintServer::server();
    const int port = CupsPrintServer::port();
    conclusion.serverIs(serverName, port);
    // The window words the server's name itself, here and in a password question.
    link.send(line("server", { field(serverName), field(port) }));
    if (const PrintFault named = server.lookUpName(); !named.none()) {
        conclusion.tell(named);
        return 0;
    }
    conclusion.serverLookedUp();
    link.send(line("server-looked-up"));

    std::optional<CupsDestination> destination;
    const PrintFault found = server.lookUpDefault(destination);
    if (!found.none()) {
        conclusion.tell(found);
        return 0;
    }
    conclusion.printerIs(destination->name);
    // A window that has gone may have left its draft.
    link.send(printerLine(*destination));
    const std::optional<WindowLink::HandOver> document = link.receiveDocument();
    if (!document)
        return 0; // the window threw the document away
    conclusion.handOverBegins();
    std::optional<UnconfirmedJob> unconfirmed, handedOver;
    const PrintFault outcome = handOver(
        server, *destination, *document, unconfirmed, handedOver, [&](const UnconfirmedJob &job) {
            conclusion.jobMade(job);
            link.send(line("job", jobFields(job)));
        });
    const bool heard = conclusion.tell(outcome, unconfirmed);
    // The deadline covers the hand-over only; a window that went before its outcome does not
    // hear of the job again.
    backstop.stop();
    if (!heard || !outcome.none() || !handedOver)
        return 0;
    following = true;
    followForTheWindow(link, server, *handedOver);
    return 0;
}

int printFile(const QString &path, std::chrono::milliseconds deadline, bool follow)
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
        .deadline = deadline });
    Backstop backstop(deadline, [&] {
        std::fprintf(stderr, "pelmora-print: %s\n",
            qUtf8Printable(faultWords::outcome(late.fault()).reason));
    });
    CupsPrintServer server(deadline, [&](const PasswordQuestion &question) {
        backstop.pause();
        const QByteArray asked = faultWords::passwordQuestion(question).toLocal8Bit();
        const char *typed = ::getpass(asked.constData());
        backstop.resume();
        return typed && *typed
            ? std::optional(PasswordAnswer { question.user, QString::fromLocal8Bit(typed) })
            : std::nullopt;
    });
    std::optional<CupsDestination> destination;
    PrintFault fault = server.lookUpName();
    if (fault.none()) {
        late.kindIs(Kind::NotAnswering);
        fault = server.lookUpDefault(destination);
    }
    std::optional<UnconfirmedJob> handedOver;
    if (fault.none()) {
        late.printerIs(destination->name);
        std::optional<UnconfirmedJob> unconfirmed;
        fault = server.send(*destination, pdf, unconfirmed, [&](const UnconfirmedJob &job) {
            handedOver = job;
            std::fprintf(stdout, "%s-%d\n", qUtf8Printable(job.printer), job.jobId);
            std::fflush(stdout);
        });
    }
    backstop.stop();
    if (fault.none() && follow && handedOver)
        fault = followOnTheTerminal(server, *handedOver);
    if (!fault.none()) {
        std::fprintf(
            stderr, "pelmora-print: %s\n", qUtf8Printable(faultWords::outcome(fault).reason));
        return 1;
    }
    return 0;
}

} // namespace pelmora
