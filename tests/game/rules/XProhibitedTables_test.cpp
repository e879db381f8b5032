// The prohibited-hex tables a side keeps between queries must always equal
// tables built from scratch, whatever moved, died or was disclosed since.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TurnTestPlay.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XProhibitedTables.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

using Rule = XProhibitedTables::BLOCKING_RULE;

// Sizes are compared first because the loops take their bounds from a and use them to index b as
// well.
bool Same(const myTable<bool>& a, const myTable<bool>& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a(x, y) != b(x, y))
                return false;
    return true;
}

// Every kind of table for both sides, kept against new.
void ExpectKeptEqualsFresh(XGameData& side)
{
    const struct {
        Rule rule;
        bool countries;
    } kinds[] = {{XProhibitedTables::BR_ANY_UNIT, true},
                 {XProhibitedTables::BR_FOREIGN_OR_FIXED, true},
                 {XProhibitedTables::BR_FIXED, true},
                 {XProhibitedTables::BR_FOREIGN_OR_FIXED, false}};
    for (COLOR c : {RED, GREEN}) {
        for (const auto& k : kinds) {
            myTable<bool> kept;
            myTable<bool> fresh;
            // The side's own object carries its state over from earlier calls, while the temporary
            // one below starts with none. A hex that was not brought up to date therefore shows as
            // a difference.
            side.tblProhibitedKept.Build(side, kept, c, k.rule, k.countries);
            XProhibitedTables().Build(side, fresh, c, k.rule, k.countries);
            ASSERT_TRUE(Same(kept, fresh)) << "colour " << c << " rule " << k.rule;
        }
    }
}

std::unique_ptr<XGameData> HotSeatSide(int index)
{
    std::string path = "scenarios/western_front.scn";
    auto side = std::make_unique<XGameData>(index, path.data(), GT_HOT_SEAT, 0, PT_HUMAN,
                                            nullptr, true, false);
    // ASSERT_TRUE cannot be used here, since it returns without a value and this function has to
    // return the side.
    EXPECT_TRUE(side->IsValid());
    return side;
}

} // namespace

TEST(ProhibitedTables, KeptTablesEqualFreshOnesMoveAfterMove)
{
    // The scenario path is relative, so the working folder must be set before the side is built.
    ScopedChdir cd(resourcesDir());
    auto side = HotSeatSide(0);
    // This first comparison fills the kept tables, so the later ones test their updating and not
    // just a first build.
    ExpectKeptEqualsFresh(*side);
    side->game_phase = GPH_GUERILLA;
    EndPhase(*side, GPH_COMBAT);
    myList<XUnit*> mine;
    side->GetMyUnits(mine);
    ASSERT_GT(mine.size(), 3u);
    int moved = 0;
    for (XUnit* unit : mine) {
        // Comparing after each unit ties a failure to the move that caused it.
        moved += MoveFarthest(*side, static_cast<unsigned>(unit->GetID()));
        ExpectKeptEqualsFresh(*side);
    }
    // If hardly any unit had moved, the comparisons above would have shown nothing.
    EXPECT_GT(moved, 3);
    // A fallen unit leaves its hex when the phase ends.
    mine.front()->hp_left = 0;
    EndPhase(*side, GPH_DEPLOYMENT);
    ExpectKeptEqualsFresh(*side);
}

TEST(ProhibitedTables, ManyChangesOrAChangedCountryRebuildTheTable)
{
    ScopedChdir cd(resourcesDir());
    auto side = HotSeatSide(0);
    ExpectKeptEqualsFresh(*side);
    // More changes than the map remembers.
    myList<XUnit*> mine;
    side->GetMyUnits(mine);
    XUnit* unit = mine.front();
    const XPOS home = unit->GetPos();
    for (int i = 0; i < 300; ++i) {
        // Even steps clear the hex and odd ones put the unit back. The last step, 299, is odd, so
        // the map ends as it began and only the number of changes is large.
        side->logic_map->SetUnit(home.x, home.y, i % 2 ? unit : nullptr);
    }
    ExpectKeptEqualsFresh(*side);
    // A hidden ally disclosed, a country leaving the game.
    for (int id = 1; id < XCountryList::SLOT_COUNT; ++id) {
        XCountry* country = side->GetCountry(id);
        if (!country)
            continue;
        // The changes add up from country to country, and each is compared before the next is
        // made.
        if (country->colSecretAlly != NONE)
            country->bDisclosed = 1;
        else
            country->bDisabled = 1;
        ExpectKeptEqualsFresh(*side);
    }
}

TEST(ProhibitedTables, ACoastalSeaHexFollowsTheCountryTheRulesGiveIt)
{
    ScopedChdir cd(resourcesDir());
    auto side = HotSeatSide(0);
    const XLogicMap* map = side->logic_map;
    myTable<bool> table;
    // Built before the search so that it can pass over hexes already prohibited; on one of those
    // the final check would hold without any change.
    side->BuildStdProhibitedTbl(table, RED);
    // A free coastal sea hex of no country that the rules count to one.
    XPOS sea = NO_XPOS;
    // Zero means no country yet, and it also keeps both loops running until a hex is found.
    int owner = 0;
    for (int y = 0; y < map->GetHeight() && owner == 0; ++y)
        for (int x = 0; x < map->GetWidth() && owner == 0; ++x) {
            const XPOS p(x, y);
            if (map->IsValidXY(x, y) && map->GetTerritory(p) == 0 && !table(x, y) &&
                map->GetTerrain(p) == T_COASTAL_SEA && side->GetTerritoryID(x, y) != 0) {
                sea = p;
                owner = side->GetTerritoryID(x, y);
            }
        }
    ASSERT_NE(owner, 0);
    // This is the only change between the two builds, so the hex can become prohibited only
    // through the country that GetTerritoryID gives it.
    side->GetCountry(owner)->bDisabled = 1;
    side->BuildStdProhibitedTbl(table, RED);
    EXPECT_TRUE(table(sea.x, sea.y));
    // The kept table handed out is the one copied.
    EXPECT_TRUE(Same(table, side->tblProhibitedKept.Get(*side, RED, XProhibitedTables::BR_ANY_UNIT,
                                                        true)));
}
