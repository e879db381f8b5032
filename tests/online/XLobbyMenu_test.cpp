// The lobby over the headless frame loop, on a cache fixture: its start,
// the automatic refresh, the list states and keys, the actions each entry
// offers, the entries' and panel's texts, and opening a game.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>

#include "engine/core/framework/enTimer.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "include/XTextTable.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "include/xpacket.h"
#include "online/XAvailGameCtrl.h"
#include "online/XConnectionDialog.h"
#include "online/XLobbyMenu.h"
#include "online/XNetMessageBox.h"
#include "online/XPlayerInfo.h"
#include "online/cache/XClientStorage.h"
#include "support/FakeOnlineHost.h"
#include "support/KeyCodes.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "ui/UIFrames.h"
#include "ui/XLocalButton.h"
#include "ui/XRadioGroupCtrl.h"
#include "ui/XTextCtrl.h"

using namespace Windows;

namespace {

long long testClock = 0;
long long readTestClock()
{
    return testClock;
}

GAME_RECORD lobbyGameRec(int id, const char* first, const char* second, unsigned turns1, unsigned turns2, int state1 = 1,
                    int state2 = 1, const char* scenario = "kaldris_war")
{
    GAME_RECORD g{};
    g.id = id;
    std::strcpy(g.player1, first);
    std::strcpy(g.player2, second);
    std::strcpy(g.scenario, scenario);
    g.turns1 = turns1;
    g.turns2 = turns2;
    g.state1 = state1;
    g.state2 = state2;
    g.deadline = XTIME{2000, 0, 3, 0, 0, 0};
    g.created = XTIME{2004, 5, 1, 0, 0, 0};
    return g;
}

CHALLENGE_RECORD challengeRec(int id, const char* first, const char* second, int flags, int pending)
{
    CHALLENGE_RECORD c{};
    c.id = id;
    std::strcpy(c.player1, first);
    std::strcpy(c.player2, second);
    std::strcpy(c.scenario, "kaldris_war");
    c.flags = flags;
    c.pending = pending;
    c.deadline = XTIME{2000, 0, 7, 0, 0, 0};
    return c;
}

struct Calls {
    int controllers = 0;
    int runs = 0;
    bool validSide = false;
} calls;

class Lobby : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        calls = Calls();
        std::filesystem::create_directories(cache.path() + "/net");
        XClientStorage::SetRoot((cache.path() + "/net").c_str());
        host = std::make_unique<korvane_test::FakeOnlineHost>("ann", "pw1");
        // Every refresh goes to a server of the test's own.
        server = std::make_unique<korvane_test::LoopbackServer>();
        server->accounts["ann"] = {"pw1", PLAYER6_INFO{7, 3, 420, 2, 11}};
        server->accounts["bob"] = {"pw2", PLAYER6_INFO{}};
        enVuzazuProfile::WriteString("network", "server_host", "127.0.0.1");
        enVuzazuProfile::WriteInt("network", "server_port", static_cast<unsigned>(server->Port()));
        XConnectionDialog::replyWaitMs = 2000;
        savedCounter = enTimer::ReadCounter;
        testClock = 1000;
        enTimer::ReadCounter = &readTestClock;
    }

    void TearDown() override
    {
        enTimer::ReadCounter = savedCounter;
        UIFrames::TearDown();
        XConnectionDialog::replyWaitMs = 180 * 1000;
        host.reset();
        server.reset();
        XClientStorage::SetRoot("");
    }

    XLobbyMenu* open(int type = XLobbyMenu::ENTRY_FROM_CACHE)
    {
        auto* lobby = new XLobbyMenu(type);
        XWin::main->Add(lobby);
        return lobby;
    }

    static void store(const std::list<GAME_RECORD>& games, const std::list<CHALLENGE_RECORD>& challenges = {})
    {
        ASSERT_TRUE(XClientStorage::StoreGamesList(&games));
        ASSERT_TRUE(XClientStorage::StoreChallengeList(&challenges));
    }
    static void storeGame(const GAME_RECORD& g)
    {
        ASSERT_TRUE(XClientStorage::CreateGame(g.id));
        GAME_RECORD copy = g;
        ASSERT_TRUE(XClientStorage::StoreGR(unsigned(g.id), &copy));
    }
    static void putTurn(int id, bool incoming)
    {
        XClientStorage::CreateGame(id);
        XMemoryStream turn;
        turn.Write("turn", 4);
        turn.Seek(0, SM_BEGIN);
        if (incoming) {
            XPacket p;
            p.Push(&turn);
            ASSERT_TRUE(XClientStorage::PutInPack(id, &p));
        } else {
            ASSERT_TRUE(XClientStorage::PutOutPack(id, &turn));
        }
    }

    // Runs frames with the queued input until it is used up, then a few more.
    void runFrames(int extra = 3)
    {
        int left = extra;
        script->step = [&] {
            if (keyboard.events.empty() && mouse.events.empty() && --left < 0)
                XWin::BreakLoop();
            if (script->frames > WATCHDOG_FRAMES)
                engine->quitRequested();
        };
        XWin::main->MainLoop();
    }

    // Runs f inside the frame loop, for work that opens a modal box or
    // refreshes; the queued input answers the box. A watchdog of a minute,
    // as a refresh runs frames until the server answers.
    void inLoop(const std::function<void()>& f)
    {
        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        script->step = [&] {
            if (!done) {
                done = true;
                f();
                XWin::BreakLoop();
            }
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
                engine->quitRequested();
        };
        XWin::main->MainLoop();
        EXPECT_TRUE(done);
    }

    // Two frames without input, so that keys queued next reach the box
    // that the work in the loop opens.
    void pause()
    {
        for (int i = 0; i < 2; ++i)
            keyboard.events.push_back({korvane_test::ScriptedInputDevice::EMPTY, 0, 0, 0, 0});
    }

    static std::vector<std::string> actions(XLobbyMenu* lobby)
    {
        std::vector<std::string> keys;
        for (int slot = 0; slot < 4; ++slot) {
            XLocalButton* b = lobby->GetAction(slot);
            keys.push_back(b ? std::to_string(b->rect.left - lobby->rect.left) + "," +
                                   std::to_string(b->rect.top - lobby->rect.top)
                             : "-");
        }
        return keys;
    }

    static XAvailGameCtrlItem* item(XLobbyMenu* lobby, int n)
    {
        return dynamic_cast<XAvailGameCtrlItem*>(lobby->GetList()->ItemAt(n));
    }

    // The refreshes the server has seen (each logs in once).
    int refreshes() { return int(server->Logins().size()); }

    // The connection's frame loops run until the server answers, with a
    // watchdog of a minute (no load reaches it) in place of a count of frames.
    void serveRefreshes()
    {
        const auto start = std::chrono::steady_clock::now();
        script->step = [this, start] {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
                engine->quitRequested();
        };
    }

    korvane_test::TempDir cache;
    long long (*savedCounter)() = nullptr;
    std::unique_ptr<korvane_test::FakeOnlineHost> host;
    std::unique_ptr<korvane_test::LoopbackServer> server;
};

} // namespace

TEST_F(Lobby, AutomaticRefreshIntervalIsTakenFrom20To10000Seconds)
{
    const struct {
        int setting;
        unsigned interval;
    } cases[] = {{19, 0}, {20, 20000}, {10000, 10000000}, {10001, 0}, {0, 0}, {-30, 0}};
    for (const auto& c : cases) {
        enVuzazuProfile::WriteInt("network", "autorefresh", unsigned(c.setting));
        XLobbyMenu* lobby = open();
        EXPECT_EQ(lobby->GetAutoRefresh(), c.interval) << c.setting;
        lobby->Remove();
    }
    EXPECT_EQ(refreshes(), 0);
}

TEST_F(Lobby, AutomaticRefreshAlertsOnlyWhenTheGamesChanged)
{
    enVuzazuProfile::WriteInt("network", "autorefresh", 20);
    serveRefreshes();
    server->AddGame(1, "ann", "bob", "orvanth_open");
    XLobbyMenu* lobby = open();
    testClock += 20000;
    EXPECT_FALSE(lobby->CheckForUpdate());   // not more than the interval yet
    EXPECT_EQ(refreshes(), 0);
    testClock += 1;
    EXPECT_TRUE(lobby->CheckForUpdate()) << "the game came in";
    EXPECT_EQ(refreshes(), 1);
    testClock += 20001;
    EXPECT_FALSE(lobby->CheckForUpdate()) << "nothing changed";
    EXPECT_EQ(refreshes(), 2);

    {
        auto lock = server->LockContent();
        server->AddGame(2, "cy", "ann", "orvanth_open");
        server->FindGame(2)->turns1 = 1;   // listed for me once its first player moved
    }
    testClock += 20001;
    EXPECT_TRUE(lobby->CheckForUpdate()) << "a new game";
    EXPECT_EQ(refreshes(), 3);
    // The new game is in the list.
    EXPECT_EQ(lobby->GetList()->GetItemCount(), 2);
}

TEST_F(Lobby, AnErrorOfTheLastRefreshOrARestoredProfileRefreshesAtOnce)
{
    enVuzazuProfile::WriteInt("network", "was_error", 1);
    inLoop([this] { open(XLobbyMenu::ENTRY_ASK)->Remove(); });   // no question asked
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(enVuzazuProfile::GetInt("network", "was_error", 1), 0);
    inLoop([this] { open(XLobbyMenu::ENTRY_REFRESH)->Remove(); });
    EXPECT_EQ(refreshes(), 2);
    // Asked, "Later" (Esc) leaves the lists as they are; "Connect" refreshes.
    pause();
    key(KEY_ESCAPE);
    inLoop([this] { open(XLobbyMenu::ENTRY_ASK)->Remove(); });
    EXPECT_EQ(refreshes(), 2);
    resetInput();
    pause();
    key(KEY_RETURN);
    inLoop([this] { open(XLobbyMenu::ENTRY_ASK_CHALLENGED)->Remove(); });
    EXPECT_EQ(refreshes(), 3);
}

TEST_F(Lobby, TabsAndKeysWrapRoundTheListStates)
{
    store({lobbyGameRec(1, "ann", "bob", 2, 2)});
    XLobbyMenu* lobby = open();
    EXPECT_EQ(lobby->GetListState(), BMS_CURRENT);
    key(KEY_LEFT);
    runFrames();
    EXPECT_EQ(lobby->GetListState(), BMS_FINISHED);
    key(KEY_TAB);
    runFrames();
    EXPECT_EQ(lobby->GetListState(), BMS_CURRENT);
    click(lobby->rect.left + 200, lobby->rect.top + 30);
    runFrames();
    EXPECT_EQ(lobby->GetListState(), BMS_WAITING);
    EXPECT_EQ(lobby->GetList()->GetItemCount(), 0);
    EXPECT_FALSE(lobby->SortGroupShown());
    lobby->SetListState(BMS_CURRENT);
    EXPECT_TRUE(lobby->SortGroupShown());
}

TEST_F(Lobby, SortingTheFinishedListByDeadlineReportsAndKeepsTheList)
{
    for (int id : {4, 8}) {
        GAME_RECORD g = lobbyGameRec(id, "ann", id == 4 ? "zed" : "abe", 3, 3, 2, 4);
        storeGame(g);
    }
    store({});
    XLobbyMenu* lobby = open();
    lobby->SetListState(BMS_FINISHED);
    ASSERT_EQ(lobby->GetList()->GetItemCount(), 2);
    const unsigned first = lobby->GetList()->ItemAt(0)->id;
    korvane_test::AssertCapture asserts;
    lobby->GetSortGroup()->onChange(GSM_DEADLINE);
    EXPECT_EQ(lobby->GetList()->ItemAt(0)->id, first);   // not refilled
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "GamesSortMode", 0), GSM_DEADLINE);
    lobby->GetSortGroup()->SetPosition(GSM_DEADLINE);
    lobby->FillAvailGameList();
    EXPECT_EQ(asserts.lines.size(), 1u);
}

// The action buttons of each kind of entry, in lobby coordinates.
TEST_F(Lobby, EachEntryOffersTheActionsThatFitIt)
{
    const GAME_RECORD surrendered = lobbyGameRec(11, "ann", "bob", 3, 2, 1, 5);
    const GAME_RECORD arrived = lobbyGameRec(12, "bob", "ann", 3, 2);
    const GAME_RECORD sent = lobbyGameRec(13, "ann", "bob", 3, 3);
    store({surrendered, arrived, sent},
          {challengeRec(21, "ann", "bob", CHF_ACCEPTED_BY_FIRST, CHP_CREATED),
           challengeRec(22, "bob", "ann", CHF_ACCEPTED_BY_FIRST, CHP_IN_STEP)});
    for (const GAME_RECORD& g : {surrendered, arrived, sent})
        storeGame(g);
    putTurn(12, true);
    putTurn(13, false);
    XLobbyMenu* lobby = open();
    lobby->GetSortGroup()->onChange(GSM_ID);
    ASSERT_EQ(lobby->GetList()->GetItemCount(), 5);

    const std::vector<std::vector<std::string>> expected = {
        {"540,370", "-", "-", "-"},               // my challenge, accepted by me only: withdraw
        {"480,370", "600,370", "-", "-"},         // a challenge to me: accept, decline
        {"540,370", "-", "-", "-"},               // the opponent surrendered: accept the result
        {"490,370", "-", "490,410", "590,370"},   // a turn arrived: play, replay, repair
        {"-", "-", "490,410", "590,370"},         // my turn waits to go: no play
    };
    for (int n = 0; n < 5; ++n) {
        lobby->GetList()->MoveSelection(n);
        EXPECT_EQ(actions(lobby), expected[size_t(n)]) << n;
        EXPECT_NE(lobby->GetInfo(), nullptr);
    }
    // Neither the surrendered game nor the one whose turn waits is opened.
    host->makeController = []() -> XWin* {
        ++calls.controllers;
        return nullptr;
    };
    for (int n : {2, 4}) {
        lobby->GetList()->MoveSelection(n);
        lobby->onOpenGame();
    }
    EXPECT_EQ(calls.controllers, 0);

    lobby->SetListState(BMS_WAITING);
    lobby->GetSortGroup()->onChange(GSM_ID);
    ASSERT_GE(lobby->GetList()->GetItemCount(), 1);
    lobby->GetList()->MoveSelection(lobby->GetList()->GetItemCount() - 1);
    EXPECT_EQ(actions(lobby), (std::vector<std::string>{"-", "-", "490,410", "530,370"}));
}

TEST_F(Lobby, EntriesAndPanelTellTheState)
{
    GAME_RECORD g = lobbyGameRec(31, "ann", "bob", 3, 2, 1, 5);
    CHALLENGE_RECORD rejected = challengeRec(41, "ann", "bob", CHF_ACCEPTED_BY_FIRST | CHF_REJECTED, CHP_IN_STEP);
    std::strcpy(rejected.text, "Not this week");
    store({g}, {rejected});
    storeGame(g);
    XLobbyMenu* lobby = open();
    lobby->GetSortGroup()->onChange(GSM_ID);
    ASSERT_EQ(lobby->GetList()->GetItemCount(), 2);

    lobby->GetList()->MoveSelection(0);
    const std::string challengeText = lobby->GetInfo()->GetText();
    EXPECT_NE(challengeText.find("Not this week"), std::string::npos) << challengeText;
    const std::string ni003 = XWin::GetString("ni_003");
    EXPECT_EQ(challengeText.substr(0, ni003.find('%')), ni003.substr(0, ni003.find('%')));
    // No map is named after the scenario: the script's map is previewed.
    EXPECT_EQ(lobby->GetInfo()->GetMapName(), "kaldris.map");

    lobby->GetList()->MoveSelection(1);
    const std::string gameText = lobby->GetInfo()->GetText();
    EXPECT_EQ(gameText.rfind(XWin::GetString("ni_012"), 0), 0u) << gameText;   // "ni_015" starts with the result
    // Only my own surrender or a turn waiting to go marks an entry.
    EXPECT_FALSE(item(lobby, 1)->HasIcon());
    EXPECT_FALSE(item(lobby, 0)->HasIcon());
    putTurn(31, false);
    lobby->FillAvailGameList();
    EXPECT_TRUE(item(lobby, 1)->HasIcon());
}

TEST_F(Lobby, AGameLineFormatTakingOtherValuesGivesAnEmptyLine)
{
    const std::string saved = XWin::GetString("ni_024");
    GAME_RECORD g = lobbyGameRec(51, "ann", "bob", 4, 4);
    const std::string line = lobby::GameLine(g, "ann");
    EXPECT_NE(line.find("51"), std::string::npos) << line;
    EXPECT_NE(line.find("bob"), std::string::npos) << line;
    ASSERT_EQ(text_hash_table.Parse("ni_024 \"Game %d with %s on %s\""), 1);
    korvane_test::AssertCapture asserts;
    EXPECT_EQ(lobby::GameLine(g, "ann"), "");
    EXPECT_EQ(asserts.lines.size(), 1u);
    ASSERT_EQ(text_hash_table.Parse(("ni_024 \"" + saved + "\"").c_str()), 1);
}

TEST_F(Lobby, ScenarioAndMapNamesFromTheServerMustBePlainFileNames)
{
    EXPECT_EQ(lobby::PreviewMapName("kaldris_war"), "kaldris_war.map");
    for (const char* bad : {"", "../kaldris", "maps/kaldris", "..\\x", "a..b"})
        EXPECT_EQ(lobby::PreviewMapName(bad), "") << bad;

    const GAME_RECORD g = lobbyGameRec(61, "ann", "bob", 2, 2, 1, 1, "../../etc/x");
    store({g});
    storeGame(g);
    host->makeController = []() -> XWin* {
        ++calls.controllers;
        return nullptr;
    };
    host->runGame = [](XWin*, XGameData* side) { delete side; };
    XLobbyMenu* lobby = open();
    lobby->GetList()->MoveSelection(0);
    korvane_test::LogCapture log;
    pause();
    key(KEY_RETURN);
    inLoop([lobby] { lobby->onOpenGame(); });
    EXPECT_EQ(calls.controllers, 0);
    EXPECT_TRUE(log.contains("no plain scenario")) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_TRUE(lobby->isValid);
}

// The net scenarios name their maps apart: the panel goes to the script's
// map at once, never asking for a map named after the scenario (the game's
// preview would log its lack as an error at every selection).
TEST_F(Lobby, ThePanelPreviewsTheScriptsMapWhenNoneIsNamedAfterTheScenario)
{
    static std::vector<std::string> asked;
    asked.clear();
    host->makeMapPreview = [](const char* name) -> XWin* {
        asked.push_back(name);
        return std::string(name) == "kaldris.map" ? new XWin() : nullptr;
    };
    const GAME_RECORD g = lobbyGameRec(81, "ann", "bob", 1, 1);
    XPtr<XAvailGameCtrlItem> item = new XAvailGameCtrlItem(&g, BMS_CURRENT);
    {
        XGameInfoCtrl panel(item, BMS_CURRENT);
        EXPECT_EQ(panel.GetMapName(), "kaldris.map");
    }
    EXPECT_EQ(asked, std::vector<std::string>{"kaldris.map"});
}

TEST_F(Lobby, OpeningAGameBuildsMySideFromTheCacheAndLeavesTheLobby)
{
    XCountryList countries;
    ASSERT_TRUE(countries.RestoreFromMap("kaldris.map"));
    XMemoryStream bytes;
    ASSERT_TRUE(countries.Store(&bytes));
    std::vector<char> data(size_t(bytes.Size()));
    bytes.Seek(0, SM_BEGIN);
    bytes.Read(data.data(), int(data.size()));

    const GAME_RECORD g = lobbyGameRec(71, "bob", "ann", 0, 0);
    store({g});
    storeGame(g);
    ASSERT_TRUE(XClientStorage::StoreCountryList(71, data.data(), int(data.size())));
    static XWin* made = nullptr;
    host->makeController = []() -> XWin* {
        ++calls.controllers;
        made = new XWin();
        return made;
    };
    host->runGame = [](XWin* controller, XGameData* side) {
        ++calls.runs;
        calls.validSide = controller == made && side && side->IsValid() && side->game_type == GT_ONLINE &&
                          side->online_game_id == 71;
        delete side;
        controller->Invalidate();
        XWin::HideProgressBar();
    };
    XLobbyMenu* lobby = open();
    lobby->GetList()->MoveSelection(0);
    XPtr<XWin> keep = lobby;
    lobby->onOpenGame();
    EXPECT_EQ(calls.runs, 1);
    EXPECT_TRUE(calls.validSide);
    EXPECT_FALSE(lobby->parent);
}

// The lobby over the server's own refresh: a game the server holds comes
// into the current list, offers to be played and opens with my side.
TEST_F(Lobby, AGameOfTheServerComesInWithARefreshAndOpens)
{
    server->AddGame(5, "ann", "bob", "orvanth_open");
    enTimer::ReadCounter = savedCounter;
    serveRefreshes();

    XLobbyMenu* lobby = open(XLobbyMenu::ENTRY_REFRESH);
    EXPECT_EQ(enVuzazuProfile::GetInt("network", "was_error", 1), 0);
    ASSERT_EQ(lobby->GetList()->GetItemCount(), 1);
    EXPECT_EQ(item(lobby, 0)->game.id, 5);
    // The standing the login brought shows in the next lobby.
    EXPECT_EQ(lobby->GetStandingRow(), "");
    XLobbyMenu* next = open();
    EXPECT_NE(next->GetStandingRow().find("420"), std::string::npos) << next->GetStandingRow();
    next->Remove();
    lobby->GetList()->MoveSelection(0);
    EXPECT_EQ(actions(lobby), (std::vector<std::string>{"490,370", "-", "490,410", "590,370"}));

    static XWin* made = nullptr;
    host->makeController = []() -> XWin* {
        made = new XWin();
        return made;
    };
    host->runGame = [](XWin* controller, XGameData* side) {
        ++calls.runs;
        calls.validSide = side && side->IsValid() && side->player && side->online_game_id == 5;
        delete side;
        controller->Invalidate();
        XWin::HideProgressBar();
    };
    XPtr<XWin> keep = lobby;
    lobby->onOpenGame();
    EXPECT_EQ(calls.runs, 1);
    EXPECT_TRUE(calls.validSide);
}

// A cached game written as a replay: the form the replay player reads, the
// first player's side recording; a file that cannot be written fails.
TEST_F(Lobby, ACachedGameIsWrittenAsAReplay)
{
    XCountryList countries;
    ASSERT_TRUE(countries.RestoreFromMap("kaldris.map"));
    XMemoryStream bytes;
    ASSERT_TRUE(countries.Store(&bytes));
    std::vector<char> data(size_t(bytes.Size()));
    bytes.Seek(0, SM_BEGIN);
    bytes.Read(data.data(), int(data.size()));
    const GAME_RECORD g = lobbyGameRec(81, "bob", "ann", 2, 1);
    storeGame(g);
    ASSERT_TRUE(XClientStorage::StoreCountryList(81, data.data(), int(data.size())));
    XMemoryStream history;
    history.Write("moves", 5);
    history.Seek(0, SM_BEGIN);
    ASSERT_TRUE(XClientStorage::StoreTurn(81, &history));

    const std::string file = cache.path() + "/game81";
    ASSERT_TRUE(XLobbyMenu::WriteReplay(g, file.c_str()));
    XFileStream in;
    ASSERT_TRUE(in.Open((file + ".rep").c_str(), XFS_READ));
    XPacket p;
    ASSERT_TRUE(p.UnpackFromStream(&in));
    in.Close();
    unsigned char word[4];
    int len = 0;
    ASSERT_TRUE(p.UnpackData(PACKET_INT, word, 4, &len));
    EXPECT_EQ(word[0], 2);
    char text[64] = {};
    ASSERT_TRUE(p.UnpackData(PACKET_STRING, text, sizeof text, &len));
    EXPECT_STREQ(text, "deathmatch");
    ASSERT_TRUE(p.UnpackData(PACKET_STRING, text, sizeof text, &len));
    EXPECT_STREQ(text, "kaldris.map");
    ASSERT_TRUE(p.UnpackData(PACKET_INT, word, 4, &len));
    EXPECT_EQ(word[0], 1);
    void* block = nullptr;
    ASSERT_TRUE(p.Pop(&block, &len));
    EXPECT_EQ(len, int(data.size()));
    delete[] static_cast<char*>(block);
    ASSERT_TRUE(p.Pop(&block, &len));
    EXPECT_EQ(std::string(static_cast<char*>(block), size_t(len)), "moves");
    delete[] static_cast<char*>(block);
    ASSERT_TRUE(p.UnpackData(PACKET_STRING, text, sizeof text, &len));
    EXPECT_STREQ(text, "bob");
    ASSERT_TRUE(p.UnpackData(PACKET_STRING, text, sizeof text, &len));
    EXPECT_STREQ(text, "ann");

    // A folder where the file would go.
    std::filesystem::create_directories(cache.path() + "/taken.rep");
    EXPECT_FALSE(XLobbyMenu::WriteReplay(g, (cache.path() + "/taken.rep").c_str()));
    // A scenario name that is no plain file name writes nothing.
    GAME_RECORD bad = g;
    std::strcpy(bad.scenario, "../kaldris_war");
    EXPECT_FALSE(XLobbyMenu::WriteReplay(bad, (cache.path() + "/bad").c_str()));
    EXPECT_FALSE(std::filesystem::exists(cache.path() + "/bad.rep"));
}

// A message the server sends is shown in its box at the lobby's refresh;
// the next refresh acknowledges it, and the server sends it no more.
TEST_F(Lobby, TheServersMessageIsShownOnceAndAcknowledged)
{
    MESSAGE_RECORD m{};
    m.id = 41;
    std::strcpy(m.text, "Server going down at noon.");
    server->messages.push_back(m);
    std::vector<std::string> shown;
    const auto start = std::chrono::steady_clock::now();
    script->step = [&] {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
            engine->quitRequested();
        if (XWin::exclusive.empty())
            return;
        if (auto* box = dynamic_cast<XNetMessageBox*>(XWin::exclusive.front().get()); box && box->inModalLoop) {
            shown.push_back(FieldText(box->msg.text, sizeof box->msg.text));
            box->nResult = 0;
            XWin::BreakLoop();
        }
    };

    XLobbyMenu* lobby = open(XLobbyMenu::ENTRY_REFRESH);
    EXPECT_EQ(shown, std::vector<std::string>{"Server going down at noon."});
    lobby->onRefresh();
    EXPECT_EQ(refreshes(), 2);
    EXPECT_EQ(server->acknowledged["ann"], std::set<int>{41});
    EXPECT_EQ(shown.size(), 1u) << "an acknowledged message comes no more";
}
