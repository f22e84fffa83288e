#include "CommandLine.h"

#include "Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <array>
#include <cstdio>

namespace pelmora {

namespace {

constexpr int usageFault = 2;

// The toolkit's options that this window honours; the toolkit takes them from the command line
// itself, with the value that follows each.
constexpr std::array toolkitOptionNames { "platform", "display", "style" };
// Every other option the toolkit's window system and widgets take from a command line, with the
// value they take; they are the toolkit's to refuse or honour, not the program's.
constexpr std::array otherToolkitOptionsWithValue { "platformpluginpath", "platformtheme", "plugin",
    "qmljsdebugger", "qwindowgeometry", "geometry", "qwindowicon", "icon", "qwindowtitle", "title",
    "session", "stylesheet", "name", "visual" };
constexpr std::array otherToolkitFlags { "reverse", "widgetcount", "nograb", "dograb", "sync",
    "testability" };

void addHiddenOption(QCommandLineParser &parser, const char *name, bool withValue)
{
    QCommandLineOption option(QString::fromLatin1(name));
    if (withValue)
        option.setValueName(QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
}

// The parser knows the toolkit's options as the toolkit reads them: -platform is one word, and
// the word after it is its value, never an argument.
void addToolkitOptions(QCommandLineParser &parser)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *name : toolkitOptionNames)
        addHiddenOption(parser, name, true);
    for (const char *name : otherToolkitOptionsWithValue)
        addHiddenOption(parser, name, true);
    for (const char *name : otherToolkitFlags)
        addHiddenOption(parser, name, false);
}

// The context the command line's words are filed and looked up under.
struct CommandLineWords {
    Q_DECLARE_TR_FUNCTIONS(pelmora::CommandLine)
};

QString toolkitOptions()
{
    //: The options and their values are typed as they are; only what they do is translated.
    return CommandLineWords::tr(
        "\nQt options:\n"
        "  -platform <name>    The window system plugin, such as xcb or offscreen.\n"
        "  -display <display>  The X display to open (xcb), in place of $DISPLAY.\n"
        "  -style <style>      The widget style, such as Fusion or Windows.\n");
}

void write(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

class ProgramOptions {
public:
    ProgramOptions()
    {
        m_parser.setApplicationDescription(CommandLineWords::tr(
            "Quick picks for the five draw games of the New Dari State lottery."));
        m_parser.addOption(m_help);
        m_parser.addOption(m_version);
    }

    QCommandLineParser &parser() { return m_parser; }

    // Prints the help or the version when asked for and gives the exit status.
    std::optional<int> answer() const
    {
        if (m_parser.isSet(m_help)) {
            write(stdout, m_parser.helpText() + toolkitOptions());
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
        CommandLineWords::tr("Show this help.") };
    const QCommandLineOption m_version { { QStringLiteral("v"), QStringLiteral("version") },
        CommandLineWords::tr("Show the program's version.") };
};

int usageFaultOf(const QString &program, const QString &fault)
{
    //: %1 is the program's name as it was started, %2 what was wrong with its command line.
    write(stderr, CommandLineWords::tr("%1: %2 See '%1 --help'.\n").arg(program, fault));
    return usageFault;
}

} // namespace

std::optional<int> answerBeforeTheWindowSystem(int &argc, char **argv)
{
    const QCoreApplication core(argc, argv);
    const Translations translations(programToInstallTree);
    ProgramOptions options;
    QCommandLineParser &parser = options.parser();
    addToolkitOptions(parser);
    const QStringList arguments = QCoreApplication::arguments();
    const QString program = QFileInfo(arguments.value(0)).fileName();
    // Decided here, a refused command line needs no display to be told so.
    if (!parser.parse(arguments))
        return usageFaultOf(program, parser.errorText());
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        //: %1 is the argument as the user typed it.
        return usageFaultOf(
            program, CommandLineWords::tr("Unexpected argument '%1'.").arg(extra.first()));
    return options.answer();
}

} // namespace pelmora
