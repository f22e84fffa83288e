/*
 * Talks to the print server through libcups for one Print: it finds the default printer and its
 * page, uploads a PDF as a job and asks the server whether it holds the whole document. The
 * requests share one deadline and one connection, which is opened on first need and again after it
 * was dropped. A job whose outcome could not be learned is handed back by send(), so that a caller
 * can pass it to confirm() later. abort() may cut in from another thread; the connection lock
 * keeps the connection from being deleted meanwhile.
 */
#include "CupsPrintServer.h"

#include "CupsLibrary.h"

#include <QDeadlineTimer>
#include <QPageSize>
#include <QRegularExpression>
#include <QSizeF>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace pelmora {

using Status = PrintOutcome::Status;

// An open connection to the print server whose every wait ends at the Print's deadline, or at
// once when the talk is aborted: libcups calls back whenever the server has been silent for a
// moment, and the call gives up then.
class CupsConnection {
public:
    // libcups polls the cancel flag while it connects, so setting it to 1 from another thread ends
    // the attempt.
    static std::unique_ptr<CupsConnection> open(const CupsLibrary &cups, QDeadlineTimer deadline,
        const std::atomic<bool> &aborted, int *cancel)
    {
        http_t *http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
            HTTP_ENCRYPTION_IF_REQUESTED, 1, connectMs(deadline), cancel);
        if (!http)
            return nullptr;
        return std::make_unique<CupsConnection>(cups, http, deadline, aborted);
    }
    // Takes over an open connection.
    CupsConnection(const CupsLibrary &cups, http_t *http, QDeadlineTimer deadline,
        const std::atomic<bool> &aborted)
        : m_cups(cups)
        , m_http(http)
        , m_deadline(deadline)
        , m_aborted(aborted)
    {
        // libcups keeps this pointer for as long as the connection is open, so the object must
        // stay at one address: copying is deleted, and open() puts it on the heap.
        m_cups.httpSetTimeout(m_http, silenceSeconds, &CupsConnection::keepWaiting, this);
    }
    ~CupsConnection() { m_cups.httpClose(m_http); }
    CupsConnection(const CupsConnection &) = delete;
    CupsConnection &operator=(const CupsConnection &) = delete;

    // An abort counts as a timeout, so callers need one test after a call.
    bool timedOut() const { return m_timedOut || m_aborted; }
    http_t *http() const { return m_http; }
    void shut() { m_cups.httpShutdown(m_http); }

private:
    static constexpr double silenceSeconds = 0.2; // how often libcups asks whether to go on

    // libcups takes a connection timeout in milliseconds; a deadline without end waits an hour.
    static int connectMs(QDeadlineTimer deadline)
    {
        // remainingTime() is -1 for a deadline without end and 0 for one that has passed; the 0 is
        // raised to 1 ms.
        const qint64 remaining = deadline.remainingTime();
        return remaining < 0 ? 3600 * 1000 : int(std::max<qint64>(remaining, 1));
    }

    static int keepWaiting(http_t *, void *self)
    {
        auto *connection = static_cast<CupsConnection *>(self);
        // Returning 1 goes on waiting, 0 makes the libcups call fail. The flag set on the way out
        // lets callers tell a timeout from another failure, which the call's result alone does not
        // show.
        if (!connection->m_aborted && !connection->m_deadline.hasExpired())
            return 1;
        connection->m_timedOut = true;
        return 0;
    }

    const CupsLibrary &m_cups;
    http_t *m_http;
    QDeadlineTimer m_deadline;
    // Held by reference, so an abort shows at the next callback; the flag has to outlive the
    // connection.
    const std::atomic<bool> &m_aborted;
    bool m_timedOut = false;
};

namespace {

constexpr double pointsPerMillimetre = 72 / 25.4;

// libcups's words for a failed request, when they say anything ("Success" after a connection
// the server closed says nothing).
QString detailOf(const char *message)
{
    const QString text = QString::fromUtf8(message ? message : "");
    if (text.isEmpty() || text == QLatin1String("Success"))
        return QString();
    return QStringLiteral(": %1").arg(text);
}

// A request's answer, freed with it.
class Answer {
public:
    Answer(const CupsLibrary &cups, ipp_t *answer)
        : m_cups(cups)
        , m_answer(answer)
    {
    }
    ~Answer()
    {
        if (m_answer)
            m_cups.ippDelete(m_answer);
    }
    Answer(const Answer &) = delete;
    Answer &operator=(const Answer &) = delete;

    ipp_t *get() const { return m_answer; }
    // The caller picks the value for a missing attribute: the usual -1 stands apart from a real
    // count of 0.
    int integer(const char *name, int missing = -1) const
    {
        ipp_attribute_t *attribute = m_cups.ippFindAttribute(m_answer, name, IPP_TAG_ZERO);
        return attribute ? m_cups.ippGetInteger(attribute, 0) : missing;
    }

private:
    const CupsLibrary &m_cups;
    ipp_t *m_answer;
};

QByteArray printerUri(const QString &printer)
{
    // Percent-encoding keeps a name with a blank or a slash in one path segment: "Front Desk"
    // becomes Front%20Desk. The host part is fixed, as the open connection decides which server
    // gets the request.
    return "ipp://localhost/printers/" + QUrl::toPercentEncoding(printer);
}

// Begins a request with the attributes that both queries need. The caller adds its own after them
// and passes the request to cupsDoRequest, which frees it.
ipp_t *requestFor(const CupsLibrary &cups, ipp_op_t operation, const QString &printer)
{
    ipp_t *request = cups.ippNewRequest(operation);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
        printerUri(printer).constData());
    cups.ippAddString(
        request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups.cupsUser());
    return request;
}

void requestAttributes(const CupsLibrary &cups, ipp_t *request, const char *const *names, int count)
{
    cups.ippAddStrings(
        request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, names);
}

int integerIn(const CupsLibrary &cups, ipp_t *collection, const char *name)
{
    // A missing value gives -1, because 0 is a valid margin.
    ipp_attribute_t *attribute = cups.ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    return attribute ? cups.ippGetInteger(attribute, 0) : -1;
}

// A margin in hundredths of a millimetre, in points to a tenth: the print server rounds the
// printer's own measure (often whole points) to its unit.
double marginPoints(int hundredths)
{
    // 353 hundredths are 3.53 mm or about 10.006 pt, which becomes 10.0.
    return std::round(hundredths / 100.0 * pointsPerMillimetre * 10) / 10;
}

// "iso_a4_210x297mm", "na_letter_8.5x11in": the PWG name ends with the size.
std::optional<QPageSize> pageSizeNamed(const QString &media)
{
    static const QRegularExpression size(QStringLiteral("_([0-9.]+)x([0-9.]+)(mm|in)$"));
    const QRegularExpressionMatch match = size.match(media);
    if (!match.hasMatch())
        return std::nullopt;
    // For "na_letter_8.5x11in" the captures are 8.5, 11 and in. The pattern also lets through a
    // text such as "1.2.3", which converts to 0; the empty size is then turned away.
    const QSizeF dimensions(match.captured(1).toDouble(), match.captured(2).toDouble());
    if (dimensions.isEmpty())
        return std::nullopt;
    // The fuzzy match lets a size slightly off a standard one count as that standard size.
    return QPageSize(dimensions,
        match.captured(3) == QLatin1String("mm") ? QPageSize::Millimeter : QPageSize::Inch,
        QString(), QPageSize::FuzzyMatch);
}

// The printer's default page: its size and, where it tells them, its margins. A printer that
// describes no page (a raw queue) gets the page Qt gives such a printer: A4, 10 pt margins.
QPageLayout pageLayoutOf(const CupsLibrary &cups, ipp_t *answer)
{
    // These defaults give way only to usable values. The size in the media name is applied first
    // and the dimensions in the collection second, so the dimensions win when the printer sends
    // both.
    QPageSize pageSize(QPageSize::A4);
    QMarginsF margins(10, 10, 10, 10);
    if (ipp_attribute_t *media = cups.ippFindAttribute(answer, "media-default", IPP_TAG_ZERO)) {
        if (const char *name = cups.ippGetString(media, 0, nullptr)) {
            if (const std::optional<QPageSize> named = pageSizeNamed(QString::fromUtf8(name)))
                pageSize = *named;
        }
    }
    ipp_attribute_t *column
        = cups.ippFindAttribute(answer, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
    if (ipp_t *media = column ? cups.ippGetCollection(column, 0) : nullptr) {
        ipp_attribute_t *size
            = cups.ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
        if (ipp_t *dimensions = size ? cups.ippGetCollection(size, 0) : nullptr) {
            // In hundredths of a millimetre: 21000 by 29700 gives 210 by 297 mm, which is A4.
            const int width = integerIn(cups, dimensions, "x-dimension");
            const int height = integerIn(cups, dimensions, "y-dimension");
            if (width > 0 && height > 0)
                pageSize = QPageSize(QSizeF(width / 100.0, height / 100.0), QPageSize::Millimeter,
                    QString(), QPageSize::FuzzyMatch);
        }
        const int left = integerIn(cups, media, "media-left-margin");
        const int top = integerIn(cups, media, "media-top-margin");
        const int right = integerIn(cups, media, "media-right-margin");
        const int bottom = integerIn(cups, media, "media-bottom-margin");
        // Taken as a set: one missing margin keeps all four defaults, while 0 counts as a real
        // margin.
        if (left >= 0 && top >= 0 && right >= 0 && bottom >= 0)
            margins = QMarginsF(
                marginPoints(left), marginPoints(top), marginPoints(right), marginPoints(bottom));
    }
    return QPageLayout(pageSize, QPageLayout::Portrait, margins, QPageLayout::Point);
}

// Picks out the errors that send() reports as Refused when no job could be created; other errors
// go through requestFailed().
bool isRefusal(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS || status == IPP_STATUS_ERROR_NOT_POSSIBLE
        || status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHORIZED;
}

} // namespace

// Nothing is connected here: the first request opens the connection, and the deadline is already
// running by then.
CupsPrintServer::CupsPrintServer(
    const CupsLibrary &cups, QDeadlineTimer deadline, PasswordPrompt prompt)
    : m_cups(cups)
    , m_deadline(deadline)
    , m_prompt(std::move(prompt))
{
}

// Defined here because deleting the connection needs the complete CupsConnection class.
CupsPrintServer::~CupsPrintServer() = default;

QString CupsPrintServer::serverName() const
{
    const QString server = QString::fromLocal8Bit(m_cups.cupsServer());
    // A server name that starts with a slash is the path of a local socket, which has no port
    // worth showing.
    if (server.startsWith(QLatin1Char('/')))
        return QStringLiteral("on this computer");
    return QStringLiteral("%1:%2").arg(server).arg(m_cups.ippPort());
}

// Asks twice over one connection, first for the default printer's name, then for its attributes.
// The destination is emptied at the start and filled only on success, so a failure cannot leave an
// earlier printer behind.
PrintOutcome CupsPrintServer::lookUpDefault(std::optional<CupsDestination> &destination)
{
    destination.reset();
    PrintOutcome failure;
    if (!connect(failure))
        return failure;
    const char *defaultName = m_cups.cupsGetDefault2(m_connection->http());
    // Tested before the result: a call that was cut short also returns null, which would otherwise
    // read as having no default printer.
    if (timedOut())
        return notAnswering(QString());
    if (!defaultName) {
        // A null name without an error, or with "not found", means that no default is set; any
        // other status is a failed request.
        const ipp_status_t status = m_cups.cupsLastError();
        if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND)
            return { Status::NoDefaultPrinter,
                QStringLiteral("No default printer is set up on the print server %1.")
                    .arg(serverName()) };
        return requestFailed(QString(), QString::fromUtf8(m_cups.cupsLastErrorString()));
    }
    const QString printer = QString::fromUtf8(defaultName);

    static const char *const wanted[] = { "printer-is-accepting-jobs", "printer-state-message",
        "media-default", "media-col-default" };
    ipp_t *request = requestFor(m_cups, IPP_OP_GET_PRINTER_ATTRIBUTES, printer);
    requestAttributes(m_cups, request, wanted, int(std::size(wanted)));
    // The request is freed by cupsDoRequest, even when it fails; only the reply is left to delete,
    // and Answer does that.
    const Answer answer(m_cups, m_cups.cupsDoRequest(m_connection->http(), request, "/"));
    if (timedOut())
        return notAnswering(printer);
    if (!answer.get())
        return requestFailed(printer, QString::fromUtf8(m_cups.cupsLastErrorString()));
    const ipp_status_t status = m_cups.ippGetStatusCode(answer.get());
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        return { Status::NoDefaultPrinter,
            QStringLiteral("The default printer \"%1\" is not set up on the print server %2.")
                .arg(printer, serverName()) };
    // Codes up to this one are successes, among them answers that ignored some attributes, which
    // can still be used.
    if (status > IPP_STATUS_OK_CONFLICTING)
        return requestFailed(printer, QString::fromUtf8(m_cups.cupsLastErrorString()));
    ipp_attribute_t *accepting
        = m_cups.ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    // An answer without the attribute counts as accepting; only an explicit false refuses.
    if (accepting && !m_cups.ippGetBoolean(accepting, 0)) {
        ipp_attribute_t *message
            = m_cups.ippFindAttribute(answer.get(), "printer-state-message", IPP_TAG_TEXT);
        const char *why = message ? m_cups.ippGetString(message, 0, nullptr) : nullptr;
        return { Status::Refused,
            QStringLiteral("The printer \"%1\" is refusing jobs%2.")
                .arg(printer,
                    why && *why ? QStringLiteral(": %1").arg(QString::fromUtf8(why)) : QString()) };
    }
    destination = CupsDestination { printer, pageLayoutOf(m_cups, answer.get()) };
    return {};
}

PrintOutcome CupsPrintServer::send(const CupsDestination &destination, const QByteArray &pdf,
    std::optional<UnconfirmedJob> &unconfirmed)
{
    // Emptied first, so that a job is handed back only when the outcome of this upload is unknown.
    unconfirmed.reset();
    PrintOutcome failure;
    if (!connect(failure))
        return failure;
    const QByteArray name = destination.name.toUtf8();
    http_t *http = m_connection->http();
    const int jobId = m_cups.cupsCreateJob(http, name.constData(), "Pelmora", 0, nullptr);
    // 0 is libcups's sign of failure. Without a job number there is nothing that could be
    // confirmed later.
    if (jobId == 0) {
        if (timedOut()) {
            dropConnection();
            return notAnswering(destination.name);
        }
        const QString why = QString::fromUtf8(m_cups.cupsLastErrorString());
        if (isRefusal(m_cups.cupsLastError()))
            return { Status::Refused,
                QStringLiteral("The printer \"%1\" is refusing jobs: %2.")
                    .arg(destination.name, why) };
        return requestFailed(destination.name, why);
    }

    const UnconfirmedJob job { destination.name, jobId, pdf.size() };
    // HTTP_STATUS_CONTINUE is the go-ahead: data is written, and the document finished, only while
    // the state stays at it. The final 1 marks this as the job's last document.
    http_status_t state
        = m_cups.cupsStartDocument(http, name.constData(), jobId, "Pelmora", CUPS_FORMAT_PDF, 1);
    if (state == HTTP_STATUS_CONTINUE)
        state = m_cups.cupsWriteRequestData(http, pdf.constData(), size_t(pdf.size()));
    if (state == HTTP_STATUS_CONTINUE && !timedOut())
        // Whatever the answer says, the check below asks the server what it holds.
        m_cups.cupsFinishDocument(http, name.constData());
    if (timedOut()) {
        // A server that did not answer the upload in time will not answer the check at once
        // either: the next Print asks first whether the job holds the whole document.
        dropConnection();
        unconfirmed = job;
        return notAnswering(destination.name);
    }
    if (state != HTTP_STATUS_CONTINUE)
        dropConnection(); // in the middle of a request: of no further use

    const PrintOutcome confirmed = confirm(job);
    // These two mean that the check itself got no answer, so the job stays open for a later
    // confirm().
    if (confirmed.status == Status::NotAnswering || confirmed.status == Status::ServerNotReachable)
        unconfirmed = job;
    return confirmed;
}

// Works from the job record alone, over the open connection or a new one. Success means that the
// server holds the whole document or no longer knows the job, not that the pages are printed.
PrintOutcome CupsPrintServer::confirm(const UnconfirmedJob &job)
{
    PrintOutcome failure;
    if (!connect(failure))
        return failure;
    static const char *const wanted[] = { "job-state", "job-k-octets", "number-of-documents" };
    ipp_t *request = requestFor(m_cups, IPP_OP_GET_JOB_ATTRIBUTES, job.printer);
    m_cups.ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job.jobId);
    requestAttributes(m_cups, request, wanted, int(std::size(wanted)));
    const Answer answer(m_cups, m_cups.cupsDoRequest(m_connection->http(), request, "/"));
    if (timedOut()) {
        dropConnection();
        return notAnswering(job.printer);
    }
    if (!answer.get())
        return requestFailed(job.printer, QString::fromUtf8(m_cups.cupsLastErrorString()));
    // A server that keeps no job history forgets a job once it has printed it.
    if (m_cups.ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND)
        return {};
    const int state = answer.integer("job-state");
    const int kilobytes = answer.integer("job-k-octets", 0);
    const int documents = answer.integer("number-of-documents");
    // Rounds the bytes up to whole KB: 1025 bytes give (1025 + 1023) / 1024 = 2. A missing size
    // counts as 0 KB, which is too little for any document that is not empty; a missing document
    // count is -1 and is not held against the job.
    const int expected = static_cast<int>((job.bytes + 1023) / 1024);
    const bool whole = kilobytes >= expected && documents != 0;
    if (!whole) {
        // States below cancelled belong to a job that is still waiting, held, printing or stopped;
        // cancelling it is meant to keep part of a document from being printed. A missing state,
        // -1, lands here too.
        if (state < IPP_JSTATE_CANCELED)
            cancel(job);
        return { Status::Incomplete,
            QStringLiteral("The printer \"%1\" did not receive the whole document: the print "
                           "server %2 holds %3 of its %4 KB.")
                .arg(job.printer, serverName())
                .arg(kilobytes)
                .arg(expected) };
    }
    // The whole document has arrived by this point, so the message speaks of the job's end and not
    // of the upload.
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
        return { Status::Failed,
            QStringLiteral("The printer \"%1\" received the document, but the print server %2 %3 "
                           "the job.")
                .arg(job.printer, serverName(),
                    state == IPP_JSTATE_CANCELED ? QStringLiteral("cancelled")
                                                 : QStringLiteral("could not print")) };
    return {};
}

void CupsPrintServer::cancel(const UnconfirmedJob &job)
{
    // A failure to connect is dropped, since confirm() reports the incomplete document either way.
    PrintOutcome ignored;
    if (!connect(ignored))
        return;
    m_cups.cupsCancelJob2(m_connection->http(), job.printer.toUtf8().constData(), job.jobId, 0);
    if (timedOut())
        dropConnection();
}

void CupsPrintServer::abort()
{
    // The lock keeps dropConnection() from deleting the connection between the test and the
    // shutdown. The cancel flag covers the time in which httpConnect2 is still at work and there
    // is no connection to shut.
    const std::lock_guard lock(m_connectionLock);
    m_aborted = true;
    m_cancelConnect = 1;
    if (m_connection)
        m_connection->shut();
}

bool CupsPrintServer::timedOut() const
{
    return m_aborted || (m_connection && m_connection->timedOut());
}

void CupsPrintServer::dropConnection()
{
    // Another thread may be shutting this connection in abort(); the lock makes the deletion wait
    // for it.
    const std::lock_guard lock(m_connectionLock);
    m_connection.reset();
}

bool CupsPrintServer::connect(PrintOutcome &failure)
{
    if (m_aborted) {
        failure = notAnswering(QString());
        return false;
    }
    if (!m_connection) {
        // Opened without the lock, as abort() would otherwise have to wait for the attempt to end.
        // An abort in the meantime finds no connection to shut, so the flag is tested again once
        // the new one is in place.
        std::unique_ptr<CupsConnection> opened
            = CupsConnection::open(m_cups, m_deadline, m_aborted, &m_cancelConnect);
        const std::lock_guard lock(m_connectionLock);
        m_connection = std::move(opened);
        if (m_aborted) {
            failure = notAnswering(QString());
            return false;
        }
        if (!m_connection) {
            failure = { Status::ServerNotReachable,
                QStringLiteral("The print server %1 cannot be reached%2.")
                    .arg(serverName(), detailOf(m_cups.cupsLastErrorString())) };
            return false;
        }
    }
    return true;
}

PrintOutcome CupsPrintServer::notAnswering(const QString &printer) const
{
    // An empty name means that no printer is known yet, so the message speaks of the server alone.
    if (printer.isEmpty())
        return { Status::NotAnswering,
            QStringLiteral("The print server %1 is not answering.").arg(serverName()) };
    return { Status::NotAnswering,
        QStringLiteral("The printer \"%1\" is not answering: the print server %2 gave no answer "
                       "in time.")
            .arg(printer, serverName()) };
}

PrintOutcome CupsPrintServer::requestFailed(const QString &printer, const QString &what) const
{
    // libcups reports a connection that broke or could not be made again as these.
    const ipp_status_t status = m_cups.cupsLastError();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
        return { Status::ServerNotReachable,
            QStringLiteral("The print server %1 cannot be reached%2.")
                .arg(serverName(), detailOf(what.toUtf8().constData())) };
    // What remains is an error the server did report: it is told as the printer's when one is
    // named, otherwise as the server's.
    if (printer.isEmpty())
        return {
            Status::Failed,
            QStringLiteral("The print server %1 refused the request: %2.").arg(serverName(), what)
        };
    return { Status::Failed,
        QStringLiteral("The printer \"%1\" did not take the job: %2.").arg(printer, what) };
}

} // namespace pelmora
