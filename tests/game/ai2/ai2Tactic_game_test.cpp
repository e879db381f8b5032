// Games against the second computer player on the sample scenarios: it now
// moves, carries and fires in combat, and the human side sees the same
// game after every hand-over.
#include <gtest/gtest.h>

#include <functional>

#include "game/ai/ComputerGame.h"
#include "game/ai2/XAI2.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/enVuzazuProfile.h"
#include "support/PrefsTestEnv.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The player writes these two lines at the error level every turn.
GameOptions Ai2Game(int turns = kGameTurns)
{
    GameOptions o;
    o.turns = turns;
    o.ownErrorLines = {"AI thinking ...", "AI has made move"};
    return o;
}

// A light transport of the computer (ids below 4096 are its own) on the
// hex, in both models.
std::function<void(XGameData&)> CarrierAt(XPOS at)
{
    return [at](XGameData& side) {
        auto* t = new XUnit(XUnit::Get(U_LTRANSP_A), 50, &side, false);
        t->ChangePos(at.x, at.y);
        side.all_units->Add(t);
    };
}

struct Game {
    const char* name;
    const char* script;
    bool transports;    // the setting that lets the player buy and use transports
    // What the game gives the computer a chance to do within its turns.
    bool towers, disclosures;
    int turns;
};

void PrintTo(const Game& g, std::ostream* os)
{
    *os << g.name;
}

class Ai2CombatGame : public ::testing::TestWithParam<Game> {};

} // namespace

// Twenty turns against a human who moves a few units and buys infantry:
// the computer buys, discloses, moves, carries, fires and ends every turn.
// No sample scenario gives it a transport: it carries only with the setting
// on. Without a hidden ally there is nothing to disclose and no guerilla
// money for a tower; in the scenarios with one the human never attacks it
// while hidden, so only the deathmatch, where the human discloses early
// and the computer invades, pays for towers.
TEST_P(Ai2CombatGame, PlaysTwentyTurns)
{
    const Game& g = GetParam();
    PrefsTestEnv prefs;
    enVuzazuProfile::WriteInt("misc", "AI2UseTransports", g.transports ? 1 : 0);
    ScopedChdir cd(resourcesDir());
    const int turns = g.turns < kGameTurns ? g.turns : kGameTurns;
    const Tally t = PlayAgainst<XAI2>(g.script, Ai2Game(turns));
    EXPECT_EQ(t.turnsEnded, turns) << t;
    if (!kWholeGames)
        return;
    EXPECT_GT(t.combatUnits, 0) << t;
    EXPECT_GT(t.borderCover, 0) << t;
    EXPECT_GT(t.moves, 0) << t;
    EXPECT_GT(t.shots, 0) << t;
    if (g.towers) {
        EXPECT_GT(t.towers, 0) << t;
    }
    if (g.disclosures) {
        EXPECT_GT(t.disclosures, 0) << t;
    }
    if (g.transports) {
        EXPECT_GT(t.loads, 0) << t;
        EXPECT_GT(t.landings, 0) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Ai2CombatGame,
    ::testing::Values(Game{"MiravelDrill", "scenarios/train/miravel_drill.scn", false, false, false, 20},
                      Game{"WesternFront", "scenarios/western_front.scn", false, false, true, 20},
                      Game{"OrvanthOpen", "scenarios/net/orvanth_open.scn", false, true, true, 20},
                      Game{"TwinWorlds1", "scenarios/campaign/twin_worlds_1.scn", false, false, false, 20},
                      Game{"MiravelDrillCarrying", "scenarios/train/miravel_drill.scn", true, false, false, 20},
                      Game{"WesternFrontCarrying", "scenarios/western_front.scn", true, false, true, 12},
                      Game{"OrvanthOpenCarrying", "scenarios/net/orvanth_open.scn", true, true, true, 12}),
    [](const ::testing::TestParamInfo<Game>& i) { return i.param.name; });

TEST(Ai2CombatGame, TheSameGameTwice)
{
    ScopedChdir cd(resourcesDir());
    const Tally first = PlayAgainst<XAI2>("scenarios/western_front.scn", Ai2Game(4));
    const Tally again = PlayAgainst<XAI2>("scenarios/western_front.scn", Ai2Game(4));
    EXPECT_EQ(first.history, again.history);
    EXPECT_GT(first.moves, 0);
}

// A transport of its own switches carrying on: it boards, drives and lands
// within the first turns. In the sixth a new transport was once planned on
// a hex promised to another set-up.
TEST(Ai2CombatGame, ACarrierOfTheComputer)
{
    ScopedChdir cd(resourcesDir());
    GameOptions o = Ai2Game(kWholeGames ? 6 : 2);
    o.prepare = CarrierAt(XPOS(12, 28));
    const Tally t = PlayAgainst<XAI2>("scenarios/western_front.scn", o);
    if (!kWholeGames)
        return;
    EXPECT_GT(t.loads, 0) << t;
    EXPECT_GT(t.landings, 0) << t;
    EXPECT_GT(t.shots, 0) << t;
}

