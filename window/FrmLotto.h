/*
 * Ties the game choice, the count, the draw, the result board and the print job together in one
 * window. Choosing a game sets the upper limit of the count; a run then draws that many games,
 * puts each on the board and, with printing on, adds it to the print job. The run leaves its
 * inputs disabled until Clear drops the job, empties the board and enables them again.
 */
#pragma once

#include "GameKind.h"
#include "PrintJob.h"
#include "ResultBoard.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace pelmora {

class ClientArea;
class CountBox;
class GameCountBar;
class PrintDevice;
class PrintNotices;
class RandomSource;

// The program's single window: the game choice, the game count, the result board, the commands
// and the printing switch. Every control's objectName is its name in the window definition.
class FrmLotto : public QMainWindow {
    Q_OBJECT

public:
    FrmLotto(RandomSource &random, PrintDevice &printDevice, QWidget *parent = nullptr);
    ~FrmLotto() override;

    const ResultBoard &resultBoard() const { return m_board; }
    const PrintJob &printJob() const { return m_printJob; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Window definition (FrmLottoDefinition.cpp).
    void defineControls();
    void relateTheHeadings(QWidget &games);
    void defineMenus();
    void defineTabOrder();
    void connectHandlers();

    // Startup.
    void Form_Load();
    void settleTheOuterSize();
    // Empty when Qt already counts the frame. Otherwise the window manager's margins divided by
    // the device pixel ratio: 48 screen pixels at ratio 2 give 24.
    QMarginsF frameUnknownToQt() const;

    // Game choice and game count.
    void opt6_Click();
    void opt5_Click();
    void Opt4_Click();
    void opt3_Click();
    void opt10_Click();
    void hsbHowMany_Change();
    void hsbHowMany_Scroll();
    void gameToggled(int id, bool checked);
    // The id is an index into a table of five handlers, in the order opt6, opt5, Opt4, opt3,
    // opt10; an id outside 0 to 4 throws.
    void gameChosen(int id);
    void lowerTheLimit();
    void raiseTheLimit();
    void echoTheCount();

    // The quick-pick run.
    void cmdDoQuickPick_Click();
    void setRunInputsEnabled(bool enabled);
    std::optional<GameKind> chosenGame() const;
    void playOneGame(GameKind kind);
    void letTheBoardTakeTheFocus();

    // Commands and menus.
    void cmdClear_Click();
    void cmdExit_Click();
    void mnuExit_Click();
    void Form_Unload();
    void mnuAbout_Click();
    // Hiding the window sends no close event, so the Exit handlers call m_printJob.leave()
    // themselves before this.
    void endTheProgram();
    void giveTheFocusBackToDoQuickPicks();

    // Printing.
    void cmdPrint_Click();
    void showThatPrintIsUnderWay();
    void loadTheBusyPointer();
    void printHandedOver(const PrintOutcome &outcome);
    void giveTheFocusBackToClear();
    std::optional<PasswordAnswer> askForPrintPassword(const PasswordQuestion &question);
    void mnuPrintOn_Click();
    void mnuPrintOff_Click();
    bool printingIsOn() const;
    void warnNothingPrinted(const PrintOutcome &outcome);
    void warnPrintUncertain(const QString &reason);

    // A job followed after its hand-over, and printing a failed one again.
    void jobNewsArrived(const JobNews &news);
    void warnJobFailed(const JobNews &news);
    void warnJobLost(const JobNews &news);
    void printAgain_Click(int job);
    void printedAgain(int job, const PrintOutcome &outcome);
    void warnNotPrintedAgain(int job, const PrintOutcome &outcome);

    RandomSource &m_random;
    // Must outlive the window, whose destructor still calls it to take back the password and job
    // news callbacks.
    PrintDevice &m_printDevice;
    PrintJob m_printJob;
    PrintNotices *m_printNotices;
    ClientArea *m_clientArea;

    QRadioButton *opt10 = nullptr;
    QRadioButton *Opt4 = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdPrint = nullptr;
    GameCountBar *hsbHowMany = nullptr;
    CountBox *txtHowMany = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdDoQuickPick = nullptr;
    QRadioButton *opt3 = nullptr;
    QRadioButton *opt5 = nullptr;
    QRadioButton *opt6 = nullptr;
    QLabel *lblHowMany = nullptr;
    QLabel *lblWhatType = nullptr;
    QButtonGroup *m_gameButtons = nullptr;

    QMenu *mnuPelmora = nullptr;
    QMenu *mnuPrintOptions = nullptr;
    QAction *mnuPrintOff = nullptr;
    QAction *mnuPrintOn = nullptr;
    QAction *mnuSeparator = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuAbout = nullptr;

    // Built from *m_clientArea, so it must stay declared after that member.
    ResultBoard m_board;
    // Where the focus went when Print disabled Clear, while Clear had it.
    QPointer<QWidget> m_focusMovedFromClearTo;
};

} // namespace pelmora
