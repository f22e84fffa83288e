#pragma once

#include <QScrollBar>

namespace pelmora {

// The game count's horizontal scroll bar. It marks its thumb while it has the focus, as the
// window's style draws no focus mark on scroll bars of its own.
class GameCountBar : public QScrollBar {
    Q_OBJECT

public:
    explicit GameCountBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pelmora
