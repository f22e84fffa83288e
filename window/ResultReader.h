#pragma once

#include <QWidget>

namespace pelmora {

class ResultBoard;

// Stands for the shown result lines in the Tab chain and for a screen reader: it covers the
// lines, draws a focus rectangle around them while it has the focus, and reads them in order.
// The lines themselves are disabled labels and never take the focus. Keys pass through it, so
// Enter while it has the focus reaches no command.
class ResultReader : public QWidget {
    Q_OBJECT

public:
    ResultReader(const ResultBoard &board, QWidget &clientArea);

    // Covers the shown lines, joins the Tab chain and takes the focus.
    void takeTheFocusForTheLines();
    // Leaves the Tab chain; the lines have gone.
    void withdraw();
    // Every shown line's caption, in line order.
    QString linesAsRead() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect areaOfTheLines() const;

    const ResultBoard &m_board;
};

} // namespace pelmora
