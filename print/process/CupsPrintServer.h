#pragma once

#include "PasswordPrompt.h"
#include "PrintFault.h"
#include "PrintProtocol.h"

#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <cups/cups.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace pelmora {

class Answer;
class CupsConnection;
class Deadline;

// The printer a Print goes to, as libcups found it: the user's default (LPDEST, PRINTER,
// ~/.cups/lpoptions, the server's default, as lp chooses) with its page (the user's media
// option for it, else the printer's default paper).
struct CupsDestination {
    QString name;
    // Its page in points as the printer describes it: the paper's size and the printer's margins
    // on it, not rounded to whole points, the margins as large as the printer says.
    QSizeF paperSize;
    QMarginsF margins;
    // Whether the printer gave the margins: a printer that gives none gets the program's own.
    bool marginsGiven = true;
    // libcups's description of the printer, which the job is made from.
    std::shared_ptr<cups_dest_t> dest;
    std::shared_ptr<cups_dinfo_t> info;
    QByteArray media; // the paper the job asks for; empty when the printer names none
};

// One Print's talk with the print server (libcups): the look-up of the default printer, then the
// job, then the check that the server holds all of it, each bounded by the Print's deadline; a
// password the server asks for is asked of the user through the prompt.
//
// Created and used on one thread: libcups keeps its password callback and settings per thread.
class CupsPrintServer {
public:
    explicit CupsPrintServer(Deadline &deadline, PasswordPrompt prompt = {});
    ~CupsPrintServer();
    CupsPrintServer(const CupsPrintServer &) = delete;
    CupsPrintServer &operator=(const CupsPrintServer &) = delete;

    // The connection to the server made ahead of the Print, if any, for the Print's requests.
    void useConnectionMadeAhead(http_t *http);
    // The server's name looked up, for the connections to it; the look-up may take the whole
    // deadline on its own (ServerNameNotLookedUp).
    PrintFault lookUpName();
    // The default printer and its page.
    PrintFault lookUpDefault(std::optional<CupsDestination> &destination);
    // Sends the PDF as one job, then asks the server whether it holds all of it. A job the
    // server may hold whole (its upload or check got no answer in time, or the answer does not
    // tell its size) is left in unconfirmed: it must be confirmed before the document is sent
    // again.
    // `jobMade` hears of the job as soon as it has been made, before the document goes.
    using JobMade = std::function<void(const UnconfirmedJob &)>;
    PrintFault send(const CupsDestination &destination, const QByteArray &pdf,
        std::optional<UnconfirmedJob> &unconfirmed, const JobMade &jobMade = {});
    // Whether the server now holds all of an earlier job: no fault when it does, JobIncomplete
    // (and the job cancelled) when it does not, a fault of the status NotAnswering or
    // ServerNotReachable when the server still does not say, JobSizeUnknown when its answer
    // cannot tell.
    PrintFault confirm(const UnconfirmedJob &job);

    // Following the job after its hand-over (PrinterWatch), with no deadline: each connection
    // may take `connectBound`, and a request goes on through silence while `goOn` says so.
    void followOn(std::chrono::milliseconds connectBound, std::function<bool()> goOn);
    // One request over the Print's connection; its answer, or nullptr when none came (the
    // connection is then closed, and the next request connects anew).
    std::unique_ptr<Answer> ask(ipp_t *request);
    // A job held for a password: the user is asked, and the answer given to the job. No fault
    // when the server took it; PrinterWantsPassword, and the job cancelled, when the user gave
    // none; the request's fault when the server could not be asked.
    PrintFault givePassword(const UnconfirmedJob &job);
    // The same in two steps, for a follower that follows other jobs while the user answers: the
    // question (nullopt, with the fault, when the server cannot be reached), then the answer
    // given to the job, none cancelling it.
    std::optional<PasswordQuestion> passwordQuestion(const UnconfirmedJob &job, PrintFault &broken);
    PrintFault givePassword(const UnconfirmedJob &job, std::optional<PasswordAnswer> answer);
    void cancel(const UnconfirmedJob &job);

    // The server as the user's settings name it (PrintFault::server and port).
    static QString server();
    static int port();

private:
    static const char *passwordFor(
        const char *prompt, http_t *http, const char *method, const char *resource, void *self);
    // Asks the user for the password that goes over `http`, the connection to the server.
    const char *askPassword(http_t *http);
    PasswordQuestion questionOn(http_t *http);
    // The answer taken for the request at hand: its password, or nullptr when there is none.
    const char *takeAnswer(const QByteArray &asked, std::optional<PasswordAnswer> answer);
    void forgetPassword();
    void printerIs(const QString &printer) { m_printer = printer; }

    bool connect(PrintFault &failure);
    PrintFault noDefault();
    PrintFault refusalOr(const PrintFault &missing);
    PrintFault checkJob(const UnconfirmedJob &job);
    PrintFault authenticate(const UnconfirmedJob &job);
    PrintFault failure(const QString &printer) const;
    PrintFault printerFailure(const QString &printer) const;
    bool answerTooLarge() const;
    // A fault of the kind on this server, for the printer.
    PrintFault fault(PrintFault::Kind kind, const QString &printer = {}) const;

    PasswordPrompt m_prompt;
    std::chrono::milliseconds m_deadline;
    std::unique_ptr<CupsConnection> m_connection;
    int m_passwordAttempt = 0;
    bool m_passwordCancelled = false;
    QByteArray m_password; // only while libcups uses it
    QByteArray m_user; // the user name the last answer gave; libcups's until then
    QString m_printer; // the printer the request at hand is for, once known
};

} // namespace pelmora
