#include "CupsPrintServer.h"

#include "CupsAnswer.h"
#include "CupsConnection.h"
#include "CupsPaper.h"
#include "PrintLog.h"

#include <QUrl>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace pelmora {

using Status = PrintOutcome::Status;

namespace {

constexpr const char *jobTitle = "Pelmora";
constexpr const char *heldForPassword = "cups-held-for-authentication";

// libcups's words for a failed request, when they say anything ("Success" after a connection
// the server closed says nothing).
QString detailOf(const char *message)
{
    const QString text = QString::fromUtf8(message ? message : "");
    if (text.isEmpty() || text == QLatin1String("Success"))
        return QString();
    return QStringLiteral(": %1").arg(text);
}

ipp_t *jobRequest(ipp_op_t operation, const UnconfirmedJob &job)
{
    ipp_t *request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
        job.printerUri.constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job.jobId);
    ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

bool isRefusal(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || status == IPP_STATUS_ERROR_NOT_POSSIBLE
        || status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHORIZED;
}

bool isLoopback(const QString &server)
{
    return server.startsWith(QLatin1Char('/')) || server == QLatin1String("localhost")
        || server == QLatin1String("127.0.0.1") || server == QLatin1String("::1")
        || server == QLatin1String("[::1]");
}

const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

} // namespace

CupsPrintServer::CupsPrintServer(std::chrono::milliseconds deadline, PasswordPrompt prompt)
    : m_prompt(std::move(prompt))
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

QString CupsPrintServer::serverName() const
{
    const QString server = QString::fromLocal8Bit(cupsServer());
    const int port = ippPort();
    if (isLoopback(server))
        return server.startsWith(QLatin1Char('/')) || port == IPP_PORT
            ? QStringLiteral("on this computer")
            : QStringLiteral("on this computer (port %1)").arg(port);
    return QStringLiteral("%1:%2").arg(server).arg(port);
}

PrintOutcome CupsPrintServer::lookUpDefault(std::optional<CupsDestination> &destination)
{
    destination.reset();
    m_passwordAttempt = 0;
    m_passwordCancelled = false;
    PrintOutcome broken;
    if (!connect(broken))
        return broken;
    cups_dest_t *found = m_connection->run(
        [&] { return cupsGetNamedDest(m_connection->http(), nullptr, nullptr); });
    forgetPassword();
    if (!found)
        return noDefault();
    CupsDestination chosen;
    chosen.dest
        = std::shared_ptr<cups_dest_t>(found, [](cups_dest_t *dest) { cupsFreeDests(1, dest); });
    chosen.name = QString::fromUtf8(found->name);
    printerIs(chosen.name);
    qCDebug(lcPrint) << "print server" << serverName() << "names the default printer"
                     << chosen.name;

    const char *accepting
        = cupsGetOption("printer-is-accepting-jobs", found->num_options, found->options);
    if (accepting && std::strcmp(accepting, "false") == 0) {
        const char *why
            = cupsGetOption("printer-state-message", found->num_options, found->options);
        return { Status::Refused,
            QStringLiteral("The printer \"%1\" is refusing jobs%2.")
                .arg(chosen.name,
                    why && *why ? QStringLiteral(": %1").arg(QString::fromUtf8(why)) : QString()) };
    }

    cups_dinfo_t *info
        = m_connection->run([&] { return cupsCopyDestInfo(m_connection->http(), found); });
    forgetPassword();
    if (info)
        chosen.info = std::shared_ptr<cups_dinfo_t>(
            info, [](cups_dinfo_t *described) { cupsFreeDestInfo(described); });
    if (!info)
        return failure(chosen.name);
    choosePaper(*m_connection, chosen);
    destination = std::move(chosen);
    return {};
}

// libcups reports every failed look-up of the default printer as "No default destination": the
// connection tells a broken or refused answer; an answer that was read is asked for once more,
// directly, to tell a server without a default from one that answered with an error.
PrintOutcome CupsPrintServer::noDefault()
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
        return {
            Status::NoDefaultPrinter,
            QStringLiteral("No default printer is set up on the print server %1.").arg(serverName())
        };
    if (status > IPP_STATUS_OK_CONFLICTING)
        return failure(QString());
    if (named)
        // The user's own choice (LPDEST, PRINTER, lpoptions) names a printer the server lacks.
        return { Status::NoDefaultPrinter,
            QStringLiteral("The printer chosen as the default on this computer is not set up on "
                           "the print server %1.")
                .arg(serverName()) };
    return { Status::Failed,
        QStringLiteral("The print server %1 answered without describing its default printer.")
            .arg(serverName()) };
}

PrintOutcome CupsPrintServer::send(const CupsDestination &destination, const QByteArray &pdf,
    std::optional<UnconfirmedJob> &unconfirmed, const JobMade &jobMade)
{
    unconfirmed.reset();
    m_passwordAttempt = 0;
    m_passwordCancelled = false;
    printerIs(destination.name);
    PrintOutcome broken;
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
        if (isRefusal(created))
            return { Status::Refused,
                QStringLiteral("The printer \"%1\" is refusing jobs: %2.")
                    .arg(destination.name, QString::fromUtf8(cupsLastErrorString())) };
        return failure(destination.name);
    }
    qCDebug(lcPrint) << "printer" << destination.name << "took the request for a job: job" << jobId
                     << "status" << ippErrorString(created);
    if (jobId <= 0)
        return { Status::Failed,
            QStringLiteral("The print server %1 answered the request for a job for the printer "
                           "\"%2\" without the job's number, so the document was not sent.")
                .arg(serverName(), destination.name) };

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
    if (state == HTTP_STATUS_CONTINUE)
        // Whatever the answer says, the check below asks the server what it holds.
        m_connection->run([&] { return cupsFinishDestDocument(m_connection->http(), dest, info); });
    forgetPassword();
    qCDebug(lcPrint) << "job" << jobId << "upload of" << pdf.size() << "bytes ended with HTTP"
                     << int(state);
    if (state != HTTP_STATUS_CONTINUE)
        m_connection->close(); // in the middle of a request: of no further use

    const PrintOutcome confirmed = checkJob(job);
    if (confirmed.status == Status::NotAnswering || confirmed.status == Status::ServerNotReachable
        || confirmed.status == Status::Uncertain)
        unconfirmed = job;
    return confirmed;
}

PrintOutcome CupsPrintServer::confirm(const UnconfirmedJob &job)
{
    m_passwordAttempt = 0;
    m_passwordCancelled = false;
    return checkJob(job);
}

// What the server holds of a job right after its upload. A job that holds less than was sent is
// cancelled; one whose size the answer does not tell is left as it is (it may be whole); one held
// for a password is authenticated with the user's password; one held or stopped for any other
// reason is cancelled, so that printing again gives one job.
PrintOutcome CupsPrintServer::checkJob(const UnconfirmedJob &job)
{
    printerIs(job.printer);
    PrintOutcome broken;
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
        return { Status::Incomplete,
            QStringLiteral("The printer \"%1\" did not receive the whole document: the print "
                           "server %2 holds %3 of its %4 KB.")
                .arg(job.printer, serverName(),
                    holdsNone ? QStringLiteral("none") : QString::number(*kilobytes))
                .arg(expected) };
    }
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
        return { Status::Failed,
            QStringLiteral("The printer \"%1\" received the document, but the print server %2 %3 "
                           "the job.")
                .arg(job.printer, serverName(),
                    state == IPP_JSTATE_CANCELED ? QStringLiteral("cancelled")
                                                 : QStringLiteral("could not print")) };
    if (state == IPP_JSTATE_HELD || state == IPP_JSTATE_STOPPED) {
        const QString reasons = answer.keywords("job-state-reasons");
        cancel(job);
        return { Status::Failed,
            QStringLiteral("The print server %1 %2 the job for the printer \"%3\" instead of "
                           "printing it%4, so the job was cancelled.")
                .arg(serverName(),
                    state == IPP_JSTATE_HELD ? QStringLiteral("held") : QStringLiteral("stopped"),
                    job.printer,
                    reasons.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reasons)) };
    }
    if (!sizeKnown)
        return { Status::Uncertain,
            QStringLiteral("The print server %1 took the job for the printer \"%2\" but does not "
                           "say whether it holds the whole document, so the job was left as it "
                           "is.")
                .arg(serverName(), job.printer) };
    return {};
}

// A job the server holds until the printer behind it gets a password: the user name and password
// the user gives go to the job (CUPS-Authenticate-Job), for the printer only (the job stays the
// user's on the server), and the job is checked again, which asks again while the job is still
// held for it; without a password the job is cancelled.
PrintOutcome CupsPrintServer::authenticate(const UnconfirmedJob &job)
{
    const char *password = askPassword();
    if (!password) {
        cancel(job);
        return { Status::Failed,
            QStringLiteral("The printer \"%1\" behind the print server %2 asks for a password, "
                           "so the job was cancelled.")
                .arg(job.printer, serverName()) };
    }
    ipp_t *request = jobRequest(IPP_OP_CUPS_AUTHENTICATE_JOB, job);
    const char *const authInfo[] = { m_user.constData(), password };
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_TEXT, "auth-info", 2, nullptr, authInfo);
    const Answer answer(
        m_connection->run([&] { return cupsDoRequest(m_connection->http(), request, "/jobs/"); }));
    forgetPassword();
    if (!answer.get() || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING) {
        const PrintOutcome refused = failure(job.printer);
        cancel(job);
        return refused;
    }
    return checkJob(job);
}

void CupsPrintServer::cancel(const UnconfirmedJob &job)
{
    PrintOutcome ignored;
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
    const char *, http_t *, const char *, const char *, void *self)
{
    auto *server = static_cast<CupsPrintServer *>(self);
    const char *password = server->askPassword();
    if (password)
        cupsSetUser(server->m_user.constData());
    return password;
}

const char *CupsPrintServer::askPassword()
{
    forgetPassword();
    if (!m_prompt) {
        m_passwordCancelled = true;
        return nullptr;
    }
    const QByteArray user = m_user.isEmpty() ? QByteArray(cupsUser()) : m_user;
    std::optional<PasswordAnswer> answer
        = m_prompt({ serverName(), m_printer, QString::fromUtf8(user), ++m_passwordAttempt });
    if (!answer) {
        m_passwordCancelled = true;
        return nullptr;
    }
    m_user = answer->user.isEmpty() ? user : answer->user.toUtf8();
    m_password = answer->password.toUtf8();
    answer->password.fill(QChar(0));
    return m_password.constData();
}

void CupsPrintServer::forgetPassword()
{
    m_password.fill('\0');
    m_password.clear();
}

bool CupsPrintServer::connect(PrintOutcome &broken)
{
    if (m_connection->isOpen())
        return true;
    errno = 0;
    if (m_connection->open())
        return true;
    const int error = errno;
    const http_encryption_t encryption = cupsEncryption();
    if ((encryption == HTTP_ENCRYPTION_REQUIRED || encryption == HTTP_ENCRYPTION_ALWAYS)
        && m_connection->reachableUnencrypted()) {
        broken = { Status::ServerNotReachable,
            QStringLiteral("The print server %1 offers no encrypted connection, and this "
                           "computer's settings ask for one.")
                .arg(serverName()) };
        return false;
    }
    // libcups keeps no reliable errno for a refused connection; on this computer nothing else
    // refuses one but a server that is not running.
    if (isLoopback(QString::fromLocal8Bit(cupsServer())) && error != EACCES && error != EPERM) {
        broken = { Status::ServerNotReachable,
            QStringLiteral("The print server %1 is not running.").arg(serverName()) };
        return false;
    }
    // libcups says "Host is down" for every connection it could not make, whatever the cause;
    // only a name it could not look up has words of its own.
    if (cupsLastError() == IPP_STATUS_ERROR_INTERNAL) {
        broken = { Status::ServerNotReachable,
            QStringLiteral("The print server %1 cannot be found%2.")
                .arg(serverName(), detailOf(cupsLastErrorString())) };
        return false;
    }
    broken = { Status::ServerNotReachable,
        QStringLiteral("The print server %1 cannot be reached.").arg(serverName()) };
    return false;
}

// A request that got no usable answer, named in the user's terms.
PrintOutcome CupsPrintServer::failure(const QString &printer) const
{
    const ipp_status_t status = cupsLastError();
    const QString message = QString::fromUtf8(cupsLastErrorString());
    http_t *http = m_connection->http();
    const http_status_t answered = http ? httpGetStatus(http) : HTTP_STATUS_ERROR;
    const int error = http ? httpError(http) : 0;
    qCInfo(lcPrint) << "request failed:" << ippErrorString(status) << message << "HTTP"
                    << int(answered) << "errno" << error;

    if (m_passwordCancelled || status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED
        || status == IPP_STATUS_ERROR_NOT_AUTHENTICATED || answered == HTTP_STATUS_UNAUTHORIZED)
        return { Status::Failed,
            QStringLiteral("The print server %1 asks for a password.").arg(serverName()) };
    if (status == IPP_STATUS_ERROR_CUPS_UPGRADE_REQUIRED
        || answered == HTTP_STATUS_UPGRADE_REQUIRED)
        return { Status::Failed,
            QStringLiteral("The print server %1 asks for an encrypted connection, and none could "
                           "be made.")
                .arg(serverName()) };
    if (answered >= HTTP_STATUS_BAD_REQUEST && answered < HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED)
        return { Status::Failed,
            QStringLiteral("The print server %1 answered with an error: HTTP %2 %3.")
                .arg(serverName())
                .arg(int(answered))
                .arg(QString::fromUtf8(httpStatus(answered))) };
    // libcups marks an answer it could not read (a bad status line, a cut or garbled message).
    if (error == EINVAL)
        return { Status::Failed,
            QStringLiteral("The print server %1 gave an answer that could not be understood.")
                .arg(serverName()) };
    // libcups reports a connection that broke as server-error-internal-error too, which a
    // server that answered may have said itself.
    if (answered == HTTP_STATUS_ERROR
        || (answered != HTTP_STATUS_OK
            && (status == IPP_STATUS_ERROR_INTERNAL
                || status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)))
        return { Status::ServerNotReachable,
            QStringLiteral("The print server %1 broke off the connection before it answered%2.")
                .arg(serverName(), detailOf(error ? std::strerror(error) : nullptr)) };
    const QString said = message.isEmpty() || message == QLatin1String(ippErrorString(status))
        ? QString::fromUtf8(ippErrorString(status))
        : QStringLiteral("%1 (%2)").arg(QString::fromUtf8(ippErrorString(status)), message);
    if (printer.isEmpty())
        return { Status::Failed,
            QStringLiteral("The print server %1 answered with an error: %2.")
                .arg(serverName(), said) };
    return { Status::Failed,
        QStringLiteral("The printer \"%1\" did not take the job: the print server %2 answered with "
                       "an error: %3.")
            .arg(printer, serverName(), said) };
}

} // namespace pelmora
