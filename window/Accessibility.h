#pragma once

namespace pelmora {

// Lets a screen reader meet the window's own widgets in their proper roles: the game choice as
// a group, the count box and the result reader as static text. Calling it again does nothing.
void installAccessibleRoles();

} // namespace pelmora
