#pragma once

#include <QRadioButton>

namespace pelmora {

// A game's option button. While it has the focus it draws a dotted rectangle around its
// caption in its own text colour, which shows on the dark blue field where the style's own
// focus mark does not.
class OptionButton : public QRadioButton {
    Q_OBJECT

public:
    explicit OptionButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pelmora
