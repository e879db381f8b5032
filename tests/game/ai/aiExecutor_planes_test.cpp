// Plane transfers between capitals, in the order the plane controller
// lists them.
#include <gtest/gtest.h>

#include <utility>

#include "game/ai/AITestGame.h"
#include "game/ai/aiExecutor.h"
#include "game/rules/XBasicCmd.h"
#include "support/HistoryAccess.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

void Station(XCountry* c, int planes)
{
    for (int s = 0; s < MAX_CITY_PLANES; ++s) {
        c->capital.bStrip[s] = s < planes ? 1 : 0;
        c->capital.nPlanesAction[s] = 0;
    }
}

} // namespace

// The east's three planes fill its strips; one of them leaves for the west
// later in the list than the west's plane is sent east.
TEST(aiExecutor, APlaneSentToAFullBaseWaitsForThePlaneLeavingIt)
{
    AITestGame game;
    for (XCountry* c : {game.west, game.east})
        CommandTestGame::Conquer(c, game.data.player->color);
    Station(game.west, 1);
    Station(game.east, MAX_CITY_PLANES);
    aiMyPlane westPlane(game.west->capital.capital_position[0]);
    aiMyPlane eastPlane(game.east->capital.capital_position[0]);
    myList<std::pair<aiMyPlane*, const XCountry*>> transfers;
    transfers.push_back({&westPlane, game.east});
    transfers.push_back({&eastPlane, game.west});

    LogCapture errors("ERROR");
    aiExecutor(game.data.turn_history, &game.data).TransferPlanes(transfers);
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    ASSERT_EQ(Commands(*game.data.turn_history).size(), 2u);
    for (const XBasicCmd* cmd : Commands(*game.data.turn_history))
        EXPECT_EQ(cmd->GetType(), CMD_TRANSFER);
    EXPECT_EQ(game.data.GetPlanesNumber(static_cast<int>(game.west->nID)), 1);
    EXPECT_EQ(game.data.GetPlanesNumber(static_cast<int>(game.east->nID)), MAX_CITY_PLANES);
}
