// Where the focus goes after a run and after Clear, what Enter and the keypad's Enter reach,
// the Tab chain while lines are shown, and a game button turned on in every way there is.

#include "CountBox.h"
#include "FocusChain.h"
#include "GameRule.h"
#include "RunChecks.h"
#include "Twips.h"

#include <QAccessible>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace pelmora;
using namespace pelmora::test;

namespace {

void pressEnter(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, modifiers);
    QApplication::processEvents();
}

void pressAccessKey(WindowFixture &f, Qt::Key key)
{
    QTest::keyClick(&f.window, key, Qt::AltModifier);
    QTest::qWait(150); // the access key's animated click
}

enum class Way { Enter, AccessKey, Mouse, TabThenEnter };

void runBy(WindowFixture &f, Way way)
{
    switch (way) {
    case Way::Enter:
    case Way::TabThenEnter:
        pressEnter();
        break;
    case Way::AccessKey:
        pressAccessKey(f, Qt::Key_Q);
        break;
    case Way::Mouse:
        QTest::mouseClick(&f.control("cmdDoQuickPick"), Qt::LeftButton);
        break;
    }
}

void clearBy(WindowFixture &f, Way way)
{
    switch (way) {
    case Way::Enter:
    case Way::AccessKey:
        pressAccessKey(f, Qt::Key_C);
        break;
    case Way::Mouse:
        QTest::mouseClick(&f.control("cmdClear"), Qt::LeftButton);
        break;
    case Way::TabThenEnter:
        while (focusName() != QLatin1String("cmdClear"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        pressEnter();
        break;
    }
}

// Every way an option button can come on.
enum class TurnOn { Click, AccessKey, ArrowKey, SetChecked, AccessibleToggle };

void turnOn(WindowFixture &f, const char *name, TurnOn how)
{
    auto &button = f.control<QRadioButton>(name);
    switch (how) {
    case TurnOn::Click:
        QTest::mouseClick(&button, Qt::LeftButton);
        break;
    case TurnOn::AccessKey:
        pressAccessKey(f, Qt::Key(button.text().at(button.text().indexOf(u'&') + 1).unicode()));
        break;
    case TurnOn::ArrowKey: {
        // From the button above it in the group (or below, for the first one).
        auto &from = f.control<QRadioButton>(name == QLatin1String("opt6") ? "opt5" : "opt3");
        from.setChecked(true);
        from.setFocus();
        QTest::keyClick(&from, name == QLatin1String("opt6") ? Qt::Key_Up : Qt::Key_Down);
        break;
    }
    case TurnOn::SetChecked:
        button.setChecked(true);
        break;
    case TurnOn::AccessibleToggle: {
        QAccessibleActionInterface *actions
            = QAccessible::queryAccessibleInterface(&button)->actionInterface();
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        actions->doAction(QAccessibleActionInterface::toggleAction());
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(TurnOn)

class FocusTest : public QObject {
    Q_OBJECT

private slots:
    void enterAfterARunReachesNothing_data();
    void enterAfterARunReachesNothing();
    void tabAfterARunReachesTheLinesAndTheCommands();
    void printLeavesTheFocusOnClear();
    void everyFocusTargetShowsAMark_data();
    void everyFocusTargetShowsAMark();
    void keypadEnterActsAsEnter_data();
    void keypadEnterActsAsEnter();
    void everyWayAGameButtonComesOnSetsTheLimit_data();
    void everyWayAGameButtonComesOnSetsTheLimit();
};

void FocusTest::enterAfterARunReachesNothing_data()
{
    QTest::addColumn<Way>("run");
    QTest::addColumn<Way>("clear");
    QTest::newRow("Enter, Alt+C") << Way::Enter << Way::AccessKey;
    QTest::newRow("Alt+Q, Clear clicked") << Way::AccessKey << Way::Mouse;
    QTest::newRow("Do Quick Picks clicked, Tab to Clear and Enter")
        << Way::Mouse << Way::TabThenEnter;
}

// Disabling Do Quick Picks once moved the focus to Exit, so the next Enter ended the program.
void FocusTest::enterAfterARunReachesNothing()
{
    QFETCH(Way, run);
    QFETCH(Way, clear);

    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QAction>("mnuPrintOn").trigger();
    f.control<QScrollBar>("hsbHowMany").setValue(4);
    runBy(f, run);
    QCOMPARE(f.window.resultBoard().lineCount(), 4);
    QCOMPARE(focusName(), QStringLiteral("resultReader"));
    const QStringList board = boardGames(f);

    pressEnter();
    pressEnter(Qt::KeypadModifier);
    QVERIFY(f.window.isVisible());
    QCOMPARE(boardGames(f), board);
    QVERIFY(f.printer.printed().isEmpty());
    QVERIFY(f.window.printJob().hasOpenDocument());

    clearBy(f, clear);
    QCOMPARE(f.window.resultBoard().lineCount(), 0);
    QCOMPARE(focusName(), QStringLiteral("cmdDoQuickPick"));
    QVERIFY(!f.control("resultReader").isVisible());
    pressEnter();
    QCOMPARE(f.window.resultBoard().lineCount(), 4);
}

// While lines are shown, Tab reaches them (through the reader) and every enabled command; the
// reader leaves the chain with the lines.
void FocusTest::tabAfterARunReachesTheLinesAndTheCommands()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QAction>("mnuPrintOn").trigger();
    pressEnter();
    QCOMPARE(focusCycle(), QStringList({ "resultReader", "cmdPrint", "cmdClear", "cmdExit" }));

    const QWidget &reader = f.control("resultReader");
    const QRect lines = f.lines().first()->geometry();
    QVERIFY(reader.geometry().contains(lines));
    QVERIFY(!reader.geometry().intersects(f.control("opt6").geometry()));

    pressAccessKey(f, Qt::Key_C);
    QCOMPARE(focusCycle(), QStringList({ "cmdDoQuickPick", "cmdExit", "opt6", "hsbHowMany" }));
}

// Print disables Clear while it sends; with the focus on Clear, Qt moved it to Exit, and the
// next Enter ended the program.
void FocusTest::printLeavesTheFocusOnClear()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QAction>("mnuPrintOn").trigger();
    pressEnter();
    while (focusName() != QLatin1String("cmdClear"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    pressAccessKey(f, Qt::Key_P);
    QCOMPARE(f.printer.printed().size(), 1);
    QCOMPARE(focusName(), QStringLiteral("cmdClear"));
    pressEnter();
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.resultBoard().lineCount(), 0);
}

void FocusTest::everyFocusTargetShowsAMark_data()
{
    QTest::addColumn<QString>("target");
    for (const char *name : { "cmdDoQuickPick", "cmdPrint", "cmdClear", "cmdExit", "opt6",
             "hsbHowMany", "resultReader" })
        QTest::newRow(name) << name;
}

// The scroll bar once showed nothing when Tab reached it. Each control that can take the
// focus looks different with it, in the window as it stands after a run with printing on
// (for the commands and the lines) or before it (for the inputs).
void FocusTest::everyFocusTargetShowsAMark()
{
    QFETCH(QString, target);
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    QWidget &control = f.control(target.toLatin1().constData());
    const bool afterARun = target != QLatin1String("opt6") && target != QLatin1String("hsbHowMany")
        && target != QLatin1String("cmdDoQuickPick");
    if (afterARun) {
        f.control<QAction>("mnuPrintOn").trigger();
        pressEnter();
    }
    const char *elsewhere = afterARun
        ? (target == QLatin1String("cmdExit") ? "resultReader" : "cmdExit")
        : (target == QLatin1String("opt6") ? "cmdDoQuickPick" : "opt6");
    f.control(elsewhere).setFocus();
    QCOMPARE(QApplication::focusWidget(), &f.control(elsewhere));
    const QImage without = control.grab().toImage();
    control.setFocus(Qt::OtherFocusReason); // marks show before any key moved the focus
    QCOMPARE(QApplication::focusWidget(), &control);
    QVERIFY(control.grab().toImage() != without);
}

void FocusTest::keypadEnterActsAsEnter_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("option button") << "opt5";
    QTest::newRow("scroll bar") << "hsbHowMany";
    QTest::newRow("Do Quick Picks") << "cmdDoQuickPick";
}

void FocusTest::keypadEnterActsAsEnter()
{
    QFETCH(QString, focus);
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control(focus.toLatin1().constData()).setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(f.window.resultBoard().lineCount(), 1);
}

void FocusTest::everyWayAGameButtonComesOnSetsTheLimit_data()
{
    QTest::addColumn<TurnOn>("how");
    QTest::newRow("click") << TurnOn::Click;
    QTest::newRow("access key") << TurnOn::AccessKey;
    QTest::newRow("arrow key") << TurnOn::ArrowKey;
    QTest::newRow("setChecked") << TurnOn::SetChecked;
    QTest::newRow("accessibility Toggle") << TurnOn::AccessibleToggle;
}

// A Pick 10 button turned on without a click once kept the limit at 20, and a run of 20 Pick 10
// games ran off the board over the command buttons.
void FocusTest::everyWayAGameButtonComesOnSetsTheLimit()
{
    QFETCH(TurnOn, how);
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    auto &bar = f.control<QScrollBar>("hsbHowMany");
    bar.setValue(20);
    int limitChanges = 0;
    connect(&bar, &QScrollBar::rangeChanged, [&limitChanges] { ++limitChanges; });

    turnOn(f, "opt10", how);
    QVERIFY(f.control<QRadioButton>("opt10").isChecked());
    QCOMPARE(bar.maximum(), 10);
    QCOMPARE(bar.value(), 10);
    QCOMPARE(f.control<CountBox>("txtHowMany").text(), QStringLiteral(" 10"));
    QCOMPARE(limitChanges, 1);

    pressEnter();
    QCOMPARE(f.window.resultBoard().lineCount(), 10);
    const QRect commands = f.control("cmdDoQuickPick").geometry();
    for (const QLabel *line : f.lines())
        QVERIFY2(line->geometry().bottom() < commands.top(), qPrintable(line->objectName()));

    pressAccessKey(f, Qt::Key_C);
    turnOn(f, "opt6", how);
    QCOMPARE(bar.maximum(), 20);
    QCOMPARE(bar.value(), 10);
    QCOMPARE(limitChanges, 2);
}

QTEST_MAIN(FocusTest)
#include "tst_focus.moc"
