// Access keys as a keyboard user types them: each does what its button does before the next key
// is taken, with no event handled in between, so that the next key meets the state it made.

#include "AccessKeys.h"
#include "PrintNotices.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// A key at the focus (or to the active window where nothing in it has the focus), as from the
// keyboard; nothing else is handled before the next one.
void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        focus = QApplication::activeWindow();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

bool aRunIsShown(WindowFixture &f)
{
    const QList<const QLabel *> lines = f.lines();
    return !lines.isEmpty() && lines.front()->isVisible();
}

QMessageBox *visibleBox(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == QLatin1String(name))
            return box;
    }
    return nullptr;
}

} // namespace

class AccessKeysTest : public QObject {
    Q_OBJECT

private slots:
    void clearAndAGamesKeyMeetEnter_data();
    void clearAndAGamesKeyMeetEnter();
    void printMeetsEscape();
    void theButtonLooksPressedAMomentAfterItsKey();
    void aMousePressDuringThePressedLookKeepsTheButtonDown();
    void aSharedKeyOnlyMovesTheFocus();
    void printAgainMeetsEscape_data();
    void printAgainMeetsEscape();
};

void AccessKeysTest::clearAndAGamesKeyMeetEnter_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("button");
    QTest::newRow("Alt+L") << Qt::Key_L << "opt6";
    QTest::newRow("Alt+T") << Qt::Key_T << "opt5";
    QTest::newRow("Alt+W") << Qt::Key_W << "Opt4";
    QTest::newRow("Alt+N") << Qt::Key_N << "opt3";
    // P belongs to Pick 10 while Print is off.
    QTest::newRow("Alt+P") << Qt::Key_P << "opt10";
}

// From a finished run: Alt+C, the game's key and Enter, one right after the other, clear the
// board, choose the game and run it.
void AccessKeysTest::clearAndAGamesKeyMeetEnter()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, button);

    WindowFixture f;
    QVERIFY(f.showAndActivate());
    QTest::mouseClick(&f.control("cmdDoQuickPick"), Qt::LeftButton);
    QVERIFY(aRunIsShown(f));
    if (key == Qt::Key_L)
        f.control<QRadioButton>("opt5").setChecked(true);

    type(Qt::Key_C, Qt::AltModifier);
    type(key, Qt::AltModifier);
    type(Qt::Key_Return);

    QVERIFY(f.control<QRadioButton>(button.toLatin1().constData()).isChecked());
    QVERIFY(aRunIsShown(f));
    QVERIFY(!f.control("cmdDoQuickPick").isEnabled());
    QVERIFY(f.control("cmdClear").isEnabled());
}

// Print takes the document before Esc ends the program.
void AccessKeysTest::printMeetsEscape()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QAction>("mnuPrintOn").trigger();
    QTest::mouseClick(&f.control("cmdDoQuickPick"), Qt::LeftButton);
    QVERIFY(aRunIsShown(f));

    type(Qt::Key_P, Qt::AltModifier);
    type(Qt::Key_Escape);

    QVERIFY(f.window.isHidden());
    QCOMPARE(f.printer.lookUps(), 1);
    QTRY_COMPARE(f.printer.handedOver().size(), 1);
}

void AccessKeysTest::theButtonLooksPressedAMomentAfterItsKey()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QAction>("mnuPrintOn").trigger();
    QTest::mouseClick(&f.control("cmdDoQuickPick"), Qt::LeftButton);
    auto &print = f.control<QPushButton>("cmdPrint");
    const QSignalSpy clicks(&print, &QPushButton::clicked);

    type(Qt::Key_P, Qt::AltModifier);

    QCOMPARE(clicks.size(), 1);
    QVERIFY(print.isDown());
    QTRY_VERIFY(!print.isDown());
    QCOMPARE(clicks.size(), 1);
}

// The mouse pressed on the button while it still looks pressed from its key holds it down until
// it is let go, and that click counts too.
void AccessKeysTest::aMousePressDuringThePressedLookKeepsTheButtonDown()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QAction>("mnuPrintOn").trigger();
    QTest::mouseClick(&f.control("cmdDoQuickPick"), Qt::LeftButton);
    auto &print = f.control<QPushButton>("cmdPrint");
    const QSignalSpy clicks(&print, &QPushButton::clicked);

    type(Qt::Key_P, Qt::AltModifier);
    QTest::mousePress(&print, Qt::LeftButton);
    QTest::qWait(300);
    QVERIFY(print.isDown());
    QTest::mouseRelease(&print, Qt::LeftButton);

    QVERIFY(!print.isDown());
    QCOMPARE(clicks.size(), 2);
}

// With two enabled buttons on one key, the key moves the focus between them and clicks neither.
void AccessKeysTest::aSharedKeyOnlyMovesTheFocus()
{
    QWidget window;
    auto *elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
    auto *go = new QPushButton(QStringLiteral("&Go"), &window);
    go->move(0, 40);
    auto *gather = new QPushButton(QStringLiteral("&Gather"), &window);
    gather->move(0, 80);
    makeAccessKeysActAtOnce(window);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();
    const QSignalSpy goClicks(go, &QPushButton::clicked);
    const QSignalSpy gatherClicks(gather, &QPushButton::clicked);

    type(Qt::Key_G, Qt::AltModifier);
    QCoreApplication::processEvents();

    QVERIFY(go->hasFocus() || gather->hasFocus());
    QCOMPARE(goClicks.size() + gatherClicks.size(), 0);
}

void AccessKeysTest::printAgainMeetsEscape_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Alt+A") << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("A alone") << Qt::KeyboardModifiers(Qt::NoModifier);
}

// The warning's Print Again, by its key, prints before Esc closes the warning.
void AccessKeysTest::printAgainMeetsEscape()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);

    QWidget window;
    window.show();
    PrintNotices notices(window);
    int printedAgain = 0;
    notices.warn(QStringLiteral("Nothing was printed."), [&] { ++printedAgain; });
    const QPointer<QMessageBox> warning = visibleBox("printWarning");
    QVERIFY(warning);
    warning->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(warning));

    // Both keys to the warning, which Print Again closes.
    QTest::keyClick(warning, Qt::Key_A, modifiers);
    QTest::keyClick(warning, Qt::Key_Escape);

    QCOMPARE(printedAgain, 1);
    QTRY_VERIFY(!visibleBox("printWarning"));
    QCOMPARE(printedAgain, 1);
}

QTEST_MAIN(AccessKeysTest)
#include "tst_accesskeys.moc"
