// The result board: where each line stands, how a screen reader reads it, the copy of element 0,
// clearing, and the width of line 0 from one run to the next.

#include "ClientArea.h"
#include "ResultBoard.h"
#include "ResultList.h"

#include <QAccessible>
#include <QTest>

using namespace pelmora;

// Lets GameKind be the type of a data column and be read back by QFETCH, both of which go through
// QVariant. It specialises a Qt template, so it must stand outside every namespace.
Q_DECLARE_METATYPE(pelmora::GameKind)

namespace {

// A board on its own client area, filled the way a run fills it and cleared the way Clear
// clears it.
struct Board {
    // Must be declared before board, whose constructor takes it: members are built in this order
    // and destroyed in the reverse one.
    ClientArea area;
    ResultBoard board { area };

    // Captions count from 0 in each call, while add() takes its index from the board, so the two
    // agree only when the board counts no lines at the start.
    void fill(GameKind kind, int lines)
    {
        for (int line = 0; line < lines; ++line)
            add(kind, QStringLiteral("line %1").arg(line));
    }

    // The count is read first and raised last, so index names the new line through all the calls
    // between. The first line of a run fills element 0 and adds no label: a cleared board has 1
    // element, and 20 lines later it has 20.
    void add(GameKind kind, const QString &caption)
    {
        const qint16 index = board.lineCount();
        board.addResultLine(kind);
        board.setLineCaption(index, caption);
        board.raiseLineCount();
    }

    void clear()
    {
        board.removeLines();
        board.applyClearedWidthRule();
    }
};

// Visits a node before its children, depth first. The node is used at once, so it must not be
// null.
template<typename Visit>
void forEachAccessible(QAccessibleInterface *node, const Visit &visit)
{
    visit(node);
    for (int index = 0; index < node->childCount(); ++index)
        forEachAccessible(node->child(index), visit);
}

} // namespace

// Each private slot is a test; a slot ending in _data gives the rows for the one named before that
// ending. Every test builds its own Board, so no width or line passes from one row to the next.
class ResultBoardTest : public QObject {
    Q_OBJECT

private slots:
    void linesStandInTheirColumns_data();
    void linesStandInTheirColumns();
    void aLineIsHeardAsOneGame_data();
    void aLineIsHeardAsOneGame();
    void aNewLineIsACopyOfLineZeroAsItStands();
    void clearRemovesFromTheLastLineDown_data();
    void clearRemovesFromTheLastLineDown();
    void widthOfLineZeroCarriesOver_data();
    void widthOfLineZeroCarriesOver();
};

void ResultBoardTest::linesStandInTheirColumns_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<int>("lines");
    QTest::addColumn<float>("width");
    QTest::addColumn<bool>("twoColumns");
    QTest::addColumn<QString>("listName");
    QTest::newRow("Lotto 20") << GameKind::Lotto << 20 << 3735.0F << true << "Lotto quick picks";
    QTest::newRow("Take 5 20") << GameKind::Take5 << 20 << 3735.0F << true << "Take 5 quick picks";
    // Eleven lines is the shortest run to reach the second column: index 10 stands alone there, at
    // the height of index 0.
    QTest::newRow("Win 4 11") << GameKind::Win4 << 11 << 3735.0F << true << "Win 4 quick picks";
    QTest::newRow("Numbers 10") << GameKind::Numbers << 10 << 3735.0F << true
                                << "Numbers quick picks";
    // A Pick 10 line runs from 1560 to 8070 twips, across the place where a second column would
    // start (5520), so these games stand in one column.
    QTest::newRow("Pick 10 10") << GameKind::Pick10 << 10 << 6510.0F << false
                                << "Pick 10 quick picks";
    QTest::newRow("Lotto 1") << GameKind::Lotto << 1 << 3735.0F << true << "Lotto quick picks";
    QTest::newRow("Pick 10 1") << GameKind::Pick10 << 1 << 6510.0F << false
                               << "Pick 10 quick picks";
}

void ResultBoardTest::linesStandInTheirColumns()
{
    QFETCH(GameKind, kind);
    QFETCH(int, lines);
    QFETCH(float, width);
    QFETCH(bool, twoColumns);
    QFETCH(QString, listName);

    Board b;
    // Shown before filling, because isVisible() below is false for a label whose parent is hidden.
    b.area.show();
    b.fill(kind, lines);
    QCOMPARE(b.board.lineCount(), lines);
    QCOMPARE(b.board.elementCount(), lines);
    for (qint16 index = 0; index < lines; ++index) {
        // For index 13 in two columns: left 5520, top 720 + 480 * 3 = 2160. In one column the
        // index alone sets the top.
        const bool second = twoColumns && index >= 10;
        const float left = second ? 5520.0F : 1560.0F;
        const float top = 720.0F + 480.0F * float(second ? index - 10 : index);
        QCOMPARE(b.board.placeOf(index), (TwipsRect { left, top, width, 375.0F }));
        const QLabel &line = b.board.element(index);
        QCOMPARE(line.geometry(), QRect(int(left / 15), int(top / 15), int(width / 15), 25));
        QVERIFY(line.isVisible());
        QCOMPARE(line.text(), QStringLiteral("line %1").arg(index));
        QCOMPARE(line.objectName(), QStringLiteral("lblSet_%1").arg(index));
    }

    // A screen reader meets the board as one list of the games, named after the game (the list's
    // items tell how many), each line an item of it named as one game with its place, and
    // nowhere else.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&b.board.list());
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), listName);
    QCOMPARE(list->childCount(), lines);
    for (int index = 0; index < lines; ++index) {
        QAccessibleInterface *item = list->child(index);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name),
            QStringLiteral("Game %1: line %2.").arg(index + 1).arg(index));
        // The tree must agree in both directions: from list to item, and from item back to its
        // parent and index. The hit test below closes the same circle by position.
        QCOMPARE(item->parent(), list);
        QCOMPARE(list->indexOfChild(item), index);
        QVERIFY(!item->state().disabled);
        QVERIFY(list->rect().contains(item->rect()));
        QCOMPARE(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
    }
    QList<QAccessibleInterface *> carryingALine;
    forEachAccessible(
        QAccessible::queryAccessibleInterface(&b.area), [&](QAccessibleInterface *node) {
            if (node->text(QAccessible::Name).contains(b.board.element(0).text()))
                carryingALine.append(node);
        });
    // Compares interface pointers, so the label itself turning up under the same name beside its
    // list item would fail here.
    QCOMPARE(carryingALine, QList { list->child(0) });

    b.clear();
    QCOMPARE(list->childCount(), 0);
    QVERIFY(list->text(QAccessible::Name).isEmpty());
    QVERIFY(list->state().invisible);
}

void ResultBoardTest::aLineIsHeardAsOneGame_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("heard");
    // The leading blank goes, double blanks become single, the S turns into ", supplementary", and
    // a full stop ends the name.
    QTest::newRow("Lotto, its supplementary named")
        << GameKind::Lotto << " 7  -  23  -  54  -  1  -  38  -  12  S  45"
        << "Game 2: 7 - 23 - 54 - 1 - 38 - 12, supplementary 45.";
    QTest::newRow("Take 5") << GameKind::Take5 << " 3  -  39  -  15  -  22  -  8"
                            << "Game 2: 3 - 39 - 15 - 22 - 8.";
    QTest::newRow("Win 4, a zero") << GameKind::Win4 << " 0  -  7  -  7  -  2"
                                   << "Game 2: 0 - 7 - 7 - 2.";
    QTest::newRow("Numbers") << GameKind::Numbers << " 5  -  0  -  9"
                             << "Game 2: 5 - 0 - 9.";
    QTest::newRow("Pick 10") << GameKind::Pick10
                             << " 80  -  1  -  44  -  17  -  62  -  5  -  33  -  71  -  29  -  10"
                             << "Game 2: 80 - 1 - 44 - 17 - 62 - 5 - 33 - 71 - 29 - 10.";
}

// The second line of a run as a screen reader hears it: its place, its numbers in the order
// shown, and its end; while the line on the window keeps its caption.
void ResultBoardTest::aLineIsHeardAsOneGame()
{
    QFETCH(GameKind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, heard);

    Board b;
    b.area.show();
    // Only there to take the first place, so that the caption under test becomes child 1 and is
    // heard as Game 2.
    b.add(kind, QStringLiteral(" 1  -  2"));
    b.add(kind, caption);
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(&b.board.list())->child(1);
    QCOMPARE(item->text(QAccessible::Name), heard);
    QCOMPARE(b.board.element(1).text(), caption);
}

void ResultBoardTest::aNewLineIsACopyOfLineZeroAsItStands()
{
    Board b;
    b.area.show();
    b.fill(GameKind::Lotto, 1);
    b.board.addResultLine(GameKind::Take5);
    const QLabel &zero = b.board.element(0);
    const QLabel &copy = b.board.element(1);
    QCOMPARE(copy.text(), zero.text()); // until its own caption is set
    QCOMPARE(copy.font(), zero.font());
    QCOMPARE(copy.palette(), zero.palette());
    QCOMPARE(copy.contentsMargins(), zero.contentsMargins());
    QCOMPARE(copy.metaObject(), zero.metaObject());
    QCOMPARE(copy.alignment(), zero.alignment());
    QCOMPARE(copy.isEnabled(), zero.isEnabled());
    QCOMPARE(copy.textFormat(), Qt::PlainText);
    QCOMPARE(b.board.placeOf(1).width, 3735.0F);
    QCOMPARE(b.board.placeOf(1).left, 1560.0F);
    QCOMPARE(b.board.placeOf(1).top, 1200.0F);
}

void ResultBoardTest::clearRemovesFromTheLastLineDown_data()
{
    QTest::addColumn<int>("lines");
    // With no lines or one, nothing is expected to be destroyed: element 0 stays in both cases.
    QTest::newRow("empty board") << 0;
    QTest::newRow("one line") << 1;
    QTest::newRow("two lines") << 2;
    QTest::newRow("twenty lines") << 20;
}

void ResultBoardTest::clearRemovesFromTheLastLineDown()
{
    QFETCH(int, lines);

    Board b;
    b.area.show();
    b.fill(GameKind::Win4, lines);
    QList<int> removed;
    // Starts at 1 because element 0 outlives the clear. No event loop runs before the comparison,
    // so only labels deleted at once are recorded, in the order of their deletion.
    for (qint16 index = 1; index < b.board.elementCount(); ++index) {
        connect(&b.board.element(index), &QObject::destroyed, this,
            [&removed, index] { removed.append(index); });
    }
    b.clear();

    QList<int> expected;
    for (int index = lines - 1; index >= 1; --index)
        expected.append(index);
    QCOMPARE(removed, expected);
    QCOMPARE(b.board.lineCount(), 0);
    QCOMPARE(b.board.elementCount(), 1);
    QVERIFY(b.board.element(0).text().isEmpty());
    QVERIFY(b.board.element(0).isHidden());
    // No removed label may remain a child of the area.
    QCOMPARE(b.area.findChildren<QLabel *>().size(), 1);
    QVERIFY(!b.board.shownGame());
}

void ResultBoardTest::widthOfLineZeroCarriesOver_data()
{
    // Each step is a run of three games of a kind, then Clear; the width is line 0's after the
    // run and after the Clear.
    QTest::addColumn<QList<GameKind>>("runs");
    QTest::addColumn<QList<float>>("widths");
    const auto L = GameKind::Lotto, T = GameKind::Take5, W = GameKind::Win4, N = GameKind::Numbers,
               P = GameKind::Pick10;
    // Two widths belong to each run. Take 5 keeps the 3255 that the Clear after Pick 10 left;
    // Lotto sets 3735 itself.
    QTest::newRow("Pick 10, Take 5, Lotto")
        << QList { P, T, L } << QList { 6510.0F, 3255.0F, 3255.0F, 3255.0F, 3735.0F, 3735.0F };
    QTest::newRow("Win 4 at start") << QList { W } << QList { 3735.0F, 3735.0F };
    QTest::newRow("Pick 10 twice, Numbers")
        << QList { P, P, N } << QList { 6510.0F, 3255.0F, 6510.0F, 3255.0F, 3255.0F, 3255.0F };
    // Win 4 sets no width of its own here: it shows the 3735 that Lotto left.
    QTest::newRow("Lotto after Pick 10 sets 3735 again")
        << QList { P, L, W } << QList { 6510.0F, 3255.0F, 3735.0F, 3735.0F, 3735.0F, 3735.0F };
}

void ResultBoardTest::widthOfLineZeroCarriesOver()
{
    QFETCH(QList<GameKind>, runs);
    QFETCH(QList<float>, widths);

    // One board serves all runs of the row, since what one run leaves to the next is what is
    // measured.
    Board b;
    QList<float> seen;
    for (const GameKind kind : runs) {
        b.fill(kind, 3);
        for (qint16 index = 0; index < 3; ++index)
            QCOMPARE(b.board.placeOf(index).width, b.board.placeOf(0).width);
        seen.append(b.board.placeOf(0).width);
        b.clear();
        seen.append(b.board.placeOf(0).width);
    }
    QCOMPARE(seen, widths);
    // Clearing an empty board still applies the width rule and changes nothing else.
    b.clear();
    QCOMPARE(b.board.placeOf(0).width, widths.last());
}

// Supplies main() with an application object. The moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ResultBoardTest)
#include "tst_resultboard.moc"
