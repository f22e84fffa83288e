#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace pelmora {

// A driverless IPP Everywhere printer on a loopback port (ippeveprinter, Debian cups-ipp-utils)
// that takes PDF, keeps every document it receives and has US Letter as its own paper. It
// announces itself through Avahi, so it gets a private message bus of its own to talk to.
class EverywherePrinter {
public:
    static bool installed();

    // `options`: more of ippeveprinter's own (-A: it asks every client for a password).
    bool start(const QStringList &options = {});
    ~EverywherePrinter();

    QString uri() const;
    // The documents it received.
    QStringList documents() const;

private:
    bool answers() const;

    QTemporaryDir folder;
    QProcess bus;
    QProcess printer;
    int port = 0;
};

} // namespace pelmora
