// The window's face and the printer's font on machines with other fonts than this one: each
// run of this test sees one private font set (FONTCONFIG_FILE, named by PELMORA_FONT_SET).
// Where a bold sans face of the set shows every caption whole, the window has it at 9.75 pt;
// where none does, it has the nearest bold face at the largest size at which every caption
// fits. The printer font is monospaced wherever the set has a monospaced face.

#include "CaptionFit.h"
#include "PrinterFont.h"
#include "WindowFixture.h"
#include "WindowFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace pelmora;
using namespace pelmora::test;

namespace {

struct FontSet {
    QString name;
    QStringList families; // every family the set installs
    QString windowFace; // the face the window has always been given on this set
    bool fitsAtWindowSize; // whether that face shows every caption at 9.75 pt
    QString printerFace;
};

// Measured at 96 dpi: DejaVu Sans Bold makes the widest Lotto line 276 px and DejaVu Serif Bold
// 276 px, where the line has 246; Nimbus Sans Bold makes it 222 px, Nimbus Sans Narrow Bold 182.
const FontSet fontSets[] = {
    { QStringLiteral("dejavu"),
        { QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"),
            QStringLiteral("DejaVu Serif") },
        QStringLiteral("DejaVu Sans"), false, QStringLiteral("DejaVu Sans Mono") },
    { QStringLiteral("dejavu-serif"), { QStringLiteral("DejaVu Serif") },
        QStringLiteral("DejaVu Serif"), false, QStringLiteral("DejaVu Serif") },
    { QStringLiteral("nimbus"), { QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Mono PS") },
        QStringLiteral("Nimbus Sans"), true, QStringLiteral("Nimbus Mono PS") },
    // DejaVu Sans comes first among the sans faces but does not fit; the narrow face does.
    { QStringLiteral("dejavu-and-narrow"),
        { QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans Narrow") },
        QStringLiteral("Nimbus Sans Narrow"), true, QString() },
};

const FontSet &currentSet()
{
    const QString name = qEnvironmentVariable("PELMORA_FONT_SET");
    for (const FontSet &set : fontSets) {
        if (set.name == name)
            return set;
    }
    qFatal("PELMORA_FONT_SET names no font set: '%s'", qPrintable(name));
}

bool isMonospaced(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(QLatin1Char('i'))
        == metrics.horizontalAdvance(QLatin1Char('M'))
        && metrics.horizontalAdvance(QLatin1Char(' '))
        == metrics.horizontalAdvance(QLatin1Char('0'));
}

// Every caption of the window that does not fit, with what it needs and what it has.
QStringList captionsCut(WindowFixture &f)
{
    QStringList cut;
    auto check = [&](const QString &what, int needed, int room) {
        if (needed > room)
            cut.append(QStringLiteral("%1 needs %2 px of %3").arg(what).arg(needed).arg(room));
    };
    const auto &zero = f.control<QLabel>("lblSet_0");
    const QFontMetrics lineMetrics(zero.font());
    for (const GameLine &line : narrowestLines) {
        const QString widest = widestCaption(line.kind, lineMetrics);
        check(QStringLiteral("'%1'").arg(widest), lineMetrics.horizontalAdvance(widest),
            lineRoom(zero, line.widthTwips));
    }
    for (const char *name : { "lblWhatType", "lblHowMany" }) {
        const auto &label = f.control<QLabel>(name);
        check(label.text(), QFontMetrics(label.font()).horizontalAdvance(label.text()),
            label.contentsRect().width());
    }
    for (auto *button : f.window.centralWidget()->findChildren<QAbstractButton *>()) {
        const QString caption = withoutAccessMark(button->text());
        check(caption, QFontMetrics(button->font()).horizontalAdvance(caption), textRoom(*button));
    }
    return cut;
}

} // namespace

class WindowFontTest : public QObject {
    Q_OBJECT

private slots:
    void onlyTheSetIsInstalled();
    void windowFaceIsTheOneChosenBefore();
    void windowFaceIsTheFirstThatFits();
    void printerFontIsMonospacedWhereTheSetHasOne();
};

// Guards the test itself: a set that did not take effect would test this machine's fonts.
void WindowFontTest::onlyTheSetIsInstalled()
{
    const FontSet &set = currentSet();
    QStringList installed;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            installed.append(family);
    }
    for (const QString &family : set.families)
        QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family + " is not installed"));
    for (const QString &family : installed) {
        const bool inSet = std::any_of(set.families.begin(), set.families.end(),
            [&](const QString &wanted) { return family.startsWith(wanted); });
        const bool generic = family == QStringLiteral("Sans Serif")
            || family == QStringLiteral("Serif") || family == QStringLiteral("Monospace");
        QVERIFY2(inSet || generic, qPrintable(family + " is installed beyond the set"));
    }
}

// The face is still chosen by fit, with the same result on every set, however little measuring
// the choice does.
void WindowFontTest::windowFaceIsTheOneChosenBefore()
{
    const FontSet &set = currentSet();
    const QFont font = windowFont();
    const QFontInfo face(font);
    QVERIFY2(face.family().startsWith(set.windowFace), qPrintable(face.family()));
    QVERIFY(face.bold());
    QVERIFY(!face.italic());
}

void WindowFontTest::windowFaceIsTheFirstThatFits()
{
    const FontSet &set = currentSet();
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    QWidget &area = *f.window.centralWidget();
    const QFont chosen = area.font();
    const QFontInfo face(chosen);
    QVERIFY2(face.family().startsWith(set.windowFace), qPrintable(face.family()));
    QVERIFY(face.bold());
    if (set.fitsAtWindowSize)
        QCOMPARE(chosen.pointSizeF(), 9.75);
    else
        QVERIFY2(chosen.pointSizeF() < 9.75, qPrintable(QString::number(chosen.pointSizeF())));
    // Every caption of every game fits its line at the size chosen.
    const QStringList cut = captionsCut(f);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    if (!set.fitsAtWindowSize) {
        // It is the largest such size: a quarter point more cuts a caption.
        QFont larger = chosen;
        larger.setPointSizeF(chosen.pointSizeF() + 0.25);
        area.setFont(larger);
        QVERIFY2(!captionsCut(f).isEmpty(), qPrintable(QString::number(larger.pointSizeF())));
        qInfo("%s at %.2f pt", qPrintable(face.family()), chosen.pointSizeF());
    }
    QVERIFY(f.window.menuBar()->font() != f.window.centralWidget()->font());
}

void WindowFontTest::printerFontIsMonospacedWhereTheSetHasOne()
{
    const FontSet &set = currentSet();
    if (set.printerFace.isEmpty())
        return;
    const QFont font = printerFont();
    const QFontInfo face(font);
    QVERIFY2(face.family().startsWith(set.printerFace), qPrintable(face.family()));
    QCOMPARE(face.pointSizeF(), 12.0);
    const bool setHasMonospace = set.printerFace.contains(QStringLiteral("Mono"));
    QCOMPARE(isMonospaced(font), setHasMonospace);
}

QTEST_MAIN(WindowFontTest)
#include "tst_windowfont.moc"
