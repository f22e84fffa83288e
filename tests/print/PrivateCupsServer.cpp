/*
 * Runs a CUPS scheduler of its own for tests by calling a shell script, and manages it with the
 * ordinary CUPS command-line tools. The script's start prints the address, and that address is the
 * shared state: a non-empty one means running, it gives the port, and each tool gets it as
 * CUPS_SERVER. So start() has to succeed before printers are added or jobs counted. Script and
 * tool calls both end in one helper that waits for the program, and a failure leaves its text in
 * m_error.
 */
#include "PrivateCupsServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace pelmora {

namespace {

// Bounds each single program run, while the next one bounds the whole wait for jobs.
constexpr int commandTimeoutMs = 60000;
constexpr int jobTimeoutMs = 60000;

const QStringList systemPaths { QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
    QStringLiteral("/sbin"), QStringLiteral("/bin") };

// The PATH comes first; the system folders follow because an ordinary user's PATH often lacks the
// sbin ones, where cupsd and lpadmin usually are. Empty when the tool is in neither.
QString findTool(const QString &tool)
{
    const QString onPath = QStandardPaths::findExecutable(tool);
    return onPath.isEmpty() ? QStandardPaths::findExecutable(tool, systemPaths) : onPath;
}

QStringList nonEmptyLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Lines of blanks alone survive the split and would be counted as a job or printer. The lines
    // kept still have their own outer blanks.
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines;
}

// Runs a program to its end; false with a description when it could not or failed.
bool runToEnd(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, QString *output, QString *error)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(commandTimeoutMs);
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // Handed over before success is judged, so a caller has the output of a failed run too; unlike
    // error, output may be null.
    if (output)
        *output = out;
    // The exit status is checked besides the code, because a crashed program's code means nothing.
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    // Also reached when the program could not be started, as waitForFinished() returns false then
    // as well.
    if (!finished)
        process.kill();
    *error
        = QStringLiteral("%1 %2 failed (%3): %4%5")
              .arg(program, arguments.join(QLatin1Char(' ')),
                  finished ? QString::number(process.exitCode()) : process.errorString(), out, err);
    return false;
}

} // namespace

// Only names the folders. Both paths are built from m_folder, so it must stay declared ahead of
// them in the class.
PrivateCupsServer::PrivateCupsServer()
    : m_serverFolder(m_folder.filePath(QStringLiteral("server")))
    , m_homeFolder(m_folder.filePath(QStringLiteral("home")))
{
}

PrivateCupsServer::~PrivateCupsServer()
{
    // Runs before the members go, so the server folder still exists for the script; m_folder
    // removes it afterwards.
    stop();
}

bool PrivateCupsServer::schedulerInstalled()
{
    return !findTool(QStringLiteral("cupsd")).isEmpty();
}

bool PrivateCupsServer::start()
{
    if (!m_folder.isValid())
        return fail(QStringLiteral("no temporary folder: %1").arg(m_folder.errorString()));
    // The print system's own user runs a filtered queue's filters, inside the server folder.
    QFile::setPermissions(
        m_folder.path(), QFile::permissions(m_folder.path()) | QFile::ExeGroup | QFile::ExeOther);
    if (!QDir().mkpath(m_homeFolder))
        return fail(QStringLiteral("no home folder %1").arg(m_homeFolder));
    QString output;
    if (!runScript({ QStringLiteral("start"), m_serverFolder }, &output))
        return false;
    m_address = output.trimmed();
    return true;
}

void PrivateCupsServer::stop()
{
    if (!isRunning())
        return;
    QString ignored;
    runScript({ QStringLiteral("stop"), m_serverFolder }, &ignored);
    // Cleared even if the script failed, so a second stop, such as the destructor's, does nothing.
    m_address.clear();
}

// Keeps the address, unlike stop(): isRunning() stays true, and restartScheduler() can still read
// the port from it.
bool PrivateCupsServer::stopScheduler()
{
    QString ignored;
    return runScript({ QStringLiteral("stop"), m_serverFolder }, &ignored);
}

bool PrivateCupsServer::restartScheduler()
{
    QString output;
    // The printed address is dropped, since the old port is asked for and m_address goes on being
    // used.
    return runScript({ QStringLiteral("start"), m_serverFolder, QString::number(port()) }, &output);
}

qint64 PrivateCupsServer::schedulerPid() const
{
    QFile pid(m_serverFolder + QStringLiteral("/cupsd.pid"));
    if (!pid.open(QIODevice::ReadOnly))
        return 0;
    // Text that is not a number gives 0 as well.
    return pid.readAll().trimmed().toLongLong();
}

int PrivateCupsServer::port() const
{
    // Takes what follows the last colon, so "host:8631" gives 8631; an empty address gives 0.
    return m_address.section(QLatin1Char(':'), -1).toInt();
}

void PrivateCupsServer::useFromThisProcess() const
{
    qputenv("CUPS_SERVER", m_address.toLocal8Bit());
    qputenv("HOME", QFile::encodeName(m_homeFolder));
    // Either would name a default printer of its own.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

bool PrivateCupsServer::run(const QString &tool, const QStringList &arguments, QString *output)
{
    const QString program = findTool(tool);
    if (program.isEmpty())
        return fail(QStringLiteral("%1 is not installed").arg(tool));
    // The tool gets server and home through its own environment, so it works whether or not
    // useFromThisProcess() was called.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), m_address);
    environment.insert(QStringLiteral("HOME"), m_homeFolder);
    QString ignored;
    return runToEnd(program, arguments, environment, output ? output : &ignored, &m_error);
}

bool PrivateCupsServer::addDefaultPrinter(const QString &name)
{
    // The -E has to follow -p: there it enables the queue and lets it accept jobs, while ahead of
    // it lpadmin takes it as a demand for encryption. The queue must exist before it can be made
    // the default.
    return run(QStringLiteral("lpadmin"),
               { QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("capture:/"),
                   QStringLiteral("-E") })
        && run(QStringLiteral("lpadmin"), { QStringLiteral("-d"), name });
}

bool PrivateCupsServer::reset()
{
    QString printers;
    if (!run(QStringLiteral("lpstat"), { QStringLiteral("-e") }, &printers))
        return false;
    for (const QString &printer : nonEmptyLines(printers)) {
        if (!run(QStringLiteral("lpadmin"), { QStringLiteral("-x"), printer.trimmed() }))
            return false;
    }
    // The -a covers all jobs, and -x purges them instead of only cancelling, since jobCount()
    // would go on counting cancelled ones.
    if (!run(QStringLiteral("cancel"), { QStringLiteral("-a"), QStringLiteral("-x") }))
        return false;
    QDir out(m_serverFolder + QStringLiteral("/out"));
    for (const QString &document : out.entryList(QDir::Files | QDir::Hidden))
        out.remove(document);
    // A count of -1, from a failed lpstat, fails the reset too.
    return jobCount() == 0 || fail(QStringLiteral("jobs are left after the reset"));
}

int PrivateCupsServer::jobCount()
{
    QString jobs;
    if (!run(QStringLiteral("lpstat"),
            { QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o") }, &jobs))
        return -1;
    return static_cast<int>(nonEmptyLines(jobs).size());
}

bool PrivateCupsServer::waitUntilJobsFinish()
{
    const QDeadlineTimer deadline(jobTimeoutMs);
    QString pending;
    // Polls until lpstat lists nothing. The list is looked at before the deadline, so jobs that
    // finish at the last moment still count as done; a failing lpstat ends the loop at once.
    while (run(QStringLiteral("lpstat"),
        { QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o") },
        &pending)) {
        if (nonEmptyLines(pending).isEmpty())
            return true;
        if (deadline.hasExpired())
            return fail(QStringLiteral("jobs still pending: %1").arg(pending));
        QThread::msleep(50);
    }
    return false;
}

QStringList PrivateCupsServer::capturedDocuments() const
{
    const QDir out(m_serverFolder + QStringLiteral("/out"));
    QStringList documents;
    // job-1.pdf, job-2.pdf, ...: in the order of the job numbers.
    QStringList names = out.entryList(QDir::Files);
    // Compares the number between the dash and the dot, as plain text order would put job-10.pdf
    // before job-2.pdf.
    std::sort(names.begin(), names.end(), [](const QString &left, const QString &right) {
        return left.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt()
            < right.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt();
    });
    for (const QString &name : names)
        documents.append(out.filePath(name));
    return documents;
}

QString PrivateCupsServer::logTail() const
{
    QFile log(m_serverFolder + QStringLiteral("/log/error_log"));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no server log)");
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'));
    // Keeps the last 30 pieces, or everything when there are fewer. A log that ends in a newline
    // has an empty last piece, which leaves 29 lines of text.
    return lines.mid(std::max<qsizetype>(0, lines.size() - 30)).join(QLatin1Char('\n'));
}

bool PrivateCupsServer::runScript(const QStringList &arguments, QString *output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Tells the script which process the server belongs to, so that it can end when this program
    // is gone.
    environment.insert(QStringLiteral("PRIVATE_CUPS_WATCH_PID"),
        QString::number(QCoreApplication::applicationPid()));
    return runToEnd(QStringLiteral("bash"),
        QStringList { QStringLiteral(PELMORA_PRIVATE_CUPS_SCRIPT) } + arguments, environment,
        output, &m_error);
}

// Returns false so that callers can record the reason and leave in one statement.
bool PrivateCupsServer::fail(const QString &what)
{
    m_error = what;
    return false;
}

} // namespace pelmora
