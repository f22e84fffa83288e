#include "FrmLotto.h"

#include "AboutText.h"
#include "AccessKeys.h"
#include "Accessibility.h"
#include "Centring.h"
#include "ClientArea.h"
#include "CountBox.h"
#include "DrawGame.h"
#include "FixedFrame.h"
#include "FrameExtents.h"
#include "GameCountBar.h"
#include "GameRule.h"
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
    makeAccessKeysActAtOnce(*this);
    fixTheFrame(*this);
    cmdDoQuickPick->setFocus();
    m_printDevice.askForPasswordsWith(
        [this](const PasswordQuestion &question) { return askForPrintPassword(question); });
    m_printDevice.tellJobNewsWith([this](const JobNews &news) { jobNewsArrived(news); });
    Form_Load();
}

// The printer outlives the window: it must not ask or tell through it any more.
FrmLotto::~FrmLotto()
{
    m_printDevice.askForPasswordsWith({});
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

} // namespace pelmora
