#pragma once

#include <QString>

#include <chrono>

namespace pelmora {

// One Print for the window, over standard input and output (PrintProtocol.h): from its beginning
// (which brings its deadline) the printer looked up, the document taken from the window and
// handed over and the outcome told; the window hands a job the server holds whole to its follower.
// Returns the process's exit status.
int converseWithTheWindow();

// The PDF file printed on the user's default printer, as lp would, with the outcome on standard
// error; a password is asked on the terminal. With `follow`, the job is then followed to its end,
// each wait told on standard error. Returns the process's exit status.
int printFile(const QString &path, std::chrono::milliseconds deadline, bool follow);

} // namespace pelmora
