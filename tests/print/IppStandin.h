#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace pelmora {

// A job as the stand-in IPP server (ipp-standin.py) holds it.
struct StandinJob {
    int id = 0;
    qint64 bytes = 0;
    int state = 0; // IPP job-state: 3 pending, 4 held, 7 cancelled, 9 completed
    QString user; // the user it was authenticated as, if any
};

// The loopback stand-in IPP server with one printer, run for one test: it answers well, or in the
// broken way its mode names (see ipp-standin.py).
class IppStandin {
public:
    explicit IppStandin(const QString &mode = QStringLiteral("ok"));
    ~IppStandin();
    IppStandin(const IppStandin &) = delete;
    IppStandin &operator=(const IppStandin &) = delete;

    bool isRunning() const { return m_port != 0; }
    const QString &error() const { return m_error; }
    int port() const { return m_port; }
    QByteArray address() const;

    // The way it answers requests from now on; a stand-in that was stopped takes connections
    // again before this returns.
    bool setMode(const QString &mode);
    QList<StandinJob> jobs() const;
    // The IPP operation of every request it answered, in order ("0x4001", ...).
    QStringList operations() const;
    // Jobs that hold a document and were not cancelled.
    int heldJobs() const;
    // The files of those jobs' documents, as far as the server keeps them.
    QStringList heldDocuments() const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};

} // namespace pelmora
