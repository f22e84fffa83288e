#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace pelmora {

namespace {

constexpr int usageFault = 2;

// The toolkit's options that this window honours; the toolkit takes them from the command line
// itself, so the parser never sees them.
const QString toolkitOptions
    = QStringLiteral("\nQt options:\n"
                     "  -platform <name>    The window system plugin, such as xcb or offscreen.\n"
                     "  -display <display>  The X display to open (xcb), in place of $DISPLAY.\n"
                     "  -style <style>      The widget style, such as Fusion or Windows.\n");

void write(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

int usageFaultOf(const QString &program, const QString &fault)
{
    write(stderr, QStringLiteral("%1: %2 See '%1 --help'.\n").arg(program, fault));
    return usageFault;
}

} // namespace

std::optional<int> answerCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Quick picks for the five draw games of the New Dari State lottery."));
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help."));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("Show the program's version."));
    parser.addOption(help);
    parser.addOption(version);

    const QString program = QFileInfo(arguments.value(0)).fileName();
    if (!parser.parse(arguments))
        return usageFaultOf(program, parser.errorText());
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return usageFaultOf(
            program, QStringLiteral("Unexpected argument '%1'.").arg(extra.first()));
    if (parser.isSet(help)) {
        write(stdout, parser.helpText() + toolkitOptions);
        return 0;
    }
    if (parser.isSet(version)) {
        write(stdout,
            QStringLiteral("%1 %2\n").arg(
                QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

} // namespace pelmora
