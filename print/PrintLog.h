#pragma once

#include <QLoggingCategory>

namespace pelmora {

// What the print server was asked and what it answered (never a password), the page chosen and
// why a Print failed. Only warnings are on by default; QT_LOGGING_RULES="pelmora.print=true"
// turns on the rest.
Q_DECLARE_LOGGING_CATEGORY(lcPrint)

} // namespace pelmora
