#pragma once

#include <QLatin1String>

#include <optional>

namespace pelmora {

// The way from the program's folder (bin/, or games/ in the Debian package) to the top of the
// tree it is installed in, where its translations are.
inline constexpr QLatin1String programToInstallTree("..");

// Answers the command line before the window system is opened, so that it answers without a
// display too: --help and --version on standard output with status 0; an unknown option, an
// option without its value or an argument with one line on standard error and status 2. Nothing
// when the window is to open; the toolkit then takes its own options out of the command line.
std::optional<int> answerBeforeTheWindowSystem(int &argc, char **argv);

} // namespace pelmora
