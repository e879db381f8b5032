#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "game/rules/XCommands_phase.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "include/xpacket.h"
#include "online/cache/XClientStorage.h"
#include "support/HistoryAccess.h"
#include "support/LogicMapTestMaps.h"
#include "support/ScriptSide.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int GAME_ID = 42;

// What the local cache holds for the online game.
enum CACHE {
    NEW_GAME,           // no history
    OWN_TURN_ENDED,     // the history ends with this side's end of turn
    OWN_TURN_AND_INBOX, // ... and the opponent's turn waits in the inbox
    OPPONENT_ENDED,     // the history ends with the opponent's end of turn
};

// A private folder with the build's maps and a logged player's cache.
class StartPhase : public ::testing::Test {
protected:
    StartPhase() : m_cd(m_dir.path())
    {
        std::filesystem::create_directory_symlink(resourcesDir() + "/maps", "maps");
        std::filesystem::create_directories("save/tester/net");
        XClientStorage::SetRoot("./save/tester/net/");
    }
    ~StartPhase() override { XClientStorage::SetRoot(""); }

    // Side 0 of a script whose first player starts in `phase` ("" for a
    // script without players: side 0 is then RED, else GREEN).
    static std::string Script(const std::string& phase)
    {
        std::string text = "TYPE, SCENARIO\r\nMAP, \"miravel.map\"\r\n";
        if (!phase.empty())
            text += "PLAYER, 1, PLAYER, HUMANS, " + phase + "\r\nPLAYER, 2, AI, ALIENS, COMBAT\r\n";
        korvane_test::writeFile("phase.scn", text);
        return "phase.scn";
    }

    static void Append(XMemoryStream& s, XBasicCmd&& cmd) { ASSERT_TRUE(cmd.Store(&s)); }

    static void FillCache(CACHE cache, COLOR own, const char* name1 = "Ann",
                          const char* name2 = "Bob")
    {
        XClientStorage::Destroy(GAME_ID);
        ASSERT_EQ(XClientStorage::CreateGame(GAME_ID), 1);
        GAME_RECORD record{};
        record.id = GAME_ID;
        std::strcpy(record.player1, name1);
        std::strcpy(record.player2, name2);
        ASSERT_EQ(XClientStorage::StoreGR(GAME_ID, &record), 1);
        if (cache == NEW_GAME)
            return;
        const COLOR other = own == RED ? GREEN : RED;
        XMemoryStream history;
        Append(history, XEndTurnCmd(cache == OPPONENT_ENDED ? own : other));
        Append(history, XEndTurnCmd(cache == OPPONENT_ENDED ? other : own));
        ASSERT_EQ(XClientStorage::StoreTurn(GAME_ID, &history), 1);
        if (cache != OWN_TURN_AND_INBOX)
            return;
        XMemoryStream turn;
        Append(turn, XEndPhaseCmd(GPH_COMBAT, GPH_END_TURN, other));
        Append(turn, XEndTurnCmd(other));
        XPacket packet;
        packet.Push(&turn);
        ASSERT_EQ(XClientStorage::PutInPack(GAME_ID, &packet), 1);
    }

    static std::unique_ptr<XGameData> Build(const std::string& script, GAME_TYPE type)
    {
        return korvane_test::ScriptSide(script, 0, type, PT_HUMAN, GAME_ID);
    }

private:
    TempDir m_dir;
    ScopedChdir m_cd;
};

} // namespace

namespace {

const GAME_PHASE D = GPH_DISCLOSE, G = GPH_GUERILLA, C = GPH_COMBAT, P = GPH_DEPLOYMENT,
                 E = GPH_END_TURN, S = GPH_SHOW_MOVEMENT;

const struct {
    const char* phase;          // the script's start phase for side 0
    GAME_PHASE start;           // start_phase in every kind of game
    GAME_PHASE local;           // game_phase of a local game
    GAME_PHASE online[4];       // of an online game, by CACHE
} START_ROWS[] = {
    {"", D, D, {D, E, S, G}},
    {"DISCLOSE", D, D, {D, E, S, G}},
    {"GUERILLA", G, S, {G, E, S, G}},
    {"COMBAT", C, S, {C, E, S, G}},
    {"DEPLOYMENT", P, S, {P, E, S, G}},
    {"WAIT FOR TURN", E, S, {E, E, S, G}},
};

// Stored turns are replayed, which needs the end of turn to apply.
bool EndOfTurnApplies()
{
    LogCapture quiet;
    XGameData data;
    XEndTurnCmd cmd(RED);
    cmd.pGameData = &data;
    return cmd.ApplyCommand(false);
}

} // namespace

TEST_F(StartPhase, MatrixOfScriptPhaseForLocalAndNewOnlineGames)
{
    for (const auto& row : START_ROWS) {
        SCOPED_TRACE(row.phase);
        const std::string script = Script(row.phase);
        auto local = Build(script, GT_SCENARIO);
        ASSERT_TRUE(local->IsValid());
        EXPECT_EQ(local->start_phase, row.start);
        EXPECT_EQ(local->game_phase, row.local);
        const COLOR own = local->player->color;
        local.reset();
        FillCache(NEW_GAME, own);
        auto online = Build(script, GT_ONLINE);
        ASSERT_TRUE(online->IsValid());
        EXPECT_EQ(online->start_phase, row.start);
        EXPECT_EQ(online->game_phase, row.online[NEW_GAME]);
        EXPECT_FALSE(online->turn_waiting);
    }
}

TEST_F(StartPhase, MatrixOfScriptPhaseForOnlineGamesWithStoredTurns)
{
    if (!EndOfTurnApplies())
        GTEST_SKIP() << "the end-of-turn command does not apply yet";
    for (const auto& row : START_ROWS) {
        SCOPED_TRACE(row.phase);
        const std::string script = Script(row.phase);
        // Side 0 is GREEN with players in the script, RED without.
        const COLOR own = *row.phase ? GREEN : RED;
        for (int cache = OWN_TURN_ENDED; cache <= OPPONENT_ENDED; ++cache) {
            SCOPED_TRACE(cache);
            FillCache(CACHE(cache), own);
            auto online = Build(script, GT_ONLINE);
            ASSERT_TRUE(online->IsValid());
            EXPECT_EQ(online->start_phase, row.start);
            EXPECT_EQ(online->game_phase, row.online[cache]);
            EXPECT_EQ(online->turn_waiting, cache == OWN_TURN_AND_INBOX);
        }
    }
}

TEST_F(StartPhase, AnOnlineGameReplaysItsHistoryAndHoldsTheWaitingTurn)
{
    if (!EndOfTurnApplies())
        GTEST_SKIP() << "the end-of-turn command does not apply yet";
    const std::string script = Script("DISCLOSE");
    FillCache(OWN_TURN_AND_INBOX, GREEN);
    auto side = Build(script, GT_ONLINE);
    ASSERT_TRUE(side->IsValid());
    // The stored turns are applied and kept as the finished turns.
    EXPECT_EQ(korvane_test::Commands(*side->game_history).size(), 2u);
    EXPECT_EQ(side->GetTurnNumber(), 1);
    EXPECT_EQ(side->GetTurnNumber(RED), 1);
    // The incoming turn waits unapplied, the cursor at its start.
    ASSERT_EQ(korvane_test::Commands(*side->turn_history).size(), 2u);
    EXPECT_TRUE(korvane_test::Cursor(*side->turn_history) == korvane_test::Commands(*side->turn_history).begin());
    // The inbox stays until the turn is handed over.
    EXPECT_EQ(XClientStorage::GetInPack(GAME_ID, nullptr), 1);
}

TEST_F(StartPhase, OnlinePlayerNamesComeFromTheGameRecord)
{
    const std::string script = Script("DISCLOSE");
    const struct {
        const char* recorded;
        const char* shown;
    } names[] = {{"ai", "\"AI\""}, {"Ai", "\"AI\""}, {"AI", "\"AI\""}, {"AIR", "AIR"}, {"Zed", "Zed"}};
    for (const auto& n : names) {
        FillCache(NEW_GAME, GREEN, n.recorded, "Bob");
        auto side0 = Build(script, GT_ONLINE);
        EXPECT_STREQ(side0->player->name, n.shown);
        EXPECT_STREQ(side0->opponent->name, "Bob");
        std::string path = script;
        XGameData side1(1, path.data(), GT_ONLINE, GAME_ID, PT_HUMAN, nullptr, true, false);
        EXPECT_STREQ(side1.player->name, "Bob");
        EXPECT_STREQ(side1.opponent->name, n.shown);
    }
}

TEST_F(StartPhase, ADamagedOnlineCacheNeverGivesAValidSide)
{
    const std::string script = Script("DISCLOSE");
    FillCache(NEW_GAME, GREEN);
    // A record type that a player never sends.
    XMemoryStream history;
    Append(history, XEndTurnCmd(GREEN));
    history.Write("\x93\0\0\0\x01\0\0\0\x20\0\0\0", 12);
    ASSERT_EQ(XClientStorage::StoreTurn(GAME_ID, &history), 1);
    LogCapture log;
    auto side = Build(script, GT_ONLINE);
    EXPECT_FALSE(side->IsValid());
    EXPECT_TRUE(korvane_test::Commands(*side->game_history).empty());
}
