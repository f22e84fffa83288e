// The words the user reads of a Print that did not print, each from its real cause: the private
// CUPS server where it can give the cause (paper too small for the games, a queue its failing
// backend stopped, a queue paused, with or without a reason), the loopback stand-in IPP server
// (ipp-standin.py) where it cannot (a job stopped out of paper with the reason on the job alone,
// a printer's reason of its maker's own, paper described without margins, an answer of 50 MB, an
// IPP error). Each row reads the text of the window's warning or of its notice of a waiting job.
#include "ClockRandomSource.h"
#include "EventsUntil.h"
#include "FrmLotto.h"
#include "GTestQtPrinters.h"
#include "IppStandin.h"
#include "NeededTool.h"
#include "PrivateCupsEnvironment.h"
#include "SystemPrinterDevice.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSizeF>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace pelmora {
namespace {

using pelmora::PrintTo;

const QString printerName = QStringLiteral("Test");
// A Print's deadline and what a slow machine (a sanitizer build, tests side by side) adds to it.
constexpr qint64 printBoundMs = 30000 + 5000;

PrivateCupsServer &server()
{
    return PrivateCupsEnvironment::server();
}

// The window's boxes of printing as the user reads them: each warning (answered once read, so
// that the Print it ends goes on) and each text the notice of a waiting job shows.
class ShownWords {
public:
    ShownWords()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(10);
    }
    const QStringList &warnings() const { return m_warnings; }
    const QStringList &notices() const { return m_notices; }

private:
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            if (box->objectName() == QLatin1String("printNotice")) {
                if (m_notices.isEmpty() || m_notices.last() != box->text())
                    m_notices.append(box->text());
            } else if (box->objectName() == QLatin1String("printWarning")) {
                m_warnings.append(box->text());
                if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->close();
            }
        }
    }

    QTimer m_timer;
    QStringList m_warnings;
    QStringList m_notices;
};

// The window with the system printer, printing on, after a run of the most games of one game.
class PrintingWindow {
public:
    explicit PrintingWindow(const char *game)
    {
        window.findChild<QAction *>(QStringLiteral("mnuPrintOn"))->trigger();
        window.findChild<QAbstractButton *>(QLatin1String(game))->click();
        auto *count = window.findChild<QScrollBar *>(QStringLiteral("hsbHowMany"));
        count->setValue(count->maximum());
        window.findChild<QPushButton *>(QStringLiteral("cmdDoQuickPick"))->click();
    }

    // Print pressed, until the Print has ended.
    void print()
    {
        window.findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
        EXPECT_TRUE(
            processEventsUntil([this] { return !window.printJob().isBeingSent(); }, printBoundMs))
            << "the Print did not end by its deadline";
    }

    ClockRandomSource random;
    SystemPrinterDevice device;
    FrmLotto window { random, device };
};

void setVariable(const char *name, const QByteArray &value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// The stand-in IPP server as the print server for one test, with a home folder of its own (no
// lpoptions); the private server again afterwards.
class StandinAsTheServer {
public:
    explicit StandinAsTheServer(const QString &mode)
        : m_standin(mode)
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("CUPS_SERVER", m_standin.address());
    }
    ~StandinAsTheServer()
    {
        setVariable("HOME", m_savedHome);
        setVariable("CUPS_SERVER", m_savedServer);
    }
    StandinAsTheServer(const StandinAsTheServer &) = delete;
    StandinAsTheServer &operator=(const StandinAsTheServer &) = delete;

    bool isRunning() const { return m_standin.isRunning() && m_home.isValid(); }
    QString error() const { return m_standin.error(); }

private:
    const QByteArray m_savedHome = qgetenv("HOME");
    const QByteArray m_savedServer = qgetenv("CUPS_SERVER");
    QTemporaryDir m_home;
    IppStandin m_standin;
};

enum class Box { Warning, Notice };

struct WordsCase {
    std::string name;
    // The cause: lpadmin's arguments for the private server's default queue, then a CUPS tool run
    // before Print (cupsdisable, say); or, with a mode, the stand-in answering in it.
    QStringList queue;
    QStringList beforePrint;
    QString standinMode;
    const char *game = "opt6";
    Box box = Box::Warning;
    QStringList says; // what the box's text has, each in full
    QStringList never; // what it must not have
};

class FaultWordsTest : public testing::TestWithParam<WordsCase> {
protected:
    void SetUp() override
    {
        const WordsCase &row = GetParam();
        if (!row.standinMode.isEmpty()) {
            PELMORA_NEED_TOOL(QFile::exists(QStringLiteral("/usr/bin/python3")),
                "/usr/bin/python3 is not installed (Debian package python3); the stand-in IPP "
                "server cannot run");
            standin = std::make_unique<StandinAsTheServer>(row.standinMode);
            ASSERT_TRUE(standin->isRunning()) << standin->error().toStdString();
            return;
        }
        PELMORA_NEED_TOOL(PrivateCupsServer::schedulerInstalled(),
            "cupsd is not installed (Debian package cups-daemon); the words of its faults are "
            "not tested");
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        ASSERT_TRUE(server().reset()) << server().error().toStdString();
        ASSERT_TRUE(server().addDefaultPrinter(printerName)) << server().error().toStdString();
        ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
            QStringList { QStringLiteral("-p"), printerName } + row.queue))
            << server().error().toStdString();
        if (!row.beforePrint.isEmpty()) {
            ASSERT_TRUE(server().run(row.beforePrint.front(), row.beforePrint.mid(1)))
                << server().error().toStdString();
        }
    }

    std::unique_ptr<StandinAsTheServer> standin;
};

TEST_P(FaultWordsTest, NameTheRealCauseInTheUsersWords)
{
    const WordsCase &row = GetParam();
    PrintingWindow printing(row.game);
    const ShownWords shown;
    printing.print();
    const QStringList &texts = row.box == Box::Warning ? shown.warnings() : shown.notices();
    ASSERT_TRUE(processEventsUntil([&] { return !texts.isEmpty(); }, 20000))
        << "warnings: " << shown.warnings().join(u'\n').toStdString()
        << (standin ? std::string() : "\n" + server().logTail().toStdString());
    processEventsUntil([] { return false; }, 500); // a text that changes at once is read too
    const QString &text = texts.front();
    RecordProperty("text", text.toStdString());
    EXPECT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
    for (const QString &words : row.says)
        EXPECT_TRUE(text.contains(words)) << text.toStdString();
    for (const QString &words : row.never)
        EXPECT_FALSE(text.contains(words, Qt::CaseInsensitive)) << text.toStdString();
}

const QString nonBreakingHyphen = QString(QChar(0x2011));

INSTANTIATE_TEST_SUITE_P(Causes, FaultWordsTest,
    testing::Values(
        WordsCase { "PaperThatCanNeverHoldTheGames",
            { QStringLiteral("-o"), QStringLiteral("media-default=oe_business-card_2x3.5in") }, {},
            {}, "opt10", Box::Warning,
            { QStringLiteral("is too small for the games"),
                QStringLiteral("no Print can send them to this printer while it has this paper"),
                QStringLiteral("press Ctrl+C on the board") },
            { QStringLiteral("once the printer is ready") } },
        WordsCase { "QueueStoppedByItsFailingBackend",
            { QStringLiteral("-v"), QStringLiteral("fail:/"), QStringLiteral("-o"),
                QStringLiteral("printer-error-policy=stop-printer") },
            {}, {}, "opt6", Box::Notice,
            { QStringLiteral("The printer Test has stopped (the printer is not connected); the "
                             "games print when it goes on.") },
            { QStringLiteral("paused") } },
        WordsCase { "QueuePausedByTheUser", {}, { QStringLiteral("cupsdisable"), printerName }, {},
            "opt6", Box::Notice,
            { QStringLiteral("The printer Test is paused; the games print when it is resumed.") },
            { QStringLiteral("stopped") } },
        WordsCase { "QueueStoppedWithAReason", {},
            { QStringLiteral("cupsdisable"), QStringLiteral("-r"),
                QStringLiteral("Toner being changed"), printerName },
            {}, "opt6", Box::Notice,
            { QStringLiteral("The printer Test has stopped (Toner being changed); the games print "
                             "when it goes on.") },
            { QStringLiteral("paused") } },
        WordsCase { "JobStoppedOutOfPaperWithTheReasonOnTheJob", {}, {},
            QStringLiteral("follow-job-media-empty"), "opt6", Box::Notice,
            { QStringLiteral("The printer Standin is out of paper; the games print when paper is "
                             "added.") },
            { QStringLiteral("media") } },
        // Kept whole: in quotes, with hyphens no line breaks at.
        WordsCase { "PrinterStoppedForAReasonOfItsMakersOwn", {}, {},
            QStringLiteral("follow-vendor-reason"), "opt6", Box::Notice,
            { QStringLiteral("The printer Standin has stopped (\"com%1example%1widget%1stuck%1"
                             "error\"); the games print when it goes on.")
                    .arg(nonBreakingHyphen) },
            { QStringLiteral("com-example") } },
        WordsCase { "PageDescribedWithoutMargins", {}, {}, QStringLiteral("tiny-page-bare"), "opt6",
            Box::Warning,
            { QStringLiteral("the printer gives no margins for its page of"),
                QStringLiteral("the program's own (left 3.5, top 3.5, right 3.5, bottom 3.5 mm)") },
            { QStringLiteral("its margins (") } },
        WordsCase { "AnswerOfFiftyMegabytes", {}, {}, QStringLiteral("huge-answer"), "opt6",
            Box::Warning, { QStringLiteral("gave an answer too large to use: more than 16 MB.") },
            { QStringLiteral("not answering") } },
        WordsCase { "IppInternalError", {}, {}, QStringLiteral("ipp-error"), "opt6", Box::Warning,
            { QStringLiteral("answered with an error: an internal error.") },
            { QStringLiteral("server-error") } }),
    caseName<WordsCase>);

// What the games of a refused Print need, as its warning names it: width and height in mm.
std::optional<QSizeF> neededMm(const QString &warning)
{
    static const QRegularExpression need(QStringLiteral("the games need ([0-9.]+) x ([0-9.]+) mm"));
    const QRegularExpressionMatch found = need.match(warning);
    if (!found.hasMatch())
        return std::nullopt;
    return QSizeF(found.captured(1).toDouble(), found.captured(2).toDouble());
}

class PaperNeedTest : public testing::Test {
protected:
    void SetUp() override
    {
        PELMORA_NEED_TOOL(PrivateCupsServer::schedulerInstalled(),
            "cupsd is not installed (Debian package cups-daemon); the paper's need is not tested");
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        ASSERT_TRUE(server().reset()) << server().error().toStdString();
        ASSERT_TRUE(server().addDefaultPrinter(printerName)) << server().error().toStdString();
        ASSERT_TRUE(server().run(QStringLiteral("lpadmin"),
            { QStringLiteral("-p"), printerName, QStringLiteral("-o"),
                QStringLiteral("media-default=oe_business-card_2x3.5in") }))
            << server().error().toStdString();
    }
};

// The room a refusal names is what the games of that Print need: a run of Numbers, three
// one-digit numbers a game on one line, needs no more width than a run of Pick 10 and less
// height than its entries of two lines.
TEST_F(PaperNeedTest, RefusalNamesWhatTheGamesOfThePrintNeed)
{
    QSizeF needed[2];
    const char *const games[] = { "opt3", "opt10" };
    for (int each = 0; each < 2; ++each) {
        PrintingWindow printing(games[each]);
        const ShownWords shown;
        printing.print();
        ASSERT_TRUE(processEventsUntil([&] { return !shown.warnings().isEmpty(); }, 5000));
        const QString &warning = shown.warnings().front();
        RecordProperty(games[each], warning.toStdString());
        const std::optional<QSizeF> named = neededMm(warning);
        ASSERT_TRUE(named) << warning.toStdString();
        needed[each] = *named;
    }
    EXPECT_LE(needed[0].width(), needed[1].width());
    EXPECT_LT(needed[0].height(), needed[1].height());
}

} // namespace
} // namespace pelmora
