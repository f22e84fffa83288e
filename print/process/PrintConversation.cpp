#include "PrintConversation.h"

#include "ConnectionAhead.h"
#include "CupsPrintServer.h"
#include "Deadline.h"
#include "DesktopNotice.h"
#include "PdfSheet.h"
#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "PrinterWatch.h"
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
        bool windowThere = !unconfirmed || m_link.send(Unconfirmed { *unconfirmed });
        windowThere = windowThere && m_link.send(Outcome { fault });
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

Printer printerOf(const CupsDestination &destination)
{
    const QSizeF &size = destination.paperSize;
    const QMarginsF &margins = destination.margins;
    return { destination.name, QString::fromUtf8(destination.media), size.width(), size.height(),
        margins.left(), margins.top(), margins.right(), margins.bottom(),
        destination.marginsGiven };
}

// The job followed to its end, each wait told on standard error, a password asked on the
// terminal; the end returned.
PrintFault followOnTheTerminal(const UnconfirmedJob &job, const PasswordPrompt &prompt)
{
    std::optional<PrintFault> end;
    std::optional<PasswordQuestion> asked;
    PrinterWatch watch({
        .waits =
            [](const Waiting &waiting) {
                std::fprintf(stderr, "pelmora-print: %s\n",
                    qUtf8Printable(faultWords::jobWaitsOnTheTerminal(
                        waiting.printer, QString::fromUtf8(waiting.why), waiting.said)));
            },
        .asks = [&](const FollowedPasswordAsked &question) { asked = question; },
        .finished = [&](const Finished &finished) { end = finished.fault; },
    });
    constexpr int key = 1;
    watch.follow({ key, job.printer, job.printerUri, job.jobId, CupsPrintServer::server(),
        CupsPrintServer::port() });
    while (!end) {
        std::this_thread::sleep_for(PrinterWatch::period);
        watch.look();
        if (asked)
            watch.answer(key, prompt(*std::exchange(asked, std::nullopt)));
    }
    if (end->none())
        std::fprintf(
            stderr, "pelmora-print: %s\n", qUtf8Printable(faultWords::printedOnTheTerminal()));
    return *end;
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

int converseWithTheWindow()
{
    WindowLink link;
    // A window of another version (the program was updated while it ran) hears this process's
    // version and refuses it; this process prints nothing for it.
    link.send(Hello {});
    if (!link.greeted())
        return 1;
    // The log's rules are read once, as the first message is logged: here, not in the Print.
    (void)lcPrint().isDebugEnabled();
    // Started ahead of the Print, the process has loaded its libraries and waits here, holding
    // nothing but a connection to a server on this computer: the print server, the default
    // printer and the deadline are all of the Print's beginning. A window that goes meanwhile ends
    // it at once.
    ConnectionAhead ahead;
    const std::optional<std::chrono::milliseconds> begun = link.receiveBegin();
    if (!begun)
        return link.refused() ? 1 : 0;
    const std::chrono::milliseconds length = *begun;
    Conclusion conclusion(link);
    LateFault late({ .kind = Kind::ServerNameNotLookedUp,
        .server = CupsPrintServer::server(),
        .port = CupsPrintServer::port(),
        .deadline = length });
    Deadline deadline(
        length, [&] { link.send(Busy {}); }, [&] { conclusion.tell(late.fault()); });
    CupsPrintServer server(deadline, [&](const PasswordQuestion &question) {
        deadline.pause();
        std::optional<PasswordAnswer> answer;
        if (link.ask(question))
            answer = link.receivePassword();
        deadline.resume();
        return answer;
    });
    server.useConnectionMadeAhead(ahead.takeIfStillTheServers());
    // A step the deadline cut short ends the Print with the deadline's fault, once it has settled.
    const auto end = [&](PrintFault fault, std::optional<UnconfirmedJob> unconfirmed = {}) {
        if (!fault.none() && deadline.passed())
            fault = late.settled(server, deadline, unconfirmed);
        deadline.stop();
        return conclusion.tell(fault, unconfirmed);
    };
    const PrintFault named = late.fault();
    // The window words the server's name itself, here and in a password question.
    link.send(Server { named.server, named.port });
    if (const PrintFault looked = server.lookUpName(); !looked.none()) {
        end(looked);
        return 0;
    }
    late.serverLookedUp();
    link.send(ServerLookedUp {});

    std::optional<CupsDestination> destination;
    if (const PrintFault found = server.lookUpDefault(destination); !found.none()) {
        end(found);
        return 0;
    }
    late.printerIs(destination->name);
    // A draft laid out for the very paper the printer describes is the document: the window,
    // told so, lays nothing out again. A window that has gone may have left its draft.
    const Printer printer = printerOf(*destination);
    std::optional<WindowLink::HandOver> document = link.draftFor(printer);
    if (document) {
        link.send(PrinterTakesDraft { printer });
    } else {
        link.send(printer);
        document = link.receiveDocument();
    }
    if (!document)
        // The window went before it gave a document or a draft, or broke what it gave: nothing
        // to print.
        return link.refused() ? 1 : 0;
    std::optional<UnconfirmedJob> unconfirmed, handedOver;
    const PrintFault outcome = handOver(
        server, *destination, *document, unconfirmed, handedOver, [&](const UnconfirmedJob &job) {
            late.jobMade(job);
            link.send(JobMade { job });
        });
    // The deadline covers the hand-over only; the window hands a job the server holds whole to
    // its follower.
    end(outcome, unconfirmed);
    return 0;
}

int printFile(const QString &path, std::chrono::milliseconds length, bool follow)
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
        .deadline = length });
    const auto tellFault = [](const PrintFault &fault) {
        std::fprintf(
            stderr, "pelmora-print: %s\n", qUtf8Printable(faultWords::outcome(fault).reason));
    };
    Deadline deadline(length, {}, [&] { tellFault(late.fault()); });
    const PasswordPrompt askOnTheTerminal = [](const PasswordQuestion &question) {
        const QByteArray asked = faultWords::passwordQuestion(question).toLocal8Bit();
        char *const typed = ::getpass(asked.constData());
        std::optional<PasswordAnswer> answer;
        if (typed && *typed)
            answer = PasswordAnswer { question.user, QString::fromLocal8Bit(typed) };
        if (typed)
            wipe(typed, qsizetype(std::strlen(typed)));
        return answer;
    };
    CupsPrintServer server(deadline, [&](const PasswordQuestion &question) {
        deadline.pause();
        std::optional<PasswordAnswer> answer = askOnTheTerminal(question);
        deadline.resume();
        return answer;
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
        fault = followOnTheTerminal(*handedOver, askOnTheTerminal);
    if (!fault.none()) {
        tellFault(fault);
        return 1;
    }
    return 0;
}

} // namespace pelmora
