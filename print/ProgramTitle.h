#pragma once

#include <QString>

namespace pelmora {

// The program's title: the window's title, the first words of the About box and the heading of
// the printed page.
inline QString programTitle()
{
    return QStringLiteral("Pelmora New Dari for Windows 95");
}

} // namespace pelmora
