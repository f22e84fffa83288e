#pragma once

#include <QWidget>

namespace pelmora {

class ResultBoard;

// The result board as the user meets it: the parent of the shown lines and one element in the
// Tab chain with a current game. While it has the focus, a dashed frame marks the current game,
// Up and Down move it through the games, Home and End go to the first and the last, and Left and
// Right move between the two columns, and Copy puts every game on the clipboard as text. Other
// keys pass through, so Enter reaches no command. A screen reader meets it as a list of the
// games (ResultListAccessible).
class ResultList : public QWidget {
    Q_OBJECT

public:
    ResultList(const ResultBoard &board, QWidget &clientArea);

    // Joins the Tab chain with the first game current and takes the focus.
    void takeTheFocus();
    // Leaves the Tab chain; the lines have gone.
    void withdraw();

    qint16 currentLine() const { return m_current; }
    // The lines shown, from line 0: the games of the run.
    qint16 shownLines() const;
    const QWidget &line(qint16 index) const;
    // The line a widget is, or -1.
    qint16 indexOfLine(const QObject *object) const;
    // Which game the list holds: "Lotto quick picks". How many, a screen reader tells from its
    // items, so the name does not say it a second time.
    QString gamesAsRead() const;
    // A shown line as a screen reader says it (GameText).
    QString lineAsRead(qint16 index) const;
    // The shown lines as they go to the clipboard, one game a line; empty with no games.
    QString gamesAsCopied() const;
    // The shown lines with room for the focus frame, in this widget's coordinates.
    QRect areaOfTheLines() const;
    // Makes a line the current game, as a click on it does.
    void makeCurrent(qint16 index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    qint16 lineForKey(int key) const;
    qint16 lineAt(const QPoint &point) const;
    QRect frameAround(qint16 index) const;
    void tellTheCurrentGame();
    void copyTheGames();

    const ResultBoard &m_board;
    qint16 m_current = 0;
};

} // namespace pelmora
