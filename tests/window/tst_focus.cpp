// Where the focus goes after a run and after Clear, what Enter and the keypad's Enter reach,
// the Tab chain while lines are shown, the keys that move the current game on the board, and a
// game button turned on in every way there is.

#include "CountBox.h"
#include "FocusChain.h"
#include "GameRule.h"
#include "ResultList.h"
#include "RunChecks.h"
#include "Twips.h"

#include <QAccessible>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

// The platform's accessibility, switched on here as a screen reader switches it on through the
// accessibility bus; the offscreen platform has no bus.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <utility>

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

// While it lives, the platform's accessibility is on, as for a screen reader, and the focus events
// the window sends are kept: the object each one names.
class AccessibleFocusEvents {
public:
    AccessibleFocusEvents()
    {
        s_kept = &m_named;
        m_previous = QAccessible::installUpdateHandler(&AccessibleFocusEvents::keep);
        platform().setActive(true);
    }
    ~AccessibleFocusEvents()
    {
        platform().setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        s_kept = nullptr;
    }
    AccessibleFocusEvents(const AccessibleFocusEvents &) = delete;
    AccessibleFocusEvents &operator=(const AccessibleFocusEvents &) = delete;

    static bool available()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility() != nullptr;
    }
    // The objects the focus events since the last call named, in order.
    QList<QObject *> take() { return std::exchange(m_named, {}); }

private:
    static QPlatformAccessibility &platform()
    {
        return *QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    static void keep(QAccessibleEvent *event)
    {
        if (s_kept && event->type() == QAccessible::Focus)
            s_kept->append(event->object());
    }

    static inline QList<QObject *> *s_kept = nullptr;
    QList<QObject *> m_named;
    QAccessible::UpdateHandler m_previous = nullptr;
};

// The places in the list of the games `named` (-1 for anything not a game of it).
QList<int> gamesIn(QAccessibleInterface &list, const QList<QObject *> &named)
{
    QList<int> games;
    for (QObject *object : named)
        games.append(list.indexOfChild(QAccessible::queryAccessibleInterface(object)));
    return games;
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
    void keysMoveTheCurrentGame_data();
    void keysMoveTheCurrentGame();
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
    QCOMPARE(focusName(), QStringLiteral("resultList"));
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
    QVERIFY(!(f.control("resultList").focusPolicy() & Qt::TabFocus));
    pressEnter();
    QCOMPARE(f.window.resultBoard().lineCount(), 4);
}

// While lines are shown, Tab reaches the board and every enabled command; the board leaves the
// chain with the lines.
void FocusTest::tabAfterARunReachesTheLinesAndTheCommands()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QAction>("mnuPrintOn").trigger();
    pressEnter();
    QCOMPARE(focusCycle(), QStringList({ "resultList", "cmdPrint", "cmdClear", "cmdExit" }));

    const auto &board = f.control<ResultList>("resultList");
    const QRect lines = f.lines().first()->geometry();
    QVERIFY(board.areaOfTheLines().contains(lines));
    QVERIFY(!board.areaOfTheLines().intersects(f.control("opt6").geometry()));

    pressAccessKey(f, Qt::Key_C);
    QCOMPARE(focusCycle(), QStringList({ "cmdDoQuickPick", "cmdExit", "opt6", "hsbHowMany" }));
}

// Print disables Clear while it sends; with the focus on Clear, Qt moved it to Exit, and the
// next Enter ended the program. A Print that reached the printer is announced.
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
    // A screen reader is told, as a notification, that the games went to the printer.
    auto *said = QAccessible::queryAccessibleInterface(&f.control("announcement"));
    QCOMPARE(said->role(), QAccessible::Notification);
    QCOMPARE(said->text(QAccessible::Name), QStringLiteral("The games went to the printer."));
    QVERIFY(!said->state().invisible);
    QVERIFY(!said->state().focusable);
    pressEnter();
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.resultBoard().lineCount(), 0);
}

void FocusTest::keysMoveTheCurrentGame_data()
{
    QTest::addColumn<QString>("game");
    QTest::addColumn<int>("games");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("current"); // after each key
    const int U = Qt::Key_Up, D = Qt::Key_Down, H = Qt::Key_Home, E = Qt::Key_End, L = Qt::Key_Left,
              R = Qt::Key_Right;
    QTest::newRow("Lotto 20, two full columns")
        << "opt6" << 20 << false << QList { D, D, R, D, L, E, D, L, R, H, U }
        << QList { 1, 2, 12, 13, 3, 19, 19, 9, 19, 0, 0 };
    QTest::newRow("Take 5 15, a shorter second column")
        << "opt5" << 15 << false << QList { R, L, E, L, D, R, H }
        << QList { 10, 0, 14, 4, 5, 14, 0 };
    QTest::newRow("Pick 10 10, one column, keypad arrows")
        << "opt10" << 10 << true << QList { D, R, L, E, D, U, H } << QList { 1, 1, 1, 9, 9, 8, 0 };
    QTest::newRow("Lotto 1") << "opt6" << 1 << false << QList { D, E, R, U }
                             << QList { 0, 0, 0, 0 };
}

// The lines around which the board draws its dashed focus frame: a black dash on the row just
// above the line.
QList<int> framedLines(WindowFixture &f)
{
    QWidget &board = f.control("resultList");
    const QImage shown = board.grab().toImage();
    QList<int> framed;
    const auto lines = f.lines();
    for (int index = 0; index < f.window.resultBoard().lineCount(); ++index) {
        const QRect line = lines[index]->geometry();
        for (int x = line.left(); x <= line.right(); ++x) {
            if (shown.pixelColor(x, line.top() - 2) == Qt::black) {
                framed.append(index);
                break;
            }
        }
    }
    return framed;
}

// After a run the focus rests on the board with the first game current. The arrows, Home and
// End move the current game, its frame and a screen reader's focused item with it, and never
// the games; Enter changes nothing there. Each move tells a screen reader once, with a focus
// event for the game moved to; a key that cannot move tells nothing.
void FocusTest::keysMoveTheCurrentGame()
{
    QFETCH(QString, game);
    QFETCH(int, games);
    QFETCH(bool, keypad);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, current);

    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QRadioButton>(game.toLatin1().constData()).setChecked(true);
    f.control<QScrollBar>("hsbHowMany").setValue(games);
    pressEnter();
    auto &board = f.control<ResultList>("resultList");
    QCOMPARE(QApplication::focusWidget(), &board);
    QCOMPARE(board.currentLine(), 0);
    QCOMPARE(framedLines(f), QList { 0 });
    const QStringList shown = boardGames(f);
    QCOMPARE(shown.size(), games);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&board);
    QVERIFY2(AccessibleFocusEvents::available(), "the platform has no accessibility");
    AccessibleFocusEvents focusEvents;

    for (qsizetype step = 0; step < keys.size(); ++step) {
        QTest::keyClick(&board, Qt::Key(keys[step]), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        const int expected = current[step];
        const bool moved = expected != (step == 0 ? 0 : current[step - 1]);
        QCOMPARE(gamesIn(*list, focusEvents.take()), moved ? QList { expected } : QList<int> {});
        QCOMPARE(board.currentLine(), expected);
        QCOMPARE(framedLines(f), QList { expected });
        QCOMPARE(list->focusChild(), list->child(expected));
        QVERIFY(list->child(expected)->state().focused);
        QCOMPARE(focusName(), QStringLiteral("resultList"));
        QCOMPARE(boardGames(f), shown);
    }

    pressEnter();
    pressEnter(Qt::KeypadModifier);
    QCOMPARE(boardGames(f), shown);
    QCOMPARE(board.currentLine(), current.last());
    QVERIFY(f.printer.printed().isEmpty());

    // A click on a line makes it the current game.
    const int clicked = games / 2;
    QTest::mouseClick(&board, Qt::LeftButton, {}, f.lines()[clicked]->geometry().center());
    QCOMPARE(board.currentLine(), clicked);
    QCOMPARE(framedLines(f), QList { clicked });

    // Shift with an arrow means something else; Tab goes on to the commands (Print is off).
    QTest::keyClick(&board, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(board.currentLine(), clicked);
    QTest::keyClick(&board, Qt::Key_Tab);
    QCOMPARE(focusName(), QStringLiteral("cmdClear"));
    QVERIFY(framedLines(f).isEmpty());
}

void FocusTest::everyFocusTargetShowsAMark_data()
{
    QTest::addColumn<QString>("target");
    for (const char *name :
        { "cmdDoQuickPick", "cmdPrint", "cmdClear", "cmdExit", "opt6", "hsbHowMany", "resultList" })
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
        ? (target == QLatin1String("cmdExit") ? "resultList" : "cmdExit")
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
