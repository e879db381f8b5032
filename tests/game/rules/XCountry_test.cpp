/*
 * Pins down the rules of a single country: its starting money, its political state, how it pays
 * out, which hexes it offers a unit and who controls it. Most tests set the public fields by hand
 * and then ask the queries, so each shows which fields an answer depends on. The control tests add
 * a game whose map supplies the units, while the country itself stays a loose object with
 * hand-picked land. The last test passes records through Store and Restore to see which display
 * name comes out.
 */
#include "game/rules/XCountry.h"

#include <string>

#include <gtest/gtest.h>

#include "game/rules/XLogicMap.h"
#include "include/XTextTable.h"
#include "include/stream.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

TEST(XCountry, MoneyTableMatchesTheRulesCellForCell)
{
    // Rows follow ET_LOW to ET_HIGH and columns MT_RESOURCES to MT_DISCLOSURE. The enum values
    // index the table directly, so reordering either enum shifts the cells.
    const int expected[3][6] = {
        {15, 20, 2, 8, 4, 8},
        {25, 30, 3, 12, 6, 12},
        {40, 40, 4, 18, 8, 18},
    };
    for (int row = ET_LOW; row <= ET_HIGH; ++row)
        for (int kind = MT_RESOURCES; kind <= MT_DISCLOSURE; ++kind)
            EXPECT_EQ(XCountry::Money[row][kind], expected[row][kind]) << row << "," << kind;
}

TEST(XCountry, NewCountryHasHighMoneyAndAFreeCapital)
{
    const XCountry c;
    EXPECT_STREQ(c.szKeyName, "");
    EXPECT_STREQ(c.GetName(), "");
    // These six amounts are the ET_HIGH row of the money table: 40, 40, 4, 18, 8, 18.
    EXPECT_EQ(c.am.amResources, 40);
    EXPECT_EQ(c.am.amTotalRevenue, 40);
    EXPECT_EQ(c.am.amRevenueDoze, 4);
    EXPECT_EQ(c.am.amContribution, 18);
    EXPECT_EQ(c.am.amGuerilla, 8);
    EXPECT_EQ(c.am.amDisclosure, 18);
    EXPECT_EQ(c.nBank, 0);
    EXPECT_EQ(c.colSecretAlly, NONE);
    EXPECT_EQ(c.colCapitalColor, NONE);
    EXPECT_EQ(c.capital.capital_size, 0);
    for (int i = 0; i < CAPITAL_STRIPS; ++i) {
        EXPECT_EQ(c.capital.nPlanesAction[i], 0);
        EXPECT_EQ(c.capital.bStrip[i], 0);
    }
    EXPECT_TRUE(c.isVirgin());
    EXPECT_TRUE(c.isTrueNeutral());
}

TEST(XCountry, PoliticalQueries)
{
    XCountry c;
    // With an ally set but bDisclosed still 0, the alliance is hidden: RED counts as a hidden
    // ally, and GREEN is not yet a disclosed enemy. Setting bDisclosed alone turns both answers
    // round.
    c.colSecretAlly = RED;
    EXPECT_TRUE(c.isAlly(RED));
    EXPECT_TRUE(c.isHiddenAlly(RED));
    EXPECT_FALSE(c.isDisclosedAlly(RED));
    EXPECT_FALSE(c.isDisclosedEnemy(GREEN));
    c.bDisclosed = 1;
    EXPECT_FALSE(c.isVirgin());
    EXPECT_FALSE(c.isHiddenAlly(RED));
    EXPECT_TRUE(c.isDisclosedAlly(RED));
    EXPECT_TRUE(c.isDisclosedEnemy(GREEN));

    c.colAttackedBy = GREEN;
    EXPECT_TRUE(c.WasAttackedBy(GREEN));
    // The question is asked from the given side's view: GREEN attacked, so RED was wronged by an
    // enemy and GREEN was not.
    EXPECT_TRUE(c.WasAttackedByEnemy(RED));
    EXPECT_FALSE(c.WasAttackedByEnemy(GREEN));
    // Guerillas are owed to RED, the side that did not attack, and only while amGuerilla is above
    // zero.
    EXPECT_TRUE(c.isMustSetupGuerilla(RED));
    EXPECT_FALSE(c.isMustSetupGuerilla(GREEN));
    c.am.amGuerilla = 0;
    EXPECT_FALSE(c.isMustSetupGuerilla(RED));

    c.capital.capital_position[0] = XPOS(3, 5);
    EXPECT_TRUE(c.IsCapital(3, 5));
    EXPECT_FALSE(c.IsCapital(5, 3));
}

TEST(XCountry, RevenueIsPaidInDozesUntilTheTotalIsUsed)
{
    XCountry c;  // ET_HIGH: 40 in dozes of 4
    for (int i = 0; i < 10; ++i)
        c.CollectRevenue();
    EXPECT_EQ(c.nBank, 40);
    EXPECT_EQ(c.am.amTotalRevenue, 0);
    c.CollectRevenue();
    EXPECT_EQ(c.nBank, 40);

    // A rest smaller than the doze is paid once and lowers the doze for good.
    XCountry rest;
    rest.am.amTotalRevenue = 3;
    rest.am.amRevenueDoze = 4;
    rest.CollectRevenue();
    EXPECT_EQ(rest.nBank, 3);
    EXPECT_EQ(rest.am.amTotalRevenue, 0);
    EXPECT_EQ(rest.am.amRevenueDoze, 3);
}

TEST(XCountry, ContributionGoesToTheBankOnce)
{
    XCountry c;
    c.nBank = 5;
    // Pays 5 + 18 = 23 and sets the contribution to 0, which is why the second call adds nothing.
    c.CollectContribution();
    EXPECT_EQ(c.nBank, 23);
    EXPECT_EQ(c.am.amContribution, 0);
    c.CollectContribution();
    EXPECT_EQ(c.nBank, 23);
}

TEST(XCountry, TerritoryForEachMovementClass)
{
    XCountry c;
    c.lstLand = {XPOS(0, 0), XPOS(1, 1)};
    c.lstCoast = {XPOS(2, 2)};
    const struct {
        UNIT_ABILITY ua;
        myList<XPOS> hexes;
    } cases[] = {
        {UA_LIGHT, {XPOS(0, 0), XPOS(1, 1)}},
        {UA_HEAVY, {XPOS(0, 0), XPOS(1, 1)}},
        {UA_FLY, {XPOS(0, 0), XPOS(1, 1)}},
        {UA_AMPHIBIOUS, {XPOS(0, 0), XPOS(1, 1), XPOS(2, 2)}},
        {UA_NAVAL, {XPOS(2, 2)}},
    };
    for (const auto& k : cases) {
        myList<XPOS> out = {XPOS(9, 9)};  // appended to, not replaced
        c.GetTerritoryFor(out, k.ua);
        // The lists are compared in order, so the hex already in the list stays first and an
        // amphibious unit gets the land before the coast.
        myList<XPOS> expected = k.hexes;
        expected.push_front(XPOS(9, 9));
        EXPECT_EQ(out, expected) << k.ua;
    }
}

// Control of the land by the living units on it, then by the capital.
class CountryControl : public ::testing::Test {
protected:
    CountryControl()
    {
        country.lstLand = {XPOS(0, 0), XPOS(2, 0), XPOS(4, 0)};
        country.colCapitalColor = RED;
    }

    const XLogicMap* map() const { return game.data.logic_map; }

    // Declared before game, so it is built first and destroyed after it.
    UnitStatics statics;
    UnitTestGame game;
    XCountry country;
};

TEST_F(CountryControl, UntouchedCountryIsHeldByNobody)
{
    // A tank stands on the land, but the country is neither attacked nor disclosed, so units there
    // give no control.
    game.place(U_TANK, 2, 0);
    EXPECT_EQ(country.GetTerrCtrl(map()), NONE);
    EXPECT_EQ(country.GetBorderColor(map()), NONE);
    EXPECT_FALSE(country.isTotalControl(RED, map()));
}

TEST_F(CountryControl, EmptyLandFallsToTheCapitalsHolder)
{
    // An attack ends the untouched state. The guerillas are set to 0 because owed ones would deny
    // RED total control even with the land and the capital in hand.
    country.colAttackedBy = RED;
    country.am.amGuerilla = 0;
    EXPECT_EQ(country.GetTerrCtrl(map()), RED);
    EXPECT_EQ(country.GetBorderColor(map()), RED);
    EXPECT_TRUE(country.isTotalControl(RED, map()));
    EXPECT_FALSE(country.isTotalControl(GREEN, map()));
}

TEST_F(CountryControl, LivingUnitsDecideAndMixedSidesContest)
{
    country.bDisclosed = 1;
    country.colSecretAlly = GREEN;
    XUnit* green = game.place(U_TANK, 2, 0);  // the game's player is GREEN
    ASSERT_EQ(green->GetColor(), GREEN);
    EXPECT_EQ(country.GetTerrCtrl(map()), GREEN);
    // Land held by GREEN, capital by RED: the border shows the dispute.
    EXPECT_EQ(country.GetBorderColor(map()), -1);
    EXPECT_FALSE(country.isTotalControl(GREEN, map()));

    // Total control needs the land and the capital in the same hands, so changing the capital
    // alone is enough here.
    country.colCapitalColor = GREEN;
    EXPECT_TRUE(country.isTotalControl(GREEN, map()));

    // One living unit of each side on the land is a contest, reported as -1, however the capital
    // stands.
    XUnit* red = game.placeWithID(U_TANK_A, 7, 4, 0);
    ASSERT_EQ(red->GetColor(), RED);
    EXPECT_EQ(country.GetTerrCtrl(map()), -1);
    EXPECT_EQ(country.GetBorderColor(map()), -1);
    EXPECT_FALSE(country.isTotalControl(GREEN, map()));

    red->hp_left = 0;  // the fallen count for nobody
    EXPECT_EQ(country.GetTerrCtrl(map()), GREEN);
}

TEST_F(CountryControl, OwedGuerillasDenyTheInvaderTotalControl)
{
    country.colAttackedBy = RED;
    country.am.amGuerilla = 6;
    EXPECT_EQ(country.GetTerrCtrl(map()), RED);
    EXPECT_FALSE(country.isTotalControl(RED, map()));
}

namespace {

// A stored record with the given key name and every other field default.
std::string recordNamed(const char* key)
{
    XCountry c;
    std::snprintf(c.szKeyName, sizeof c.szKeyName, "%s", key);
    XMemoryStream s;
    c.Store(&s);
    return streamBytes(s);
}

std::string displayNameOf(const std::string& record)
{
    XMemoryStream s;
    rewindWith(s, record);
    XCountry c;
    EXPECT_EQ(c.Restore(&s), 1);
    // The name is copied into the returned string before the local country goes away.
    return c.GetName();
}

} // namespace

TEST(XCountry, DisplayNameComesFromTheTextTables)
{
    ASSERT_EQ(text_hash_table.Parse("New_Land \"Newland\""), 1);
    ASSERT_EQ(text_hash_table.Parse("Long_Land \"A name far longer than the field\""), 1);
    // For the lookup, spaces become underscores and dots are dropped, so "New Land." finds
    // New_Land.
    EXPECT_EQ(displayNameOf(recordNamed("New Land.")), "Newland");
    // The name is cut to 19 characters.
    EXPECT_EQ(displayNameOf(recordNamed("Long Land")), "A name far longer t");

    LogCapture log;
    // With no entry for the key, the raw key name is shown, dot and space included, and the miss
    // is logged once under the converted key.
    EXPECT_EQ(displayNameOf(recordNamed("No Such.Land")), "No Such.Land");
    EXPECT_EQ(log.count("Record for 'No_SuchLand' key not found!"), 1);
}
