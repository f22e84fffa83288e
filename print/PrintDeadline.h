#pragma once

#include <chrono>

namespace pelmora {

// How long one Print may take, from Print pressed until the document is handed over: the
// look-up of the printer, the check of an earlier job, the upload and its check. A server on this
// computer or the local network does all of it in well under a second; 30 s leave room for a
// server behind a slow office network or a VPN, for libcups's own retries of a busy server (a
// second each) and for a document uploaded at 1 Mbit/s, while a user who waits on a server that
// is gone hears of it before giving up. The window answers all the while. The window gives it to
// the print process with each Print, and both keep it.
inline constexpr std::chrono::milliseconds printDeadline { 30000 };

// While a Print's deadline runs, the print process says this often that it is still at work
// (the `busy` message), so that at the deadline the window can tell a print server that does not
// answer from a print process that no longer runs (stopped, or hung).
inline constexpr std::chrono::milliseconds busyBeat { 1000 };
// A print process not heard from for this long at the deadline is taken for one that does not
// run: two beats missed in a row, which a loaded machine does not explain.
inline constexpr std::chrono::milliseconds printProcessSilence { 2 * busyBeat };

} // namespace pelmora
