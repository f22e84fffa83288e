#pragma once

#include "GameKind.h"
#include "TwipsRect.h"

#include <QLabel>
#include <QString>

#include <optional>
#include <vector>

namespace pelmora {

class ResultList;

// The result board: the lines, one per drawn game, in up to two columns of ten, and the line
// count intLineCount. Element 0 lives as long as the window; elements from 1 up are created as
// hidden copies of element 0 while a run adds lines, and removed when the board is cleared. The
// lines stand in the board's one focusable element, the ResultList.
class ResultBoard {
public:
    // The lines of a column; a board of two columns starts the second one after these.
    static constexpr qint16 linesPerColumn = 10;
    // Line 0's width after a Pick 10 board is cleared: the narrowest a line of the other games
    // can be.
    static constexpr float widthAfterWidenedBoard = 3255.0F;

    explicit ResultBoard(QWidget &clientArea);
    ~ResultBoard();
    ResultBoard(const ResultBoard &) = delete;
    ResultBoard &operator=(const ResultBoard &) = delete;

    // Adds the line with the index of the line count for one game of the given kind.
    void addResultLine(GameKind kind);
    void setLineCaption(qint16 index, const QString &text);

    // Clearing the board takes two steps, which Clear runs apart, enabling the inputs between
    // them. Removes lines from the last down to line 1, blanks and hides line 0, count to 0.
    void removeLines();
    // The second step: a line 0 widened for Pick 10 goes back to 3255 twips.
    void applyClearedWidthRule();

    qint16 lineCount() const { return intLineCount; }
    void setLineCount(qint16 count) { intLineCount = count; }
    void raiseLineCount() { ++intLineCount; }

    // The elements that exist, element 0 included.
    qint16 elementCount() const;
    const QLabel &element(qint16 index) const;
    TwipsRect placeOf(qint16 index) const;
    QLabel &elementZero() { return *m_elements.front().label; }
    // The game of the lines shown; empty while the board is.
    std::optional<GameKind> shownGame() const { return m_shownGame; }
    ResultList &list() { return *m_list; }

private:
    struct Element {
        QLabel *label; // the list's child
        TwipsRect place;
    };

    Element &elementAt(qint16 index);
    void createElement(qint16 index);
    void placeCreatedElement(qint16 index, GameKind kind);
    void removeElement(qint16 index);
    void setPlace(Element &element, const TwipsRect &place);

    QWidget &m_clientArea;
    // In the client area, the parent of the lines; it goes with the board, which it reads.
    ResultList *m_list;
    std::vector<Element> m_elements; // index = element index
    std::optional<GameKind> m_shownGame;
    qint16 intLineCount = 0;
};

} // namespace pelmora
