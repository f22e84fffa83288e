#pragma once

class QMainWindow;

namespace pelmora {

// Lets the keyboard reach the window's menu bar whatever style draws it: Alt pressed and let go
// alone highlights the first menu title (Down or Enter then opens it, the arrows move along), and
// F10 opens the first menu, as on the desktops. Some styles leave Alt to the program; the menu
// bar then keeps the style's look and takes Alt itself.
void reachTheMenusByKeyboard(QMainWindow &window);

} // namespace pelmora
