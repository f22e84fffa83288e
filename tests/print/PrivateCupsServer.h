#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pelmora {

// A private CUPS server for one test program, run by private-cups.sh in a temporary folder. The
// program reaches it once useFromThisProcess() has pointed CUPS_SERVER at it and HOME at a
// folder of its own, before the first print call. The server stops with this object, and by
// itself soon after the program ends, however it ends.
class PrivateCupsServer {
public:
    PrivateCupsServer();
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer &) = delete;
    PrivateCupsServer &operator=(const PrivateCupsServer &) = delete;

    // Whether this machine has a CUPS scheduler to run.
    static bool schedulerInstalled();

    bool start();
    void stop();
    // Stops the scheduler only, and starts it again on the same port with the same printers.
    bool stopScheduler();
    bool restartScheduler();
    // The scheduler's process, for faults injected with signals; 0 when none runs.
    qint64 schedulerPid() const;
    int port() const;
    bool isRunning() const { return !m_address.isEmpty(); }
    const QString &error() const { return m_error; }
    const QString &address() const { return m_address; }

    void useFromThisProcess() const;

    // Runs a CUPS tool (lpadmin, lpstat, cupsreject, ...) against the server.
    bool run(const QString &tool, const QStringList &arguments, QString *output = nullptr);

    // A queue that keeps each job's document, made the default printer.
    bool addDefaultPrinter(const QString &name);
    // No printers, no jobs, no kept documents.
    bool reset();
    // Jobs the server holds, finished or not; -1 when it cannot tell.
    int jobCount();
    // Waits until no job is pending or printing.
    bool waitUntilJobsFinish();
    // The documents the capture backend kept, one a job, in job order.
    QStringList capturedDocuments() const;
    // The end of the server's error log, for failure messages.
    QString logTail() const;

private:
    bool runScript(const QStringList &arguments, QString *output);
    bool fail(const QString &what);

    QTemporaryDir m_folder;
    QString m_serverFolder;
    QString m_homeFolder;
    QString m_address;
    QString m_error;
};

} // namespace pelmora
