#include "PrintConversation.h"

#include "Backstop.h"
#include "CupsPrintServer.h"
#include "DesktopNotice.h"
#include "JobFollower.h"
#include "PdfSheet.h"
#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "Secret.h"
#include "WindowLink.h"

#include <QCoreApplication>
#include <QFile>
#include <QMarginsF>
#include <QSizeF>

#include <cstdio>
#include <cstring>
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
        bool windowThere = !unconfirmed || m_link.send(Unconfirmed { *unconfirmed });
        windowThere = windowThere && m_link.send(Outcome { fault });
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

Printer printerOf(const CupsDestination &destination)
{
    const QSizeF &size = destination.paperSize;
    const QMarginsF &margins = destination.margins;
    return { destination.name, QString::fromUtf8(destination.media), size.width(), size.height(),
        margins.left(), margins.top(), margins.right(), margins.bottom() };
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
        = follower.follow(job, [&](const Waiting &waiting) { link.send(waiting); });
    if (end)
        link.send(Finished { *end });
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
        std::fprintf(stderr, "pelmora-print: %s\n",
            qUtf8Printable(faultWords::jobWaitsOnTheTerminal(
                waiting.printer, QString::fromUtf8(waiting.why), waiting.said)));
    };
    const PrintFault end = follower.follow(job, waits).value_or(PrintFault {});
    if (end.none())
        std::fprintf(
            stderr, "pelmora-print: %s\n", qUtf8Printable(faultWords::printedOnTheTerminal()));
    return end;
}

// The largest file printed by hand: far more than any document of a few pages.
constexpr qint64 largestFile = 64 * 1024 * 1024;

// The PDF file to print by hand, read within its bound; why it is refused, in the user's words,
// when it is not one.
QString readPdf(const QString &path, QByteArray &pdf)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // Its beginning first: a device that never ends (/dev/zero) is refused before it is read.
    pdf = file.read(5);
    if (pdf != "%PDF-")
        return QCoreApplication::translate("pelmora::PrintProcess", "not a PDF file");
    pdf += file.read(largestFile + 1 - pdf.size());
    if (pdf.size() > largestFile)
        //: %1 is the largest file pelmora-print prints, in megabytes.
        return QCoreApplication::translate(
            "pelmora::PrintProcess", "larger than %1 MB, more than a document of a few pages")
            .arg(largestFile >> 20);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return QString();
}

} // namespace

int converseWithTheWindow(std::chrono::milliseconds deadline)
{
    WindowLink link;
    // A window of another version (the program was updated while it ran) hears this process's
    // version and refuses it; this process prints nothing for it.
    link.send(Hello {});
    if (!link.greeted())
        return 1;
    Conclusion conclusion(link, deadline);
    Backstop backstop(deadline, [&] { conclusion.tellNotAnswering(); });
    bool following = false;
    CupsPrintServer server(deadline, [&](const PasswordQuestion &question) {
        backstop.pause();
        std::optional<PasswordAnswer> answer;
        if (link.ask(question))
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
    link.send(Server { serverName, port });
    if (const PrintFault named = server.lookUpName(); !named.none()) {
        conclusion.tell(named);
        return 0;
    }
    conclusion.serverLookedUp();
    link.send(ServerLookedUp {});

    std::optional<CupsDestination> destination;
    const PrintFault found = server.lookUpDefault(destination);
    if (!found.none()) {
        conclusion.tell(found);
        return 0;
    }
    conclusion.printerIs(destination->name);
    // A window that has gone may have left its draft.
    link.send(printerOf(*destination));
    const std::optional<WindowLink::HandOver> document = link.receiveDocument();
    if (!document)
        return link.refused() ? 1 : 0; // the window threw the document away, or broke it
    conclusion.handOverBegins();
    std::optional<UnconfirmedJob> unconfirmed, handedOver;
    const PrintFault outcome = handOver(
        server, *destination, *document, unconfirmed, handedOver, [&](const UnconfirmedJob &job) {
            conclusion.jobMade(job);
            link.send(JobMade { job });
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
    QByteArray pdf;
    if (const QString refused = readPdf(path, pdf); !refused.isEmpty()) {
        std::fprintf(
            stderr, "pelmora-print: %s: %s\n", qUtf8Printable(path), qUtf8Printable(refused));
        return 2;
    }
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
        char *const typed = ::getpass(asked.constData());
        backstop.resume();
        std::optional<PasswordAnswer> answer;
        if (typed && *typed)
            answer = PasswordAnswer { question.user, QString::fromLocal8Bit(typed) };
        if (typed)
            wipe(typed, qsizetype(std::strlen(typed)));
        return answer;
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
