/*
 * Loads libcups at run time and fills one table with its functions, all or nothing: a single
 * missing symbol makes the whole table unavailable.
 */
#include "CupsLibrary.h"

#include <QLibrary>

#include <optional>

namespace pelmora {

namespace {

std::optional<CupsLibrary> resolved()
{
    // Kept loaded for the life of the program: the calls point into it.
    static QLibrary library(QStringLiteral("cups"), 2);
    if (!library.load())
        return std::nullopt;
    CupsLibrary cups;
    bool complete = true;
#define PELMORA_CUPS_RESOLVE(name)                                                                 \
    cups.name = reinterpret_cast<decltype(cups.name)>(library.resolve(#name));                     \
    complete = complete && cups.name != nullptr;
    PELMORA_CUPS_CALLS(PELMORA_CUPS_RESOLVE)
#undef PELMORA_CUPS_RESOLVE
    if (!complete)
        return std::nullopt;
    return cups;
}

} // namespace

const CupsLibrary *CupsLibrary::load()
{
    // Runs once, on the first call; a failure is kept as well, so later calls return nullptr
    // without another attempt.
    static const std::optional<CupsLibrary> library = resolved();
    return library ? &*library : nullptr;
}

} // namespace pelmora
