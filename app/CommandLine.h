#pragma once

#include <QStringList>

#include <optional>

namespace pelmora {

// Answers the command line before the window opens: --help and --version on standard output
// with status 0, an unknown option or any argument on standard error with status 2. Nothing
// when the window is to open. The toolkit's own options are taken out of the arguments before.
std::optional<int> answerCommandLine(const QStringList &arguments);

} // namespace pelmora
