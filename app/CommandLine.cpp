#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>

namespace pelmora {

namespace {

constexpr int usageFault = 2;

// The toolkit's options that this window honours, each with a value; the toolkit takes them
// from the command line itself.
constexpr std::array toolkitOptionNames { "platform", "display", "style" };
// Every other option the toolkit's window system and widgets take from a command line: until the
// toolkit has taken them out, an option is known to be no option at all only when it is none of
// these.
constexpr std::array otherToolkitOptionNames { "platformpluginpath", "platformtheme", "plugin",
    "qmljsdebugger", "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title",
    "reverse", "session", "stylesheet", "widgetcount", "name", "visual", "ncols", "cmap", "nograb",
    "dograb", "sync" };

bool isToolkitOption(const QString &name)
{
    const auto named = [&name](const char *known) { return name == QLatin1String(known); };
    return std::any_of(toolkitOptionNames.begin(), toolkitOptionNames.end(), named)
        || std::any_of(otherToolkitOptionNames.begin(), otherToolkitOptionNames.end(), named);
}
const QString toolkitOptions
    = QStringLiteral("\nQt options:\n"
                     "  -platform <name>    The window system plugin, such as xcb or offscreen.\n"
                     "  -display <display>  The X display to open (xcb), in place of $DISPLAY.\n"
                     "  -style <style>      The widget style, such as Fusion or Windows.\n");

void write(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

class ProgramOptions {
public:
    ProgramOptions()
    {
        m_parser.setApplicationDescription(
            QStringLiteral("Quick picks for the five draw games of the New Dari State lottery."));
        m_parser.addOption(m_help);
        m_parser.addOption(m_version);
    }

    QCommandLineParser &parser() { return m_parser; }

    // Prints the help or the version when asked for and gives the exit status.
    std::optional<int> answer() const
    {
        if (m_parser.isSet(m_help)) {
            write(stdout, m_parser.helpText() + toolkitOptions);
            return 0;
        }
        if (m_parser.isSet(m_version)) {
            write(stdout,
                QStringLiteral("%1 %2\n").arg(
                    QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
            return 0;
        }
        return std::nullopt;
    }

private:
    QCommandLineParser m_parser;
    const QCommandLineOption m_help { { QStringLiteral("h"), QStringLiteral("help") },
        QStringLiteral("Show this help.") };
    const QCommandLineOption m_version { { QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("Show the program's version.") };
};

int usageFaultOf(const QString &program, const QString &fault)
{
    write(stderr, QStringLiteral("%1: %2 See '%1 --help'.\n").arg(program, fault));
    return usageFault;
}

} // namespace

std::optional<int> answerBeforeTheWindowSystem(int &argc, char **argv)
{
    const QCoreApplication core(argc, argv);
    ProgramOptions options;
    QCommandLineParser &parser = options.parser();
    // Read as the toolkit reads its own options: -platform is one word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *name : toolkitOptionNames) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    if (!parser.parse(QCoreApplication::arguments())) {
        // Answered here, an option that is nobody's needs no display to be refused.
        const QStringList unknown = parser.unknownOptionNames();
        const auto nobodys = std::find_if_not(unknown.begin(), unknown.end(), isToolkitOption);
        if (nobodys == unknown.end())
            return std::nullopt;
        return usageFaultOf(QFileInfo(QCoreApplication::arguments().value(0)).fileName(),
            QStringLiteral("Unknown option '%1'.").arg(*nobodys));
    }
    if (!parser.positionalArguments().isEmpty())
        return std::nullopt;
    return options.answer();
}

std::optional<int> answerCommandLine(const QStringList &arguments)
{
    ProgramOptions options;
    QCommandLineParser &parser = options.parser();
    const QString program = QFileInfo(arguments.value(0)).fileName();
    if (!parser.parse(arguments))
        return usageFaultOf(program, parser.errorText());
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return usageFaultOf(
            program, QStringLiteral("Unexpected argument '%1'.").arg(extra.first()));
    return options.answer();
}

} // namespace pelmora
