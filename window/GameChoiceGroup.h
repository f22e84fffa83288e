#pragma once

#include "TwipsRect.h"

#include <QWidget>

namespace pelmora {

// Holds the five option buttons, so that a screen reader meets them as one named group and
// reads each button's place in it. It covers just the buttons and draws nothing itself.
class GameChoiceGroup : public QWidget {
    Q_OBJECT

public:
    GameChoiceGroup(QWidget &clientArea, const QString &name);

    // A place in the client area as a place inside the group.
    static TwipsRect inGroup(const TwipsRect &clientPlace);
    // Orders the buttons as the games are ordered, which is how a screen reader counts them.
    void arrangeInGameOrder(std::initializer_list<QWidget *> buttons);
};

} // namespace pelmora
