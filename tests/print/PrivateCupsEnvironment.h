#pragma once

#include "PrivateCupsServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelmora {

// One private print server for the whole test program, started before its first test: the print
// system reads CUPS_SERVER once. Without a scheduler on this machine there is none; tests check
// PrivateCupsServer::schedulerInstalled() before they reach for it.
class PrivateCupsEnvironment : public testing::Environment {
public:
    static PrivateCupsServer &server() { return *s_server; }

    void SetUp() override
    {
        if (!PrivateCupsServer::schedulerInstalled())
            return;
        s_server = std::make_unique<PrivateCupsServer>();
        if (s_server->start())
            s_server->useFromThisProcess();
    }
    void TearDown() override { s_server.reset(); }

private:
    static inline std::unique_ptr<PrivateCupsServer> s_server;
};

// Registered once per test program that includes this header.
inline const testing::Environment *const privateCupsEnvironment
    = testing::AddGlobalTestEnvironment(new PrivateCupsEnvironment);

} // namespace pelmora
