// The window's face and the printer's font on machines with other fonts than this one: each
// run of this test sees one private font set (FONTCONFIG_FILE, named by PELMORA_FONT_SET).
// Where a bold sans face of the set shows every caption whole, the window has it; where none
// does, it has the nearest bold face. The printer font is monospaced wherever the set has a
// monospaced face.

#include "CaptionFit.h"
#include "PrinterFont.h"
#include "WindowFixture.h"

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
    QString windowFace;
    bool captionsFit;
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

void WindowFontTest::windowFaceIsTheFirstThatFits()
{
    const FontSet &set = currentSet();
    WindowFixture f;
    QVERIFY(f.showAndActivate());
    const QFontInfo face(f.window.centralWidget()->font());
    QVERIFY2(face.family().startsWith(set.windowFace), qPrintable(face.family()));
    QVERIFY(face.bold());
    QCOMPARE(face.pointSizeF(), 9.75);
    const QStringList cut = captionsCut(f);
    if (set.captionsFit) {
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    } else {
        // No face of the set fits, so the nearest bold face it is; its Lotto line is cut.
        QVERIFY2(!cut.isEmpty(), qPrintable(face.family()));
        qInfo("%s", qPrintable(cut.join(QStringLiteral("; "))));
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
