/*
 * Holds one function pointer per listed libcups call, so that code can use the library without
 * being linked to it. A single list macro names the calls and takes another macro as its argument:
 * the struct expands it to declare the pointers, and the loader expands it again to look up the
 * symbols. load() hands out one shared constant table or nullptr, so a caller tests that result
 * once and can then use the pointers without testing each. The cups header is still needed to
 * build, as it supplies the types.
 */
#pragma once

#include <cups/cups.h>

namespace pelmora {

// The print system's client library, libcups, loaded when it is first needed instead of linked:
// it pulls in some twenty libraries (GnuTLS, Kerberos, Avahi ...) that a program which never
// prints should not load at start. Only the calls the system printer makes are resolved.
struct CupsLibrary {
// To add a call, add its name here: the member and the symbol lookup both follow from it, so
// CALL(httpClose) yields a pointer httpClose and a search for the symbol "httpClose". The name
// must be a function that cups/cups.h declares. Every name is also a requirement: if the installed
// library lacks one of them, load() returns nullptr and none of the others can be used either.
#define PELMORA_CUPS_CALLS(CALL)                                                                   \
    CALL(httpConnect2)                                                                             \
    CALL(httpClose)                                                                                \
    CALL(httpSetTimeout)                                                                           \
    CALL(httpGetFd)                                                                                \
    CALL(httpGetStatus)                                                                            \
    CALL(httpError)                                                                                \
    CALL(httpStatus)                                                                               \
    CALL(httpSeparateURI)                                                                          \
    CALL(cupsServer)                                                                               \
    CALL(ippPort)                                                                                  \
    CALL(cupsUser)                                                                                 \
    CALL(cupsEncryption)                                                                           \
    CALL(cupsSetPasswordCB2)                                                                       \
    CALL(cupsLastError)                                                                            \
    CALL(cupsLastErrorString)                                                                      \
    CALL(cupsGetNamedDest)                                                                         \
    CALL(cupsFreeDests)                                                                            \
    CALL(cupsGetOption)                                                                            \
    CALL(cupsCopyDestInfo)                                                                         \
    CALL(cupsFreeDestInfo)                                                                         \
    CALL(cupsFindDestDefault)                                                                      \
    CALL(cupsGetDestMediaByName)                                                                   \
    CALL(cupsCreateDestJob)                                                                        \
    CALL(cupsStartDestDocument)                                                                    \
    CALL(cupsWriteRequestData)                                                                     \
    CALL(cupsFinishDestDocument)                                                                   \
    CALL(cupsDoRequest)                                                                            \
    CALL(cupsCancelJob2)                                                                           \
    CALL(ippNewRequest)                                                                            \
    CALL(ippDelete)                                                                                \
    CALL(ippAddString)                                                                             \
    CALL(ippAddStrings)                                                                            \
    CALL(ippAddInteger)                                                                            \
    CALL(ippFindAttribute)                                                                         \
    CALL(ippGetCount)                                                                              \
    CALL(ippGetInteger)                                                                            \
    CALL(ippGetString)                                                                             \
    CALL(ippGetValueTag)                                                                           \
    CALL(ippGetCollection)                                                                         \
    CALL(ippGetStatusCode)                                                                         \
    CALL(ippContainsString)                                                                        \
    CALL(ippErrorString)
// For httpClose this becomes decltype(&::httpClose) httpClose = nullptr; so the pointer has
// exactly the type the header declares, and wrong arguments are still caught when compiling. The
// leading :: is needed because the member has the same name as the function: it makes the type
// come from the global declaration.
#define PELMORA_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    // The pointers stand null until the loader assigns them. A call through the table then reads
    // like a direct one, as in cups.httpClose(http).
    PELMORA_CUPS_CALLS(PELMORA_CUPS_POINTER)
#undef PELMORA_CUPS_POINTER

    // The library with every call resolved, loaded on the first call; nullptr when it is missing.
    static const CupsLibrary *load();
};

} // namespace pelmora
