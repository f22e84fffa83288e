// The window definition: the controls with their captions, places, looks and first states,
// the menu tree and the tab order.

#include "FrmLotto.h"

#include "BorderedLabel.h"
#include "ClientArea.h"
#include "ControlDefinitions.h"
#include "CountBox.h"
#include "GameChoiceGroup.h"
#include "GameCountBar.h"
#include "GameRule.h"
#include "MenuKeys.h"
#include "OptionButton.h"
#include "Pictures.h"
#include "ProgramTitle.h"
#include "ResultList.h"
#include "Twips.h"
#include "WindowColours.h"

#include <QButtonGroup>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

namespace pelmora {

namespace {

// In twips, 1440 to the inch: at 96 dpi a pixel is 15 twips, which makes the area 632 by 412
// pixels.
constexpr TwipsRect clientAreaSize { 0.0F, 0.0F, 9480.0F, 6180.0F };
constexpr qint16 gameCountMinimum = 1;
constexpr qint16 gameCountStart = 1;

// The parent owns the new control, and the place is relative to that parent, so a control inside a
// group needs a place already converted to the group's coordinates.
template<typename Control>
Control *makeControl(QWidget &parent, const char *name, const TwipsRect &place)
{
    auto *control = new Control(&parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(pixelRect(place.toRectF(), parent));
    return control;
}

using PaletteColour = std::pair<QPalette::ColorRole, QColor>;

// Gives the roles their colours in every state, so that a disabled control keeps them.
void colourInEveryState(QWidget &widget, std::initializer_list<PaletteColour> colours)
{
    // Starting from the widget's own palette leaves the roles that are not listed as they were.
    QPalette palette = widget.palette();
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (const auto &[role, colour] : colours)
            palette.setColor(group, role, colour);
    }
    widget.setPalette(palette);
}

QString captionOf(std::string_view caption)
{
    // A string_view need not end in a null, so the length is passed along with the data.
    return QString::fromUtf8(caption.data(), qsizetype(caption.size()));
}

QRadioButton *makeOptionButton(GameChoiceGroup &group, GameKind kind)
{
    const GameRule &rule = ruleFor(kind);
    // The table is indexed by the numeric value of the kind, so its entries must stand in the
    // order of GameKind.
    const TwipsRect &place = optionButtonPlaces.at(std::size_t(kind));
    // makeControl reads the name up to a terminating null, so rule.optionButton must refer to a
    // null-terminated string.
    auto *button = makeControl<OptionButton>(
        group, rule.optionButton.data(), GameChoiceGroup::inGroup(place));
    button->setText(captionOf(rule.caption));
    colourInEveryState(*button,
        { { QPalette::Window, optionBackColour }, { QPalette::Button, optionBackColour },
            { QPalette::WindowText, optionTextColour },
            { QPalette::ButtonText, optionTextColour } });
    button->setAutoFillBackground(true);
    return button;
}

QPushButton *makeCommandButton(QWidget &parent, const CaptionedControl &definition)
{
    auto *button = makeControl<QPushButton>(parent, definition.name, definition.place);
    button->setText(captionOf(definition.caption));
    // Enter clicks the command button that has the focus, as in a dialog.
    button->setAutoDefault(true);
    return button;
}

QLabel *makeHeading(QWidget &parent, const CaptionedControl &definition)
{
    auto *label = makeControl<BorderedLabel>(parent, definition.name, definition.place);
    label->setText(captionOf(definition.caption));
    label->setColours(labelBackColour, headingTextColour);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    return label;
}

CountBox *makeCountBox(QWidget &parent, const TwipsRect &place)
{
    auto *box = makeControl<CountBox>(parent, "txtHowMany", place);
    colourInEveryState(*box,
        { { QPalette::Base, Qt::white }, { QPalette::Text, Qt::black },
            { QPalette::WindowText, Qt::black } });
    // The first count is written by hand: the bar gets its value before connectHandlers runs, so
    // echoTheCount is not called for it. It has to agree with gameCountStart.
    box->setText(QStringLiteral("1\r\n"));
    // Disabled, the box cannot take the focus although it stands in the tab chain; the colours set
    // above for every state keep its text black on white.
    box->setEnabled(false);
    return box;
}

GameCountBar *makeGameCountBar(QWidget &parent, const TwipsRect &place)
{
    auto *bar = makeControl<GameCountBar>(parent, "hsbHowMany", place);
    // The maximum must be exactly Lotto's limit, because lowerTheLimit and raiseTheLimit act only
    // when they find one of their two known maximums. It also fits opt6, the game that is on at
    // the start.
    bar->setRange(gameCountMinimum, ruleFor(GameKind::Lotto).mostGamesPerRun);
    bar->setValue(gameCountStart);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    // The value changes when the thumb is let go; while it is dragged, the thumb is
    // reported on its own.
    bar->setTracking(false);
    // Right and Page Up raise the count (Qt's scroll bars invert the keys by default).
    bar->setInvertedControls(false);
    return bar;
}

QAction *makeAction(QMenu &menu, const char *name, const QString &caption)
{
    QAction *action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu *makeMenu(QMenuBar &bar, const char *name, const QString &title)
{
    QMenu *menu = bar.addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    // The menu and the action that opens it are separate objects, so each is given the name.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

// Has to run before defineTabOrder and connectHandlers, which use the control pointers set here.
// The client area itself already exists, made in the constructor's initialiser list.
void FrmLotto::defineControls()
{
    setObjectName(QStringLiteral("frmLotto"));
    setWindowTitle(programTitle());
    setWindowIcon(programIcon());
    setCentralWidget(m_clientArea);
    m_clientArea->setObjectName(QStringLiteral("clientArea"));
    // fixTheFrame later ties the window's size to its contents, so this size decides how large the
    // whole window is.
    m_clientArea->setFixedSize(pixelRect(clientAreaSize.toRectF(), *m_clientArea).size());

    QWidget &area = *m_clientArea;
    auto *games = new GameChoiceGroup(area, captionOf(lblWhatTypeDefinition.caption));
    opt10 = makeOptionButton(*games, GameKind::Pick10);
    Opt4 = makeOptionButton(*games, GameKind::Win4);
    cmdClear = makeCommandButton(area, cmdClearDefinition);
    // A finished run enables Clear; Print is enabled then too, but only while printing is on.
    cmdClear->setEnabled(false);
    cmdPrint = makeCommandButton(area, cmdPrintDefinition);
    cmdPrint->setEnabled(false);
    hsbHowMany = makeGameCountBar(area, hsbHowManyPlace);
    txtHowMany = makeCountBox(area, txtHowManyPlace);
    cmdExit = makeCommandButton(area, cmdExitDefinition);
    cmdDoQuickPick = makeCommandButton(area, cmdDoQuickPickDefinition);
    // Qt lets Enter reach a default button from elsewhere only in a QDialog; in this main window
    // keyPressEvent does that part.
    cmdDoQuickPick->setDefault(true);
    opt3 = makeOptionButton(*games, GameKind::Numbers);
    opt5 = makeOptionButton(*games, GameKind::Take5);
    opt6 = makeOptionButton(*games, GameKind::Lotto);
    // Checked before the button group and its connection exist, so no game handler runs; none is
    // needed, as the bar already has Lotto's maximum.
    opt6->setChecked(true);
    lblHowMany = makeHeading(area, lblHowManyDefinition);
    lblWhatType = makeHeading(area, lblWhatTypeDefinition);

    games->arrangeInGameOrder({ opt6, opt5, Opt4, opt3, opt10 });
    relateTheHeadings(*games);

    m_gameButtons = new QButtonGroup(this);
    for (QRadioButton *button : { opt6, opt5, Opt4, opt3, opt10 })
        m_gameButtons->addButton(button);
    // The ids carry the game: gameChosen uses them as indexes into its handlers, and chosenGame
    // finds the button by them. The kinds must therefore run Lotto 0, Take5 1, Win4 2, Numbers 3,
    // Pick10 4. Without setId the group would hand out negative ids, and handlers.at would throw.
    m_gameButtons->setId(opt6, int(GameKind::Lotto));
    m_gameButtons->setId(opt5, int(GameKind::Take5));
    m_gameButtons->setId(Opt4, int(GameKind::Win4));
    m_gameButtons->setId(opt3, int(GameKind::Numbers));
    m_gameButtons->setId(opt10, int(GameKind::Pick10));
}

// A screen reader names the scroll bar and the game choice after their headings.
void FrmLotto::relateTheHeadings(QWidget &games)
{
    lblWhatType->setBuddy(&games);
    lblHowMany->setBuddy(hsbHowMany);
    // The heading's text is copied once, so a caption changed later would have to be set here
    // again.
    hsbHowMany->setAccessibleName(lblHowMany->text());
}

void FrmLotto::defineMenus()
{
    QMenuBar &bar = *menuBar();
    mnuPelmora = makeMenu(bar, "mnuPelmora", QStringLiteral("Pelmora"));
    mnuPrintOptions = mnuPelmora->addMenu(QStringLiteral("Printing Options"));
    mnuPrintOptions->setObjectName(QStringLiteral("mnuPrintOptions"));
    mnuPrintOptions->menuAction()->setObjectName(QStringLiteral("mnuPrintOptions"));
    mnuPrintOff = makeAction(*mnuPrintOptions, "mnuPrintOff", QStringLiteral("Printing Off"));
    mnuPrintOff->setCheckable(true);
    mnuPrintOff->setChecked(true);
    mnuPrintOn = makeAction(*mnuPrintOptions, "mnuPrintOn", QStringLiteral("Printing On"));
    mnuPrintOn->setCheckable(true);
    mnuSeparator = mnuPelmora->addSeparator();
    mnuSeparator->setObjectName(QStringLiteral("mnuSeparator"));
    mnuExit = makeAction(*mnuPelmora, "mnuExit", QStringLiteral("E&xit"));
    mnuHelp = makeMenu(bar, "mnuHelp", QStringLiteral("Help"));
    mnuAbout = makeAction(*mnuHelp, "mnuAbout", QStringLiteral("&About Pelmora"));
    // The titles carry no access key: Alt alone or F10 reaches them.
    reachTheMenusByKeyboard(*this);
}

// The tab indexes run 0 to 13; the labels (7, 8 and 10) never take the focus, so the chain
// holds the other controls in that order. The board stands in the place of the lines (10); it
// takes the focus only while lines are shown, but its place in the chain is set here.
void FrmLotto::defineTabOrder()
{
    // A Qt scroll bar takes no focus by default; without this, neither Tab nor a click would bring
    // the arrow keys to it.
    hsbHowMany->setFocusPolicy(Qt::StrongFocus);
    for (QLabel *label : { lblWhatType, lblHowMany, &m_board.elementZero() })
        label->setFocusPolicy(Qt::NoFocus);
    ResultList &board = m_board.list();
    board.setFocusPolicy(Qt::TabFocus);
    const QList<QWidget *> byTabIndex { cmdDoQuickPick, cmdPrint, cmdClear, cmdExit, opt6, opt5,
        opt3, txtHowMany, &board, hsbHowMany, Opt4, opt10 };
    // setTabOrder puts the second widget directly after the first, so the pairs are linked from
    // the front: first and second, then second and third. Twelve widgets make eleven calls, and
    // starting at 1 keeps index - 1 in range.
    for (qsizetype index = 1; index < byTabIndex.size(); ++index)
        setTabOrder(byTabIndex[index - 1], byTabIndex[index]);
    // The board starts in the state Clear returns it to; letTheBoardTakeTheFocus brings it in at
    // the end of a run.
    board.withdraw();
}

} // namespace pelmora
