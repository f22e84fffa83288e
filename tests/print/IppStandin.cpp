/*
 * Runs a scripted print server as a child process and talks to it mostly through files in a shared
 * temporary folder. The mode file goes in, while the job list and the operations log come out and
 * are read afresh on every call. The port comes once, as the first line of the script's output,
 * and stays 0 when starting failed.
 */
#include "IppStandin.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelmora {

namespace {

// The stand-in that was stopped listens again once its mode changes, a moment later.
constexpr int listeningAgainWithinMs = 5000;

// Connects and closes at once without sending a request, so it only shows that something listens
// on the port.
bool takesConnections(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected
        = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

} // namespace

IppStandin::IppStandin(const QString &mode)
    : m_process(std::make_unique<QProcess>())
{
    // The mode is written before the script starts. With m_port still 0, setMode() returns right
    // after writing instead of waiting for a server.
    if (!m_folder.isValid() || !setMode(mode)) {
        m_error = QStringLiteral("no folder for the stand-in server");
        return;
    }
    // Errors of the script show up in the test's output, which leaves standard output to the port
    // line read below.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(PELMORA_IPP_STANDIN_SCRIPT), m_folder.path() });
    if (!m_process->waitForReadyRead(10000)) {
        m_error
            = QStringLiteral("the stand-in server did not start: %1").arg(m_process->errorString());
        return;
    }
    m_port = m_process->readLine().trimmed().toInt();
    if (m_port == 0)
        m_error = QStringLiteral("the stand-in server named no port");
}

IppStandin::~IppStandin()
{
    m_process->kill();
    m_process->waitForFinished(5000);
}

QByteArray IppStandin::address() const
{
    return "127.0.0.1:" + QByteArray::number(m_port);
}

bool IppStandin::setMode(const QString &mode)
{
    QFile file(m_folder.filePath(QStringLiteral("mode")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(mode.toUtf8()) < 0)
        return false;
    file.close();
    // There is nothing to wait for before the server has a port, nor in the mode that is meant to
    // stop it from listening.
    if (m_port == 0 || mode == QLatin1String("stop-after-description"))
        return true;
    // Up to 500 tries with 10 ms between them; false means the mode was written but the server
    // took no connection in time.
    for (int waitedMs = 0; waitedMs < listeningAgainWithinMs; waitedMs += 10) {
        if (takesConnections(m_port))
            return true;
        QThread::msleep(10);
    }
    return false;
}

QList<StandinJob> IppStandin::jobs() const
{
    QFile file(m_folder.filePath(QStringLiteral("jobs.json")));
    QList<StandinJob> jobs;
    if (!file.open(QIODevice::ReadOnly))
        return jobs;
    // Content that does not parse gives an empty array and so no jobs, the same as a missing file.
    for (const QJsonValue &each : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject job = each.toObject();
        jobs.append({ job.value(QLatin1String("id")).toInt(),
            qint64(job.value(QLatin1String("bytes")).toDouble()),
            job.value(QLatin1String("state")).toInt(),
            job.value(QLatin1String("user")).toString() });
    }
    return jobs;
}

QStringList IppStandin::operations() const
{
    QFile file(m_folder.filePath(QStringLiteral("operations")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

namespace {

bool holdsADocument(const StandinJob &job)
{
    // A job created without any data has 0 bytes and does not count, nor does a cancelled one (7),
    // even if its document had arrived.
    return job.bytes > 0 && job.state != 7;
}

} // namespace

int IppStandin::heldJobs() const
{
    const QList<StandinJob> all = jobs();
    return int(std::count_if(all.cbegin(), all.cend(), holdsADocument));
}

QStringList IppStandin::heldDocuments() const
{
    QStringList documents;
    for (const StandinJob &job : jobs()) {
        // The path is built from the id alone, job 3 giving job-3.pdf, without a check that the
        // file exists.
        if (holdsADocument(job))
            documents.append(m_folder.filePath(QStringLiteral("job-%1.pdf").arg(job.id)));
    }
    return documents;
}

} // namespace pelmora
