// Every text the user reads or hears, with the program's catalog pseudo-translated (each text in
// brackets) and loaded as the program loads it, by the user's language: a text that comes out
// unmarked was not looked up, or not under the context the catalog files it under.

#include "AboutText.h"
#include "FrmLotto.h"
#include "PasswordDialog.h"
#include "PrintFaultWords.h"
#include "RecordingPrintDevice.h"
#include "SeededRandomSource.h"
#include "Translations.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace pelmora;
using namespace pelmora::test;

namespace {

using Kind = PrintFault::Kind;

// The catalog is in the folder PELMORA_TRANSLATIONS names, not in an installed tree.
const QLatin1String noInstallTree("..");

// Looks only at the first and last character, so "[a] b [c]" passes with an unmarked middle; a
// text joined from several pieces has to be split or searched by the caller as well. An empty text
// fails, so a missing text is reported like an untranslated one.
bool isMarked(const QString &text)
{
    return text.startsWith(u'[') && text.endsWith(u']');
}

// The message box the step opens, as it was shown; the box is closed.
struct ShownBox {
    // All three fields stay empty when no box opened; an empty text is what boxOpenedBy takes for
    // "not seen yet".
    QString title;
    QString text;
    QStringList buttons;
};

// A modal box keeps the step from returning, so the box is read and closed from a timer that fires
// inside the box's own event loop. Without it the test would hang on the first modal box.
ShownBox boxOpenedBy(const std::function<void()> &step)
{
    ShownBox shown;
    // Declared after shown and therefore destroyed first, which ends the connection before the
    // result its lambda writes to goes away.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // The program's windows are top-level widgets too, so whatever is not a visible message
        // box is skipped, and the next tick looks again.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (!box || !box->isVisible())
                continue;
            // Stopped before anything is read, so only the first box found is recorded and no
            // later tick can overwrite it.
            watcher.stop();
            shown.title = box->windowTitle();
            shown.text = box->text();
            for (const QAbstractButton *button : box->buttons())
                shown.buttons << button->text();
            // Comes after the texts are copied, so the result does not depend on the box outliving
            // its closing. It ends the box without clicking a button, so no button's action runs.
            box->done(QMessageBox::Ok);
            return;
        }
    });
    // Must run before the step: started afterwards, it would never tick while a modal box is open.
    watcher.start(10);
    step();
    // A box that is not modal is open once the step has returned.
    if (!QTest::qWaitFor([&shown] { return !shown.text.isEmpty(); }, 5000))
        qWarning("no message box opened");
    // With no box after five seconds this is an empty ShownBox, which the callers' isMarked checks
    // then turn into a failure.
    return shown;
}

// A printer that follows its jobs, as the system printer does: it tells the window the news it
// is given; the rest is a recording printer's.
class FollowingPrintDevice final : public PrintDevice {
public:
    PrinterMetrics metrics() const override { return m_recording.metrics(); }
    double textWidth(const QString &text) const override { return m_recording.textWidth(text); }
    std::shared_ptr<DevicePrint> startPrint() override { return m_recording.startPrint(); }
    void tellJobNewsWith(JobNewsArrived news) override { m_news = std::move(news); }
    // Says yes to any job number, including the job 1 that printAgainWarningIsTranslated reports
    // on without having printed.
    bool keepsDocumentOf(int /*job*/) const override { return true; }

    // Needs tellJobNewsWith to have been called first; until then there is no receiver to pass the
    // news to.
    void tell(const JobNews &news) const { m_news(news); }

private:
    RecordingPrintDevice m_recording;
    JobNewsArrived m_news;
};

} // namespace

// Qt Test runs initTestCase first and cleanupTestCase last, so one loaded catalog serves all the
// tests between them. A slot ending in _data fills the table for the test of the same name, which
// then runs once per row.
class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyPrintFaultIsTranslated_data();
    void everyPrintFaultIsTranslated();
    void everyWaitAndEndOfAFollowedJobIsTranslated();
    void wordsOfThePrintProcessAreTranslated();
    void aboutIsTranslated();
    void warningsAreTranslated();
    void printAgainWarningIsTranslated();
    void passwordDialogIsTranslated();
    void boardAndAnnouncementsAreHeardTranslated();

private:
    std::unique_ptr<Translations> m_translations;
};

void TranslationsTest::initTestCase()
{
    const QDir folder(Translations::folder(noInstallTree));
    // Checked before loading, so a catalog that was not built fails here with the folder's path
    // instead of making every later text come out unmarked.
    QVERIFY2(folder.exists(QStringLiteral("pelmora_en_XA.qm")), qPrintable(folder.path()));
    m_translations = std::make_unique<Translations>(noInstallTree);
}

void TranslationsTest::cleanupTestCase()
{
    // Also runs when initTestCase stopped at its check; resetting the still empty pointer does
    // nothing.
    m_translations.reset();
}

// The fault of each kind, with the facts its words name: no printer and no server known, a
// printer on this computer's server, and one on another computer's, with the server's words.
void TranslationsTest::everyPrintFaultIsTranslated_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("said");
    QTest::newRow("nothing known") << QString() << QString() << 0 << QString();
    QTest::newRow("this computer")
        << QStringLiteral("Front") << QStringLiteral("localhost") << 8631 << QString();
    QTest::newRow("another computer, with its words")
        << QStringLiteral("Front") << QStringLiteral("print.example.org") << 631
        << QStringLiteral("the queue is closed for the night");
}

void TranslationsTest::everyPrintFaultIsTranslated()
{
    QFETCH(QString, printer);
    QFETCH(QString, server);
    QFETCH(int, port);
    QFETCH(QString, said);
    // The kinds are walked by number, starting just after None, and the first one without a reason
    // ends the loop. This relies on the enumerators being consecutive.
    int kind = int(Kind::None) + 1;
    for (;; ++kind) {
        PrintFault fault;
        fault.kind = Kind(kind);
        fault.printer = printer;
        fault.server = server;
        fault.port = port;
        fault.said = said;
        fault.ippStatus = QStringLiteral("server-error-busy");
        // Tied to the server's words, so the rows cover both a fault with a known amount held and
        // one without.
        fault.heldKilobytes = said.isEmpty() ? std::nullopt : std::optional(3);
        fault.deadline = std::chrono::seconds(30);
        const QString reason = faultWords::outcome(fault).reason;
        if (reason.isEmpty())
            break; // past the last kind
        QVERIFY2(isMarked(reason), qPrintable(QStringLiteral("kind %1: %2").arg(kind).arg(reason)));
    }
    // Guards against the loop ending early: if a kind in the middle had no words, the loop would
    // stop there and the later kinds would go unchecked. After a full walk, kind is one past the
    // last kind that has words.
    QVERIFY2(kind > int(Kind::PageTooSmall), qPrintable(QString::number(kind)));
}

void TranslationsTest::everyWaitAndEndOfAFollowedJobIsTranslated()
{
    for (const QString &said : { QString(), QStringLiteral("the tray is stuck") }) {
        // Covers both ends of the range and counts on the reasons between them being consecutive;
        // one declared outside it is not visited.
        for (int why = int(JobWait::HeldForRelease); why <= int(JobWait::Stopped); ++why) {
            const QString waiting
                = faultWords::jobWaiting(JobWait(why), QStringLiteral("Front"), said);
            QVERIFY2(isMarked(waiting), qPrintable(waiting));
        }
    }
    for (const Kind kind : { Kind::JobCancelled, Kind::JobAborted, Kind::PrinterWantsPassword }) {
        for (const QString &said : { QString(), QStringLiteral("the printer caught fire") }) {
            PrintFault fault;
            fault.kind = kind;
            fault.printer = QStringLiteral("Front");
            fault.server = QStringLiteral("localhost");
            fault.port = 631;
            fault.said = said;
            const QString ended = faultWords::jobEnded(fault);
            QVERIFY2(isMarked(ended), qPrintable(ended));
        }
    }
}

// What the print process says once the window has gone, and on its terminal.
void TranslationsTest::wordsOfThePrintProcessAreTranslated()
{
    // The body is given a reason already in brackets, as a translated one would be, so it can
    // still pass isMarked where that reason stands at its start or end.
    QStringList words { faultWords::notificationSummary(),
        faultWords::notificationBody(QStringLiteral("[The printer jammed.]")),
        faultWords::jobWaitsOnTheTerminal(
            QStringLiteral("Front"), QStringLiteral("out-of-paper"), QString()),
        faultWords::jobWaitsOnTheTerminal(
            QStringLiteral("Front"), QStringLiteral("stopped"), QStringLiteral("it is late")),
        faultWords::printedOnTheTerminal() };
    // Printer unknown or known, first or second attempt: four questions, added to the five texts
    // above.
    for (const QString &printer : { QString(), QStringLiteral("Front") })
        for (const int attempt : { 1, 2 })
            words << faultWords::passwordQuestion(
                { QStringLiteral("localhost"), 631, printer, QStringLiteral("pat"), attempt });
    for (const QString &word : words)
        QVERIFY2(isMarked(word), qPrintable(word));
}

void TranslationsTest::aboutIsTranslated()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    const ShownBox about = boxOpenedBy([&f] { f.control<QAction>("mnuAbout").trigger(); });
    QVERIFY2(isMarked(about.title), qPrintable(about.title));
    // Each paragraph is checked by itself, because the whole text would pass isMarked with an
    // untranslated paragraph in the middle.
    const QStringList paragraphs = about.text.split(QStringLiteral("\n\n"));
    QCOMPARE(paragraphs.size(), 4);
    for (const QString &paragraph : paragraphs)
        QVERIFY2(isMarked(paragraph), qPrintable(paragraph));
    // The English text the translation is made from stays as it is.
    QVERIFY(about.text.contains(QStringLiteral("[Picks are random; no pick has better odds.]")));
}

// A Print the printer did not take, and one it may not have taken whole.
void TranslationsTest::warningsAreTranslated()
{
    for (const auto status : { PrintOutcome::Status::Refused, PrintOutcome::Status::Uncertain }) {
        // A new window for each status, so the second warning does not depend on what the first
        // left behind.
        WindowFixture f;
        QVERIFY(f.showAndActivate());
        f.control<QAction>("mnuPrintOn").trigger();
        QTest::mouseClick(&f.control("cmdDoQuickPick"), Qt::LeftButton);
        // Set before Print is clicked. The fault's text carries parentheses, not brackets, so the
        // brackets isMarked finds come from the warning's own words around it.
        f.printer.refuseWith(status, QStringLiteral("(the printer's fault)"));
        const ShownBox warning
            = boxOpenedBy([&f] { QTest::mouseClick(&f.control("cmdPrint"), Qt::LeftButton); });
        QVERIFY2(isMarked(warning.text), qPrintable(warning.text));
        QVERIFY(warning.text.contains(QStringLiteral("(the printer's fault)")));
    }
}

void TranslationsTest::printAgainWarningIsTranslated()
{
    // WindowFixture has a RecordingPrintDevice built in, so the window is put together here. The
    // random source and the printer are declared first because the window uses them and must be
    // destroyed before them.
    SeededRandomSource random;
    FollowingPrintDevice printer;
    FrmLotto window(random, printer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const ShownBox warning = boxOpenedBy([&printer] {
        // The news is handed straight to the window's receiver, with no job behind it;
        // canPrintAgain is what the button checked below depends on.
        printer.tell({ .kind = JobNews::Kind::Failed,
            .job = 1,
            .text = QStringLiteral("(what happened)"),
            .canPrintAgain = true });
    });
    QVERIFY2(isMarked(warning.text), qPrintable(warning.text));
    QVERIFY2(warning.buttons.contains(QStringLiteral("[Print &Again]")),
        qPrintable(warning.buttons.join(u'|')));
}

void TranslationsTest::passwordDialogIsTranslated()
{
    for (const int attempt : { 1, 2 }) {
        // Never shown: its title, fields and labels can be read without that.
        const PasswordDialog dialog({ QStringLiteral("print.example.org:631"), 631,
                                        QStringLiteral("Front"), QStringLiteral("pat"), attempt },
            nullptr);
        QStringList words { dialog.windowTitle() };
        // A field without an accessible name adds an empty text and fails too.
        for (const QLineEdit *field : dialog.findChildren<QLineEdit *>())
            words << field->accessibleName();
        // The two labels left out by name show the printer and the server, which are data and not
        // catalog texts.
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            if (label->objectName() != QLatin1String("passwordPrinter")
                && label->objectName() != QLatin1String("passwordServer"))
                words << label->text();
        for (const QString &word : words)
            QVERIFY2(isMarked(word), qPrintable(word));
    }
}

// A Lotto run read as a list of games, then copied and printed, each said.
void TranslationsTest::boardAndAnnouncementsAreHeardTranslated()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QAction>("mnuPrintOn").trigger();
    QTest::mouseClick(&f.control("cmdDoQuickPick"), Qt::LeftButton);
    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(&f.control("resultList"));
    QVERIFY(board);
    const QString boardName = board->text(QAccessible::Name);
    QVERIFY2(isMarked(boardName), qPrintable(boardName));
    // Without this an empty board would pass, since the loop below would check nothing.
    QVERIFY(board->childCount() > 0);
    for (int index = 0; index < board->childCount(); ++index) {
        // A game's name is joined from several translated pieces, so besides its two ends the
        // piece before the supplementary number is looked for inside it.
        const QString game = board->child(index)->text(QAccessible::Name);
        QVERIFY2(isMarked(game) && game.contains(QStringLiteral("[, supplementary ]")),
            qPrintable(game));
    }

    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
    // Looked up only after the copy, as the widget need not exist before something has been
    // announced.
    QWidget *said = f.window.findChild<QWidget *>(QStringLiteral("announcement"));
    QVERIFY(said);
    QCOMPARE(QAccessible::queryAccessibleInterface(said)->text(QAccessible::Name),
        QStringLiteral("[The games were copied to the clipboard.]"));
    QTest::mouseClick(&f.control("cmdPrint"), Qt::LeftButton);
    // The same widget now has to carry the new text. It is waited for, because the announcement
    // may come only after the click has returned.
    QTRY_COMPARE(QAccessible::queryAccessibleInterface(said)->text(QAccessible::Name),
        QStringLiteral("[The games went to the printer.]"));
}

// Supplies a main that creates the application before the tests run. The moc file included after
// it is needed because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
