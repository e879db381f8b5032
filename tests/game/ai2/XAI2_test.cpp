// A game against the second computer player: it takes each human turn and
// hands a turn of its own back before the human hand-over returns.
#include "game/ai2/XAI2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/HistoryAccess.h"
#include "support/LogCapture.h"
#include "support/ScriptSide.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"
#include "support/TurnTestPlay.h"

using namespace Windows;
using namespace korvane_test;

namespace {

std::unique_ptr<XGameData> Side(int index, PLAYER_TYP who)
{
    auto side = ScriptSide("scenarios/western_front.scn", index, GT_SCENARIO, who);
    EXPECT_TRUE(side->IsValid());
    return side;
}

} // namespace

TEST(XAI2, AnswersEveryHumanTurnWithAWholeTurnOfItsOwn)
{
    ScopedChdir cd(resourcesDir());
    TestDisplay screen;
    auto human = Side(0, PT_HUMAN);
    auto computer = Side(1, PT_AI);
    XAI2 ai(computer.get());
    screen.computerTurn = [&ai] { ai.MakeMove(); };
    XGameData::bTurnMade = false;

    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        if (turn == 1)
            EndTurn(*human);
        else
            PlayTurn(*human, {4103});
        LogCapture log;
        ASSERT_EQ(human->SendTurn(), 1);
        EXPECT_TRUE(log.contains("AI has made move"));
        EXPECT_TRUE(XGameData::bTurnMade);
        EXPECT_EQ(computer->game_phase, GPH_END_TURN);
        EXPECT_EQ(computer->GetTurnNumber(), turn);
        EXPECT_EQ(korvane_test::Commands(*computer->turn_history).size(), 0u);

        ASSERT_EQ(human->ReciveTurn(), 1);
        // Each phase passed in order, then the end of the turn.
        const XHistory* got = human->turn_history;
        ASSERT_EQ(korvane_test::Commands(*got).size(), 6u);
        GAME_PHASE expected = GPH_SHOW_MOVEMENT;
        auto it = korvane_test::Commands(*got).begin();
        for (GAME_PHASE next :
             {GPH_GUERILLA, GPH_COMBAT, GPH_DEPLOYMENT, GPH_DISCLOSE, GPH_END_TURN}) {
            const auto* end = dynamic_cast<const XEndPhaseCmd*>(*it++);
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(end->old_phase, expected);
            EXPECT_EQ(end->new_phase, next);
            EXPECT_EQ(end->color, RED);
            expected = next;
        }
        EXPECT_EQ((*it)->GetType(), CMD_END_TURN);
        ASSERT_TRUE(ShowReceivedTurn(*human));
        EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
    }
}
