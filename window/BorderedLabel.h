#pragma once

#include <QLabel>

namespace pelmora {

// A label as the window draws its labels: a filled box with a thin black border, in its own
// colours whether it is enabled or not.
class BorderedLabel : public QLabel {
    Q_OBJECT

public:
    // The border and the air before the text, and the border after it, in pixels.
    static constexpr int leadingTextInset = 2;
    static constexpr int trailingTextInset = 1;
    static constexpr int horizontalTextInset = leadingTextInset + trailingTextInset;

    explicit BorderedLabel(QWidget *parent = nullptr);

    void setColours(const QColor &back, const QColor &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pelmora
