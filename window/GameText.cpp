#include "GameText.h"

#include "GameRule.h"

namespace pelmora {

namespace {

// The caption's numbers and marks with one blank between them: "34 - 10 - 20 S 33". The
// caption's double blanks only space the line out on the window.
QString shownNumbers(const QString &caption)
{
    return caption.simplified();
}

} // namespace

QString gameName(GameKind kind)
{
    const std::string_view caption = ruleFor(kind).caption;
    return QString::fromUtf8(caption.data(), qsizetype(caption.size())).remove(u'&');
}

QString gameAsHeard(qint16 index, const QString &caption)
{
    QString numbers = shownNumbers(caption);
    if (numbers.isEmpty())
        return QString();
    // Read aloud, a bare "S" is a letter; only Lotto's line has it.
    numbers.replace(QStringLiteral(" S "), QStringLiteral(", supplementary "));
    return QStringLiteral("Game %1: %2.").arg(index + 1).arg(numbers);
}

QString gameAsCopied(GameKind kind, qint16 index, const QString &caption)
{
    return QStringLiteral("%1, game %2: %3")
        .arg(gameName(kind))
        .arg(index + 1)
        .arg(shownNumbers(caption));
}

} // namespace pelmora
