// The quick-pick run and the commands around it, as a user meets them: what each sequence of
// clicks leaves enabled, checked, on the board and on paper.

#include "AboutText.h"
#include "DrawGame.h"
#include "GameRule.h"
#include "ResultText.h"
#include "RunChecks.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Names that begin with "mnu" are menu actions, which are no widgets and so cannot take a mouse
// event; they are triggered directly. Everything else gets a real left click, so a disabled
// control ignores it just as it would for a user, and the scenario about locked inputs depends on
// that.
void click(WindowFixture &f, const QString &name)
{
    const QByteArray latin = name.toLatin1();
    if (name.startsWith(QLatin1String("mnu")))
        f.control<QAction>(latin.constData()).trigger();
    else
        QTest::mouseClick(&f.control(latin.constData()), Qt::LeftButton);
}

// Runs `step` and answers the modal box it opens; returns what the box showed.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool everyLineFits = false; // no line of the text is wrapped
};

// Measures each line in the label's own font against the width the label really has, so it must
// run while the box is open and laid out. If QMessageBox's internal label is not found the answer
// is false, which makes the test fail instead of passing unmeasured.
bool everyLineFits(const QMessageBox &box)
{
    const auto *label = box.findChild<const QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return false;
    const QFontMetrics metrics(label->font());
    const QStringList lines = box.text().split(QLatin1Char('\n'));
    return std::all_of(lines.begin(), lines.end(), [&](const QString &line) {
        return metrics.horizontalAdvance(line) <= label->contentsRect().width();
    });
}

// Returns nullptr until a box is up, which the polling timer below takes as "try again later". The
// visibility check passes over a box that is closed but not yet destroyed.
QMessageBox *openMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// A modal box runs its own event loop inside `step`, so the answer has to come from a timer that
// fires within that loop. The step must open a box with an Ok button; if none appears, the caller
// gets the defaults of ShownBox, with no title and zero buttons.
template<typename Step>
ShownBox answerBoxOf(Step step)
{
    ShownBox shown;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&shown, &watcher] {
        QMessageBox *box = openMessageBox();
        if (!box)
            return;
        // Stopped before the click, so that a later tick cannot overwrite what was recorded.
        watcher.stop();
        // Everything is copied before Ok is clicked, because the box may be gone afterwards.
        shown = { box->windowTitle(), box->text(), box->icon(), int(box->buttons().size()),
            everyLineFits(*box) };
        box->button(QMessageBox::Ok)->click();
    });
    // Must start before the step, which does not return until the box is closed.
    watcher.start(10);
    step();
    return shown;
}

} // namespace

class QuickPickRunTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with scenarios() by name and runs that slot once for each row.
    void scenarios_data();
    void scenarios();
    void runFollowsTheDrawingOrderOfTheEngine();
    void enterRunsOnlyWhileDoQuickPicksIsEnabled();
    void aboutShowsItsMessageAndChangesNothing();
    void aboutTextHasExactlyItsThreeBreaks();
    void aFailedPrintWarnsAndKeepsTheGames();
};

void QuickPickRunTest::scenarios_data()
{
    // Names and types here must match the QFETCH lines in scenarios(), and each row must stream
    // its values in this column order.
    QTest::addColumn<QStringList>("steps"); // control names, or "count=N"
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<bool>("documentOpen");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("printingOn");

    const QStringList afterRun { "cmdClear", "cmdExit" };
    // Print stays enabled after a successful print too, so the rows before and after cmdPrint
    // share this list.
    const QStringList afterPrintingRun { "cmdPrint", "cmdClear", "cmdExit" };

    QTest::newRow("printing off run")
        << QStringList { "count=5", "cmdDoQuickPick" } << 5 << 0 << false << afterRun << false;
    QTest::newRow("printing on run, not yet printed")
        << QStringList { "mnuPrintOn", "count=3", "cmdDoQuickPick" } << 3 << 0 << true
        << afterPrintingRun << true;
    QTest::newRow("printing on run, Print")
        << QStringList { "mnuPrintOn", "count=3", "cmdDoQuickPick", "cmdPrint" } << 3 << 1 << false
        << afterPrintingRun << true;
    // Without a count step the bar keeps its starting value, which gives one game. The second
    // Print finds no open document, so the job count stays at 1.
    QTest::newRow("Print twice sends one job")
        << QStringList { "mnuPrintOn", "cmdDoQuickPick", "cmdPrint", "cmdPrint" } << 1 << 1 << false
        << afterPrintingRun << true;
    QTest::newRow("printing on run, Print, Clear")
        << QStringList { "mnuPrintOn", "count=5", "cmdDoQuickPick", "cmdPrint", "cmdClear" } << 0
        << 1 << false << readyForARun << true;
    // Clear drops the open document: nothing reaches the printer, yet printing stays switched on.
    QTest::newRow("printing on run, Clear without Print")
        << QStringList { "mnuPrintOn", "count=5", "cmdDoQuickPick", "cmdClear" } << 0 << 0 << false
        << readyForARun << true;
    QTest::newRow("count 1") << QStringList { "cmdDoQuickPick" } << 1 << 0 << false << afterRun
                             << false;
    QTest::newRow("Lotto at its most")
        << QStringList { "count=20", "cmdDoQuickPick" } << 20 << 0 << false << afterRun << false;
    // The game is chosen before the count, and the request for 20 ends as 10 because a scroll bar
    // clamps a value to its maximum.
    QTest::newRow("Pick 10 at its most") << QStringList { "opt10", "count=20", "cmdDoQuickPick" }
                                         << 10 << 0 << false << afterRun << false;
    QTest::newRow("printing switched on and off again")
        << QStringList { "mnuPrintOn", "mnuPrintOff", "cmdDoQuickPick" } << 1 << 0 << false
        << afterRun << false;
    // The first run is cleared unprinted, so the only job must hold the 4 games of the second run.
    QTest::newRow("a second run after Clear") << QStringList { "mnuPrintOn", "cmdDoQuickPick",
        "cmdClear", "count=4", "cmdDoQuickPick", "cmdPrint" }
                                              << 4 << 1 << false << afterPrintingRun << true;
    // After the first run the other four clicks must have no effect: still one game, no job and
    // printing off.
    QTest::newRow("clicks on locked inputs change nothing")
        << QStringList { "cmdDoQuickPick", "opt10", "mnuPrintOn", "cmdDoQuickPick", "cmdPrint" }
        << 1 << 0 << false << afterRun << false;
}

void QuickPickRunTest::scenarios()
{
    QFETCH(QStringList, steps);
    QFETCH(int, lines);
    QFETCH(int, jobs);
    QFETCH(bool, documentOpen);
    QFETCH(QStringList, enabled);
    QFETCH(bool, printingOn);

    WindowFixture f;
    QVERIFY(f.showAndActivate());
    for (const QString &step : steps) {
        // "count=" has six characters, so mid(6) leaves the number: "count=20" becomes 20.
        if (step.startsWith(QLatin1String("count=")))
            f.control<QScrollBar>("hsbHowMany").setValue(step.mid(6).toInt());
        else
            click(f, step);
    }

    QCOMPARE(f.window.resultBoard().lineCount(), lines);
    // An empty board keeps one hidden line: 0 games give 1 invisible label, 3 games give 3 visible
    // ones.
    QCOMPARE(f.lines().size(), qMax(lines, 1));
    for (const QLabel *line : f.lines())
        QCOMPARE(line->isVisible(), lines > 0);
    QCOMPARE(f.printer.printed().size(), jobs);
    QCOMPARE(f.window.printJob().hasOpenDocument(), documentOpen);
    // This compares lists, so the order of the names counts as well.
    QCOMPARE(enabledControls(f), enabled);
    QCOMPARE(f.control<QAction>("mnuPrintOn").isChecked(), printingOn);
    QCOMPARE(f.control<QAction>("mnuPrintOff").isChecked(), !printingOn);
    if (jobs > 0) {
        const PrintedDocument &job = f.printer.printed().last();
        QCOMPARE(headerOf(job), printedHeader);
        // Once Clear has emptied the board there are no games left to compare the job with, so
        // only its header is checked.
        if (lines > 0)
            QCOMPARE(printedGames(job), boardGames(f));
    }
}

// The board shows exactly what the engine draws from the window's random source, one game after
// another, and the printed entries number the games 1 to n.
void QuickPickRunTest::runFollowsTheDrawingOrderOfTheEngine()
{
    for (const GameRule &rule : gameCatalogue) {
        WindowFixture f;
        // The twin yields the same numbers only while it is asked for games in the same order and
        // number as the window asks its own source.
        SeededRandomSource twin; // same seed as the window's
        click(f, QString::fromLatin1(rule.optionButton.data()));
        // Set after the game is chosen, because the range of the bar depends on the game.
        f.control<QScrollBar>("hsbHowMany").setValue(rule.mostGamesPerRun);
        click(f, QStringLiteral("mnuPrintOn"));
        click(f, QStringLiteral("cmdDoQuickPick"));
        click(f, QStringLiteral("cmdPrint"));

        // One reseed for each game drawn; an extra one caused by choosing, printing or the menu
        // would show up here.
        QCOMPARE(f.random.reseeds, rule.mostGamesPerRun);
        QStringList expected;
        for (int game = 1; game <= rule.mostGamesPerRun; ++game) {
            const DrawnGame numbers = drawGame(rule.kind, twin);
            expected.append(QStringLiteral("%1: %2").arg(game).arg(
                folded(QString::fromStdString(resultCaption(rule.kind, numbers)))));
        }
        QCOMPARE(boardGames(f), expected);
        // value(0) gives an empty document if nothing was printed, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(printedGames(f.printer.printed().value(0)), expected);
    }
}

void QuickPickRunTest::enterRunsOnlyWhileDoQuickPicksIsEnabled()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    // The focus is on a game button, so the run must come from Return and not from a focused
    // command button.
    f.control("opt5").setFocus();
    QTest::keyClick(&f.control("opt5"), Qt::Key_Return);
    QCOMPARE(f.window.resultBoard().lineCount(), 1);
    f.control("hsbHowMany").setEnabled(true); // a focus target while the run's inputs are off
    f.control("hsbHowMany").setFocus();
    QTest::keyClick(&f.control("hsbHowMany"), Qt::Key_Enter);
    QCOMPARE(f.window.resultBoard().lineCount(), 1);
    QVERIFY(!f.control("cmdDoQuickPick").isEnabled());
    QTest::keyClick(&f.window, Qt::Key_C, Qt::AltModifier);
    // An access key may take effect only after the event loop has turned, so the check is retried.
    // It also makes sure the board is empty before Alt+Q asks for the next run.
    QTRY_COMPARE(f.window.resultBoard().lineCount(), 0);
    QTest::keyClick(&f.window, Qt::Key_Q, Qt::AltModifier);
    QTRY_COMPARE(f.window.resultBoard().lineCount(), 1);
}

void QuickPickRunTest::aboutShowsItsMessageAndChangesNothing()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    click(f, QStringLiteral("mnuPrintOn"));
    f.control<QScrollBar>("hsbHowMany").setValue(12);
    click(f, QStringLiteral("cmdDoQuickPick"));
    // Taken after a run with printing on, so that games, locked inputs and an open document are
    // all there for the About box to disturb.
    const QStringList board = boardGames(f);
    const QStringList enabled = enabledControls(f);

    const ShownBox shown = answerBoxOf([&f] { click(f, QStringLiteral("mnuAbout")); });
    QCOMPARE(shown.title, QStringLiteral("About Pelmora New Dari for Windows 95"));
    QCOMPARE(shown.icon, QMessageBox::Information);
    QCOMPARE(shown.buttons, 1);
    const QStringList shownLines = shown.text.split(QLatin1Char('\n'));
    // Three paragraph breaks of two newlines each make 6 newlines and therefore 7 lines, with the
    // blank ones at 1, 3 and 5.
    QCOMPARE(shownLines.size(), 7);
    QCOMPARE(shownLines[0], QStringLiteral("Pelmora New Dari for Windows 95 Version 1.0"));
    for (const int blank : { 1, 3, 5 })
        QVERIFY(shownLines[blank].isEmpty());
    QVERIFY(!shown.text.contains(QLatin1Char('\r')));
    QVERIFY(shown.everyLineFits);

    QCOMPARE(boardGames(f), board);
    QCOMPARE(enabledControls(f), enabled);
    QVERIFY(f.control<QAction>("mnuPrintOn").isChecked());
    QVERIFY(f.window.printJob().hasOpenDocument());
}

void QuickPickRunTest::aboutTextHasExactlyItsThreeBreaks()
{
    const QString text = aboutText();
    const QString breakGroup = QStringLiteral("\n\r\n\r");
    const QStringList paragraphs = text.split(breakGroup);
    QCOMPARE(paragraphs.size(), 4);
    QCOMPARE(paragraphs[0], QStringLiteral("Pelmora New Dari for Windows 95 Version 1.0"));
    for (const QString &paragraph : paragraphs) {
        // An empty paragraph would mean a doubled break or one at either end; the next check
        // catches a stray half of a break inside a paragraph.
        QVERIFY(!paragraph.isEmpty());
        QVERIFY(!paragraph.contains(QLatin1Char('\n')) && !paragraph.contains(QLatin1Char('\r')));
    }
    QVERIFY(!text.startsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')));
}

// Without a printer the user is told that nothing was printed, the games stay in the print job
// and go out with the next Print once a printer is there.
void QuickPickRunTest::aFailedPrintWarnsAndKeepsTheGames()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.printer.refuseWith(
        PrintOutcome::Status::NoDefaultPrinter, QStringLiteral("No printer here."));
    click(f, QStringLiteral("mnuPrintOn"));
    f.control<QScrollBar>("hsbHowMany").setValue(3);
    click(f, QStringLiteral("cmdDoQuickPick"));

    // The refused print opens a modal warning, so the click has to go through answerBoxOf or it
    // would never return.
    const ShownBox warning = answerBoxOf([&f] { click(f, QStringLiteral("cmdPrint")); });
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QVERIFY2(
        warning.text.contains(QStringLiteral("Nothing was printed")), qPrintable(warning.text));
    QVERIFY(warning.text.contains(QStringLiteral("No printer here.")));
    // The document stays open after a refusal, unlike after a successful print, and this is what
    // lets the second Print send the same games.
    QVERIFY(f.window.printJob().hasOpenDocument());
    QVERIFY(f.control("cmdClear").isEnabled());
    QVERIFY(f.control("cmdPrint").isEnabled());

    f.printer.succeed();
    // A plain click, since no box is expected this time.
    click(f, QStringLiteral("cmdPrint"));
    // Exactly one job: the refused attempt must leave none behind.
    QCOMPARE(f.printer.printed().size(), 1);
    QCOMPARE(printedGames(f.printer.printed().first()), boardGames(f));
    QVERIFY(!f.window.printJob().hasOpenDocument());
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(QuickPickRunTest)
#include "tst_quickpickrun.moc"
