#pragma once

#include <QStringList>

#include <optional>

namespace pelmora {

// Answers --help and --version on standard output with status 0, and an option that is neither
// the program's nor the toolkit's with one line on standard error and status 2, before the window
// system is opened, so that they answer without a display too. Nothing when the command line asks
// for the window, or holds an option of the toolkit's that only the toolkit can take out, or an
// argument: answerCommandLine decides those.
std::optional<int> answerBeforeTheWindowSystem(int &argc, char **argv);

// Answers the command line after the toolkit has taken its own options out of it: --help and
// --version as above, an unknown option or any argument with one line on standard error and
// status 2. Nothing when the window is to open.
std::optional<int> answerCommandLine(const QStringList &arguments);

} // namespace pelmora
