#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace pelmora {

inline bool inContinuousIntegration()
{
    return qgetenv("CI") == "true";
}

} // namespace pelmora

// A tool the test needs and cannot find fails the test on the ci machine (CI=true), which must
// have every tool, and skips it elsewhere. A macro, as it must return from the calling SetUp.
#define PELMORA_NEED_TOOL(present, missing)                                                        \
    if (!(present)) {                                                                              \
        if (::pelmora::inContinuousIntegration())                                                  \
            FAIL() << (missing);                                                                   \
        GTEST_SKIP() << (missing);                                                                 \
    }
