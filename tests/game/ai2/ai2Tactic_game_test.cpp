// Games against the second computer player on the sample scenarios: it now
// moves, carries and fires in combat, and the human side sees the same
// game after every hand-over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ai2/XAI2.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XHistory.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "support/Bytes.h"
#include "support/HistoryAccess.h"
#include "support/LogCapture.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"
#include "support/TurnTestPlay.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The whole games are long under the sanitizers; there two turns of each
// stand for them, and the carrier game is left to the plain build.
#if defined(__SANITIZE_ADDRESS__)
const int kMostTurns = 2;
#define LONG_GAME() GTEST_SKIP() << "long game: plain build only"
#else
const int kMostTurns = 1000;
#define LONG_GAME() (void)0
#endif

std::unique_ptr<XGameData> Side(const std::string& script, int index, PLAYER_TYP who)
{
    const GAME_TYPE type = script.find("net/") != std::string::npos ? GT_DEATHMATCH : GT_SCENARIO;
    std::string path = script;
    auto side = std::make_unique<XGameData>(index, path.data(), type, 0, who, nullptr, true, false);
    EXPECT_TRUE(side->IsValid());
    return side;
}

// The human moves its first few units as far as they go, every turn.
void HumanTurn(XGameData& human, int turn)
{
    if (human.GetTurnNumber() == 0 && turn == 1) {
        EndTurn(human);
        return;
    }
    human.game_phase = GPH_GUERILLA;
    EndPhase(human, GPH_COMBAT);
    myList<XUnit*> own;
    human.GetMyUnits(own);
    std::vector<unsigned> ids;
    for (const XUnit* u : own)
        if (!u->IsInside() && u->m_info && u->m_info->mp > 0 && ids.size() < 4)
            ids.push_back(static_cast<unsigned>(u->GetID()));
    for (unsigned id : ids)
        MoveFarthest(human, id);
    EndPhase(human, GPH_DEPLOYMENT);
    EndPhase(human, GPH_DISCLOSE);
    EndTurn(human);
}

struct Tally {
    int moves = 0;
    int shots = 0;
    int loads = 0;
    int landings = 0;
    std::string history;
};

Tally PlayGame(const std::string& script, int turns, XPOS carrier = NO_XPOS)
{
    TestDisplay screen;
    auto human = Side(script, 0, PT_HUMAN);
    auto computer = Side(script, 1, PT_AI);
    if (carrier != NO_XPOS)
        for (XGameData* side : {human.get(), computer.get()}) {
            auto* t = new XUnit(XUnit::Get(U_LTRANSP_A), 50, side, false);
            t->ChangePos(carrier.x, carrier.y);
            side->all_units->Add(t);
        }
    XAI2 ai(computer.get());
    screen.computerTurn = [&ai] { ai.MakeMove(); };
    XGameData::bTurnMade = false;
    Tally tally;
    turns = turns < kMostTurns ? turns : kMostTurns;
    for (int turn = 1; turn <= turns; ++turn) {
        SCOPED_TRACE(turn);
        HumanTurn(*human, turn);
        LogCapture errors("ERROR");
        LogCapture refused("refused by the rules");
        AssertCapture asserts;
        EXPECT_EQ(human->SendTurn(), 1);
        EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
        // Only the two progress lines of the turn.
        EXPECT_EQ(errors.lines.size(), 2u) << errors.lines.back();
        // Every order it planned was one the rules take.
        EXPECT_TRUE(refused.lines.empty()) << refused.lines.front();
        EXPECT_EQ(human->ReciveTurn(), 1);
        for (const XBasicCmd* cmd : Commands(*human->turn_history)) {
            tally.moves += cmd->GetType() == CMD_MOVE;
            tally.shots += cmd->GetType() == CMD_FIRE;
            tally.loads += cmd->GetType() == CMD_LOAD;
            tally.landings += cmd->GetType() == CMD_UNLOAD;
        }
        EXPECT_TRUE(ShowReceivedTurn(*human));
        EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
        if (::testing::Test::HasFailure())
            break;
    }
    XMemoryStream s;
    computer->game_history->Store(&s);
    tally.history = streamBytes(s);
    return tally;
}

struct Game {
    const char* script;
    int turns;
    bool shoots;    // the sides meet within the turns played
};

class Ai2CombatGame : public ::testing::TestWithParam<Game> {};

} // namespace

TEST_P(Ai2CombatGame, MovesAndFiresWithoutFaultsAndTheSidesAgree)
{
    ScopedChdir cd(resourcesDir());
    const Tally t = PlayGame(GetParam().script, GetParam().turns);
    EXPECT_GT(t.moves, 0);
    if (GetParam().shoots) {
        EXPECT_GT(t.shots, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Ai2CombatGame,
    ::testing::Values(Game{"scenarios/train/miravel_drill.scn", 20, true},
                      Game{"scenarios/western_front.scn", 20, true},
                      Game{"scenarios/net/orvanth_open.scn", 20, false},
                      Game{"scenarios/campaign/twin_worlds_1.scn", 20, true}));

TEST(Ai2CombatGame, TheSameGameTwice)
{
    ScopedChdir cd(resourcesDir());
    const Tally first = PlayGame("scenarios/western_front.scn", 4);
    const Tally again = PlayGame("scenarios/western_front.scn", 4);
    EXPECT_EQ(first.history, again.history);
    EXPECT_GT(first.moves, 0);
}

// Boards, drives and lands within the first turns. In the sixth a new
// transport was once planned on a hex promised to another set-up.
TEST(Ai2CombatGame, ACarrierOfTheComputer)
{
    LONG_GAME();
    ScopedChdir cd(resourcesDir());
    const Tally t = PlayGame("scenarios/western_front.scn", 6, XPOS(12, 28));
    EXPECT_GT(t.loads, 0);
    EXPECT_GT(t.landings, 0);
    EXPECT_GT(t.shots, 0);
}
