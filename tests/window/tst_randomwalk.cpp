// A long random walk over everything a user can do in the window short of leaving it, with the
// window's rules checked after every step.

#include "GameRule.h"
#include "RunChecks.h"

#include <QAccessible>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <random>

using namespace pelmora;
using namespace pelmora::test;

namespace {

constexpr int steps = 10000;
// A fixed seed repeats the same choices on every run, so a failing step number can be reproduced.
constexpr unsigned walkSeed = 1222U;

// cmdExit is left out because it would end the walk.
const QStringList clickable { "opt6", "opt5", "Opt4", "opt3", "opt10", "cmdDoQuickPick", "cmdPrint",
    "cmdClear", "mnuPrintOn", "mnuPrintOff", "mnuAbout" };
const QStringList gameButtons { "opt6", "opt5", "Opt4", "opt3", "opt10" };
const QList<Qt::Key> barKeys { Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown,
    Qt::Key_Home, Qt::Key_End };
const QList<Qt::Key> accessKeys { Qt::Key_L, Qt::Key_T, Qt::Key_W, Qt::Key_N, Qt::Key_P, Qt::Key_Q,
    Qt::Key_C };

// Keeps a reference to the fixture, which must outlive it. It has to stay alive for the whole
// walk, since its timer closes the About box that a click on mnuAbout opens.
class Walker {
public:
    explicit Walker(WindowFixture &f)
        : m_f(f)
    {
        // The About box is modal: answer it whenever it shows.
        QObject::connect(&m_aboutAnswerer, &QTimer::timeout, [] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    box->button(QMessageBox::Ok)->click();
            }
        });
        // The timer keeps running and fires inside the box's own event loop; without it the step
        // that opened the box would never return.
        m_aboutAnswerer.start(1);
    }

    QString step()
    {
        // Of six equal choices two are clicks, so a third of the steps click something and the
        // other four kinds get a sixth each. The returned text names the step in failure messages.
        switch (pick(6)) {
        case 0:
        case 1:
            return clickSomething();
        case 2:
            return moveTheBar();
        case 3:
            return pressAnAccessKey();
        case 4:
            return toggleAGameButton();
        default:
            QTest::keyClick(&m_f.window, Qt::Key_Return);
            return QStringLiteral("Enter");
        }
    }

private:
    // Both bounds of the distribution are inclusive, hence the minus one: pick(11) gives 0 to 10.
    // There must be at least one choice.
    int pick(int choices) { return std::uniform_int_distribution(0, choices - 1)(m_random); }

    QString clickSomething()
    {
        // The control may be disabled at this moment; the step then has to leave the rules intact
        // all the same.
        const QString name = clickable.at(pick(int(clickable.size())));
        const QByteArray latin = name.toLatin1();
        if (name.startsWith(QLatin1String("mnu")))
            m_f.control<QAction>(latin.constData()).trigger();
        else
            QTest::mouseClick(&m_f.control(latin.constData()), Qt::LeftButton);
        // Returned without a prefix, because the test compares it with "cmdDoQuickPick" to count
        // runs.
        return name;
    }

    QString moveTheBar()
    {
        const Qt::Key key = barKeys.at(pick(int(barKeys.size())));
        QTest::keyClick(&m_f.control("hsbHowMany"), key);
        return QStringLiteral("bar key %1").arg(int(key));
    }

    // The way a screen reader or automation chooses a game: no click at all.
    QString toggleAGameButton()
    {
        const QString name = gameButtons.at(pick(int(gameButtons.size())));
        auto &button = m_f.control<QRadioButton>(name.toLatin1().constData());
        QAccessible::queryAccessibleInterface(&button)->actionInterface()->doAction(
            QAccessibleActionInterface::toggleAction());
        return QStringLiteral("Toggle %1").arg(name);
    }

    QString pressAnAccessKey()
    {
        const Qt::Key key = accessKeys.at(pick(int(accessKeys.size())));
        QTest::keyClick(&m_f.window, key, Qt::AltModifier);
        // Lets pending events run before the rules are checked.
        QApplication::processEvents();
        return QStringLiteral("Alt+%1").arg(QChar(key));
    }

    WindowFixture &m_f;
    std::mt19937 m_random { walkSeed };
    QTimer m_aboutAnswerer;
};

} // namespace

class RandomWalkTest : public QObject {
    Q_OBJECT

private slots:
    void everyStepKeepsTheWindowsRules();
};

void RandomWalkTest::everyStepKeepsTheWindowsRules()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    Walker walker(f);
    const auto &bar = f.control<QScrollBar>("hsbHowMany");
    const ResultBoard &board = f.window.resultBoard();
    // Right of the option buttons, below the headings, above the command buttons.
    const QRect boardArea(QPoint(f.control("opt6").geometry().right() + 1,
                              f.control("lblWhatType").geometry().bottom() + 1),
        QPoint(f.window.centralWidget()->width() - 1, f.control("cmdExit").geometry().top() - 1));
    // Index of the first printed job not yet compared with the board.
    qsizetype jobsChecked = 0;
    int runs = 0;

    for (int step = 0; step < steps; ++step) {
        const QString action = walker.step();
        const QByteArray where = QStringLiteral("step %1: %2").arg(step).arg(action).toLatin1();

        const qint16 count = board.lineCount();
        QVERIFY2(board.elementCount() == qMax<qint16>(count, 1), where);
        for (qint16 index = 0; index < board.elementCount(); ++index) {
            // isVisibleTo asks whether the line would show if the window did, so the answer does
            // not depend on the window itself being on screen.
            QVERIFY2(board.element(index).isVisibleTo(&f.window) == (count > 0), where);
            QVERIFY2(boardArea.contains(board.element(index).geometry()), where);
        }

        const bool pick10 = f.control<QRadioButton>("opt10").isChecked();
        QVERIFY2(bar.maximum() == (pick10 ? 10 : 20), where);
        QVERIFY2(bar.value() >= 1 && bar.value() <= bar.maximum(), where);
        // The game must not change under a filled board: 15 Lotto games followed by a switch to
        // Pick 10 would give 15 against a maximum of 10.
        QVERIFY2(count <= bar.maximum(), where);

        // Print is available only after a run, and a run locks the choice of game, so the two are
        // never enabled together.
        QVERIFY2(!(f.control("opt10").isEnabled() && f.control("cmdPrint").isEnabled()), where);
        QVERIFY2(f.control("cmdDoQuickPick").isEnabled() == (count == 0), where);
        QVERIFY2(f.control<QAction>("mnuPrintOn").isChecked()
                != f.control<QAction>("mnuPrintOff").isChecked(),
            where);

        // Counts only clicks on the button; runs started by Enter or an access key are left out.
        if (count > 0 && action == QLatin1String("cmdDoQuickPick"))
            ++runs;
        // New jobs are compared in the very step that printed them, while the board still shows
        // their games; a later Clear would remove them.
        for (; jobsChecked < f.printer.printed().size(); ++jobsChecked) {
            const PrintedDocument &job = f.printer.printed().at(jobsChecked);
            QVERIFY2(headerOf(job) == printedHeader, where);
            QVERIFY2(printedGames(job) == boardGames(f), where);
        }
    }
    // The walk really went through runs and printed jobs.
    QVERIFY(runs > 50);
    QVERIFY(f.printer.printed().size() > 20);
}

QTEST_MAIN(RandomWalkTest)
#include "tst_randomwalk.moc"
