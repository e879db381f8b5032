// Games against the first computer player: it answers every human turn
// with a whole turn of its own through the turn hand-over.
#include "game/ai/XAI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ai/aiManager.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiRandom.h"
#include "game/rules/TurnTestPlay.h"
#include "game/rules/XHistory.h"
#include "screens/game/XGameMain.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

std::unique_ptr<XGameData> Side(const char* script, int index, PLAYER_TYP who)
{
    std::string path = script;
    auto side = std::make_unique<XGameData>(index, path.data(), GT_SCENARIO, 0, who, nullptr, true, false);
    EXPECT_TRUE(side->IsValid());
    return side;
}

std::string Stored(XHistory* history)
{
    XMemoryStream s;
    history->Store(&s);
    return BytesOf(s);
}

// Plays `turns` human turns that only end, each answered by the computer;
// the computer side's game history as bytes.
std::string PlayGame(const char* script, int turns)
{
    XGameMain screen;
    auto human = Side(script, 0, PT_HUMAN);
    auto computer = Side(script, 1, PT_AI);
    aiRandom::Seed(7);
    XAI ai(computer.get());
    screen.pAI = &ai;
    XGameData::bTurnMade = false;
    for (int turn = 1; turn <= turns; ++turn) {
        SCOPED_TRACE(turn);
        EndTurn(*human);
        LogCapture errors("ERROR");
        EXPECT_EQ(human->SendTurn(), 1);
        EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
        EXPECT_EQ(computer->game_phase, GPH_END_TURN);
        EXPECT_EQ(human->ReciveTurn(), 1);
        EXPECT_TRUE(ShowReceivedTurn(*human));
        EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
    }
    return Stored(computer->game_history);
}

} // namespace

TEST(XAI, PlaysWholeTurnsTheSameWayFromTheSameSeed)
{
    ScopedChdir cd(resourcesDir());
    const std::string first = PlayGame("scenarios/western_front.scn", 4);
    const std::string again = PlayGame("scenarios/western_front.scn", 4);
    EXPECT_EQ(first, again);
}
