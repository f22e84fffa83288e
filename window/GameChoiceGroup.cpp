#include "GameChoiceGroup.h"

#include "Twips.h"

namespace pelmora {

namespace {

// From the top of the first option button to the bottom of the last one.
constexpr TwipsRect groupPlace { 120.0F, 720.0F, 1335.0F, 2295.0F };

} // namespace

GameChoiceGroup::GameChoiceGroup(QWidget &clientArea, const QString &name)
    : QWidget(&clientArea)
{
    setObjectName(QStringLiteral("whatTypeGroup"));
    setAccessibleName(name);
    setGeometry(pixelRect(groupPlace.toRectF(), clientArea));
}

TwipsRect GameChoiceGroup::inGroup(const TwipsRect &clientPlace)
{
    return { clientPlace.left - groupPlace.left, clientPlace.top - groupPlace.top,
        clientPlace.width, clientPlace.height };
}

void GameChoiceGroup::arrangeInGameOrder(std::initializer_list<QWidget *> buttons)
{
    for (QWidget *button : buttons)
        button->raise();
}

} // namespace pelmora
