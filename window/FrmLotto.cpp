#include "FrmLotto.h"

#include "AboutText.h"
#include "Accessibility.h"
#include "Centring.h"
#include "ClientArea.h"
#include "CountBox.h"
#include "DrawGame.h"
#include "FixedFrame.h"
#include "FrameExtents.h"
#include "GameCountBar.h"
#include "GameRule.h"
#include "PasswordDialog.h"
#include "PrintNotices.h"
#include "ResultList.h"
#include "ResultText.h"
#include "Twips.h"
#include "WindowLog.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

#include <array>
#include <cmath>

namespace pelmora {

namespace {

const qint16 fullLimit = ruleFor(GameKind::Lotto).mostGamesPerRun;
const qint16 pick10Limit = ruleFor(GameKind::Pick10).mostGamesPerRun;

QString toQString(const std::string &text)
{
    return QString::fromStdString(text);
}

// A half pixel goes to the toolkit's whole pixels as the centring leaves it.
int wholePixels(double pixels)
{
    return static_cast<int>(std::lround(pixels));
}

// Both Enter keys, the main one and the keypad's.
bool isEnter(const QKeyEvent &event)
{
    const bool enterKey = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers others = event.modifiers() & ~Qt::KeypadModifier;
    return enterKey && others == Qt::NoModifier;
}

} // namespace

FrmLotto::FrmLotto(RandomSource &random, PrintDevice &printDevice, QWidget *parent)
    : QMainWindow(parent)
    , m_random(random)
    , m_printDevice(printDevice)
    , m_printJob(printDevice)
    , m_printNotices(new PrintNotices(*this))
    , m_clientArea(new ClientArea(this))
    , m_board(*m_clientArea)
{
    installAccessibleRoles();
    defineControls();
    defineMenus();
    defineTabOrder();
    connectHandlers();
    fixTheFrame(*this);
    cmdDoQuickPick->setFocus();
    m_printJob.askForPasswordsWith(
        [this](const PasswordQuestion &question) { return askForPrintPassword(question); });
    m_printDevice.tellJobNewsWith([this](const JobNews &news) { jobNewsArrived(news); });
    Form_Load();
}

// The printer outlives the window: it must not ask or tell through it any more.
FrmLotto::~FrmLotto()
{
    m_printJob.askForPasswordsWith({});
    m_printDevice.tellJobNewsWith({});
}

void FrmLotto::connectHandlers()
{
    // A game button can come on by a click, a key, the program or an accessibility action;
    // each time it does, its handler runs once.
    connect(m_gameButtons, &QButtonGroup::idToggled, this, &FrmLotto::gameToggled);
    connect(hsbHowMany, &QScrollBar::valueChanged, this, &FrmLotto::hsbHowMany_Change);
    connect(hsbHowMany, &QScrollBar::sliderMoved, this, &FrmLotto::hsbHowMany_Scroll);
    connect(cmdDoQuickPick, &QPushButton::clicked, this, &FrmLotto::cmdDoQuickPick_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &FrmLotto::cmdPrint_Click);
    connect(cmdClear, &QPushButton::clicked, this, &FrmLotto::cmdClear_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmLotto::cmdExit_Click);
    connect(mnuPrintOff, &QAction::triggered, this, &FrmLotto::mnuPrintOff_Click);
    connect(mnuPrintOn, &QAction::triggered, this, &FrmLotto::mnuPrintOn_Click);
    connect(mnuExit, &QAction::triggered, this, &FrmLotto::mnuExit_Click);
    connect(mnuAbout, &QAction::triggered, this, &FrmLotto::mnuAbout_Click);
    // The cancel button: Esc clicks Exit in every state of the window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdExit, &QPushButton::click);
}

// The default button: Enter clicks Do Quick Picks while it is enabled, unless another command
// button has the focus and takes the key itself.
void FrmLotto::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(*event) && cmdDoQuickPick->isEnabled()) {
        cmdDoQuickPick->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void FrmLotto::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

// ---- Startup ----------------------------------------------------------------------------

void FrmLotto::Form_Load()
{
    settleTheOuterSize();
    const QScreen &screen = *this->screen();
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    const QMarginsF unknownFrame = frameUnknownToQt();
    const QSizeF outer = QSizeF(frameGeometry().size()).grownBy(unknownFrame);
    const QRect whole = screen.geometry();
    const WindowPlacement placement
        = centredPlacement(pixelsToTwips(whole.width(), dpiX), pixelsToTwips(whole.height(), dpiY),
            pixelsToTwips(outer.width(), dpiX), pixelsToTwips(outer.height(), dpiY));
    // Qt places a frame it does not know of outside the position it is given.
    move(x(), wholePixels(whole.top() + placement.top * dpiY / twipsPerInch + unknownFrame.top()));
    move(wholePixels(whole.left() + placement.left * dpiX / twipsPerInch + unknownFrame.left()),
        y());
}

// Until the layout has run, the window has Qt's default size instead of its fixed one; the
// window itself is created, so that the window manager can be asked about its frame.
void FrmLotto::settleTheOuterSize()
{
    layout()->activate();
    create();
}

// An X11 window manager tells Qt the frame only once the window is shown, but tells the window
// before when asked; where Qt knows the frame already, it counts it itself. The window manager
// counts in the screen's pixels, the window in its own, which Qt scales up on a screen of more
// than 96 dpi.
QMarginsF FrmLotto::frameUnknownToQt() const
{
    if (frameGeometry() != geometry())
        return {};
    const QMargins screenPixels = frameExtentsBeforeShow(*windowHandle());
    const QMarginsF windowPixels = QMarginsF(screenPixels) / devicePixelRatioF();
    qCInfo(lcWindow) << "frame extents for centring:" << screenPixels << "screen pixels,"
                     << windowPixels << "window pixels at device pixel ratio"
                     << devicePixelRatioF();
    return windowPixels;
}

// ---- Game choice and game count ---------------------------------------------------------

void FrmLotto::gameToggled(int id, bool checked)
{
    if (checked)
        gameChosen(id);
}

void FrmLotto::gameChosen(int id)
{
    static constexpr std::array handlers { &FrmLotto::opt6_Click, &FrmLotto::opt5_Click,
        &FrmLotto::Opt4_Click, &FrmLotto::opt3_Click, &FrmLotto::opt10_Click };
    (this->*handlers.at(static_cast<std::size_t>(id)))();
}

void FrmLotto::opt10_Click()
{
    lowerTheLimit();
}
void FrmLotto::opt6_Click()
{
    raiseTheLimit();
}
void FrmLotto::opt5_Click()
{
    raiseTheLimit();
}
void FrmLotto::Opt4_Click()
{
    raiseTheLimit();
}
void FrmLotto::opt3_Click()
{
    raiseTheLimit();
}

// A maximum set below the value brings the value down with it, reported as a change.
void FrmLotto::lowerTheLimit()
{
    if (hsbHowMany->maximum() == fullLimit)
        hsbHowMany->setMaximum(pick10Limit);
}

void FrmLotto::raiseTheLimit()
{
    if (hsbHowMany->maximum() == pick10Limit)
        hsbHowMany->setMaximum(fullLimit);
}

void FrmLotto::hsbHowMany_Change()
{
    echoTheCount();
}
void FrmLotto::hsbHowMany_Scroll()
{
    echoTheCount();
}

// While the thumb is dragged, its position is the count it shows.
void FrmLotto::echoTheCount()
{
    txtHowMany->setText(toQString(numberText(hsbHowMany->sliderPosition())));
}

// ---- The quick-pick run -----------------------------------------------------------------

void FrmLotto::cmdDoQuickPick_Click()
{
    const auto gameCount = static_cast<qint16>(hsbHowMany->value());
    qint16 gameCounter = 1;
    m_board.setLineCount(0);
    setRunInputsEnabled(false);
    if (printingIsOn())
        m_printJob.begin();
    else
        cmdPrint->setEnabled(false);
    if (const std::optional<GameKind> kind = chosenGame()) {
        while (gameCounter <= gameCount) {
            ++gameCounter;
            playOneGame(*kind);
        }
    }
    cmdClear->setEnabled(true);
    if (printingIsOn())
        cmdPrint->setEnabled(true);
    letTheBoardTakeTheFocus();
}

// The inputs that could change a run, in the order a run disables them and Clear enables them.
void FrmLotto::setRunInputsEnabled(bool enabled)
{
    for (QRadioButton *button : { opt6, opt5, Opt4, opt3, opt10 })
        button->setEnabled(enabled);
    hsbHowMany->setEnabled(enabled);
    mnuPrintOn->setEnabled(enabled);
    mnuPrintOff->setEnabled(enabled);
    cmdDoQuickPick->setEnabled(enabled);
}

// The first option button that is on, in catalogue order.
std::optional<GameKind> FrmLotto::chosenGame() const
{
    for (const GameRule &rule : gameCatalogue) {
        if (m_gameButtons->button(int(rule.kind))->isChecked())
            return rule.kind;
    }
    return std::nullopt;
}

void FrmLotto::playOneGame(GameKind kind)
{
    const DrawnGame numbers = drawGame(kind, m_random);
    const qint16 line = m_board.lineCount();
    m_board.addResultLine(kind);
    m_board.setLineCaption(line, toQString(resultCaption(kind, numbers)));
    if (printingIsOn())
        m_printJob.addEntry(printedEntry(kind, static_cast<qint16>(line + 1), numbers));
    m_board.raiseLineCount();
}

// Disabling Do Quick Picks moved the focus on to the next command, where Enter would click it;
// the board takes the focus instead, on the first game, and Enter reaches nothing until the user
// moves it.
void FrmLotto::letTheBoardTakeTheFocus()
{
    m_board.list().takeTheFocus();
}

// ---- Commands and menus -----------------------------------------------------------------

void FrmLotto::cmdClear_Click()
{
    m_printJob.killDoc();
    cmdPrint->setEnabled(false);
    cmdClear->setEnabled(false);
    m_board.removeLines();
    setRunInputsEnabled(true);
    m_board.applyClearedWidthRule();
    giveTheFocusBackToDoQuickPicks();
}

void FrmLotto::cmdExit_Click()
{
    m_printJob.leave();
    endTheProgram();
}

void FrmLotto::mnuExit_Click()
{
    m_printJob.leave();
    endTheProgram();
}

void FrmLotto::Form_Unload()
{
    m_printJob.leave();
}

void FrmLotto::endTheProgram()
{
    hide();
    QCoreApplication::exit(0);
}

// Clear disabled itself while it may have had the focus; the next run is one Enter away.
void FrmLotto::giveTheFocusBackToDoQuickPicks()
{
    m_board.list().withdraw();
    cmdDoQuickPick->setFocus(Qt::OtherFocusReason);
}

void FrmLotto::mnuAbout_Click()
{
    QMessageBox box(
        QMessageBox::Information, aboutTitle(), aboutTextAsShown(), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// ---- Printing ---------------------------------------------------------------------------

// The document goes to the printer while the window keeps answering; Clear comes back once it
// has been handed over (printHandedOver). Pressed again meanwhile, Print sends no second copy.
void FrmLotto::cmdPrint_Click()
{
    if (m_printJob.isBeingSent())
        return;
    const bool clearHadTheFocus = cmdClear->hasFocus();
    cmdClear->setEnabled(false);
    m_focusMovedFromClearTo = clearHadTheFocus ? QApplication::focusWidget() : nullptr;
    m_printJob.endDoc([this](const PrintOutcome &outcome) { printHandedOver(outcome); });
    showThatPrintIsUnderWay();
}

// The pointer over the window shows that the window answers while it waits on the printer.
void FrmLotto::showThatPrintIsUnderWay()
{
    if (m_printJob.isBeingSent())
        setCursor(Qt::BusyCursor);
}

void FrmLotto::printHandedOver(const PrintOutcome &outcome)
{
    unsetCursor();
    cmdClear->setEnabled(true);
    if (outcome.status == PrintOutcome::Status::Uncertain)
        warnPrintUncertain(outcome.reason);
    else if (!outcome.sent())
        warnNothingPrinted(outcome.reason);
    else
        announceSentToThePrinter(*this);
    giveTheFocusBackToClear();
}

// Disabling Clear while it had the focus moved the focus on to Exit; it goes back unless the
// user has moved it since.
void FrmLotto::giveTheFocusBackToClear()
{
    const QPointer<QWidget> movedTo = std::exchange(m_focusMovedFromClearTo, nullptr);
    if (movedTo && QApplication::focusWidget() == movedTo)
        cmdClear->setFocus(Qt::OtherFocusReason);
}

std::optional<PasswordAnswer> FrmLotto::askForPrintPassword(const PasswordQuestion &question)
{
    return askForPassword(this, question);
}

void FrmLotto::mnuPrintOn_Click()
{
    mnuPrintOff->setChecked(false);
    mnuPrintOn->setChecked(true);
    // An idle moment: the print system loads now, not inside the next run.
    m_printJob.prepare();
}

void FrmLotto::mnuPrintOff_Click()
{
    m_printJob.killDoc();
    mnuPrintOn->setChecked(false);
    mnuPrintOff->setChecked(true);
}

bool FrmLotto::printingIsOn() const
{
    return mnuPrintOn->isChecked();
}

// A document the printer did not take stays in the print job, so Print can send it later. The
// reason names the fault as the print system reports it; this box alone says nothing was printed.
void FrmLotto::warnNothingPrinted(const QString &reason)
{
    m_printNotices->warnNow(tr("Nothing was printed.\n\n%1\n\nThe games are kept: press Print to "
                               "send them once the printer is ready.")
                                .arg(reason));
}

// The server holds a job but cannot say whether all of the document is in it: the games stay, and
// a second Print asks the server again instead of sending a second copy.
void FrmLotto::warnPrintUncertain(const QString &reason)
{
    m_printNotices->warnNow(tr("The games may not all have reached the printer.\n\n%1\n\nThe "
                               "games are kept: press Print to ask the print server again; they "
                               "are sent again only if it does not hold them.")
                                .arg(reason));
}

// News of a job after its hand-over comes at any time: a job that waits is told in a notice that
// leaves the window working, one that failed in a warning of its own.
void FrmLotto::jobNewsArrived(const JobNews &news)
{
    switch (news.kind) {
    case JobNews::Kind::Waiting:
        m_printNotices->tellWaiting(news.job, news.text);
        return;
    case JobNews::Kind::Failed:
        m_printNotices->closeNotice(news.job);
        warnJobFailed(news);
        return;
    case JobNews::Kind::Printed:
    case JobNews::Kind::Lost:
        m_printNotices->closeNotice(news.job);
        return;
    }
}

// The games of the last job handed over are kept for printing again; an earlier job's went when
// a later Print was handed over.
void FrmLotto::warnJobFailed(const JobNews &news)
{
    if (!news.canPrintAgain) {
        m_printNotices->warn(tr("Nothing was printed.\n\n%1\n\nThe games of that Print are no "
                                "longer kept: a later Print has gone to the printer since.")
                                 .arg(news.text));
        return;
    }
    m_printNotices->warn(tr("Nothing was printed.\n\n%1\n\nThe games are kept: press Print "
                            "Again to send them to the printer once more.")
                             .arg(news.text),
        [this, job = news.job] { printAgain_Click(job); });
}

// The kept games go once more as a job of their own, beside whatever the board shows now.
void FrmLotto::printAgain_Click(int job)
{
    m_printDevice.printAgain(
        job, [this, job](const PrintOutcome &outcome) { printedAgain(job, outcome); });
}

void FrmLotto::printedAgain(int job, const PrintOutcome &outcome)
{
    if (outcome.sent())
        announceSentToThePrinter(*this);
    else
        warnNotPrintedAgain(job, outcome);
}

void FrmLotto::warnNotPrintedAgain(int job, const PrintOutcome &outcome)
{
    if (!m_printDevice.keepsDocumentOf(job)) {
        m_printNotices->warn(tr("Nothing was printed.\n\n%1\n\nThe games of that Print are no "
                                "longer kept: a later Print has gone to the printer since.")
                                 .arg(outcome.reason));
        return;
    }
    const QString text = outcome.status == PrintOutcome::Status::Uncertain
        ? tr("The games may not all have reached the printer.\n\n%1\n\nThe games are kept: "
             "press Print Again to ask the print server again; they are sent again only if it "
             "does not hold them.")
        : tr("Nothing was printed.\n\n%1\n\nThe games are kept: press Print Again to send "
             "them once the printer is ready.");
    m_printNotices->warn(text.arg(outcome.reason), [this, job] { printAgain_Click(job); });
}

} // namespace pelmora
