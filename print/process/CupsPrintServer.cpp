#include "CupsPrintServer.h"

#include "CupsAnswer.h"
#include "CupsConnection.h"
#include "CupsPaper.h"
#include "Deadline.h"
#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "RefusalReader.h"
#include "Secret.h"

#include <QUrl>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pelmora {

using Kind = PrintFault::Kind;

namespace {

constexpr const char *jobTitle = "Pelmora";
constexpr const char *heldForPassword = "cups-held-for-authentication";

// libcups's words for a failed request, when they say anything ("Success" after a connection
// the server closed says nothing).
QString detailOf(const char *message)
{
    const QString text = QString::fromUtf8(message ? message : "");
    if (text == QLatin1String("Success"))
        return QString();
    return text;
}

bool isRefusal(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || status == IPP_STATUS_ERROR_NOT_POSSIBLE
        || status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHORIZED;
}

// The answer to the document refuses its format: by its own status, or by refusing the format
// among its attributes, which the printer's description then does not list.
bool refusesTheFormat(ipp_status_t answered, cups_dest_t *dest, cups_dinfo_t *info)
{
    if (answered == IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED)
        return true;
    return answered == IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES && info
        && !cupsCheckDestSupported(nullptr, dest, info, "document-format", CUPS_FORMAT_PDF);
}

const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

// A password sent over `http` (none: not known to be encrypted) to the server the user's settings
// name could be read on the network: the connection has no TLS, and the server is not on this
// computer, where it never leaves the machine. libcups drops the TLS of a connection whose request
// was answered with a demand for a password, and connects again to send it: with TLS again when
// the connection requires it (TLS from the first byte, or an upgrade before any request, without
// which nothing is sent).
bool passwordWouldGoUnencrypted(http_t *http)
{
    const bool encrypted = http
        && (httpIsEncrypted(http) || httpGetEncryption(http) == HTTP_ENCRYPTION_REQUIRED
            || httpGetEncryption(http) == HTTP_ENCRYPTION_ALWAYS);
    return !encrypted && !isThisComputer(CupsPrintServer::server());
}

} // namespace

CupsPrintServer::CupsPrintServer(Deadline &deadline, PasswordPrompt prompt)
    : m_prompt(std::move(prompt))
    , m_deadline(deadline.length())
    , m_connection(std::make_unique<CupsConnection>(deadline))
{
    // Per thread: libcups's own callback would read the terminal.
    cupsSetPasswordCB2(&CupsPrintServer::passwordFor, this);
}

CupsPrintServer::~CupsPrintServer()
{
    m_connection.reset();
    cupsSetPasswordCB2(&noPassword, nullptr);
    forgetPassword();
}

QString CupsPrintServer::server()
{
    return QString::fromLocal8Bit(cupsServer());
}

int CupsPrintServer::port()
{
    return ippPort();
}

void CupsPrintServer::useConnectionMadeAhead(http_t *http)
{
    if (http)
        m_connection->adopt(http);
}

PrintFault CupsPrintServer::lookUpName()
{
    QString said;
    const std::optional<bool> found = m_connection->lookUpServer(said);
    if (!found) {
        PrintFault late = fault(Kind::ServerNameNotLookedUp);
        late.deadline = m_deadline;
        return late;
    }
    if (*found)
        return {};
    PrintFault unknown = fault(Kind::ServerNotFound);
    unknown.said = detailOf(said.toUtf8().constData());
    return unknown;
}

PrintFault CupsPrintServer::lookUpDefault(std::optional<CupsDestination> &destination)
{
    destination.reset();
    m_passwordAttempt = 0;
    m_passwordCancelled = false;
    PrintFault broken;
    if (!connect(broken))
        return broken;
    cups_dest_t *found = m_connection->run(
        [&] { return cupsGetNamedDest(m_connection->http(), nullptr, nullptr); });
    forgetPassword();
    if (answerTooLarge()) {
        cupsFreeDests(found ? 1 : 0, found);
        return fault(Kind::AnswerTooLarge);
    }
    if (!found)
        return refusalOr(noDefault());
    CupsDestination chosen;
    chosen.dest
        = std::shared_ptr<cups_dest_t>(found, [](cups_dest_t *dest) { cupsFreeDests(1, dest); });
    chosen.name = QString::fromUtf8(found->name);
    printerIs(chosen.name);
    qCDebug(lcPrint) << "print server" << server() << port() << "names the default printer"
                     << chosen.name;

    const char *accepting
        = cupsGetOption("printer-is-accepting-jobs", found->num_options, found->options);
    if (accepting && std::strcmp(accepting, "false") == 0) {
        const char *why
            = cupsGetOption("printer-state-message", found->num_options, found->options);
        PrintFault refusing = fault(Kind::Refusing, chosen.name);
        refusing.said = QString::fromUtf8(why ? why : "");
        return refusing;
    }

    cups_dinfo_t *info
        = m_connection->run([&] { return cupsCopyDestInfo(m_connection->http(), found); });
    forgetPassword();
    if (info)
        chosen.info = std::shared_ptr<cups_dinfo_t>(
            info, [](cups_dinfo_t *described) { cupsFreeDestInfo(described); });
    if (answerTooLarge())
        return fault(Kind::AnswerTooLarge, chosen.name);
    if (!info)
        return printerFailure(chosen.name);
    choosePaper(*m_connection, chosen);
    destination = std::move(chosen);
    return {};
}

// libcups reports every failed look-up of the default printer as "No default destination": the
// connection tells a broken or refused answer; an answer that was read is asked for once more,
// directly, to tell a server without a default from one that answered with an error.
PrintFault CupsPrintServer::noDefault()
{
    http_t *http = m_connection->http();
    if (!http || httpGetStatus(http) != HTTP_STATUS_OK || httpError(http) != 0)
        return failure(QString());
    static const char *const wanted[] = { "printer-name" };
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        int(std::size(wanted)), nullptr, wanted);
    const Answer answer(m_connection->run([&] { return cupsDoRequest(http, request, "/"); }));
    forgetPassword();
    if (!answer.get())
        return failure(QString());
    const ipp_status_t status = ippGetStatusCode(answer.get());
    const bool named = ippFindAttribute(answer.get(), "printer-name", IPP_TAG_NAME);
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        return fault(Kind::NoDefaultPrinter);
    if (status > IPP_STATUS_OK_CONFLICTING)
        return failure(QString());
    if (named)
        // The user's own choice (LPDEST, PRINTER, lpoptions) names a printer the server lacks.
        return fault(Kind::DefaultNotOnServer);
    return fault(Kind::DefaultNotDescribed);
}

PrintFault CupsPrintServer::send(const CupsDestination &destination, const QByteArray &pdf,
    std::optional<UnconfirmedJob> &unconfirmed, const JobMade &jobMade)
{
    unconfirmed.reset();
    m_passwordAttempt = 0;
    m_passwordCancelled = false;
    printerIs(destination.name);
    PrintFault broken;
    if (!connect(broken))
        return broken;
    cups_dest_t *dest = destination.dest.get();
    cups_dinfo_t *info = destination.info.get();
    QByteArray media = destination.media;
    cups_option_t paper { const_cast<char *>("media"), media.data() };
    const int optionCount = media.isEmpty() ? 0 : 1;

    int jobId = 0;
    const ipp_status_t created = m_connection->run([&] {
        return cupsCreateDestJob(
            m_connection->http(), dest, info, &jobId, jobTitle, optionCount, &paper);
    });
    forgetPassword();
    if (created > IPP_STATUS_OK_CONFLICTING) {
        if (isRefusal(created)) {
            PrintFault refusing = fault(Kind::Refusing, destination.name);
            refusing.said = QString::fromUtf8(cupsLastErrorString());
            return refusing;
        }
        return printerFailure(destination.name);
    }
    qCDebug(lcPrint) << "printer" << destination.name << "took the request for a job: job" << jobId
                     << "status" << ippErrorString(created);
    if (jobId <= 0)
        return fault(Kind::NoJobNumber, destination.name);

    const char *uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
    const UnconfirmedJob job { destination.name,
        uri ? QByteArray(uri)
            : "ipp://localhost/printers/" + QUrl::toPercentEncoding(destination.name),
        jobId, pdf.size() };
    if (jobMade)
        jobMade(job);
    http_status_t state = m_connection->run([&] {
        return cupsStartDestDocument(
            m_connection->http(), dest, info, jobId, jobTitle, CUPS_FORMAT_PDF, 0, nullptr, 1);
    });
    if (state == HTTP_STATUS_CONTINUE)
        state = m_connection->run([&] {
            return cupsWriteRequestData(m_connection->http(), pdf.constData(), size_t(pdf.size()));
        });
    ipp_status_t answered = IPP_STATUS_OK;
    if (state == HTTP_STATUS_CONTINUE)
        // Whatever else the answer says, the check below asks the server what it holds.
        answered = m_connection->run(
            [&] { return cupsFinishDestDocument(m_connection->http(), dest, info); });
    forgetPassword();
    qCDebug(lcPrint) << "job" << jobId << "upload of" << pdf.size() << "bytes ended with HTTP"
                     << int(state) << ippErrorString(answered);
    if (state != HTTP_STATUS_CONTINUE)
        m_connection->close(); // in the middle of a request: of no further use
    if (refusesTheFormat(answered, dest, info)) {
        PrintFault refused = fault(Kind::FormatRefused, destination.name);
        refused.said = QString::fromUtf8(cupsLastErrorString());
        cancel(job); // it holds no document, and would wait for one
        return refused;
    }

    const PrintFault confirmed = checkJob(job);
    using Status = PrintOutcome::Status;
    const Status status = confirmed.status();
    if (status == Status::NotAnswering || status == Status::ServerNotReachable
        || status == Status::Uncertain)
        unconfirmed = job;
    return confirmed;
}

PrintFault CupsPrintServer::confirm(const UnconfirmedJob &job)
{
    m_passwordAttempt = 0;
    m_passwordCancelled = false;
    return checkJob(job);
}

// What the server holds of a job right after its upload. A job that holds less than was sent is
// cancelled; one whose size the answer does not tell is left as it is (it may be whole); one held
// for a password is authenticated with the user's password; one held or stopped for any other
// reason would print once that changes, and is left to print (the follower follows it).
PrintFault CupsPrintServer::checkJob(const UnconfirmedJob &job)
{
    printerIs(job.printer);
    PrintFault broken;
    if (!connect(broken))
        return broken;
    static const char *const wanted[]
        = { "job-state", "job-state-reasons", "job-k-octets", "number-of-documents" };
    ipp_t *request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, job);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        int(std::size(wanted)), nullptr, wanted);
    const Answer answer(
        m_connection->run([&] { return cupsDoRequest(m_connection->http(), request, "/"); }));
    forgetPassword();
    if (!answer.get())
        return failure(job.printer);
    const ipp_status_t status = ippGetStatusCode(answer.get());
    qCDebug(lcPrint) << "job" << job.jobId << "check answered" << ippErrorString(status) << "state"
                     << answer.integer("job-state").value_or(-1) << "reasons"
                     << answer.keywords("job-state-reasons") << "kilobytes"
                     << answer.integer("job-k-octets").value_or(-1) << "documents"
                     << answer.integer("number-of-documents").value_or(-1);
    // A server that keeps no job history forgets a job once it has printed it.
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        return {};
    if (status > IPP_STATUS_OK_CONFLICTING)
        return failure(job.printer);

    const int state = answer.integer("job-state").value_or(0);
    if (state == IPP_JSTATE_HELD && answer.contains("job-state-reasons", heldForPassword))
        return authenticate(job);

    const std::optional<int> kilobytes = answer.integer("job-k-octets");
    const bool sizeKnown = kilobytes && *kilobytes >= 0;
    const std::optional<int> documents = answer.integer("number-of-documents");
    const int expected = static_cast<int>((job.bytes + 1023) / 1024);
    const bool holdsNone = documents == 0;
    if (holdsNone || (sizeKnown && *kilobytes < expected)) {
        if (state < IPP_JSTATE_CANCELED)
            cancel(job);
        PrintFault incomplete = fault(Kind::JobIncomplete, job.printer);
        if (!holdsNone)
            incomplete.heldKilobytes = *kilobytes;
        incomplete.sentKilobytes = expected;
        return incomplete;
    }
    if (state == IPP_JSTATE_CANCELED)
        return fault(Kind::JobCancelled, job.printer);
    if (state == IPP_JSTATE_ABORTED)
        return fault(Kind::JobAborted, job.printer);
    if (!sizeKnown)
        return fault(Kind::JobSizeUnknown, job.printer);
    return {};
}

// A job the server holds until the printer behind it gets a password: the user name and password
// the user gives go to the job (CUPS-Authenticate-Job), for the printer only (the job stays the
// user's on the server), and the job is checked again, which asks again while the job is still
// held for it; without a password the job is cancelled.
PrintFault CupsPrintServer::authenticate(const UnconfirmedJob &job)
{
    const PrintFault given = givePassword(job);
    if (given.kind == Kind::PrinterWantsPassword)
        return given;
    if (!given.none()) {
        cancel(job);
        return given;
    }
    return checkJob(job);
}

PrintFault CupsPrintServer::givePassword(const UnconfirmedJob &job)
{
    PrintFault broken;
    const std::optional<PasswordQuestion> question = passwordQuestion(job, broken);
    if (!question)
        return broken;
    std::optional<PasswordAnswer> answer;
    if (m_prompt)
        answer = m_prompt(*question);
    return givePassword(job, std::move(answer));
}

std::optional<PasswordQuestion> CupsPrintServer::passwordQuestion(
    const UnconfirmedJob &job, PrintFault &broken)
{
    printerIs(job.printer);
    // Connected first: the question says whether the connection the password takes is encrypted.
    if (!connect(broken))
        return std::nullopt;
    return questionOn(m_connection->http());
}

PrintFault CupsPrintServer::givePassword(
    const UnconfirmedJob &job, std::optional<PasswordAnswer> answer)
{
    printerIs(job.printer);
    const QByteArray asked = m_user.isEmpty() ? QByteArray(cupsUser()) : m_user;
    const char *password = takeAnswer(asked, std::move(answer));
    PrintFault broken;
    if (password && !connect(broken)) {
        forgetPassword();
        return broken;
    }
    if (!password) {
        cancel(job);
        return fault(Kind::PrinterWantsPassword, job.printer);
    }
    ipp_t *request = jobRequest(IPP_OP_CUPS_AUTHENTICATE_JOB, job);
    const char *const authInfo[] = { m_user.constData(), password };
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_TEXT, "auth-info", 2, nullptr, authInfo);
    const Answer answered(
        m_connection->run([&] { return cupsDoRequest(m_connection->http(), request, "/jobs/"); }));
    forgetPassword();
    if (!answered.get() || ippGetStatusCode(answered.get()) > IPP_STATUS_OK_CONFLICTING)
        return failure(job.printer);
    return {};
}

void CupsPrintServer::followOn(std::chrono::milliseconds connectBound, std::function<bool()> goOn)
{
    m_connection->outliveTheDeadline(connectBound, std::move(goOn));
}

std::unique_ptr<Answer> CupsPrintServer::ask(ipp_t *request)
{
    PrintFault ignored;
    if (!connect(ignored)) {
        ippDelete(request);
        return nullptr;
    }
    ipp_t *answer
        = m_connection->run([&] { return cupsDoRequest(m_connection->http(), request, "/"); });
    forgetPassword();
    if (!answer)
        m_connection->close();
    return answer ? std::make_unique<Answer>(answer) : nullptr;
}

void CupsPrintServer::cancel(const UnconfirmedJob &job)
{
    PrintFault ignored;
    if (!connect(ignored))
        return;
    ipp_t *request = jobRequest(IPP_OP_CANCEL_JOB, job);
    const Answer answer(
        m_connection->run([&] { return cupsDoRequest(m_connection->http(), request, "/jobs/"); }));
    forgetPassword();
}

// The server itself asks: the user name given becomes the one libcups speaks as from now on, on
// this thread, as lp -U sets it; libcups sends it with the password when it asks again.
const char *CupsPrintServer::passwordFor(
    const char *, http_t *http, const char *, const char *, void *self)
{
    auto *server = static_cast<CupsPrintServer *>(self);
    const char *password = server->askPassword(http);
    if (password)
        cupsSetUser(server->m_user.constData());
    return password;
}

const char *CupsPrintServer::askPassword(http_t *http)
{
    forgetPassword();
    const PasswordQuestion question = questionOn(http);
    std::optional<PasswordAnswer> answer;
    if (m_prompt)
        answer = m_prompt(question);
    return takeAnswer(question.user.toUtf8(), std::move(answer));
}

PasswordQuestion CupsPrintServer::questionOn(http_t *http)
{
    const QByteArray user = m_user.isEmpty() ? QByteArray(cupsUser()) : m_user;
    return { server(), port(), m_printer, QString::fromUtf8(user), ++m_passwordAttempt,
        passwordWouldGoUnencrypted(http) };
}

const char *CupsPrintServer::takeAnswer(
    const QByteArray &asked, std::optional<PasswordAnswer> answer)
{
    forgetPassword();
    if (!answer) {
        m_passwordCancelled = true;
        return nullptr;
    }
    m_user = answer->user.isEmpty() ? asked : answer->user.toUtf8();
    m_password = answer->password.toUtf8();
    wipe(answer->password);
    return m_password.constData();
}

void CupsPrintServer::forgetPassword()
{
    m_password.fill('\0');
    m_password.clear();
}

bool CupsPrintServer::connect(PrintFault &broken)
{
    if (m_connection->timeIsUp()) {
        broken = fault(Kind::NotAnswering, m_printer);
        broken.deadline = m_deadline;
        return false;
    }
    if (m_connection->isOpen())
        return true;
    errno = 0;
    if (m_connection->open())
        return true;
    const int error = errno;
    const http_encryption_t encryption = cupsEncryption();
    if ((encryption == HTTP_ENCRYPTION_REQUIRED || encryption == HTTP_ENCRYPTION_ALWAYS)
        && m_connection->reachableUnencrypted()) {
        broken = fault(Kind::NoEncryptionOffered);
        return false;
    }
    // libcups keeps no reliable errno for a refused connection; on this computer nothing else
    // refuses one but a server that is not running.
    if (isThisComputer(server()) && error != EACCES && error != EPERM) {
        broken = fault(Kind::ServerNotRunning);
        return false;
    }
    // libcups says "Host is down" for every connection it could not make, whatever the cause;
    // only a name it could not look up has words of its own.
    if (cupsLastError() == IPP_STATUS_ERROR_INTERNAL) {
        broken = fault(Kind::ServerNotFound);
        broken.said = detailOf(cupsLastErrorString());
        return false;
    }
    broken = fault(m_connection->refused() ? Kind::ServerNotRunning : Kind::ServerUnreachable);
    return false;
}

// An answer about the default printer that libcups could not read may tell a refusal to take
// jobs with a message longer than libcups reads: asked again, and read here.
PrintFault CupsPrintServer::refusalOr(const PrintFault &missing)
{
    if (missing.kind != Kind::AnswerNotUnderstood)
        return missing;
    m_connection->close();
    PrintFault broken;
    if (!connect(broken))
        return missing;
    const std::optional<Refusal> refusal
        = m_connection->run([&] { return readRefusal(m_connection->http()); });
    forgetPassword();
    if (!refusal)
        return missing;
    printerIs(refusal->printer);
    PrintFault refusing = fault(Kind::Refusing, refusal->printer);
    refusing.said = refusal->message;
    return refusing;
}

// A request about the printer found that got no usable answer: the printer may have gone since.
PrintFault CupsPrintServer::printerFailure(const QString &printer) const
{
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return fault(Kind::PrinterGone, printer);
    return failure(printer);
}

// Whether the last answer's length, as its header gave it, passes what any print server's
// answer needs: no description of a printer comes near it. An answer without a length (one
// that broke off, say) is none too large.
bool CupsPrintServer::answerTooLarge() const
{
    http_t *http = m_connection->http();
    const char *field = http ? httpGetField(http, HTTP_FIELD_CONTENT_LENGTH) : nullptr;
    if (!field || !*field)
        return false;
    const long long length = std::strtoll(field, nullptr, 10);
    if (length <= longestAnswerBytes)
        return false;
    qCWarning(lcPrint) << "the print server's answer is" << length << "bytes long";
    return true;
}

// A request that got no usable answer, named in the user's terms.
PrintFault CupsPrintServer::failure(const QString &printer) const
{
    const ipp_status_t status = cupsLastError();
    const QString message = QString::fromUtf8(cupsLastErrorString());
    http_t *http = m_connection->http();
    const http_status_t answered = http ? httpGetStatus(http) : HTTP_STATUS_ERROR;
    const int error = http ? httpError(http) : 0;
    qCInfo(lcPrint) << "request failed:" << ippErrorString(status) << message << "HTTP"
                    << int(answered) << "errno" << error;

    if (answerTooLarge())
        return fault(Kind::AnswerTooLarge, printer);
    if (m_passwordCancelled || status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED
        || status == IPP_STATUS_ERROR_NOT_AUTHENTICATED || answered == HTTP_STATUS_UNAUTHORIZED)
        return fault(Kind::ServerWantsPassword);
    if (status == IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED
        || answered == HTTP_STATUS_UPGRADE_REQUIRED)
        return fault(Kind::EncryptionFailed);
    if (answered >= HTTP_STATUS_BAD_REQUEST && answered < HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED) {
        PrintFault refused = fault(Kind::HttpError);
        refused.httpStatus = int(answered);
        refused.said = QString::fromUtf8(httpStatus(answered));
        return refused;
    }
    // libcups marks an answer it could not read (a bad status line, a cut or garbled message).
    if (error == EINVAL)
        return fault(Kind::AnswerNotUnderstood);
    // A connection that broke, or that libcups could not make again (its "Host is down" for
    // every cause), to a server whose computer now refuses connections: the server stopped.
    if (answered == HTTP_STATUS_ERROR
        && (error == EHOSTDOWN || error == EPIPE || error == ECONNRESET) && m_connection->refused())
        return fault(Kind::ServerNotRunning);
    // libcups reports a connection that broke as server-error-internal-error too, which a
    // server that answered may have said itself.
    if (answered == HTTP_STATUS_ERROR
        || (answered != HTTP_STATUS_OK
            && (status == IPP_STATUS_ERROR_INTERNAL
                || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE))) {
        PrintFault broken = fault(Kind::ConnectionBroken);
        broken.said = detailOf(error ? std::strerror(error) : nullptr);
        return broken;
    }
    PrintFault refused = fault(printer.isEmpty() ? Kind::ServerError : Kind::JobNotTaken, printer);
    refused.ippStatus = QString::fromUtf8(ippErrorString(status));
    // The server's own message, when it says more than the status.
    if (message != refused.ippStatus)
        refused.said = message;
    return refused;
}

PrintFault CupsPrintServer::fault(PrintFault::Kind kind, const QString &printer) const
{
    PrintFault made;
    made.kind = kind;
    made.printer = printer;
    made.server = server();
    made.port = port();
    return made;
}

} // namespace pelmora
