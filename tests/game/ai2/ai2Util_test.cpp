// Borders and neighbours, the secret-ally estimate and invasion tables.
#include "game/ai2/ai2Util.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/ai2/Ai2TestGame.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Counts repeats instead of testing for presence, since the boundary checks must tell a hex listed
// twice from one listed once.
int Count(const myList<XPOS>& list, XPOS p)
{
    return static_cast<int>(std::count(list.begin(), list.end(), p));
}

// Keeps the order of the list, so comparing the result with {1, 3} checks the order of the
// neighbours as well as which they are.
myList<unsigned> Ids(const myList<const XCountry*>& list)
{
    myList<unsigned> ids;
    for (const XCountry* c : list)
        ids.push_back(c->nID);
    return ids;
}

} // namespace

TEST(ai2Util, NeighboursTouchDirectly)
{
    // Three stripes, and a fourth country beyond a column of no territory.
    TinyMap map = Stripes(16, 8, 4);
    // Columns 0-3, 4-7 and 8-11 give countries 1, 2 and 3 by 1 + x / 4. Column 12 is 0, which
    // leaves 13-15 to country 4 with no hex against country 3.
    map.territory = [](int x, int) { return x == 12 ? 0 : 1 + x / 4; };
    map.terrain = [](int x, int) { return x == 12 ? 1 : 2; };
    Ai2TestGame game(map, 4);
    const ai2Util util(&game.data);
    EXPECT_EQ(Ids(util.GetNeighborsOf(game.country(1))), (myList<unsigned>{2}));
    EXPECT_EQ(Ids(util.GetNeighborsOf(game.country(2))), (myList<unsigned>{1, 3}));
    EXPECT_EQ(Ids(util.GetNeighborsOf(game.country(3))), (myList<unsigned>{2}));
    EXPECT_TRUE(util.GetNeighborsOf(game.country(4)).empty());
}

TEST(ai2Util, BoundariesListEachTouchingSide)
{
    Ai2TestGame game(Stripes(12, 8, 4), 3);
    const ai2Util util(&game.data);
    const XCountry* a = game.country(1);
    const XCountry* b = game.country(2);
    // (3, 1) faces country 2 across two sides.
    EXPECT_EQ(Count(util.GetBoundary(a, b), XPOS(3, 1)), 2);
    // Without a second country the hex is listed once, however many of its sides face outwards.
    EXPECT_EQ(Count(util.GetBoundary(a), XPOS(3, 1)), 1);
    // An edge hex that touches no other country is a boundary hex all the same.
    EXPECT_EQ(Count(util.GetBoundary(a), XPOS(0, 2)), 1);
    // Every neighbour of (1, 3) is on the map and in country 1, so it is no boundary.
    EXPECT_EQ(Count(util.GetBoundary(a), XPOS(1, 3)), 0);
    // The map edge makes (0, 2) a boundary of country 1 as a whole, but not one with country 2.
    EXPECT_EQ(Count(util.GetBoundary(a, b), XPOS(0, 2)), 0);
    EXPECT_TRUE(util.GetBoundary(a, game.country(3)).empty());
}

TEST(ai2Util, SecretAllyEstimateCountsTheEconomyType)
{
    Ai2TestGame game(Stripes(12, 4, 2), 6);
    const COLOR me = game.data.player->color, them = game.data.opponent->color;
    game.country(2)->colSecretAlly = me;
    game.country(3)->colSecretAlly = me;
    game.country(4)->colSecretAlly = them;
    game.country(4)->bDisclosed = 1;
    game.country(6)->nEconType = ET_LOW;
    const ai2Util util(&game.data);
    EXPECT_DOUBLE_EQ(util.GetProbabilityToBeEnSecretAlly(game.country(1)), 0.25);
    EXPECT_EQ(util.GetProbabilityToBeEnSecretAlly(game.country(2)), 0.0);  // my own ally
    EXPECT_EQ(util.GetProbabilityToBeEnSecretAlly(game.country(4)), 0.0);  // theirs, open
    // Set only after the estimates above are read, so the attack plays no part in the 0.25.
    game.country(5)->colAttackedBy = them;
    EXPECT_EQ(util.GetProbabilityToBeEnSecretAlly(game.country(5)), 0.0);
}

TEST(ai2Util, InvasionTablesMarkCountriesWithGuerillaMoney)
{
    Ai2TestGame game(Stripes(12, 4, 4), 3);
    const COLOR me = game.data.player->color;
    game.country(1)->colSecretAlly = me;
    game.country(1)->bDisclosed = 1;
    game.country(3)->am.amGuerilla = 0;
    const ai2Util util(&game.data);
    // True only if every hex of the country is set; the EXPECT_FALSE checks below sample a single
    // hex instead.
    auto marked = [&](const myTable<bool>& t, int id) {
        for (const XPOS& p : game.country(id)->lstLand)
            if (!t(p.x, p.y))
                return false;
        return true;
    };
    myTable<bool> mine(12, 4), except2(12, 4), theirs(12, 4), allowed(12, 4);
    for (myTable<bool>* t : {&mine, &except2, &theirs, &allowed})
        t->fill(false);
    util.FillMyInvasionProhibitedTbl(mine, nullptr);
    util.FillMyInvasionProhibitedTbl(except2, game.country(2));
    util.FillEnInvasionProhibitedTbl(theirs, nullptr);
    // Indexed by country id: open[2] stands for country 2.
    myVector<bool> open(255);
    for (int i = 0; i < open.size(); ++i)
        open[i] = false;
    util.FillMyInvasionProhibitedTbl(allowed, open);
    EXPECT_FALSE(mine(0, 0));   // my disclosed ally
    EXPECT_TRUE(marked(mine, 2));
    EXPECT_FALSE(mine(8, 0));   // no guerilla money left
    EXPECT_FALSE(except2(4, 0));
    // Country 1 is closed to the opponent but not to me, as it is my disclosed ally.
    EXPECT_TRUE(marked(theirs, 1));
    EXPECT_TRUE(marked(theirs, 2));
    EXPECT_FALSE(allowed(0, 0));
    EXPECT_TRUE(marked(allowed, 2));
    open[2] = true;
    // Clears the marks of the previous call, which set all of country 2, so the check below sees
    // only what the new call writes.
    allowed.fill(false);
    util.FillMyInvasionProhibitedTbl(allowed, open);
    EXPECT_FALSE(allowed(4, 0));
}
