/*
 * Places a parent widget at whatTypeGroupPlace, shifts client-area places by that corner for its
 * children, and sets their stacking order.
 */
#include "GameChoiceGroup.h"

#include "ControlDefinitions.h"
#include "Twips.h"

namespace pelmora {

GameChoiceGroup::GameChoiceGroup(QWidget &clientArea, const QString &name)
    : QWidget(&clientArea)
{
    setObjectName(QStringLiteral("whatTypeGroup"));
    setAccessibleName(name);
    setGeometry(pixelRect(whatTypeGroupPlace.toRectF(), clientArea));
}

TwipsRect GameChoiceGroup::inGroup(const TwipsRect &clientPlace)
{
    return { clientPlace.left - whatTypeGroupPlace.left, clientPlace.top - whatTypeGroupPlace.top,
        clientPlace.width, clientPlace.height };
}

void GameChoiceGroup::arrangeInGameOrder(std::initializer_list<QWidget *> buttons)
{
    // Each raise() moves its button to the end of the parent's children, so the finished order is
    // the list's.
    for (QWidget *button : buttons)
        button->raise();
}

} // namespace pelmora
