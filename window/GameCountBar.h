#pragma once

#include <QScrollBar>

namespace pelmora {

// The game count's horizontal scroll bar. It marks its thumb while it has the focus, as the
// window's style draws no focus mark on scroll bars of its own. Under a style that draws a scroll
// bar as a bare thumb, without arrows to step the count or a groove to show its range, it is
// drawn in Qt's Fusion style, which has both.
class GameCountBar : public QScrollBar {
    Q_OBJECT

public:
    explicit GameCountBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void keepArrowsAndGroove();
};

} // namespace pelmora
