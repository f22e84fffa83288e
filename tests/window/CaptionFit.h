#pragma once

// Measures whether a control's caption fits it, in the font the control really has.

#include "GameRule.h"
#include "ResultText.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace pelmora::test {

inline QString withoutAccessMark(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

// The widest text a game's line can show: its widest number in every place.
inline QString widestCaption(GameKind kind, const QFontMetrics &metrics)
{
    const GameRule &rule = ruleFor(kind);
    std::int16_t widest = rule.lowest;
    for (auto value = rule.lowest; value <= rule.highest; ++value) {
        if (metrics.horizontalAdvance(QString::fromStdString(numberText(value)))
            > metrics.horizontalAdvance(QString::fromStdString(numberText(widest))))
            widest = value;
    }
    const DrawnGame numbers(static_cast<std::size_t>(rule.count), widest);
    return QString::fromStdString(resultCaption(kind, numbers));
}

// The width the style leaves a button's caption.
inline int textRoom(const QAbstractButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool radio = qobject_cast<const QRadioButton *>(&button) != nullptr;
    const auto element = radio ? QStyle::SE_RadioButtonContents : QStyle::SE_PushButtonContents;
    return button.style()->subElementRect(element, &option, &button).width();
}

// The room a result line of the given width in twips leaves its caption, in the label's frame.
inline int lineRoom(const QLabel &line, float widthTwips)
{
    const int frame = line.width() - line.contentsRect().width();
    return twipsToPixels(widthTwips, line.logicalDpiX()) - frame;
}

// The narrowest line each game's lines can be given: line 0 keeps the 3255 twips a Pick 10 run
// and Clear leave it for the games that do not widen it.
struct GameLine {
    GameKind kind;
    float widthTwips;
};
inline constexpr GameLine narrowestLines[] = {
    { GameKind::Lotto, 3735.0F },
    { GameKind::Take5, 3255.0F },
    { GameKind::Win4, 3255.0F },
    { GameKind::Numbers, 3255.0F },
    { GameKind::Pick10, 6510.0F },
};

} // namespace pelmora::test
