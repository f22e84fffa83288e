// pelmora-print: the program's print process. The window starts one ahead of each Print, and one
// that follows every job handed over, and talks with them over their standard input and output
// (PrintProtocol.h); by hand it prints a PDF file.
#include "FollowConversation.h"
#include "PrintConversation.h"
#include "PrintDeadline.h"
#include "Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

#include <sys/prctl.h>

namespace {

// The usage and options as the user reads them, in the user's language.
QString helpText()
{
    //: The program's name, the options, their values and FILE.pdf are typed as they are; the
    //: exit statuses are numbers the program gives.
    //: %1 is the deadline of a Print in milliseconds when --deadline-ms does not give one.
    return QCoreApplication::translate("pelmora::PrintProcess",
        "Usage: pelmora-print [--deadline-ms N] [--no-follow] FILE.pdf\n"
        "       pelmora-print --window\n"
        "       pelmora-print --follow\n"
        "\n"
        "Prints FILE.pdf as one job on the default printer, chosen as lp chooses it (LPDEST,\n"
        "PRINTER, ~/.cups/lpoptions, the print server's default) on its default paper, and checks\n"
        "that the print server holds the whole document. Prints the job's name on standard output\n"
        "and a fault on standard error; a password the server asks for is asked on the terminal.\n"
        "It then follows the job until it has printed, telling on standard error why it waits\n"
        "(held, paused, out of paper, ...), and ends when the job has printed or ended otherwise.\n"
        "\n"
        "The Pelmora window starts pelmora-print --window for each Print, and one\n"
        "pelmora-print --follow that follows every job handed over, and talks with them over\n"
        "their standard input and output.\n"
        "\n"
        "Options:\n"
        "  --window          talk with the Pelmora window, which gives each Print its deadline\n"
        "  --follow          follow the jobs the Pelmora window hands over until they end\n"
        "  --deadline-ms N   end the Print after N milliseconds (default %1); following the\n"
        "                    job has no deadline\n"
        "  --no-follow       end once the print server holds the whole document\n"
        "  -h, --help        show this text\n"
        "  -v, --version     show the version\n"
        "\n"
        "Exit status: 0 printed (or the window told; with --no-follow, handed over), 1 nothing\n"
        "printed, 2 wrong use, 3 the deadline passed.\n")
        .arg(pelmora::printDeadline.count());
}

void write(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything is read: the process holds the user's password for the print server (and
    // may live for hours while it follows a job), so it leaves no core file, and no other process
    // of the user may read its memory.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // A window that has gone makes a write fail instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-print"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELMORA_VERSION));
    // Installed in libexec/pelmora/ of the program's tree.
    const pelmora::Translations translations(QLatin1String("../.."));

    QCommandLineParser parser;
    const QCommandLineOption window(QStringLiteral("window"));
    const QCommandLineOption follow(QStringLiteral("follow"));
    const QCommandLineOption noFollow(QStringLiteral("no-follow"));
    const QCommandLineOption deadline(QStringLiteral("deadline-ms"), QString(), QStringLiteral("N"),
        QString::number(pelmora::printDeadline.count()));
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption version(
        QStringList { QStringLiteral("v"), QStringLiteral("version") });
    parser.addOptions({ window, follow, noFollow, deadline, help, version });
    if (!parser.parse(QCoreApplication::arguments())) {
        write(stderr, QStringLiteral("pelmora-print: %1\n%2").arg(parser.errorText(), helpText()));
        return 2;
    }
    if (parser.isSet(help)) {
        write(stdout, helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("pelmora-print %s\n", PELMORA_VERSION);
        return 0;
    }
    bool valid = false;
    const int ms = parser.value(deadline).toInt(&valid);
    const QStringList files = parser.positionalArguments();
    // --no-follow is for a file printed by hand.
    const bool talksToTheWindow = parser.isSet(window) || parser.isSet(follow);
    const bool wrongFiles = talksToTheWindow ? !files.isEmpty() || parser.isSet(noFollow)
            || parser.isSet(deadline) || (parser.isSet(window) && parser.isSet(follow))
                                             : files.size() != 1;
    if (!valid || ms <= 0 || wrongFiles) {
        write(stderr, helpText());
        return 2;
    }
    // The window gives each Print's deadline as the Print begins.
    if (parser.isSet(window))
        return pelmora::converseWithTheWindow();
    if (parser.isSet(follow))
        return pelmora::followForTheWindow();
    return pelmora::printFile(
        files.front(), std::chrono::milliseconds(ms), !parser.isSet(noFollow));
}
