/*
 * Checks the questions the game asks about its state: who controls a country, where units may be
 * bought, what revenue and disclosures are due, and how units, losses and allies are counted. The
 * tests mostly write country fields directly instead of playing commands, so each one sets up the
 * full state a rule reads. Tests that depend on the turn so far push commands into turn_history
 * and move its cursor to the end, which marks them as done. A country's land comes from the map's
 * territory function, while its ownership, money and disclosure state live in XCountry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/XCommands_phase.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XScenario.h"
#include "game/rules/XUnitTypes.h"
#include "support/HistoryAccess.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Countries 1, 2, ... with the given capitals, their hexes collected; by
// default the two countries of a 12 x 8 map with capitals (2, 2) and (8, 2).
class CountryGame : public UnitTestGame {
public:
    // A country's ID is its place in the capitals list plus one, so the list must follow the IDs
    // that the map's territory function gives out.
    explicit CountryGame(const TinyMap& map = TwoCountries(),
                         const std::vector<XPOS>& capitals = {XPOS(2, 2), XPOS(8, 2)})
        : UnitTestGame(map)
    {
        for (size_t i = 0; i < capitals.size(); ++i)
            addCountry((int)i + 1, capitals[i]);
        // Runs after the loop, so that every country is present when the hexes are collected. West
        // and east are always countries 1 and 2, even on a map with more countries.
        data.country_list->Init(&data);
        west = country(1);
        east = country(2);
    }

    XCountry* country(int id) const { return (*data.country_list)[id]; }

    XCountry* west = nullptr;
    XCountry* east = nullptr;
};

// Four countries of three columns each.
TinyMap FourCountries()
{
    // Integer division makes the bands: columns 0 to 2 give country 1, 3 to 5 country 2, 6 to 8
    // country 3 and 9 to 11 country 4.
    TinyMap map = TwoCountries();
    map.territory = [](int x, int) { return x / 3 + 1; };
    return map;
}

// One capital for each band of FourCountries, in ID order: x = 2, 4, 6 and 10 fall in countries 1,
// 2, 3 and 4.
const std::vector<XPOS> FOUR_CAPITALS = {XPOS(2, 2), XPOS(4, 2), XPOS(6, 2), XPOS(10, 2)};

// Colour c has invaded the country, placed its guerilla money and holds the capital.
void conquer(XCountry* country, COLOR c)
{
    // Invader, settled guerillas and capital together give total control as long as no enemy unit
    // stands on the land. Guerilla money is set to zero here, so a test that wants some still owed
    // must set it after this call.
    country->colAttackedBy = c;
    country->am.amGuerilla = 0;
    country->colCapitalColor = c;
}

const UNIT* Type(UNIT_TYPE t)
{
    return XUnit::Get(t);
}

} // namespace

// ---------------------------------------------------------------- sides, hexes, units

TEST(GameDataQueries, SidesHexesAndUnits)
{
    CountryGame game;
    EXPECT_EQ(XGameData::GetOpponentColor(RED), GREEN);
    EXPECT_EQ(XGameData::GetOpponentColor(GREEN), RED);
    EXPECT_EQ(XGameData::GetOpponentColor(NONE), NONE);

    XUnit* own = game.place(U_TANK, 2, 4);
    XUnit* enemy = game.placeWithID(U_TANK_A, 5, 8, 4);
    // The dead tank stands in the east as well, so it tells apart the queries that include dead
    // units from those that skip them: GetEnUnits lists it, while GetAliveEnUnits and the count by
    // country do not.
    XUnit* deadEnemy = game.placeWithID(U_TANK_A, 6, 10, 4);
    deadEnemy->hp_left = 0;
    EXPECT_FALSE(game.data.IsEnemy(own));
    EXPECT_TRUE(game.data.IsEnemy(enemy));

    EXPECT_EQ(game.data.GetUnit(XPOS(8, 4)), enemy);
    EXPECT_EQ(game.data.GetUnit(XPOS(8, 5)), nullptr);     // odd parity
    EXPECT_EQ(game.data.GetUnit(5u), enemy);
    EXPECT_EQ(game.data.GetCountry(XPOS(7, 1)), game.east);
    EXPECT_EQ(game.data.GetCountry(XPOS(7, 2)), nullptr);

    myList<XUnit*> mine, theirs, alive;
    game.data.GetMyUnits(mine);
    game.data.GetEnUnits(theirs);
    game.data.GetAliveEnUnits(alive);
    EXPECT_EQ(mine, myList<XUnit*>({own}));
    EXPECT_EQ(theirs, myList<XUnit*>({enemy, deadEnemy}));
    EXPECT_EQ(alive, myList<XUnit*>({enemy}));
    EXPECT_EQ(game.data.CountEnemiesInTheCountry(game.east), 1);
    EXPECT_EQ(game.data.CountEnemiesInTheCountry(game.west), 0);

    // By position the answer is the country's ID, or 0 when the hex holds no capital.
    EXPECT_EQ(game.data.IsCapital(8, 2), 2);
    EXPECT_EQ(game.data.IsCapital(8, 4), 0);
    // By base ID the value must be 13000 plus a multiple of 256: 13256 is country 1 and 78024 is
    // 13000 + 254 * 256. One below the first, or one above country 2's 13512, is refused.
    EXPECT_TRUE(XGameData::IsCapital(13256u));
    EXPECT_TRUE(XGameData::IsCapital(78024u));
    EXPECT_FALSE(XGameData::IsCapital(13255u));
    EXPECT_FALSE(XGameData::IsCapital(13513u));
    EXPECT_FALSE(XGameData::IsCapital(4097u));
}

TEST(GameDataQueries, NeighboursAreSortedAndUnique)
{
    TinyMap map = TwoCountries();
    // Country 1 is the lower left block, with 3 above it and 2 to its right. Many of its hexes
    // touch each neighbour, yet each is listed once. Country 3 exists only as territory on the
    // map, as no capital is given for it.
    map.territory = [](int x, int y) { return x < 6 ? (y < 4 ? 3 : 1) : 2; };
    CountryGame game(map);
    myList<int> ids;
    game.data.GetNeighborsOf(1, ids);
    EXPECT_EQ(ids, myList<int>({2, 3}));
}

// ---------------------------------------------------------------- control

TEST(GameDataQueries, ControlOfACountry)
{
    CountryGame game;
    EXPECT_FALSE(game.data.IsMixedControl(game.west));     // untouched
    conquer(game.west, GREEN);
    EXPECT_TRUE(game.data.IsMyTotalControl(game.west));
    EXPECT_TRUE(game.data.IsMyTerritoryControl(game.west));
    EXPECT_FALSE(game.data.IsEnemyTotalControl(game.west));
    EXPECT_FALSE(game.data.IsMixedControl(game.west));

    // An enemy unit on the land makes it contested.
    game.placeWithID(U_TANK_A, 1, 2, 4);
    game.place(U_TANK, 4, 4);
    EXPECT_FALSE(game.data.IsMyTotalControl(game.west));
    EXPECT_FALSE(game.data.IsMyTerritoryControl(game.west));
    EXPECT_TRUE(game.data.IsMixedControl(game.west));

    conquer(game.east, RED);
    EXPECT_TRUE(game.data.IsEnemyTotalControl(game.east));
}

TEST(GameDataQueries, EnemyTotalControlWithoutAPlayerColourTestsRed)
{
    CountryGame game;
    conquer(game.east, RED);
    // Without a player colour there is no opponent colour to derive, so the query logs a failed
    // check and tests for RED, which holds the country here.
    game.data.player->color = NONE;
    LogCapture log;
    EXPECT_TRUE(game.data.IsEnemyTotalControl(game.east));
    EXPECT_TRUE(log.contains("0 (XGameData_queries.cpp:"));
}

TEST(GameDataQueries, FlagDestroyedAndIndemnity)
{
    CountryGame game;
    // A disclosed ally of RED whose land GREEN holds.
    game.east->colSecretAlly = RED;
    game.east->bDisclosed = 1;
    conquer(game.east, GREEN);
    EXPECT_TRUE(game.data.IsFlagDestroyed(2));
    EXPECT_TRUE(game.data.CanTakeIndemnityRightNow(2));
    // The indemnity is paid once: a country already marked as having paid GREEN has nothing more
    // to give.
    game.east->colContributionTakenBy = GREEN;
    EXPECT_FALSE(game.data.CanTakeIndemnityRightNow(2));

    // RED still owes its guerillas there.
    game.east->colContributionTakenBy = NONE;
    // The contribution mark is cleared first, so the guerilla money still owed is the only thing
    // that changes the answer. A flag falls only after the defender's guerillas are settled.
    game.east->am.amGuerilla = 5;
    game.east->colAttackedBy = GREEN;
    EXPECT_FALSE(game.data.IsFlagDestroyed(2));

    EXPECT_FALSE(game.data.IsFlagDestroyed(1));     // not disclosed
    EXPECT_FALSE(game.data.IsFlagDestroyed(9));     // empty slot
    LogCapture log;
    // For an empty slot the answer is false, and the failed check on the country is logged.
    EXPECT_FALSE(game.data.CanTakeIndemnityRightNow(9));
    EXPECT_TRUE(log.contains("country (XGameData_queries.cpp:"));
}

// ---------------------------------------------------------------- set-up

TEST(GameDataQueries, PhaseDecidesTheMoneyPool)
{
    CountryGame game;
    // Three different amounts, so that reading the wrong pool shows up at once. Phases other than
    // guerilla and disclosure draw on the bank.
    game.west->am.amGuerilla = 3;
    game.west->am.amDisclosure = 7;
    game.west->nBank = 11;
    const struct {
        GAME_PHASE phase;
        int money;
    } cases[] = {
        {GPH_GUERILLA, 3}, {GPH_DISCLOSE, 7}, {GPH_DEPLOYMENT, 11}, {GPH_COMBAT, 11}, {GPH_END_TURN, 11},
    };
    for (const auto& c : cases) {
        game.data.game_phase = c.phase;
        EXPECT_EQ(game.data.GetAvailPhaseMoney(game.west), c.money) << c.phase;
    }
}

TEST(GameDataQueries, WhereANewUnitMayBeBought)
{
    TinyMap map = TwoCountries();
    map.terrain = [](int x, int y) { return x == 0 && y == 6 ? 5 : 2; };   // (0, 6): no ground unit
    CountryGame game(map);
    conquer(game.west, GREEN);
    game.data.game_phase = GPH_DEPLOYMENT;
    game.west->nBank = 2;
    game.place(U_TANK, 4, 4);
    const UNIT* tank = Type(U_TANK);    // costs 2

    struct Case {
        const char* name;
        int x, y;
        int bank;
        bool allowed;
    };
    // The tank's price is 2, so a bank of 2 is just enough and 1 is not. A bank of -5 must count
    // as no money and not wrap round to a large unsigned amount.
    const Case cases[] = {
        {"own country, money enough", 2, 4, 2, true},
        {"money one short", 2, 4, 1, false},
        {"overdrawn bank", 2, 4, -5, false},
        {"hex taken", 4, 4, 2, false},
        {"terrain the type cannot enter", 0, 6, 2, false},
        {"country not under control", 8, 4, 2, false},
    };
    for (const Case& c : cases) {
        game.west->nBank = c.bank;
        // Both banks get the same amount, so the hex in the east is refused for lack of control
        // and not for lack of money.
        game.east->nBank = c.bank;
        EXPECT_EQ(game.data.CanSetupNewUnitHere(c.x, c.y, tank, GREEN), c.allowed) << c.name;
    }
}

TEST(GameDataQueries, AJustDisclosedCountryTakesUnitsUntilRevenueIsCollected)
{
    CountryGame game;
    game.data.game_phase = GPH_DISCLOSE;
    game.east->colSecretAlly = GREEN;
    game.east->bDisclosed = 1;
    game.east->bJustDisclosed = 1;
    game.east->colCapitalColor = GREEN;
    game.east->am.amDisclosure = 18;
    // An enemy unit stands there, so the ally has no total control.
    game.placeWithID(U_TANK_A, 1, 10, 4);
    EXPECT_TRUE(game.data.CanSetupNewUnitHere(8, 4, Type(U_TANK), GREEN));

    // Collecting revenue ends the special permission by clearing the mark. The phase and the enemy
    // tank are unchanged, so the ordinary control rule now refuses the same purchase.
    game.data.CollectRevenue(GREEN);
    EXPECT_EQ(game.east->bJustDisclosed, 0);
    EXPECT_FALSE(game.data.CanSetupNewUnitHere(8, 4, Type(U_TANK), GREEN));
}

TEST(GameDataQueries, APlaneGoesToTheCapitalWhileAStripIsFree)
{
    CountryGame game;
    game.data.game_phase = GPH_DEPLOYMENT;
    // Holding the capital is enough for a plane here: conquer is not called, so the country has no
    // invader mark. The price is 3, as the later bank of 2 shows.
    game.west->colCapitalColor = GREEN;
    game.west->nBank = 3;
    const UNIT* plane = Type(U_FIGHTER);

    // Any hex of the country, even a taken one; the capital's side must fly the type.
    game.place(U_TANK, 4, 4);
    EXPECT_TRUE(game.data.CanSetupNewUnitHere(4, 4, plane, GREEN));
    EXPECT_FALSE(game.data.CanSetupNewUnitHere(4, 4, Type(U_FIGHTER_A), RED));
    game.west->nBank = 2;
    EXPECT_FALSE(game.data.CanSetupNewUnitHere(4, 4, plane, GREEN));
    game.west->nBank = 3;
    for (int i = 0; i < MAX_CITY_PLANES; ++i)
        game.west->capital.bStrip[i] = 1;
    EXPECT_FALSE(game.data.CanSetupNewUnitHere(4, 4, plane, GREEN));
    // Frees a strip in the middle, so the search must look at each strip and not only at the first
    // or last one.
    game.west->capital.bStrip[1] = 0;
    EXPECT_TRUE(game.data.CanSetupNewUnitHere(4, 4, plane, GREEN));
}

TEST(GameDataQueries, CoastalSeaBetweenTwoCountriesTakesNoUnit)
{
    TinyMap map = TwoCountries();
    // Columns 5 and 11 are sea and belong to no country themselves; their owner has to be worked
    // out from the land around them.
    map.terrain = [](int x, int) { return x == 5 || x == 11 ? 1 : 2; };
    map.territory = [](int x, int) { return x < 5 ? 1 : (x > 5 && x < 11 ? 2 : 0); };
    CountryGame game(map);
    conquer(game.west, GREEN);
    // Both shores are under control and have money, so the unclear owner of (5, 1) is the only
    // thing that can refuse the ship there.
    conquer(game.east, GREEN);
    game.west->nBank = game.east->nBank = 10;
    game.data.game_phase = GPH_DEPLOYMENT;
    const UNIT* ship = Type(U_DESTROYER);
    // (11, 1) touches only country 2's land; (5, 1) touches both shores.
    EXPECT_EQ(game.data.GetTerritoryID(11, 1), 2);
    EXPECT_EQ(game.data.GetTerritoryID(5, 1), 0);
    EXPECT_TRUE(game.data.CanSetupNewUnitHere(11, 1, ship, GREEN));
    EXPECT_FALSE(game.data.CanSetupNewUnitHere(5, 1, ship, GREEN));
    EXPECT_FALSE(game.data.CanSetupGuerillaHere(5, 1, ship));
}

TEST(GameDataQueries, GuerillasArePaidFromTheGuerillaPool)
{
    CountryGame game;
    // Being attacked by RED is what makes GREEN the side that owes guerillas. The bank is left
    // alone, as this purchase is paid from amGuerilla.
    game.west->colAttackedBy = RED;     // GREEN owes guerillas here
    game.west->am.amGuerilla = 2;
    const UNIT* tank = Type(U_TANK);    // costs 2
    EXPECT_TRUE(game.data.CanSetupGuerillaHere(2, 4, tank));
    game.west->am.amGuerilla = 1;
    EXPECT_FALSE(game.data.CanSetupGuerillaHere(2, 4, tank));
    // An overdrawn pool is not a fortune.
    game.west->am.amGuerilla = -1;
    EXPECT_FALSE(game.data.CanSetupGuerillaHere(2, 4, tank));
    // A plane needs the capital, so it is handed to GREEN before the fighter is tried. The pool is
    // still -1, so the first refusal comes from the money; at 3, the fighter's price, it is
    // allowed.
    game.west->colCapitalColor = GREEN;
    EXPECT_FALSE(game.data.CanSetupGuerillaHere(2, 4, Type(U_FIGHTER)));
    game.west->am.amGuerilla = 3;
    EXPECT_TRUE(game.data.CanSetupGuerillaHere(2, 4, Type(U_FIGHTER)));

    myList<XCountry*> list;
    game.data.GetGuerillaList(&list);
    EXPECT_EQ(list, myList<XCountry*>({game.west}));
}

TEST(GameDataQueries, GodModeLiftsMoneyAndControl)
{
    UnitStatics keep;
    // Set before the game is built, and kept in a static member, so it would outlast this game.
    // The object declared above it is destroyed after the game.
    XGameData::nStartGodMode = 1;
    CountryGame game;
    game.data.game_phase = GPH_DEPLOYMENT;
    // (8, 4) lies in the east, which nobody has conquered and whose bank the test never fills, so
    // without the mode this purchase would fail on control.
    EXPECT_TRUE(game.data.CanSetupNewUnitHere(8, 4, Type(U_TANK), GREEN));
    EXPECT_TRUE(game.data.CanSetupGuerillaHere(8, 4, Type(U_TANK)));
    EXPECT_TRUE(game.data.CanSetupGuerillaHere(8, 4, Type(U_FIGHTER)));
}

TEST(GameDataQueries, MoneySpentInTheDeploymentLeavesThePhaseAlone)
{
    CountryGame game;
    // The phase differs from the one recorded in the history, so a sum that switched the game into
    // deployment and left it there would be caught at the end.
    game.data.game_phase = GPH_COMBAT;
    XHistory& turn = *game.data.turn_history;
    korvane_test::Commands(turn).push_back(new XEndPhaseCmd(GPH_COMBAT, GPH_DEPLOYMENT, GREEN));
    korvane_test::Commands(turn).push_back(new XSetupCmd(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1));
    korvane_test::Commands(turn).push_back(new XSetupCmd(U_HBOT, 1, 4, 4, GPH_DEPLOYMENT, -1));
    korvane_test::Commands(turn).push_back(new XSetupCmd(U_HBOT, 2, 8, 4, GPH_DEPLOYMENT, -1));
    korvane_test::Cursor(turn) = korvane_test::Commands(turn).end();
    // Only country 1 is asked about: a tank for 2 and a heavy bot for 4. The heavy bot bought in
    // country 2 must stay out of the sum.
    EXPECT_EQ(turn.GetMoneySpentForDeployment(1), 2 + 4);
    EXPECT_EQ(game.data.game_phase, GPH_COMBAT);
}

// ---------------------------------------------------------------- revenue

TEST(GameDataQueries, RevenueAndContributionArePaidOnce)
{
    CountryGame game;
    conquer(game.west, GREEN);
    game.east->colSecretAlly = RED;     // RED's ally, disclosed and conquered
    game.east->bDisclosed = 1;
    conquer(game.east, GREEN);

    // Each conquered country pays 4 of regular revenue, and the east adds its contribution of 18.
    // The contribution mark set by this call makes the second one pay only the regular 4 there.
    game.data.CollectRevenue(GREEN);
    EXPECT_EQ(game.west->nBank, 4);
    EXPECT_EQ(game.east->nBank, 4 + 18);
    EXPECT_EQ(game.east->colContributionTakenBy, GREEN);
    game.data.CollectRevenue(GREEN);
    EXPECT_EQ(game.east->nBank, 4 + 18 + 4);

    myList<XCountry*> revenue, avail;
    game.data.GetRevenueList(revenue);
    game.data.GetAvailRevenueList(avail);
    EXPECT_EQ(revenue, myList<XCountry*>({game.west, game.east}));
    game.west->nBank = -3;
    // The list is extended, not cleared. The first call added west and east; with the west
    // overdrawn, the second adds only the east, so the east appears twice.
    game.data.GetAvailRevenueList(avail);
    EXPECT_EQ(avail, myList<XCountry*>({game.west, game.east, game.east}));
}

TEST(GameDataQueries, APoolBelowZeroPaysNothing)
{
    CountryGame game;
    conquer(game.west, GREEN);
    // Both pools are negative. Collecting must neither take money from the bank nor move the pool,
    // and it must not mark a contribution as taken when none was paid.
    game.west->am.amTotalRevenue = -5;
    game.west->colSecretAlly = RED;
    game.west->bDisclosed = 1;
    game.west->am.amContribution = -7;
    game.data.CollectRevenue(GREEN);
    EXPECT_EQ(game.west->nBank, 0);
    EXPECT_EQ(game.west->am.amTotalRevenue, -5);
    EXPECT_EQ(game.west->colContributionTakenBy, NONE);
    myList<XCountry*> revenue;
    game.data.GetRevenueList(revenue);
    EXPECT_TRUE(revenue.empty());
}

TEST(GameDataQueries, NoRevenueWhileGuerillasAreOwed)
{
    CountryGame game;
    conquer(game.west, GREEN);
    // Set after conquer, which clears the amount. The owed guerillas block the payment completely:
    // the bank stays at 0 and the revenue pool keeps its full 40.
    game.west->am.amGuerilla = 8;   // GREEN invaded; RED's guerillas are still due
    game.data.CollectRevenue(GREEN);
    EXPECT_EQ(game.west->nBank, 0);
    EXPECT_EQ(game.west->am.amTotalRevenue, 40);
}

// ---------------------------------------------------------------- disclosure

TEST(GameDataQueries, DisclosureAllowance)
{
    CountryGame game(FourCountries(), FOUR_CAPITALS);
    game.west->colSecretAlly = GREEN;
    game.east->colSecretAlly = GREEN;
    // An ally of the other side, which must not raise GREEN's allowance: only the two hidden GREEN
    // allies count.
    game.country(3)->colSecretAlly = RED;
    game.data.player->type = PT_AI;     // nothing to show

    // First turn: two may be disclosed and must be.
    EXPECT_EQ(game.data.CanDiscloseMore(), 2);
    EXPECT_EQ(game.data.MustDiscloseMore(), 2);
    // Only queues a command in the turn's history. Nothing is applied here, so the test writes the
    // command's effects by hand before it asks again.
    game.data.DiscloseCountry(1);
    EXPECT_EQ(korvane_test::Commands(*game.data.turn_history).size(), 1u);
    EXPECT_EQ(korvane_test::Commands(*game.data.turn_history).back()->GetType(), CMD_DISCLOSE);
    // The command itself marks the country and counts the disclosure.
    game.west->bDisclosed = 1;
    game.data.disclosed_this_turn = 1;
    EXPECT_EQ(game.data.CanDiscloseMore(), 1);
    game.east->bDisclosed = 1;
    game.data.disclosed_this_turn = 2;
    EXPECT_EQ(game.data.CanDiscloseMore(), 0);
    EXPECT_EQ(game.data.MustDiscloseMore(), 0);
}

TEST(GameDataQueries, DisclosureAllowanceIsCappedByTheHiddenAllies)
{
    CountryGame game(FourCountries(), FOUR_CAPITALS);
    game.west->colSecretAlly = GREEN;
    // Three disclosures are allowed but only one ally is hidden, so the smaller number wins.
    // Without the obligation the player may still disclose one but is not forced to.
    game.data.scenario->nFirstDisclosures = 3;
    EXPECT_EQ(game.data.CanDiscloseMore(), 1);
    game.data.scenario->bFirstDisclosureObligatory = false;
    EXPECT_EQ(game.data.MustDiscloseMore(), 0);
    // With all three first-turn disclosures used up nothing is left, even though the ally is still
    // hidden.
    game.data.disclosed_this_turn = 3;
    EXPECT_EQ(game.data.CanDiscloseMore(), 0);
}

// ---------------------------------------------------------------- counts and tables

TEST(GameDataQueries, CountryCounts)
{
    CountryGame game(FourCountries(), FOUR_CAPITALS);
    XCountry* c3 = game.country(3);
    XCountry* c4 = game.country(4);
    game.west->nEconType = ET_LOW;      // weight 8
    game.east->nEconType = ET_MEDIUM;   // 12
    c3->nEconType = ET_HIGH;            // 18
    c4->nEconType = ET_LOW;             // 8
    conquer(game.west, GREEN);
    conquer(game.east, RED);
    c3->colAttackedBy = GREEN;          // contested
    game.place(U_TANK, 6, 4);
    game.placeWithID(U_TANK_A, 1, 7, 5);
    c4->colSecretAlly = GREEN;          // hidden ally

    // Start values that no count could give, so an output the query never wrote would be noticed.
    int mine = -1, theirs = -1;
    game.data.GetCCs(GREEN, mine, theirs, false);
    EXPECT_EQ(mine, 8);
    EXPECT_EQ(theirs, 12);
    game.data.GetCCs(GREEN, mine, theirs, true);
    // The last argument adds partial holdings. The contested country is split, 18 / 2 = 9 for each
    // side, and the hidden ally adds its 8 to GREEN only: 25 against 21.
    EXPECT_EQ(mine, 8 + 9 + 8);
    EXPECT_EQ(theirs, 12 + 9);
}

TEST(GameDataQueries, ProhibitedTables)
{
    TinyMap map = TwoCountries();
    map.territory = [](int x, int) { return x < 4 ? 1 : (x < 8 ? 2 : 3); };
    CountryGame game(map, {XPOS(2, 2), XPOS(6, 2), XPOS(10, 2)});
    XCountry* c3 = game.country(3);
    game.east->colSecretAlly = GREEN;   // untouched hidden ally: never entered
    c3->bDisabled = 1;
    game.place(U_TANK, 0, 0);
    game.place(U_GTOWER, 2, 0);
    game.placeWithID(U_TANK_A, 1, 2, 2);

    struct Case {
        const char* name;
        // A pointer to a member function lets one loop run all four builders, which share this
        // signature.
        void (XGameData::*build)(myTable<bool>&, COLOR) const;
        bool ownTank, ownTower, enemyTank, countries;
    };
    // The builders grow more lenient in turn: the first closes every occupied hex, the next opens
    // own tanks but not towers, the third opens enemy tanks too. The busy table looks at units
    // alone and leaves the countries open.
    const Case cases[] = {
        {"standard", &XGameData::BuildStdProhibitedTbl, true, true, true, true},
        {"soft", &XGameData::BuildSoftProhibitedTbl, false, true, true, true},
        {"very soft", &XGameData::BuildVerySoftProhibitedTbl, false, true, false, true},
        {"soft busy", &XGameData::BuildSoftBusyTbl, false, true, true, false},
    };
    // Shared by all the cases, so each builder has to clear what the one before it left. The own
    // tank's hex, closed by the first, must be open again after the second.
    myTable<bool> table;
    for (const Case& c : cases) {
        (game.data.*c.build)(table, GREEN);
        EXPECT_EQ(table.width(), 12) << c.name;
        EXPECT_EQ(table(0, 0), c.ownTank) << c.name;
        EXPECT_EQ(table(2, 0), c.ownTower) << c.name;
        EXPECT_EQ(table(2, 2), c.enemyTank) << c.name;
        EXPECT_EQ(table(4, 4), c.countries) << c.name;
        EXPECT_EQ(table(10, 4), c.countries) << c.name;
        // An empty hex in an ordinary country stays open whichever builder is used.
        EXPECT_FALSE(table(2, 4)) << c.name;
    }
    // The ally is free to enter once it is disclosed; for RED it never was closed.
    game.data.BuildStdProhibitedTbl(table, RED);
    EXPECT_FALSE(table(4, 4));
    game.east->bDisclosed = 1;
    game.data.BuildStdProhibitedTbl(table, GREEN);
    EXPECT_FALSE(table(4, 4));
}

// ---------------------------------------------------------------- statistics

TEST(GameDataQueries, AliveUnitStatsCountPlanesOnBases)
{
    CountryGame game;
    game.place(U_TANK, 2, 4);
    game.place(U_TANK, 4, 4)->hp_left = 0;
    XUnit* carrier = game.placeWithID(U_CARRIER_A, 3, 2, 6);
    carrier->hp_left = 0;   // a sunk carrier's planes still count
    carrier->bStrip[0] = carrier->bStrip[3] = true;
    game.west->colCapitalColor = GREEN;
    game.west->capital.bStrip[2] = 1;

    UNIT_TABLE table;
    // A leftover value that the query must reset: the table is filled afresh, not added to.
    table.count[U_LBOT] = 99;
    game.data.GetAliveUnitStats(&table);
    EXPECT_EQ(table.count[U_LBOT], 0);
    EXPECT_EQ(table.count[U_TANK], 1);
    EXPECT_EQ(table.count[U_CARRIER_A], 0);
    // Planes take their type from the side that holds the base: the carrier's two become alien
    // fighters, and the one on the GREEN capital a human fighter.
    EXPECT_EQ(table.count[U_FIGHTER_A], 2);
    EXPECT_EQ(table.count[U_FIGHTER], 1);
}

TEST(GameDataQueries, CasualtiesAndTheLostRatio)
{
    CountryGame game;
    XHistory& turn = *game.data.turn_history;
    // Two tanks and an alien heavy bot placed; one tank and the bot are left.
    korvane_test::Commands(turn).push_back(new XSetupCmd(U_TANK, 1, 2, 4, GPH_DEPLOYMENT, -1));
    korvane_test::Commands(turn).push_back(new XSetupCmd(U_TANK, 1, 4, 4, GPH_DEPLOYMENT, -1));
    korvane_test::Commands(turn).push_back(new XSetupCmd(U_HBOT_A, 2, 8, 4, GPH_DEPLOYMENT, -1));
    korvane_test::Cursor(turn) = korvane_test::Commands(turn).end();
    game.place(U_TANK, 2, 4);
    game.placeWithID(U_HBOT_A, 1, 8, 4);

    UNIT_TABLE lost;
    // Losses are the units set up in the history minus those still alive on the map: 2 - 1 = 1
    // tank and 1 - 1 = 0 alien heavy bots.
    game.data.GetCasualtyUnitStats(&lost);
    EXPECT_EQ(lost.count[U_TANK], 1);
    EXPECT_EQ(lost.count[U_HBOT_A], 0);
    LogCapture log;
    // The enemy's lost value goes on top and the player's below, each with 1 added, so a side
    // without losses never causes a division by zero. Here that gives 1 / 3.
    EXPECT_FLOAT_EQ(game.data.GetLostRatio(), (0.0f + 1) / (2 + 1));   // a tank costs 2
}

TEST(GameDataQueries, CountryStatsPerEconomyType)
{
    CountryGame game(FourCountries(), FOUR_CAPITALS);
    XCountry* c3 = game.country(3);
    XCountry* c4 = game.country(4);
    for (XCountry* c : {game.west, game.east, c3, c4}) {
        c->nEconType = ET_MEDIUM;
        c->colSecretAlly = GREEN;
    }
    // Gives the west a row of its own, so that its hidden ally cannot be confused with the three
    // medium countries.
    game.west->nEconType = ET_LOW;
    // west: hidden. east: disclosed and held by GREEN. c3: disclosed, lost to RED. c4: disclosed,
    // held by RED, but GREEN still owes guerillas there.
    game.east->bDisclosed = c3->bDisclosed = c4->bDisclosed = 1;
    conquer(game.east, GREEN);
    conquer(c3, RED);
    conquer(c4, RED);
    // Set after conquer has cleared it. While GREEN still owes guerillas, the country is not lost,
    // although RED holds its capital.
    c4->am.amGuerilla = 4;

    COUNTRY_STATS stats[ECON_TYPE_COUNT];
    game.data.GetCountryStats(GREEN, stats);
    EXPECT_EQ(stats[ET_LOW].nHiddenAllies, 1);
    EXPECT_EQ(stats[ET_MEDIUM].nBorder, 1);
    // East and country 4 are the two disclosed allies; country 3 is counted as lost instead, so
    // each of the three medium countries falls into one of the two groups.
    EXPECT_EQ(stats[ET_MEDIUM].nDisclosedAllies, 2);
    EXPECT_EQ(stats[ET_MEDIUM].nLostAllies, 1);
    EXPECT_EQ(stats[ET_HIGH].nBorder, 0);
}
