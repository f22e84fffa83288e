// The games taken into another program: Copy on the board after a run puts every game on the
// clipboard, one a line, and changes nothing in the window; with no games it copies nothing.

#include "FocusChain.h"
#include "ResultList.h"
#include "RunChecks.h"

#include <QAccessible>
#include <QClipboard>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>

using namespace pelmora;
using namespace pelmora::test;

namespace {

const QString untouched = QStringLiteral("what the user copied before");

void pressAccessKey(WindowFixture &f, Qt::Key key)
{
    QTest::keyClick(&f.window, key, Qt::AltModifier);
    QTest::qWait(150); // the access key's animated click
}

// The board's lines as the clipboard should hold them: the game's name, the game's number and
// its caption's numbers and marks one blank apart, one game a line.
QString boardAsCopied(WindowFixture &f, const QString &game)
{
    QString text;
    const auto lines = f.lines();
    for (qsizetype index = 0; index < f.window.resultBoard().lineCount(); ++index)
        text += QStringLiteral("%1, game %2: %3\n")
                    .arg(game)
                    .arg(index + 1)
                    .arg(folded(lines[index]->text()));
    return text;
}

} // namespace

class CopyTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->setText(untouched); }
    void copyPutsEveryGameOnTheClipboard_data();
    void copyPutsEveryGameOnTheClipboard();
    void nothingIsCopiedWithoutGames();
};

void CopyTest::copyPutsEveryGameOnTheClipboard_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("game");
    QTest::addColumn<int>("games");
    QTest::addColumn<QKeyCombination>("copy");
    QTest::addColumn<QString>("line"); // one copied line, numbers in board order
    const QKeyCombination ctrlC(Qt::ControlModifier, Qt::Key_C);
    QTest::newRow("Lotto 20") << "opt6"
                              << "Lotto" << 20 << ctrlC
                              << R"(Lotto, game \d+: \d+( - \d+){5} S \d+)";
    QTest::newRow("Take 5 20, Ctrl+Insert")
        << "opt5"
        << "Take 5" << 20 << QKeyCombination(Qt::ControlModifier, Qt::Key_Insert)
        << R"(Take 5, game \d+: \d+( - \d+){4})";
    QTest::newRow("Win 4 11") << "Opt4"
                              << "Win 4" << 11 << ctrlC << R"(Win 4, game \d+: \d( - \d){3})";
    QTest::newRow("Numbers 1") << "opt3"
                               << "Numbers" << 1 << ctrlC << R"(Numbers, game 1: \d( - \d){2})";
    QTest::newRow("Pick 10 10") << "opt10"
                                << "Pick 10" << 10 << ctrlC
                                << R"(Pick 10, game \d+: \d+( - \d+){9})";
}

void CopyTest::copyPutsEveryGameOnTheClipboard()
{
    QFETCH(QString, button);
    QFETCH(QString, game);
    QFETCH(int, games);
    QFETCH(QKeyCombination, copy);
    QFETCH(QString, line);

    WindowFixture f;
    QVERIFY(f.showAndActivate());
    f.control<QAction>("mnuPrintOn").trigger();
    f.control<QRadioButton>(button.toLatin1().constData()).setChecked(true);
    f.control<QScrollBar>("hsbHowMany").setValue(games);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto &board = f.control<ResultList>("resultList");
    QCOMPARE(QApplication::focusWidget(), &board);
    const int current = games / 2;
    for (int step = 0; step < current; ++step)
        QTest::keyClick(&board, Qt::Key_Down);
    const QStringList shown = boardGames(f);

    QTest::keyClick(&board, copy.key(), copy.keyboardModifiers());
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied, boardAsCopied(f, game));
    const QStringList copiedLines = copied.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(copiedLines.size(), games);
    const QRegularExpression oneGame(QRegularExpression::anchoredPattern(line));
    for (qsizetype index = 0; index < copiedLines.size(); ++index) {
        QVERIFY2(oneGame.match(copiedLines[index]).hasMatch(), qPrintable(copiedLines[index]));
        QVERIFY(copiedLines[index].contains(QStringLiteral("game %1:").arg(index + 1)));
    }

    // The board, its current game and the focus stay; a screen reader hears of the copy.
    QCOMPARE(boardGames(f), shown);
    QCOMPARE(board.currentLine(), current);
    QCOMPARE(QApplication::focusWidget(), &board);
    auto *said = QAccessible::queryAccessibleInterface(&f.control("announcement"));
    QCOMPARE(said->role(), QAccessible::Notification);
    QCOMPARE(
        said->text(QAccessible::Name), QStringLiteral("The games were copied to the clipboard."));
    QVERIFY(!said->state().invisible);

    // The print document is the run's, unchanged: Print sends the board's games once.
    QVERIFY(f.printer.printed().isEmpty());
    pressAccessKey(f, Qt::Key_P);
    QCOMPARE(f.printer.printed().size(), 1);
    QCOMPARE(printedGames(f.printer.printed().front()), shown);
}

// After Clear the focus is on Do Quick Picks, and Copy there, or on the emptied board itself,
// leaves the clipboard as the user had it.
void CopyTest::nothingIsCopiedWithoutGames()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    auto &board = f.control<ResultList>("resultList");
    QTest::keyClick(&board, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), untouched);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), &board);
    pressAccessKey(f, Qt::Key_C);
    QCOMPARE(f.window.resultBoard().lineCount(), 0);
    QCOMPARE(focusName(), QStringLiteral("cmdDoQuickPick"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&board, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), untouched);
    QCOMPARE(f.window.resultBoard().lineCount(), 0);
    QCOMPARE(focusName(), QStringLiteral("cmdDoQuickPick"));
    QVERIFY(!f.window.findChild<QWidget *>(QStringLiteral("announcement")));
}

QTEST_MAIN(CopyTest)
#include "tst_copy.moc"
