/*
 * Sets up a full online client for a test: a loopback server with two accounts and a players list,
 * a host that logs in as loginName, and a cache folder of its own. SetUp starts the server first,
 * because its port goes into the profile that the client reads. A test can hang its own work on
 * onFrame, which runs once per frame, and afterwards look at the server's requests or the stored
 * challenge list.
 */
#pragma once
// The online client over the headless frame loop against the loopback
// server with its players list, a private cache folder and two accounts.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "include/enVuzazuProfile.h"
#include "online/XConnectionDialog.h"
#include "online/XOnlineHost.h"
#include "online/cache/XClientStorage.h"
#include "online/net/XOnlineRequests.h"
#include "support/FakeOnlineHost.h"
#include "support/KeyCodes.h"
#include "support/LoopbackServer.h"
#include "support/LoopbackServer_challenges.h"
#include "support/TestSupport.h"
#include "ui/UIFrames.h"

namespace korvane_test {

using namespace Windows;
using Clock = std::chrono::steady_clock;

inline const int KEY_COMMAND = 240;

// Read again on each call of the host, so a test can change player in the middle of a run. SetUp
// puts it back to "ann", as the variable outlives a single test.
inline std::string loginName = "ann";

// The logged player is loginName, whatever the test sets it to.
class ChallengeHost : public FakeOnlineHost {
public:
    ChallengeHost() : FakeOnlineHost("ann", "pw1") {}
    const char* LoggedPlayerName() override { return loginName.c_str(); }
    bool ProfileLogin(std::string* n, std::string* p) override
    {
        *n = loginName;
        *p = "pw1";
        return true;
    }
};

class ChallengeOnline : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        server = std::make_unique<LoopbackServer>();
        server->accounts["ann"] = {"pw1", PLAYER6_INFO{5, 2, 300, 4, 17}};
        server->accounts["bob"] = {"pw1", PLAYER6_INFO{}};
        loginName = "ann";
        players.players = {Player("bob", 3, 1, 2, "Chile", {}), Player("ann", 5, 2, 4, "Peru", {})};
        players.Install(*server);
        enVuzazuProfile::WriteString("network", "server_host", "127.0.0.1");
        enVuzazuProfile::WriteInt("network", "server_port", static_cast<unsigned>(server->Port()));
        XConnectionDialog::replyWaitMs = 5000;
        host = std::make_unique<ChallengeHost>();
        std::filesystem::create_directories(cache.path() + "/net");
        XClientStorage::SetRoot((cache.path() + "/net").c_str());
        start = Clock::now();
        // Asks the engine to quit after 120 seconds, so a test whose condition never comes true
        // ends instead of hanging. The test's own step still runs in that frame.
        script->step = [this] {
            if (Clock::now() - start > std::chrono::seconds(120) && engine)
                engine->quitRequested();
            if (onFrame)
                onFrame();
        };
    }

    void TearDown() override
    {
        XClientStorage::SetRoot("");
        XConnectionDialog::replyWaitMs = 180 * 1000;
        host.reset();
        UIFrames::TearDown();
        server.reset();
    }

    int playersRequests()
    {
        int n = 0;
        // An empty request has no code to read, so it is passed over before r[0] is touched.
        for (const auto& r : server->Requests())
            n += !r.empty() && IntOf(r[0]) == REQ_PLAYERS_LIST;
        return n;
    }

    // Writes the players list's stamp as of days ago.
    void ageStamp(int days)
    {
        // The extra 60 seconds put the stamp clearly past the limit: 1 day gives 86460 seconds
        // ago, not exactly 86400. The file holds these four bytes, lowest first.
        const int32_t stamp = static_cast<int32_t>(std::time(nullptr) - static_cast<time_t>(days) * 86400 - 60);
        std::ofstream out(cache.path() + "/net/pllt.bin", std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((static_cast<uint32_t>(stamp) >> (8 * i)) & 0xFF));
    }

    std::list<CHALLENGE_RECORD> stored()
    {
        std::list<CHALLENGE_RECORD> list;
        XClientStorage::RestoreChallengeList(&list);
        return list;
    }

    korvane_test::TempDir cache;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<ChallengeHost> host;
    ChallengeServer players;
    std::function<void()> onFrame;
    Clock::time_point start;
};

} // namespace korvane_test
