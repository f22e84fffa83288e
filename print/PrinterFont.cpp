#include "PrinterFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>

namespace pelmora {

namespace {

QFont printerFace(const QString &family)
{
    QFont font(family);
    font.setPointSizeF(printerFontPoints);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// Whether every character the entries use is as wide as every other: the tab columns are
// counted in characters, so a proportional face would break them.
bool isMonospaced(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
    const QString sample = QStringLiteral(" 1-S[]Gamei");
    return std::all_of(sample.begin(), sample.end(),
        [&](QChar c) { return metrics.horizontalAdvance(c) == width; });
}

} // namespace

QFont printerFont()
{
    QStringList faces { QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
        QFontDatabase::systemFont(QFontDatabase::FixedFont).family() };
    faces.append(QFontDatabase::families());
    for (const QString &family : faces) {
        const QFont font = printerFace(family);
        if (QFontDatabase::hasFamily(family) && isMonospaced(font))
            return font;
    }
    return printerFace(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

} // namespace pelmora
