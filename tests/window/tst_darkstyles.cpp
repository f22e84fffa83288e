// What the program draws itself stays readable in the style the user runs (QT_STYLE_OVERRIDE, set
// by the test's registration: the default style, Adwaita-Dark, Adwaita-HighContrastInverse): the
// text of the waiting notice and of the password dialog stands out from its background, and the
// count bar has arrows and a groove.

#include "PasswordDialog.h"
#include "PrintNotices.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// The relative luminance and contrast ratio of the Web Content Accessibility Guidelines.
double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &one, const QColor &other)
{
    const double first = luminance(one);
    const double second = luminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The text's strongest contrast with the background as drawn: the label's corner pixel is
// background, and the text's solid strokes carry its full colour.
double drawnContrast(QWidget &label)
{
    const QImage drawn = label.grab().toImage();
    const QColor background = drawn.pixelColor(0, 0);
    double strongest = 1.0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            strongest = std::max(strongest, contrast(drawn.pixelColor(x, y), background));
    }
    return strongest;
}

// Normal text needs 4.5:1.
constexpr double readableContrast = 4.5;

QMessageBox *visibleBox(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == QLatin1String(name))
            return box;
    }
    return nullptr;
}

bool activate(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

class DarkStylesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theNoticeIsReadableBesideTheActiveWindow();
    void thePasswordDialogIsReadable();
    void theCountBarHasArrowsAndAGroove();
};

// A style that does not load leaves Qt's default in its place, which would pass every check here.
void DarkStylesTest::initTestCase()
{
    const QString asked = qEnvironmentVariable("QT_STYLE_OVERRIDE");
    if (asked.isEmpty() || QApplication::style()->name().compare(asked, Qt::CaseInsensitive) == 0)
        return;
    const QByteArray why = QStringLiteral("the style %1 did not load (Debian package adwaita-qt6)")
                               .arg(asked)
                               .toUtf8();
    if (qEnvironmentVariable("CI") == QLatin1String("true"))
        QFAIL(why.constData());
    QSKIP(why.constData());
}

void DarkStylesTest::theNoticeIsReadableBesideTheActiveWindow()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pelmora"));
    window.resize(300, 200);
    window.show();
    PrintNotices notices(window);
    notices.tellWaiting(1, QStringLiteral("Test"), JobWait::Paused,
        QStringLiteral("The printer Test is paused; the games print when it is resumed."));
    QMessageBox *notice = visibleBox("printNotice");
    QVERIFY(notice);
    QVERIFY(activate(window));
    QVERIFY(!notice->isActiveWindow());

    auto *text = notice->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(text);
    const double shown = drawnContrast(*text);
    QVERIFY2(shown >= readableContrast,
        qPrintable(QStringLiteral("the notice's text has a contrast of %1:1").arg(shown)));
}

void DarkStylesTest::thePasswordDialogIsReadable()
{
    const PasswordQuestion question { QStringLiteral("localhost"), 631, QStringLiteral("Test"),
        QStringLiteral("user"), 1 };
    PasswordDialog dialog(question, nullptr);
    dialog.show();
    QVERIFY(activate(dialog));

    for (const char *name : { "passwordQuestion", "passwordPrinter", "passwordServer" }) {
        auto *label = dialog.findChild<QLabel *>(QLatin1String(name));
        QVERIFY(label);
        const double shown = drawnContrast(*label);
        QVERIFY2(shown >= readableContrast,
            qPrintable(QStringLiteral("%1 has a contrast of %2:1").arg(name).arg(shown)));
    }
}

// Where the style draws arrows and a groove itself, the bar is drawn in it, like every other
// control.
void DarkStylesTest::theCountBarHasArrowsAndAGroove()
{
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    auto &bar = f.control<QScrollBar>("hsbHowMany");
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.subControls = QStyle::SC_All;
    const auto rectOf = [&](const QStyle &style, QStyle::SubControl part) {
        return style.subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
    };
    const QStyle &drawing = *bar.style();
    QVERIFY(!rectOf(drawing, QStyle::SC_ScrollBarSubLine).isEmpty());
    QVERIFY(!rectOf(drawing, QStyle::SC_ScrollBarAddLine).isEmpty());
    QVERIFY(rectOf(drawing, QStyle::SC_ScrollBarGroove).width()
        > rectOf(drawing, QStyle::SC_ScrollBarSlider).width());

    const QStyle &application = *QApplication::style();
    if (!rectOf(application, QStyle::SC_ScrollBarAddLine).isEmpty())
        QCOMPARE(&drawing, &application);
}

QTEST_MAIN(DarkStylesTest)
#include "tst_darkstyles.moc"
