#pragma once

namespace pelmora {

// The follower for the window (pelmora-print --follow), over standard input and output
// (PrintProtocol.h): every job the window hands it followed to its end, each by its key, until the
// window's end of the connection closes. Returns the process's exit status.
int followForTheWindow();

} // namespace pelmora
