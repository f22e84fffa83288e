// Choosing the game sets the game count's limit; the count box follows the scroll bar.

#include "CountBox.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using pelmora::CountBox;
using pelmora::test::WindowFixture;

namespace {

// The box holds this text before any change reaches it. A count written by the bar has a leading
// space and no line break (" 1"), so the two forms tell an untouched box from a rewritten one.
constexpr auto startText = "1\r\n";

} // namespace

// Qt Test runs the private slots in turn, and a slot with a _data partner once for each row,
// fetching the columns by name. Each run builds its own WindowFixture, so no count or game carries
// over.
class GameCountTest : public QObject {
    Q_OBJECT

private slots:
    void choosingAGame_data();
    void choosingAGame();
    void countBoxFollowsEveryChange_data();
    void countBoxFollowsEveryChange();
    void draggingTheThumbEchoesBeforeRelease();
    void pick10NeverAllowsMoreThanTen();
    void accessKeysChooseTheGame();
};

void GameCountTest::choosingAGame_data()
{
    // Rows fill these columns by position, so the values in a row must keep this order and these
    // types.
    QTest::addColumn<int>("countBefore");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("boxText");

    QTest::newRow("count 7, Pick 10: box untouched")
        << 7 << QStringList { "opt10" } << 10 << 7 << " 7";
    // 15 lies above the new limit of 10, so lowering the maximum pulls the value down to 10 and
    // the box follows.
    QTest::newRow("count 15, Pick 10: brought down")
        << 15 << QStringList { "opt10" } << 10 << 10 << " 10";
    QTest::newRow("Pick 10 twice") << 15 << QStringList { "opt10", "opt10" } << 10 << 10 << " 10";
    // Raising the limit back to 20 does not bring the earlier 15 back: the count stays at the 10
    // it was cut to.
    QTest::newRow("Pick 10, then Lotto keeps 10")
        << 15 << QStringList { "opt10", "opt6" } << 20 << 10 << " 10";
    QTest::newRow("Pick 10, then Take 5 keeps 10")
        << 15 << QStringList { "opt10", "opt5" } << 20 << 10 << " 10";
    QTest::newRow("Pick 10, then Win 4 keeps 10")
        << 15 << QStringList { "opt10", "Opt4" } << 20 << 10 << " 10";
    QTest::newRow("Pick 10, then Numbers keeps 10")
        << 15 << QStringList { "opt10", "opt3" } << 20 << 10 << " 10";
    QTest::newRow("between the twenty-games")
        << 12 << QStringList { "opt5", "Opt4", "opt3", "opt6" } << 20 << 12 << " 12";
    // The bar already stands at 1 and 1 is within 10, so nothing changes and nothing rewrites the
    // box.
    QTest::newRow("Pick 10 at start leaves the start text")
        << 1 << QStringList { "opt10" } << 10 << 1 << startText;
    QTest::newRow("each game back to Pick 10")
        << 20 << QStringList { "opt10", "opt3", "opt10", "Opt4", "opt10" } << 10 << 10 << " 10";
}

void GameCountTest::choosingAGame()
{
    QFETCH(int, countBefore);
    QFETCH(QStringList, clicks);
    QFETCH(int, maximum);
    QFETCH(int, count);
    QFETCH(QString, boxText);

    WindowFixture f;
    auto &bar = f.control<QScrollBar>("hsbHowMany");
    // Set before the clicks, while the limit still admits the row's count; after Pick 10 the bar
    // would cut it to 10 at once.
    bar.setValue(countBefore);
    for (const QString &name : clicks)
        QTest::mouseClick(&f.control(name.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(bar.maximum(), maximum);
    QCOMPARE(bar.value(), count);
    QCOMPARE(f.control<CountBox>("txtHowMany").text(), boxText);
    QVERIFY(f.control<QRadioButton>(clicks.last().toLatin1().constData()).isChecked());
}

void GameCountTest::countBoxFollowsEveryChange_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("boxText");
    // The bar starts at 1, so one step gives 2, and three page steps of one each give 4.
    QTest::newRow("right arrow") << int(Qt::Key_Right) << 1 << " 2";
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 3 << " 4";
    QTest::newRow("end") << int(Qt::Key_End) << 1 << " 20";
    // The value cannot go below 1, so no change is signalled and the start text stays.
    QTest::newRow("left at the minimum") << int(Qt::Key_Left) << 1 << startText;
}

void GameCountTest::countBoxFollowsEveryChange()
{
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QString, boxText);

    WindowFixture f;
    QVERIFY(f.showAndActivate());
    auto &bar = f.control<QScrollBar>("hsbHowMany");
    bar.setFocus();
    for (int press = 0; press < presses; ++press)
        QTest::keyClick(&bar, Qt::Key(key));
    QCOMPARE(f.control<CountBox>("txtHowMany").text(), boxText);

    // A screen reader reads the same count from the bar: as its text and as its value.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&bar);
    // The box text carries padding that the bar's text lacks: " 20" becomes "20", and the start
    // text loses its line break to become "1".
    const QString count = boxText.trimmed();
    QCOMPARE(read->text(QAccessible::Value), count);
    QAccessibleTextInterface *text = read->textInterface();
    // A failed QVERIFY returns from the test, so a null interface is not dereferenced below.
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), count);
    QCOMPARE(read->valueInterface()->currentValue().toString(), count);
}

void GameCountTest::draggingTheThumbEchoesBeforeRelease()
{
    WindowFixture f;
    auto &bar = f.control<QScrollBar>("hsbHowMany");
    const auto &box = f.control<CountBox>("txtHowMany");
    QSignalSpy changes(&bar, &QScrollBar::valueChanged);
    // While the slider is held down, setSliderPosition moves the thumb but the value stays at 1,
    // so the box has to follow the thumb's position rather than valueChanged.
    bar.setSliderDown(true);
    QStringList seen;
    for (int position = 1; position <= 20; ++position) {
        bar.setSliderPosition(position);
        seen.append(box.text());
    }
    QCOMPARE(seen.first(), startText); // position 1 is no move
    QCOMPARE(seen.at(1), QStringLiteral(" 2"));
    QCOMPARE(seen.last(), QStringLiteral(" 20"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(bar.value(), 1);
    // Release commits the last position: the value goes from 1 to 20 in a single valueChanged.
    bar.setSliderDown(false);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(bar.value(), 20);
    QCOMPARE(box.text(), QStringLiteral(" 20"));
    // Coming back to 1 is a real change, so the box gets " 1" and not the start text again.
    bar.setValue(1);
    QCOMPARE(box.text(), QStringLiteral(" 1"));
}

void GameCountTest::pick10NeverAllowsMoreThanTen()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    QTest::mouseClick(&f.control("opt10"), Qt::LeftButton);
    auto &bar = f.control<QScrollBar>("hsbHowMany");
    bar.setFocus();
    for (const auto key : { Qt::Key_End, Qt::Key_Right, Qt::Key_PageDown })
        QTest::keyClick(&bar, key);
    // 17 is beyond the limit, so the bar takes 10: the limit binds values set in code as well as
    // keys.
    bar.setValue(17);
    QCOMPARE(bar.value(), 10);
    QCOMPARE(f.control<CountBox>("txtHowMany").text(), QStringLiteral(" 10"));
}

// Each twenty-games key follows Pick 10, so that each of them has to raise the limit again.
void GameCountTest::accessKeysChooseTheGame()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    auto &bar = f.control<QScrollBar>("hsbHowMany");
    // The first Pick 10 cuts 14 to 10 and no later game raises the count, which is why each step
    // expects 10.
    bar.setValue(14);
    struct Step {
        Qt::Key key;
        const char *button;
        int maximum;
    };
    const Step pick10 { Qt::Key_P, "opt10", 10 };
    for (const Step &step :
        { pick10, Step { Qt::Key_L, "opt6", 20 }, pick10, Step { Qt::Key_T, "opt5", 20 }, pick10,
            Step { Qt::Key_W, "Opt4", 20 }, pick10, Step { Qt::Key_N, "opt3", 20 } }) {
        QTest::keyClick(&f.window, step.key, Qt::AltModifier);
        // An access key plays an animated click, so the button may become checked only after
        // keyClick returns. Waiting here also makes sure the game has changed before the limit is
        // read.
        QTRY_VERIFY2(f.control<QRadioButton>(step.button).isChecked(), step.button);
        QCOMPARE(bar.maximum(), step.maximum);
        QCOMPARE(bar.value(), 10);
    }
}

QTEST_MAIN(GameCountTest)
#include "tst_gamecount.moc"
