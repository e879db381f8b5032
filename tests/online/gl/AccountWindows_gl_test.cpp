// The player card and the profile dialog, filled from the loopback game
// server, drawn through the engine's renderer at 800 x 600, halved and
// compared with reference pictures. Run with KORVANE_UPDATE_REFERENCE=1 to
// write the pictures again.
#include <GL/gl.h>

#include <cstring>
#include <filesystem>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/gl/ReferenceFrame.h"
#include "include/enVuzazuProfile.h"
#include "online/XChangeProfile.h"
#include "online/XConnectionDialog.h"
#include "online/XOnlineHost.h"
#include "online/XPlayerInfoDialog.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XTime.h"
#include "online/net/XOnlineRequests.h"
#include "support/FakeOnlineHost.h"
#include "support/LoopbackServer.h"
#include "support/LoopbackServer_accounts.h"
#include "support/PrefsTestEnv.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XScrData.h"

using namespace Windows;
using namespace korvane_test;

namespace {

std::string referencePath(const char* name)
{
    return std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

// Ends a frame loop that runs too long.
class Watchdog : public XWin {
public:
    int frames = 0;
    int Run() override
    {
        if (++frames == 3000 && enEngine::theEngine)
            enEngine::theEngine->quitRequested();
        return 0;
    }
};

class AccountWindowsGL : public UiGLFixture {
protected:
    AccountWindowsGL() : UiGLFixture(800, 600, 2)
    {
        cardPath = referencePath("player_card.png");
        profilePath = referencePath("my_profile.png");
    }
    void BeforeToolkit() override
    {
        XScrData::SetResolution(W, H);
        XWin::BaseInit();
    }
    void SetUp() override
    {
        UiGLFixture::SetUp();
        // The frame loop of the connection box runs the windows.
        engine->bActive = 1;
        XWin::InstallGUI();
        watchdog = new Watchdog();
        server = std::make_unique<LoopbackServer>();
        book = std::make_unique<AccountBook>(*server);
        AccountBook::Player ann;
        ann.alias = "Annex";
        ann.email = "ann@example.org";
        ann.country = "Norway";
        ann.option1 = 1;
        book->Add("ann", "pw1", ann);
        AccountBook::Player bob;
        bob.alias = "Bobcat";
        bob.email = "bob@example.org";
        bob.country = "Chile";
        bob.score = 1234;
        bob.wins = 17;
        bob.activeGames = 3;
        bob.freeText = "Plays fast and answers within the day.";
        bob.lastLogin = XTIME{2004, 5, 9, 12, 30, 0};
        book->Add("bob", "pw2", bob);
        enVuzazuProfile::WriteString("network", "server_host", "127.0.0.1");
        enVuzazuProfile::WriteInt("network", "server_port", static_cast<unsigned>(server->Port()));
        XConnectionDialog::replyWaitMs = 2000;
        host = std::make_unique<FakeOnlineHost>("ann", "pw1");
        std::filesystem::create_directories(cache.path() + "/net");
        XClientStorage::SetRoot((cache.path() + "/net").c_str());
        // The server's clock set so that bob's last login was 3 days, 4
        // hours and 5 minutes (and 30 seconds) ago at every run.
        long serverTime = XTime(bob.lastLogin).GetStandardTime() + ((3 * 24 + 4) * 60 + 5) * 60 + 30;
        XClientStorage::SetServerTime(&serverTime);
    }
    void TearDown() override
    {
        if (watchdog)
            watchdog->Invalidate();
        XWin::UninstallGUI();
        XClientStorage::SetRoot("");
        host.reset();
        XConnectionDialog::replyWaitMs = 180 * 1000;
        UiGLFixture::TearDown();
        book.reset();
        server.reset();
    }

    // The exchange's frame loop waits for frame times on the real clock and
    // draws nothing; the test's own frame keeps the fixed clock.
    template <typename F>
    auto realClock(F make)
    {
        long long (*fixed)() = enTimer::ReadCounter;
        enTimer::ReadCounter = savedCounter;
        // The exchange's frames draw nothing; the test draws its own frame.
        Windows::enRenderer* renderer = engine->pRenderer;
        engine->pRenderer = nullptr;
        auto* made = make();
        engine->pRenderer = renderer;
        enTimer::ReadCounter = fixed;
        return made;
    }

    std::string cardPath, profilePath;
    PrefsTestEnv prefs;
    TempDir cache;
    std::unique_ptr<FakeOnlineHost> host;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<AccountBook> book;
    Watchdog* watchdog = nullptr;
};

} // namespace

TEST_F(AccountWindowsGL, PlayerCard)
{
    PLAYER5_RECORD bob{};
    std::snprintf(bob.name, sizeof bob.name, "bob");
    bob.rank = 7;
    auto* card = realClock([&] { return new XPlayerInfoDialog(bob); });
    ASSERT_TRUE(card->HasCard());
    root->Add(card);
    const std::vector<uint32_t> frame = drawFrame();
    std::set<uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 20u);
    expectPixelsMatchReference(frame, W / SCALE, H / SCALE, cardPath, 64, 4);
    card->Remove();
}

TEST_F(AccountWindowsGL, ProfileDialog)
{
    auto* profile = realClock([] { return new XChangeProfile(); });
    ASSERT_EQ(profile->bFetchFailed, 0);
    root->Add(profile);
    const std::vector<uint32_t> frame = drawFrame();
    expectPixelsMatchReference(frame, W / SCALE, H / SCALE, profilePath, 64, 4);
    profile->Remove();
}

// The connection box draws its lines in every frame of its wait; the
// renderer reads the strings after all windows are drawn, so they must
// outlive the frame (the sanitizer build reports one that does not).
TEST_F(AccountWindowsGL, ConnectionBoxDrawsWhileWaiting)
{
    server->SetFault({LoopbackServer::DELAY, 0, 0, 0, 300, ""});
    long long (*fixed)() = enTimer::ReadCounter;
    enTimer::ReadCounter = savedCounter;
    auto* link = new XConnectionDialog(false);
    enTimer::ReadCounter = fixed;
    EXPECT_TRUE(link->IsConnected());
    XPacket request, reply;
    BuildCodeRequest(&request, REQ_GET_PROFILE);
    enTimer::ReadCounter = savedCounter;
    EXPECT_TRUE(link->SentPacket(&request, &reply, "Reading the profile"));
    enTimer::ReadCounter = fixed;
    link->Remove();
}
