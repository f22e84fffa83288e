#pragma once

class QString;
class QWidget;

namespace pelmora {

// Lets a screen reader meet the window's own widgets in their proper roles: the game choice as
// a group, the game count as its number, and the result board as a list of the games. The count
// box, which only echoes the scroll bar's count, is not met a second time. Calling it again does
// nothing.
void installAccessibleRoles();

// Tells a screen reader, once and without interrupting it, that a Print reached the printer.
void announceSentToThePrinter(QWidget &window);
// Tells a screen reader, in the same way, what a notice about printing says.
void announcePrintNotice(QWidget &window, const QString &text);
// Tells a screen reader, in the same way, that the games went to the clipboard.
void announceGamesCopied(QWidget &window);

} // namespace pelmora
