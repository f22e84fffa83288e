#include "GameText.h"

#include "GameRule.h"

#include <QCoreApplication>

namespace pelmora {

namespace {

// The context the games' words are filed and looked up under.
struct GameWords {
    Q_DECLARE_TR_FUNCTIONS(pelmora::GameText)
};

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
    //: Said between a Lotto game's numbers and its last one, which is drawn apart.
    numbers.replace(QStringLiteral(" S "), GameWords::tr(", supplementary "));
    //: %1 is the game's place on the board, from 1; %2 its numbers as shown, such as
    //: "34 - 10 - 20 - 25 - 29 - 30, supplementary 33".
    return GameWords::tr("Game %1: %2.").arg(index + 1).arg(numbers);
}

QString gameAsCopied(GameKind kind, qint16 index, const QString &caption)
{
    return QStringLiteral("%1, game %2: %3")
        .arg(gameName(kind))
        .arg(index + 1)
        .arg(shownNumbers(caption));
}

} // namespace pelmora
