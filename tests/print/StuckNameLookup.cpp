// Loaded with LD_PRELOAD by the tests: the name look-up of one host name never returns, as with a
// resolver that never answers, and no one can interrupt it. Every other name is looked up as
// usual.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <cstring>

extern "C" int getaddrinfo(
    const char *node, const char *service, const addrinfo *hints, addrinfo **result)
{
    if (node && std::strcmp(node, "stuck-name-lookup.invalid") == 0) {
        for (;;)
            pause();
    }
    using LookUp = int (*)(const char *, const char *, const addrinfo *, addrinfo **);
    static const auto lookUp = reinterpret_cast<LookUp>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return lookUp(node, service, hints, result);
}
