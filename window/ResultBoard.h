#pragma once

#include "GameKind.h"
#include "TwipsRect.h"

#include <QLabel>
#include <QString>

#include <memory>
#include <vector>

namespace pelmora {

// The result board: the label array lblSet, one line per drawn game, in up to two columns of
// ten, and the line count intLineCount. Element 0 lives as long as the window; elements from 1
// up are created as hidden copies of element 0 while a run adds lines, and removed by clear.
class ResultBoard {
public:
    explicit ResultBoard(QWidget &clientArea);
    ResultBoard(const ResultBoard &) = delete;
    ResultBoard &operator=(const ResultBoard &) = delete;

    // Adds the line with the index of the line count for one game of the given kind.
    void addResultLine(GameKind kind);
    void setLineCaption(qint16 index, const QString &text);
    // Tells a screen reader where each shown line stands: "line 3 of 20".
    void describeLinePlaces();

    // Clears the board: removeLines, then applyClearedWidthRule. Clear runs the two apart.
    void clearBoard();
    // Removes lines from the last down to line 1, blanks and hides line 0, count to 0.
    void removeLines();
    // A line 0 widened for Pick 10 goes back to 3255 twips.
    void applyClearedWidthRule();

    qint16 lineCount() const { return intLineCount; }
    void setLineCount(qint16 count) { intLineCount = count; }
    void raiseLineCount() { ++intLineCount; }

    // The elements that exist, element 0 included.
    qint16 elementCount() const;
    const QLabel &element(qint16 index) const;
    TwipsRect placeOf(qint16 index) const;
    QLabel &elementZero() { return *m_elements.front().label; }

private:
    struct Element {
        std::unique_ptr<QLabel> created; // empty for element 0, which the window owns
        QLabel *label;
        TwipsRect place;
    };

    Element &elementAt(qint16 index);
    void createElement(qint16 index);
    void placeCreatedElement(qint16 index, GameKind kind);
    void removeElement(qint16 index);
    void setPlace(Element &element, const TwipsRect &place);

    QWidget &m_clientArea;
    std::vector<Element> m_elements; // index = element index
    qint16 intLineCount = 0;
};

} // namespace pelmora
