// Both computer players against each other and against themselves in a
// local game, turn by turn as the series plays them: after each hand-over a
// watching side that replays every turn in order must see the sender's
// game, and neither player writes an assertion or an error line of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/ai/ComputerGame.h"
#include "game/ai/XAI.h"
#include "game/ai/aiRandom.h"
#include "game/ai2/XAI2.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "include/enVuzazuProfile.h"
#include "support/PrefsTestEnv.h"
#include "support/Sanitizers.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Fewer turns under the sanitizers, as in the other whole-game tests.
#if KORVANE_TEST_UNDER_ASAN
const int kPairTurns = 1;
const int kOrdinaryTurns = 1;
const int kTransportTurns = 3;
const std::vector<uint32_t> kSeeds = {1};
#else
const int kPairTurns = 2;
const int kOrdinaryTurns = 3;
const int kTransportTurns = 5;
const std::vector<uint32_t> kSeeds = {1, 2};
#endif

const char* const kKaldris = "scenarios/net/kaldris_war.scn";

struct Pairing {
    const char* name;
    bool second[2];     // the side is played by the second player
};

void PrintTo(const Pairing& p, std::ostream* os)
{
    *os << p.name;
}

const Pairing kPairings[] = {
    {"XAIvsXAI", {false, false}},
    {"XAIvsXAI2", {false, true}},
    {"XAI2vsXAI2", {true, true}},
};

// The distinct lines with their counts, for a failure's message.
std::unique_ptr<XAITemplate> MakePlayer(bool second, XGameData* side)
{
    if (second)
        return std::make_unique<XAI2>(side);
    return std::make_unique<XAI>(side);
}

// What each side handed over.
struct PairRecord {
    int setups[2] = {0, 0};
    std::string history;    // side 0's game history at the end
};

bool IsLandTransport(UNIT_TYPE t)
{
    return t == U_LTRANSP || t == U_LTRANSP_A;
}

// Plays `turns` turn pairs.
void PlayPair(const char* script, const Pairing& pairing, uint32_t seed, int turns, PairRecord& r)
{
    ScopedChdir cd(resourcesDir());
    std::srand(seed);
    aiRandom::Seed(seed);
    // The program's own set-up: at the default level the seed reaches the
    // game only through the hidden allies it draws.
    const auto countries = ProgramCountries(script);
    std::unique_ptr<XGameData> sides[2] = {GameSide(script, 0, PT_AI, 0, countries.get()),
                                           GameSide(script, 1, PT_AI, 0, countries.get())};
    auto watcher = GameSide(script, 0, PT_HUMAN, 0, countries.get());
    ASSERT_FALSE(::testing::Test::HasFailure());
    std::unique_ptr<XAITemplate> players[2] = {MakePlayer(pairing.second[0], sides[0].get()),
                                               MakePlayer(pairing.second[1], sides[1].get())};
    for (int turn = 1; turn <= turns; ++turn) {
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE("turn " + std::to_string(turn) + ", side " + std::to_string(s));
            XGameData& me = *sides[s];
            MakeCheckedMove(*players[s]);
            EXPECT_EQ(me.game_phase, GPH_END_TURN);
            EXPECT_EQ(me.GetTurnNumber(me.player->color), turn);
            ASSERT_EQ(watcher->ReciveTurn(), 1);
            for (const XBasicCmd* cmd : Commands(*watcher->turn_history))
                r.setups[s] += cmd->GetType() == CMD_SETUP || cmd->GetType() == CMD_SETUP_GUERILLA;
            EXPECT_TRUE(ShowReceivedTurn(*watcher));
            EXPECT_TRUE(Snapshot(*watcher) == Snapshot(me));
            if (::testing::Test::HasFailure())
                return;
        }
    }
    XMemoryStream bytes;
    sides[0]->game_history->Store(&bytes);
    r.history = streamBytes(bytes);
}

class ComputerPairs : public ::testing::TestWithParam<Pairing> {};

} // namespace

// The scenario opens with set-ups of its own; a deathmatch's first turn
// applies the received turn once, in the order the turns were played.
// Each seed is a game of its own (the hidden allies differ).
TEST_P(ComputerPairs, DeathmatchSidesAgreeFromTheFirstTurnOn)
{
    std::vector<std::string> histories;
    for (uint32_t seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PairRecord r;
        PlayPair(kKaldris, GetParam(), seed, kPairTurns, r);
        ASSERT_FALSE(::testing::Test::HasFailure());
        // Both sides set up units.
        EXPECT_GT(r.setups[0], 0);
        EXPECT_GT(r.setups[1], 0);
        histories.push_back(r.history);
    }
    for (size_t i = 1; i < histories.size(); ++i)
        EXPECT_FALSE(histories[i] == histories[0]) << "seed " << kSeeds[i];
    // The first seed again over a heap laid out otherwise (blocks of many
    // sizes kept alive, written with a pattern): an order that follows
    // addresses, or a read of memory never written, shows as another game.
    std::vector<std::unique_ptr<unsigned char[]>> scatter;
    for (size_t i = 0; i < 3000; ++i) {
        const size_t size = 8 + (i * 37) % 1500;
        scatter.emplace_back(new unsigned char[size]);
        std::fill(scatter.back().get(), scatter.back().get() + size, static_cast<unsigned char>(0xA5));
        if (i % 3 == 0)
            scatter.pop_back();
    }
    PairRecord again;
    PlayPair(kKaldris, GetParam(), kSeeds[0], kPairTurns, again);
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_TRUE(again.history == histories[0]) << "seed " << kSeeds[0] << " replayed";
}

// The other sample scenarios, one seed: no assertion and no error line
// either (Kaldris is played above).
TEST_P(ComputerPairs, OrdinaryGamesOnTheOtherSampleScenariosWriteNoAssertion)
{
    const char* const scripts[] = {"scenarios/train/miravel_drill.scn",
                                   "scenarios/western_front.scn",
                                   "scenarios/net/orvanth_open.scn"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        PairRecord r;
        PlayPair(script, GetParam(), 7, kOrdinaryTurns, r);
        ASSERT_FALSE(::testing::Test::HasFailure());
    }
}

// The 128 x 128 map, one turn pair of the first player against the second
// (several seconds a side-turn; not under the sanitizers).
TEST(ComputerPairsLargeMap, BothPlayersPlayCorrandelWithoutAnAssertion)
{
#if KORVANE_TEST_UNDER_ASAN
    GTEST_SKIP() << "too slow under the sanitizers";
#else
    PairRecord r;
    PlayPair("scenarios/net/corrandel_war.scn", kPairings[1], 20261213, 1, r);
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_GT(r.setups[0] + r.setups[1], 0);
#endif
}

namespace {

// Purchases of the computer side by unit type, from its game history.
std::map<UNIT_TYPE, int> PurchasesOf(const Tally& t, bool aliens)
{
    XMemoryStream bytes;
    bytes.Write(t.history.data(), static_cast<int>(t.history.size()));
    bytes.Seek(0, SM_BEGIN);
    XHistory history(nullptr);
    std::map<UNIT_TYPE, int> bought;
    EXPECT_NE(history.Restore(&bytes), 0);
    for (const XBasicCmd* cmd : Commands(history)) {
        UNIT_TYPE type = U_EOF;
        if (cmd->GetType() == CMD_SETUP)
            type = static_cast<const XSetupCmd*>(cmd)->type;
        else if (cmd->GetType() == CMD_SETUP_GUERILLA)
            type = static_cast<const XSetupGuerillaCmd*>(cmd)->type;
        if (type >= U_EOF || (type >= U_LBOT_A) != aliens)
            continue;
        ++bought[type];
    }
    return bought;
}

struct PassiveGame {
    const char* script;
    bool aliens;    // the computer side plays the aliens
    int turns;
};

void PrintTo(const PassiveGame& g, std::ostream* os)
{
    *os << g.script;
}

class SecondPlayerTransports : public ::testing::TestWithParam<PassiveGame> {};

} // namespace

// Against a side that only ends its turns the second player weighs a new
// land transport against the units it gives up for it, and buys one only now
// and then: on the western front it bought them turn after turn, a third of
// its units, when a unit given up and taken back was counted as worth
// nothing; on the Kaldris deathmatch a fifth of its purchases were land
// transports, each weighed as if its passengers were sure to ride.
TEST_P(SecondPlayerTransports, FewLandTransportsAreBoughtAgainstAPassiveSide)
{
    const PassiveGame& g = GetParam();
    PrefsTestEnv prefs;
    enVuzazuProfile::WriteInt("misc", "AI2UseTransports", 1);
    ScopedChdir cd(resourcesDir());
    std::srand(20261213);
    GameOptions o;
    o.turns = g.turns;
    o.ownErrorLines = {"AI thinking ...", "AI has made move", "key not found"};
    const Tally t = PlayAgainst<XAI2>(g.script, o);
    ASSERT_FALSE(::testing::Test::HasFailure());
    int bought = 0, transports = 0;
    for (const auto& [type, count] : PurchasesOf(t, g.aliens)) {
        bought += count;
        transports += IsLandTransport(type) ? count : 0;
    }
    ASSERT_GT(bought, 10);
    EXPECT_LE(8 * transports, bought) << transports << " land transports of " << bought;
}

const PassiveGame kPassiveGames[] = {
    {"scenarios/western_front.scn", true, kTransportTurns},
    // Five turns also under the sanitizers: the first turns buy the
    // side's first transports.
    {kKaldris, false, 5},
};

INSTANTIATE_TEST_SUITE_P(Scenarios, SecondPlayerTransports, ::testing::ValuesIn(kPassiveGames),
                         [](const ::testing::TestParamInfo<PassiveGame>& i) {
                             return std::string(i.index == 0 ? "WesternFront" : "Kaldris");
                         });

INSTANTIATE_TEST_SUITE_P(Kinds, ComputerPairs, ::testing::ValuesIn(kPairings),
                         [](const ::testing::TestParamInfo<Pairing>& i) { return i.param.name; });

// A human side in a local deathmatch against either player: the computer's
// first turn applies the human's once, and the models agree.
TEST(HumanDeathmatch, AgainstEitherPlayerTheModelsAgree)
{
    ScopedChdir cd(resourcesDir());
    GameOptions o;
    o.turns = kPairTurns;
    o.ownErrorLines = {"AI thinking ...", "AI has made move"};
    std::srand(3);
    aiRandom::Seed(3);
    const Tally first = PlayAgainst<XAI>(kKaldris, o);
    EXPECT_EQ(first.turnsEnded, kPairTurns) << first;
    const Tally second = PlayAgainst<XAI2>(kKaldris, o);
    EXPECT_EQ(second.turnsEnded, kPairTurns) << second;
}
