#pragma once

class QMainWindow;

namespace pelmora::bench {

// Gives a reference window a menu bar with the same tree as Pelmora's: Pelmora (Printing Options
// with Printing Off and Printing On, a separator, Exit) and Help (About).
void addMenuBarLikePelmoras(QMainWindow &window);

} // namespace pelmora::bench
