// The util's country closures: whole countries are closed, hex by hex.
#include <gtest/gtest.h>

#include "game/ai/AITestGame.h"
#include "game/rules/XLogicMap.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Every hex of the map closed exactly when it lies in `closedId`'s
// country (0: none); cells off the map stay open.
::testing::AssertionResult ClosesOnly(const AITestGame& game, const myTable<bool>& table, int closedId)
{
    const XLogicMap* map = game.data.logic_map;
    for (int x = 0; x < map->GetWidth(); ++x)
        for (int y = 0; y < map->GetHeight(); ++y) {
            const bool want = map->IsValidXY(x, y) && closedId != 0 && map->GetTerritory(XPOS(x, y)) == closedId;
            if (table(x, y) != want)
                return ::testing::AssertionFailure() << "hex " << x << "," << y << " is " << table(x, y);
        }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(aiUtil, InvasionClosesCountriesWithGuerillasButTheExceptedOne)
{
    AITestGame game;
    game.east->am.amGuerilla = 2;
    game.west->am.amGuerilla = 0;
    const struct {
        const XCountry* except;
        int closed;
    } cases[] = {{nullptr, 2}, {game.west, 2}, {game.east, 0}};
    for (const auto& c : cases) {
        myTable<bool> table(game.data.logic_map->GetWidth(), game.data.logic_map->GetHeight());
        table.fill(false);
        game.util.FillInvasionProhibitedTbl(table, c.except);
        EXPECT_TRUE(ClosesOnly(game, table, c.closed)) << "except " << (c.except ? c.except->nID : 0);
    }
}

TEST(aiUtil, TransferClosesTheCountriesNotAllowedUnlessControlled)
{
    AITestGame game;
    myVector<bool> allowed(AI_COUNTRY_SLOTS);
    allowed[1] = true;
    myTable<bool> table(game.data.logic_map->GetWidth(), game.data.logic_map->GetHeight());
    table.fill(false);
    game.util.FillTransferProhibitedTbl(table, allowed);
    EXPECT_TRUE(ClosesOnly(game, table, 2));
    // Held by the player, the east is open whatever `allowed` says.
    AITestGame::Conquer(game.east, GREEN);
    table.fill(false);
    game.util.FillTransferProhibitedTbl(table, allowed);
    EXPECT_TRUE(ClosesOnly(game, table, 0));
}
