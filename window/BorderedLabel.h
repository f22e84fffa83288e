#pragma once

#include <QLabel>

namespace pelmora {

// A label as the window draws its labels: a filled box with a thin black border, in its own
// colours whether it is enabled or not.
class BorderedLabel : public QLabel {
    Q_OBJECT

public:
    explicit BorderedLabel(QWidget *parent = nullptr);

    void setColours(const QColor &back, const QColor &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pelmora
