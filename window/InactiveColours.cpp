/*
 * Copies the active brush over the inactive one for each colour role in the window's palette,
 * leaving the disabled group as it was.
 */
#include "InactiveColours.h"

#include <QPalette>
#include <QWidget>

namespace pelmora {

void drawInActiveColours(QWidget &window)
{
    QPalette colours = window.palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto each = static_cast<QPalette::ColorRole>(role);
        // NoRole is numbered among the roles but stands for none.
        if (each == QPalette::NoRole)
            continue;
        colours.setBrush(QPalette::Inactive, each, colours.brush(QPalette::Active, each));
    }
    window.setPalette(colours);
}

} // namespace pelmora
