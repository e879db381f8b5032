// The online lobby drawn offscreen over a cache fixture: the current list
// with a challenge and two games, the panel of the selected game with its
// map, side and actions, the sort row, the standing and the bottom
// buttons. With KORVANE_SCREENSHOTS set to a folder the frame is written
// there as a PPM picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "online/XAvailGameCtrl.h"
#include "online/XConnectionDialog.h"
#include "online/XLobbyMenu.h"
#include "online/XOnlineHost.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XTime.h"
#include "screens/frontend/XOnlineLinks.h"
#include "screens/frontend/XPlayerProfile.h"
#include "tests/engine/core/gl/ReferenceFrame.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XRadioGroupCtrl.h"
#include "ui/XScrData.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Draws the online lobby from records laid into a temporary client cache and compares the frame
// with a reference picture. The fixture sets the process-wide state the lobby works from (storage
// root, logged player, clock) in SetUp and undoes it in TearDown. The test fills the cache first,
// then opens the lobby from it, fixes the sort order, selects a row and draws. Names, times and
// the clock are all constants, so that the picture can repeat from run to run.
std::string referenceDir()
{
    // Worked out once and kept. A relative __FILE__ is resolved against the working folder of the
    // first call, so a later change of folder does not move the path.
    static const std::string dir =
        std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data").string();
    return dir;
}

// The records' creation and last turns all lie before this moment, the latest at 7:40 on the same
// day.
const XTIME NOW{2004, 5, 9, 12, 0, 0};

long lobbyClock()
{
    return XTime(NOW).GetStandardTime();
}

GAME_RECORD gameRec(int id, const char* first, const char* second, unsigned turns1, unsigned turns2)
{
    // Zeroed first, so whatever is not set below is 0.
    GAME_RECORD g{};
    g.id = id;
    // The copies are not bounded: the names passed in must fit the record's arrays with their
    // terminator.
    std::strcpy(g.player1, first);
    std::strcpy(g.player2, second);
    std::strcpy(g.scenario, "orvanth_open");
    g.turns1 = turns1;
    g.turns2 = turns2;
    g.state1 = g.state2 = GPS_IN_PLAY;
    g.deadline = XTIME{2000, 0, 3, 0, 0, 0};
    g.created = XTIME{2004, 5, 2, 9, 0, 0};
    g.last_turn1 = XTIME{2004, 5, 8, 20, 15, 0};
    g.last_turn2 = XTIME{2004, 5, 9, 7, 40, 0};
    return g;
}

class LobbyGL : public UiGLFixture {
protected:
    // Called for its effect alone: the folder is resolved before any set-up runs.
    LobbyGL() : UiGLFixture(800, 600, 1) { referenceDir(); }
    void AfterRenderer() override { engine->pRenderer->Initialize(); }
    void BeforeToolkit() override
    {
        XScrData::SetResolution(W, H);
        XWin::BaseInit();
    }
    void SetUp() override
    {
        UiGLFixture::SetUp();
        InstallOnlineLinks();
        // "ann" is first player in one stored game, second in the other and second in the
        // challenge, so both seats are covered.
        XPlayerProfile::SetLoggedPlayerName("ann");
        std::filesystem::create_directories(cache.path() + "/net");
        XClientStorage::SetRoot((cache.path() + "/net").c_str());
        // With the real clock, any time shown relative to now would change between runs and the
        // picture with it.
        lobby::fixedNow = lobbyClock();
    }
    // These settings are global, so they are undone here for the next test in the process. The
    // storage root is changed last, after the base fixture's own clean-up.
    void TearDown() override
    {
        lobby::fixedNow = 0;
        XOnlineHost::Install(nullptr);
        XPlayerProfile::SetLoggedPlayerName("");
        UiGLFixture::TearDown();
        XClientStorage::SetRoot("");
    }

    void keepShot(const std::vector<uint32_t>& frame, const char* name) const
    {
        const char* dir = std::getenv("KORVANE_SCREENSHOTS");
        if (!dir)
            return;
        const std::string path = std::string(dir) + "/" + name + ".ppm";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        std::fprintf(f, "P6\n%d %d\n255\n", W, H);
        for (uint32_t p : frame) {
            const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }
    size_t distinctColours(const std::vector<uint32_t>& frame, const XRect& r) const
    {
        std::set<uint32_t> seen;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, H); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, W); ++x)
                seen.insert(frame[size_t(y) * W + x]);
        return seen.size();
    }

    // A member, so the folder's object lives from before SetUp until after TearDown, as long as
    // the storage root points into it.
    TempDir cache;
};

} // namespace

TEST_F(LobbyGL, CurrentGamesWithTheSelectedGamesPanel)
{
    std::list<GAME_RECORD> games = {gameRec(17, "ann", "Korrin", 4, 4), gameRec(23, "Valda", "ann", 6, 5)};
    CHALLENGE_RECORD c{};
    c.id = 5;
    std::strcpy(c.player1, "Tamsin");
    std::strcpy(c.player2, "ann");
    std::strcpy(c.scenario, "kaldris_war");
    // Only the first player's acceptance is set, so the challenge still waits for "ann".
    c.flags = CHF_ACCEPTED_BY_FIRST;
    c.deadline = XTIME{2000, 0, 7, 0, 0, 0};
    c.issued = XTIME{2004, 5, 8, 18, 0, 0};
    std::strcpy(c.text, "Best of three?");
    std::list<CHALLENGE_RECORD> challenges = {c};
    ASSERT_TRUE(XClientStorage::StoreGamesList(&games));
    ASSERT_TRUE(XClientStorage::StoreChallengeList(&challenges));
    // The games list is already stored; each game also needs its own entry, created under its id
    // before the record is put in it.
    for (GAME_RECORD& g : games) {
        XClientStorage::CreateGame(g.id);
        XClientStorage::StoreGR(unsigned(g.id), &g);
    }
    PLAYER6_INFO standing{12, 7, 1480, 3, 42};
    XClientStorage::StorePlayeInfo(&standing);

    // Built only after all records are stored, since this entry mode takes them from the cache.
    auto* lobby = new XLobbyMenu(XLobbyMenu::ENTRY_FROM_CACHE);
    root->Add(lobby);
    // The position and its handler are driven separately, so the test does not depend on one
    // triggering the other. Sorting by id settles which row the selection below reaches.
    lobby->GetSortGroup()->SetPosition(GSM_ID);
    lobby->GetSortGroup()->onChange(GSM_ID);
    // One challenge and two games.
    ASSERT_EQ(lobby->GetList()->GetItemCount(), 3);
    lobby->GetList()->MoveSelection(1);
    // The panel is dereferenced on the next line and again for its rectangle, so a missing one
    // ends the test here.
    ASSERT_NE(lobby->GetInfo(), nullptr);
    EXPECT_NE(lobby->GetInfo()->pPreview, nullptr);

    const std::vector<uint32_t> frame = drawFrame();
    // Written ahead of the checks, so a frame that fails them can still be looked at.
    keepShot(frame, "lobby");
    EXPECT_GT(distinctColours(frame, lobby->GetList()->rect), 20u);
    EXPECT_GT(distinctColours(frame, lobby->GetInfo()->rect), 40u);
    expectPixelsMatchReference(frame, W, H, referenceDir() + "/online_lobby.png", 64, 4);
    lobby->Remove();
}
