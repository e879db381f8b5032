// The second computer player against the first in hot seat: each side's
// player takes the other's turn from the rules' shared stream, plays its own
// and hands it back; no screen is involved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/ai/ComputerGame.h"
#include "game/ai/XAI.h"
#include "game/ai/aiRandom.h"
#include "game/ai2/XAI2.h"
#include "game/rules/XPlayer.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const uint32_t kSeed = 20261213;

struct HotSeatRecord {
    std::string histories[2];   // each side's game history as stored
    int handOvers = 0;          // hand-overs after which the models were compared
    Tally tally[2];             // what each side handed over
};

std::unique_ptr<XAITemplate> HotSeatPlayer(bool second, XGameData* side)
{
    if (second)
        return std::make_unique<XAI2>(side);
    return std::make_unique<XAI>(side);
}

// `turns` turn pairs of the script, each side played by XAI or, where
// `second` says so, by XAI2 (by default XAI against XAI2).
// A third side of the game, played by nobody, is shown every turn either
// side hands over: after each hand-over it must see the game the sender
// sees. With `reload` both players are saved after every pair and replaced
// by new ones that load their states, as a saved game is resumed.
HotSeatRecord PlayHotSeat(const char* script, int turns, bool reload = false,
                          const bool (&second)[2] = {false, true})
{
    ScopedChdir cd(resourcesDir());
    std::srand(kSeed);
    aiRandom::Seed(kSeed);
    const int type = GT_HOT_SEAT | ScriptType(script);
    std::unique_ptr<XGameData> sides[2] = {GameSide(script, 0, PT_AI, type),
                                           GameSide(script, 1, PT_AI, type)};
    auto watcher = GameSide(script, 0, PT_HUMAN, type);
    std::unique_ptr<XAITemplate> players[2] = {HotSeatPlayer(second[0], sides[0].get()),
                                               HotSeatPlayer(second[1], sides[1].get())};

    HotSeatRecord r;
    for (int turn = 1; turn <= turns; ++turn) {
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE("turn " + std::to_string(turn) + ", side " + std::to_string(s));
            XGameData& me = *sides[s];
            MakeCheckedMove(*players[s]);
            EXPECT_EQ(me.game_phase, GPH_END_TURN);
            EXPECT_EQ(me.GetTurnNumber(me.player->color), turn);
            EXPECT_EQ(watcher->ReciveTurn(), 1);
            CountTurn(*watcher, r.tally[s]);
            EXPECT_TRUE(ShowReceivedTurn(*watcher));
            // The aliens' first turn goes over only with their second.
            if (me.player->race == ALIENS && turn == 1)
                continue;
            EXPECT_TRUE(Snapshot(*watcher) == Snapshot(me));
            ++r.handOvers;
        }
        if (::testing::Test::HasFailure())
            break;
        if (reload) {
            std::string saved[2];
            for (int s = 0; s < 2; ++s) {
                XMemoryStream state;
                players[s]->Save(state);
                saved[s] = streamBytes(state);
            }
            for (int s = 0; s < 2; ++s)
                players[s].reset();
            for (int s = 0; s < 2; ++s)
                players[s] = HotSeatPlayer(second[s], sides[s].get());
            LogCapture errors("ERROR");
            for (int s = 0; s < 2; ++s) {
                XMemoryStream state;
                rewindWith(state, saved[s]);
                players[s]->Load(state);
                XMemoryStream again;
                players[s]->Save(again);
                EXPECT_TRUE(streamBytes(again) == saved[s]) << s;
            }
            EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
        }
    }
    for (int s = 0; s < 2; ++s) {
        XMemoryStream bytes;
        sides[s]->game_history->Store(&bytes);
        r.histories[s] = streamBytes(bytes);
    }
    return r;
}

} // namespace

TEST(ComputersInHotSeat, TheSecondPlayerAgainstTheFirstPlaysTheSameGameFromTheSameSeed)
{
    const char* script = "scenarios/net/orvanth_open.scn";
    const HotSeatRecord first = PlayHotSeat(script, kGameTurns);
    ASSERT_FALSE(::testing::Test::HasFailure());
    // Every hand-over but the aliens' first, which is held.
    EXPECT_EQ(first.handOvers, 2 * kGameTurns - 1);
    // Both sides build armies and fight.
    for (const Tally& t : first.tally) {
        EXPECT_GT(t.bought(), 0) << t;
        EXPECT_GT(t.moves, 0) << t;
        if (kWholeGames) {
            EXPECT_GT(t.shots, 0) << t;
        }
    }
    const HotSeatRecord again = PlayHotSeat(script, kGameTurns);
    // Compared whole: the histories are too long to print.
    EXPECT_TRUE(again.histories[0] == first.histories[0]);
    EXPECT_TRUE(again.histories[1] == first.histories[1]);
}

// Both players saved and resumed at every turn pair play the game they
// play unsaved.
TEST(ComputersInHotSeat, PlayersSavedAndResumedAtEveryTurnPairPlayTheSameGame)
{
    const char* script = "scenarios/net/orvanth_open.scn";
    const int turns = kWholeGames ? 10 : 3;
    const HotSeatRecord unsaved = PlayHotSeat(script, turns);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const HotSeatRecord resumed = PlayHotSeat(script, turns, true);
    EXPECT_TRUE(resumed.histories[0] == unsaved.histories[0]);
    EXPECT_TRUE(resumed.histories[1] == unsaved.histories[1]);
}

// Western front, every pairing with a first player: saved and resumed
// after every turn pair, the players play the game they play unsaved (the
// first player's estimates, enemy lists and unit marks of the last turn,
// outside its saved state, steered its next; seven pairs show it).
TEST(ComputersInHotSeat, EveryPairingWithTheFirstPlayerResumedAtEveryPairPlaysTheSameGame)
{
    const char* script = "scenarios/western_front.scn";
    const int turns = kWholeGames ? 7 : 2;
    const bool pairings[][2] = {{false, false}, {false, true}, {true, false}};
    for (const auto& second : pairings) {
        SCOPED_TRACE(std::string(second[0] ? "XAI2" : "XAI") + " vs " + (second[1] ? "XAI2" : "XAI"));
        const HotSeatRecord unsaved = PlayHotSeat(script, turns, false, second);
        const HotSeatRecord resumed = PlayHotSeat(script, turns, true, second);
        EXPECT_TRUE(resumed.histories[0] == unsaved.histories[0]);
        EXPECT_TRUE(resumed.histories[1] == unsaved.histories[1]);
    }
}
