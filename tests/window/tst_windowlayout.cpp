// The window as it opens: title, size, every control's place and look, the menu tree, the
// tab order, the fonts and whether every text fits its control.

#include "CaptionFit.h"
#include "Centring.h"
#include "CountBox.h"
#include "FocusChain.h"
#include "GameRule.h"
#include "ResultText.h"
#include "Twips.h"
#include "WindowFixture.h"

#include <QAction>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// A widget's place in its parent, or in the client area for a control inside a group there.
QRectF twipsOf(const QWidget &widget, const QWidget *clientArea = nullptr)
{
    // Each axis is converted with its own resolution, as the two can differ.
    const double dpiX = widget.logicalDpiX();
    const double dpiY = widget.logicalDpiY();
    // geometry() counts from the direct parent, which for a control in a group is the group.
    // mapTo() counts from clientArea instead and needs it to be an ancestor of the widget. The
    // size is the same either way.
    const QRect pixels = clientArea ? QRect(widget.mapTo(clientArea, QPoint(0, 0)), widget.size())
                                    : widget.geometry();
    return { pixelsToTwips(pixels.x(), dpiX), pixelsToTwips(pixels.y(), dpiY),
        pixelsToTwips(pixels.width(), dpiX), pixelsToTwips(pixels.height(), dpiY) };
}

// Where a picture has dark pixels: the text drawn on a white box.
QRect inkOf(const QImage &image)
{
    // Starts null and grows to the smallest rectangle around all dark pixels. With none it stays
    // empty, which the caller has to check before using its edges.
    QRect ink;
    const QRect inside = image.rect().adjusted(3, 3, -3, -3); // leave the frame out
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Counts a pixel as ink from the darker half of the grey scale, so the pale rim of
            // smoothed letters does not widen the result.
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

// Each test that needs a window builds a fresh WindowFixture, so none sees a state left by
// another. Some read the window without showing it; those that ask for visibility, focus or the
// final size show it first.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void windowFrameAndTitle();
    void controlPlaces_data();
    void controlPlaces();
    void initialStates();
    void elementZeroOfTheBoard();
    void menuTree();
    void tabOrderAndFocus();
    void controlsUseTheWindowFaceAndMenusDoNot();
    void everyCaptionFitsItsControl();
    void widestResultLineFitsEveryWidthItCanHave_data();
    void widestResultLineFitsEveryWidthItCanHave();
    void centring_data();
    void centring();
    void windowOpensCentred();
};

void WindowLayoutTest::windowFrameAndTitle()
{
    WindowFixture f;
    QCOMPARE(f.window.objectName(), QStringLiteral("frmLotto"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Pelmora New Dari for Windows 95"));
    // The sizes below are read only after the show, once the layout has run.
    QVERIFY(f.showAndActivate());
    const QWidget &client = *f.window.centralWidget();
    // At 96 dpi this is 632 x 412 pixels for the client area alone, without the menu bar.
    QCOMPARE(twipsOf(client).size(), QSizeF(9480, 6180));
    QVERIFY(client.geometry().top() >= f.window.menuBar()->geometry().bottom());
    // A fixed frame: the window cannot be made larger or smaller.
    QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
    // The picture at its own size in the top-left corner: its white edge lines, its blue field.
    const QImage shot = f.window.centralWidget()->grab().toImage();
    QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(0, 300), QColor(Qt::white));
    // Five pixels from the left is past the white edge and short of the leftmost controls, which
    // begin at 120 twips, 8 pixels at 96 dpi. Either of two blues is accepted for the field.
    const QColor field = shot.pixelColor(5, 300);
    QVERIFY2(field == QColor(0, 51, 204) || field == QColor(0, 51, 153), qPrintable(field.name()));
    QVERIFY(!f.window.windowIcon().isNull());
    // value(0) gives an invalid size when the icon has none, so an empty list fails the comparison
    // instead of being read out of range.
    QCOMPARE(f.window.windowIcon().availableSizes().value(0), QSize(32, 32));
}

void WindowLayoutTest::controlPlaces_data()
{
    QTest::addColumn<QString>("name");
    // Places are in twips from the corner of the client area, also for a control that sits inside
    // a group. Captions are the raw text, with the access mark still in it.
    QTest::addColumn<QRectF>("twips");
    QTest::addColumn<QString>("caption");

    QTest::newRow("opt10") << "opt10" << QRectF(120, 2640, 1335, 375) << "&Pick 10";
    QTest::newRow("Opt4") << "Opt4" << QRectF(120, 1680, 1335, 375) << "&Win 4";
    QTest::newRow("cmdClear") << "cmdClear" << QRectF(5640, 5520, 1695, 495) << "&Clear";
    QTest::newRow("cmdPrint") << "cmdPrint" << QRectF(2160, 5520, 1695, 495) << "&Print";
    // A scroll bar has no text property; reading it gives an empty string, which is why the
    // caption expected here is empty.
    QTest::newRow("hsbHowMany") << "hsbHowMany" << QRectF(6480, 120, 2775, 375) << "";
    QTest::newRow("txtHowMany") << "txtHowMany" << QRectF(5880, 120, 495, 360) << "1\r\n";
    QTest::newRow("cmdExit") << "cmdExit" << QRectF(7560, 5520, 1695, 495) << "E&xit";
    QTest::newRow("cmdDoQuickPick")
        << "cmdDoQuickPick" << QRectF(240, 5520, 1695, 495) << "Do &Quick Picks";
    QTest::newRow("opt3") << "opt3" << QRectF(120, 2160, 1335, 375) << "&Numbers";
    QTest::newRow("opt5") << "opt5" << QRectF(120, 1200, 1335, 375) << "&Take 5";
    QTest::newRow("opt6") << "opt6" << QRectF(120, 720, 1335, 375) << "&Lotto";
    QTest::newRow("lblSet_0") << "lblSet_0" << QRectF(1560, 720, 3735, 375) << "";
    QTest::newRow("lblHowMany") << "lblHowMany" << QRectF(3720, 120, 2055, 375)
                                << "How Many Games?";
    QTest::newRow("lblWhatType") << "lblWhatType" << QRectF(120, 120, 2535, 375)
                                 << "What Type Quick Pick?";
}

void WindowLayoutTest::controlPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRectF, twips);
    QFETCH(QString, caption);

    WindowFixture f;
    // The temporary byte array lives until the end of this statement, long enough for the lookup
    // by name.
    const QWidget &control = f.control(name.toLatin1().constData());
    // Checked before twipsOf(), whose mapTo() is only valid for an ancestor.
    QVERIFY(f.window.centralWidget()->isAncestorOf(&control));
    QCOMPARE(twipsOf(control, f.window.centralWidget()), twips);
    // Labels and buttons share the text property, so one read serves both. A CountBox is asked
    // through its own text(), which keeps the line break at the end.
    QString shown = control.property("text").toString();
    if (const auto *box = qobject_cast<const CountBox *>(&control))
        shown = box->text();
    QCOMPARE(shown, caption);
}

void WindowLayoutTest::initialStates()
{
    WindowFixture f;
    struct Expected {
        const char *name;
        bool enabled;
        bool visible;
    };
    const Expected expected[] = {
        { "opt6", true, true },
        { "opt5", true, true },
        { "Opt4", true, true },
        { "opt3", true, true },
        { "opt10", true, true },
        { "hsbHowMany", true, true },
        { "txtHowMany", false, true },
        { "cmdDoQuickPick", true, true },
        { "cmdPrint", false, true },
        { "cmdClear", false, true },
        { "cmdExit", true, true },
        { "lblHowMany", false, true },
        { "lblWhatType", false, true },
        { "lblSet_0", false, false },
    };
    // isVisible() also depends on the window, so before the show every control would count as not
    // visible.
    QVERIFY(f.showAndActivate());
    for (const Expected &control : expected) {
        const QWidget &widget = f.control(control.name);
        // The name goes with the check, because a failure inside the loop would otherwise not tell
        // which control it was.
        QVERIFY2(widget.isEnabled() == control.enabled, control.name);
        QVERIFY2(widget.isVisible() == control.visible, control.name);
    }
    QVERIFY(f.control<QRadioButton>("opt6").isChecked());
    for (const char *name : { "opt5", "Opt4", "opt3", "opt10" })
        QVERIFY2(!f.control<QRadioButton>(name).isChecked(), name);

    const auto &bar = f.control<QScrollBar>("hsbHowMany");
    QCOMPARE(bar.orientation(), Qt::Horizontal);
    // One to twenty games. With both steps at 1, a click beside the slider moves the count by one
    // game, just as the arrows do.
    QCOMPARE(bar.minimum(), 1);
    QCOMPARE(bar.maximum(), 20);
    QCOMPARE(bar.value(), 1);
    QCOMPARE(bar.singleStep(), 1);
    QCOMPARE(bar.pageStep(), 1);

    const auto &box = f.control<CountBox>("txtHowMany");
    // The text ends in a line break, so the box shows two lines, the second of them empty.
    QCOMPARE(box.text(), QStringLiteral("1\r\n"));
    QCOMPARE(box.shownLines(), QStringList({ "1", "" }));
    // The digit stands centred on the first line.
    const QRect ink = inkOf(f.control("txtHowMany").grab().toImage());
    QVERIFY(!ink.isEmpty());
    // The picture is in the box's own pixels, so its middle can be compared with half the width.
    // Two pixels are allowed for the shape of the digit and for rounding.
    QVERIFY2(qAbs(ink.center().x() - box.width() / 2) <= 2, qPrintable(QString::number(ink.x())));
    // Ink below the height of one text line would mean that the digit had slipped to the second
    // line.
    QVERIFY(ink.bottom() < box.contentsRect().top() + box.fontMetrics().height());

    QVERIFY(f.control<QPushButton>("cmdDoQuickPick").isDefault());
    // No line is counted yet, although the label of element 0 is there from the start.
    QCOMPARE(f.window.resultBoard().lineCount(), 0);
    QCOMPARE(f.lines().size(), 1);

    // The option buttons: white captions on dark blue.
    const QPalette option = f.control("opt6").palette();
    QCOMPARE(option.color(QPalette::Window), QColor(0, 0, 192));
    QCOMPARE(option.color(QPalette::WindowText), QColor(Qt::white));
}

void WindowLayoutTest::elementZeroOfTheBoard()
{
    WindowFixture f;
    const auto &zero = f.control<QLabel>("lblSet_0");
    // isHidden() is asked because the window is not shown here: isVisible() would be false for any
    // control, hidden on its own or not.
    QVERIFY(zero.isHidden());
    QVERIFY(!zero.isEnabled());
    QVERIFY(zero.text().isEmpty());
    // An alignment holds a vertical part as well, which the mask takes out before the comparison.
    QCOMPARE(zero.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(zero.textFormat(), Qt::PlainText);
    // The same place that the first line of a run gets. The extra parentheses keep the commas in
    // the braces from splitting the macro's arguments.
    QCOMPARE(f.window.resultBoard().placeOf(0), (TwipsRect { 1560, 720, 3735, 375 }));
}

void WindowLayoutTest::menuTree()
{
    WindowFixture f;
    const QList<QAction *> bar = f.window.menuBar()->actions();
    // A failed QCOMPARE leaves the function, so the sizes are checked before the entries are
    // indexed, here and in each menu below.
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0]->objectName(), QStringLiteral("mnuPelmora"));
    QCOMPARE(bar[0]->text(), QStringLiteral("Pelmora"));
    QCOMPARE(bar[1]->objectName(), QStringLiteral("mnuHelp"));
    QCOMPARE(bar[1]->text(), QStringLiteral("Help"));

    const QList<QAction *> pelmora = bar[0]->menu()->actions();
    QCOMPARE(pelmora.size(), 3);
    QCOMPARE(pelmora[0]->objectName(), QStringLiteral("mnuPrintOptions"));
    QCOMPARE(pelmora[0]->text(), QStringLiteral("Printing Options"));
    QVERIFY(pelmora[1]->isSeparator());
    QCOMPARE(pelmora[1]->objectName(), QStringLiteral("mnuSeparator"));
    QCOMPARE(pelmora[2]->objectName(), QStringLiteral("mnuExit"));
    QCOMPARE(pelmora[2]->text(), QStringLiteral("E&xit"));

    const QList<QAction *> options = pelmora[0]->menu()->actions();
    QCOMPARE(options.size(), 2);
    QCOMPARE(options[0]->objectName(), QStringLiteral("mnuPrintOff"));
    QCOMPARE(options[0]->text(), QStringLiteral("Printing Off"));
    // Of the two printing entries just one is checked, and the window opens with printing off.
    QVERIFY(options[0]->isChecked());
    QCOMPARE(options[1]->objectName(), QStringLiteral("mnuPrintOn"));
    QCOMPARE(options[1]->text(), QStringLiteral("Printing On"));
    QVERIFY(!options[1]->isChecked());

    const QList<QAction *> help = bar[1]->menu()->actions();
    QCOMPARE(help.size(), 1);
    QCOMPARE(help[0]->objectName(), QStringLiteral("mnuAbout"));
    QCOMPARE(help[0]->text(), QStringLiteral("&About Pelmora"));

    // The search goes through the whole window, menus within menus included. The letter marked in
    // "E&xit" is an access key and not a shortcut, so it does not break the second check.
    for (const QAction *action : f.window.findChildren<QAction *>()) {
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->objectName()));
    }
}

// Tab pressed for real, from the focus the window opens with. Qt's radio group lets Tab reach
// only the chosen option button (the arrow keys move within the group); the disabled controls
// and the labels are passed over. Reading the focus flags instead hid a chain that did not
// work as a user meets it.
void WindowLayoutTest::tabOrderAndFocus()
{
    WindowFixture f;
    // The application has a focus widget only while one of its windows is active.
    QVERIFY(f.showAndActivate());
    QCOMPARE(QApplication::focusWidget(), &f.control("cmdDoQuickPick"));
    // The cycle starts at the button that has the focus. Of the five option buttons only the
    // checked one appears, and cmdPrint, cmdClear and txtHowMany are missing because they are
    // disabled.
    QCOMPARE(focusCycle(), QStringList({ "cmdDoQuickPick", "cmdExit", "opt6", "hsbHowMany" }));
    // Tab focus is one bit of the policy, contained in the stronger policies too, so it is masked
    // instead of compared.
    for (const char *label : { "lblWhatType", "lblHowMany", "lblSet_0" })
        QVERIFY2(!(f.control(label).focusPolicy() & Qt::TabFocus), label);
}

void WindowLayoutTest::controlsUseTheWindowFaceAndMenusDoNot()
{
    WindowFixture f;
    const QFont &font = f.window.centralWidget()->font();
    QCOMPARE(font.pointSizeF(), 9.75);
    QCOMPARE(font.weight(), QFont::Bold);
    // A QFont holds what was asked for; QFontInfo tells which face was really found, so a missing
    // bold face shows up only here.
    const QFontInfo got(font);
    QVERIFY2(got.bold(), qPrintable(got.family()));
    QVERIFY(!got.italic());
    for (const char *name : { "opt6", "cmdDoQuickPick", "lblHowMany", "txtHowMany", "lblSet_0" })
        QVERIFY2(f.control(name).font() == font, name);
    QVERIFY(f.window.menuBar()->font() != font);
}

void WindowLayoutTest::everyCaptionFitsItsControl()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    // Push buttons and option buttons share this base class, and the search also reaches those
    // inside a group.
    for (auto *button : f.window.centralWidget()->findChildren<QAbstractButton *>()) {
        const QFontMetrics metrics(button->font());
        // The access mark is not drawn as a character, so "E&xit" is measured as "Exit".
        const int needed = metrics.horizontalAdvance(withoutAccessMark(button->text()));
        QVERIFY2(needed <= textRoom(*button), qPrintable(button->objectName()));
    }
    for (const char *name : { "lblHowMany", "lblWhatType" }) {
        const auto &label = f.control<QLabel>(name);
        const int needed = QFontMetrics(label.font()).horizontalAdvance(label.text());
        QVERIFY2(needed <= label.contentsRect().width(), name);
    }
    const auto &box = f.control<CountBox>("txtHowMany");
    const QFontMetrics boxMetrics(box.font());
    // Twenty is the highest count the scroll bar allows; it is measured with a blank in front.
    // Only one line of text has to fit the height.
    QVERIFY(boxMetrics.horizontalAdvance(QStringLiteral(" 20")) <= box.contentsRect().width());
    QVERIFY(boxMetrics.height() <= box.contentsRect().height());
}

void WindowLayoutTest::widestResultLineFitsEveryWidthItCanHave_data()
{
    QTest::addColumn<GameKind>("kind");
    QTest::addColumn<float>("widthTwips");
    QTest::newRow("Lotto 3735") << GameKind::Lotto << 3735.0F;
    QTest::newRow("Take 5 3735") << GameKind::Take5 << 3735.0F;
    QTest::newRow("Take 5 3255") << GameKind::Take5 << 3255.0F;
    QTest::newRow("Win 4 3735") << GameKind::Win4 << 3735.0F;
    QTest::newRow("Win 4 3255") << GameKind::Win4 << 3255.0F;
    QTest::newRow("Numbers 3735") << GameKind::Numbers << 3735.0F;
    QTest::newRow("Numbers 3255") << GameKind::Numbers << 3255.0F;
    QTest::newRow("Pick 10 6510") << GameKind::Pick10 << 6510.0F;
}

void WindowLayoutTest::widestResultLineFitsEveryWidthItCanHave()
{
    QFETCH(GameKind, kind);
    QFETCH(float, widthTwips);

    WindowFixture f;
    const auto &zero = f.control<QLabel>("lblSet_0");
    const int frame = zero.width() - zero.contentsRect().width();
    const int room = twipsToPixels(widthTwips, zero.logicalDpiX()) - frame;
    const QFontMetrics metrics(zero.font());
    const QString widest = widestCaption(kind, metrics);
    QVERIFY2(metrics.horizontalAdvance(widest) <= room,
        qPrintable(QStringLiteral("'%1' is %2 px, the line has %3 px in %4")
                       .arg(widest)
                       .arg(metrics.horizontalAdvance(widest))
                       .arg(room)
                       .arg(QFontInfo(zero.font()).family())));
}

void WindowLayoutTest::centring_data()
{
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<QSizeF>("outer");
    QTest::addColumn<float>("top");
    QTest::addColumn<float>("left");
    // Half of what is left over on each axis: (9000 - 6825) / 2 = 1087.5 for the top and (12000 -
    // 9570) / 2 = 1215 for the left, with the half twip not rounded away.
    QTest::newRow("half twip kept")
        << QSizeF(12000, 9000) << QSizeF(9570, 6825) << 1087.5F << 1215.0F;
    // A window larger than the screen gets negative places and is not pushed back to 0: (6000 -
    // 6825) / 2 = -412.5.
    QTest::newRow("screen smaller")
        << QSizeF(9000, 6000) << QSizeF(9570, 6825) << -412.5F << -285.0F;
    // The axes are worked out separately: only the left is negative here.
    QTest::newRow("only narrower")
        << QSizeF(9000, 9000) << QSizeF(9570, 6825) << 1087.5F << -285.0F;
}

void WindowLayoutTest::centring()
{
    QFETCH(QSizeF, screen);
    QFETCH(QSizeF, outer);
    QFETCH(float, top);
    QFETCH(float, left);
    const WindowPlacement placement
        = centredPlacement(screen.width(), screen.height(), outer.width(), outer.height());
    QCOMPARE(placement.top, top);
    QCOMPARE(placement.left, left);
}

// Guards against centring with the size the window has before its layout has run (Qt's default
// 640 x 480): the place is read after the window is shown and compared with the centring of the
// size it really has. This platform, like X11 without a window manager to ask, tells no frame
// before the first show, so the window is centred without one and the frame added at the first
// show lies outside that place.
void WindowLayoutTest::windowOpensCentred()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    QCOMPARE(f.window.size(), f.window.minimumSize());
    // The height is made up of the menu bar and the client area and nothing else.
    QCOMPARE(f.window.height(), f.window.menuBar()->height() + f.window.centralWidget()->height());
    // The whole screen is used, without taking off panels or task bars.
    const QRect screen = f.window.screen()->geometry();
    const double dpiX = f.window.logicalDpiX();
    const double dpiY = f.window.logicalDpiY();
    const WindowPlacement placement = centredPlacement(pixelsToTwips(screen.width(), dpiX),
        pixelsToTwips(screen.height(), dpiY), pixelsToTwips(f.window.width(), dpiX),
        pixelsToTwips(f.window.height(), dpiY));
    // geometry() leaves out the window frame, in keeping with a place worked out without one.
    const QRect window = f.window.geometry();
    // The placement counts from the screen's own corner, which need not be 0, 0 with several
    // screens. At 96 dpi a window of 632 pixels on a screen of 1024 belongs at 196; centred as if
    // it were 640 wide it would stand at 192.
    QCOMPARE(window.left(), screen.left() + twipsToPixels(placement.left, dpiX));
    QCOMPARE(window.top(), screen.top() + twipsToPixels(placement.top, dpiY));
}

QTEST_MAIN(WindowLayoutTest)
#include "tst_windowlayout.moc"
