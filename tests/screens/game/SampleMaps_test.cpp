// The sample maps the build generates, read the way a game reads them.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XMap.h"
#include "include/stream.h"
#include "screens/game/XMapPicture.h"
#include "support/TestSupport.h"
#include "tools/mapgen/MapPicture.h"
#include "ui/XWin.h"

using namespace Windows;
using korvane_test::resourcesDir;
using korvane_test::ScopedChdir;

namespace {

// Pins the sizes of one country's lstLand and lstCoast. The key is matched against szKeyName, so
// for miravel.map cn_calder must load with 42 land hexes and 13 coast hexes.
struct CoastCount {
    const char* key;
    size_t land;
    size_t coast;
};

// What one map must satisfy; it is the parameter that each TEST_P below runs with. The landmasses
// have to name as many countries as the map loads, since the first test compares the two totals.
struct SampleMap {
    const char* file;
    int fewestCountries;
    int mostCountries;
    // Countries that share one piece of land; different groups are parted by sea.
    std::vector<std::vector<std::string>> landmasses;
    // Hex counts of the countries, where pinned.
    std::vector<CoastCount> counts;
};

// A group with a single key is treated as an island and must have a coast. An empty last list pins
// no hex counts.
const SampleMap kSampleMaps[] = {
    {"miravel.map", 3, 5,
     {{"cn_calder", "cn_ysmeer", "cn_brannock"}, {"cn_oszent"}},
     {{"cn_calder", 42, 13}, {"cn_ysmeer", 31, 10}, {"cn_brannock", 47, 19}, {"cn_oszent", 23, 17}}},
    {"orvanth.map", 12, 20,
     {{"cn_haldmark", "cn_serevin", "cn_tolmera", "cn_drusk", "cn_vannory", "cn_quell"},
      {"cn_korrowan", "cn_lysse", "cn_brevant", "cn_umbrith", "cn_catrell"},
      {"cn_pell"}, {"cn_marrowind"}, {"cn_skerrin"}, {"cn_toval"}, {"cn_nhera"}},
     {}},
    {"kaldris.map", 18, 22,
     {{"cn_belmarch", "cn_dunholt", "cn_essary", "cn_faldane", "cn_gorrin", "cn_hessel",
       "cn_ithmere", "cn_jorvale", "cn_kesterly", "cn_lorrach", "cn_mirevale", "cn_norrast",
       "cn_ombrecht", "cn_pendrow", "cn_quesny", "cn_sallow"},
      {"cn_arvesse"}, {"cn_corvath"}, {"cn_rathmoor"}, {"cn_tarvince"}},
     {}},
    {"intro.map", 7, 7,
     {{"cn_varhold", "cn_essendar", "cn_mirrow", "cn_talvec"}, {"cn_oskarn", "cn_brevhal"}, {"cn_lunesse"}},
     {}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SampleMap. Failure messages then show the file name.
void PrintTo(const SampleMap& sample, std::ostream* out)
{
    *out << sample.file;
}

// Every hex reachable from start by a mover of class ua, step by step.
std::set<std::pair<int, int>> Reach(const XLogicMap& map, const XPOS& start, UNIT_ABILITY ua)
{
    // The start counts as reached without a check of its own terrain or cost.
    std::set<std::pair<int, int>> seen{{start.x, start.y}};
    std::vector<XPOS> open{start};
    while (!open.empty()) {
        const XPOS p = open.back();
        open.pop_back();
        for (int s = 0; s < 6; ++s) {
            const XPOS n(p.x + XLogicMap::pShifts[s].x, p.y + XLogicMap::pShifts[s].y);
            // Validity is tested first, so the cost is never asked for a hex off the map.
            if (!map.IsValidXY(n.x, n.y) || map.GetCostOfMoving(n, ua) >= IMPASSABLE_COST)
                continue;
            // The insert succeeds only the first time a hex is met, so each is queued once and the
            // loop ends although neighbours lead back to each other.
            if (seen.insert({n.x, n.y}).second)
                open.push_back(n);
        }
    }
    return seen;
}

// A game side with the map's logic map and countries, as the game loads them.
class SampleMapTest : public testing::TestWithParam<SampleMap> {
protected:
    // The logic map and the countries are read from one stream, one after the other, so these
    // steps can't be swapped. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override
    {
        XWin::BaseInit();
        ASSERT_TRUE(map.Assign(GetParam().file));
        std::unique_ptr<XFileStream> stream(map.GetLogicMapStream());
        ASSERT_TRUE(stream);
        ASSERT_TRUE(game.logic_map->Load(stream.get()));
        ASSERT_EQ(1, game.country_list->Restore(stream.get()));
        game.country_list->Init(&game);
        myList<XCountry*> all;
        game.country_list->GetCountries(all);
        for (XCountry* c : all)
            byKey[c->szKeyName] = c;
    }

    const XLogicMap& logic() const { return *game.logic_map; }

    // Declared first so that it is built before the map and the game and destroyed after them; the
    // sample file names are relative to this folder.
    ScopedChdir here{resourcesDir()};
    XMap map;
    XGameData game;
    // Sorted by key, so begin() gives the same country on each run. Countries with equal keys
    // would collapse into one entry.
    std::map<std::string, XCountry*> byKey;
};

} // namespace

TEST_P(SampleMapTest, CountriesAreNamedAndHaveTheirCapitalsOnTheirLand)
{
    const SampleMap& sample = GetParam();
    const int count = game.country_list->GetCountryCount();
    EXPECT_GE(count, sample.fewestCountries);
    EXPECT_LE(count, sample.mostCountries);
    // For miravel.map this adds 3 + 1 = 4, so four distinct keys must have loaded.
    size_t listed = 0;
    for (const auto& group : sample.landmasses)
        listed += group.size();
    EXPECT_EQ(listed, byKey.size());

    for (const auto& [key, c] : byKey) {
        const char* text = XWin::TestString(key.c_str());
        ASSERT_NE(nullptr, text) << key << " has no text";
        EXPECT_STREQ(text, c->GetName());
        EXPECT_EQ(1, c->capital.capital_size) << key;
        const XPOS capital = c->capital.capital_position[0];
        // Stops the test here, because the checks below look the capital's hex up in the map.
        ASSERT_TRUE(logic().IsValidXY(capital.x, capital.y)) << key;
        EXPECT_NE(T_COASTAL_SEA, logic().GetTerrain(capital)) << key;
        EXPECT_EQ((int)c->nID, logic().GetTerritory(capital)) << key;
        bool onLand = false;
        for (const XPOS& p : c->lstLand)
            onLand = onLand || p == capital;
        EXPECT_TRUE(onLand) << key;
    }
}

TEST_P(SampleMapTest, CoastListsHoldTheSeaAlongEachCountrysOwnShore)
{
    for (const auto& [key, c] : byKey) {
        for (const XPOS& sea : c->lstCoast) {
            EXPECT_EQ(T_COASTAL_SEA, logic().GetTerrain(sea)) << key;
            EXPECT_EQ((int)c->nID, game.GetTerritoryID(sea.x, sea.y)) << key;
            bool ownShore = false;
            for (int s = 0; s < 6; ++s) {
                const XPOS n(sea.x + XLogicMap::pShifts[s].x, sea.y + XLogicMap::pShifts[s].y);
                // A neighbour must be both the country's own and not sea; an owned sea hex doesn't
                // make a shore.
                ownShore = ownShore || (logic().GetTerritory(n) == (int)c->nID &&
                                        logic().GetTerrain(n) != T_COASTAL_SEA);
            }
            EXPECT_TRUE(ownShore) << key << " (" << sea.x << ", " << sea.y << ")";
        }
    }
    for (const CoastCount& pinned : GetParam().counts) {
        // Without this stop, byKey[] would insert a null pointer for an unknown key and the next
        // line would follow it.
        ASSERT_TRUE(byKey.count(pinned.key)) << pinned.key;
        EXPECT_EQ(pinned.land, byKey[pinned.key]->lstLand.size()) << pinned.key;
        EXPECT_EQ(pinned.coast, byKey[pinned.key]->lstCoast.size()) << pinned.key;
    }
}

// Land units walk between countries of one landmass only; ships reach every
// country's coast, so transports can carry armies to each island.
TEST_P(SampleMapTest, IslandsArePartedBySeaThatShipsCross)
{
    const SampleMap& sample = GetParam();
    // Numbers the landmasses: in miravel.map cn_calder, cn_ysmeer and cn_brannock get 0 and
    // cn_oszent gets 1.
    std::map<std::string, int> group;
    for (size_t g = 0; g < sample.landmasses.size(); ++g)
        for (const std::string& key : sample.landmasses[g])
            group[key] = (int)g;

    for (const auto& [from, a] : byKey) {
        const auto walk = Reach(logic(), a->capital.capital_position[0], UA_LIGHT);
        for (const auto& [to, b] : byKey) {
            const XPOS capital = b->capital.capital_position[0];
            // Checks both directions: a capital in the same group must be reached, one in another
            // group must not. From cn_calder to cn_oszent, 0 == 1 is false, so the walk must miss
            // that capital.
            EXPECT_EQ(group[from] == group[to], walk.count({capital.x, capital.y}) == 1)
                << from << " to " << to;
        }
    }

    const XCountry* first = byKey.begin()->second;
    ASSERT_FALSE(first->lstCoast.empty());
    // One search is enough: if it reaches every listed coast hex, they all lie on connected water.
    const auto sail = Reach(logic(), first->lstCoast.front(), UA_NAVAL);
    for (const auto& [key, c] : byKey) {
        // A country that shares its landmass may be landlocked, but for an island an empty list
        // would let the loop below pass with nothing checked.
        if (sample.landmasses[group[key]].size() == 1) {
            EXPECT_FALSE(c->lstCoast.empty()) << key << " is an island without a coast";
        }
        for (const XPOS& sea : c->lstCoast)
            EXPECT_TRUE(sail.count({sea.x, sea.y})) << key << " has a coast ships can't reach";
    }
}

TEST_P(SampleMapTest, PictureCoversTheMap)
{
    enEngine engine;
    engine.pResourceManager = new enResourceManager();
    XMapPicture mapPicture(map);
    enTexture* picture = mapPicture.GetTexture();
    ASSERT_TRUE(picture);
    // The steps are the map generator's own constants, so the expected size follows them if they
    // change.
    EXPECT_EQ((unsigned)(logic().GetWidth() * MapGen::MapPicture::COLUMN_STEP),
              picture->GetWidth());
    EXPECT_EQ((unsigned)(logic().GetHeight() * MapGen::MapPicture::HALF_ROW_STEP),
              picture->GetHeight());
}

INSTANTIATE_TEST_SUITE_P(Maps, SampleMapTest, testing::ValuesIn(kSampleMaps),
                         [](const testing::TestParamInfo<SampleMap>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the extension is cut: "miravel.map" becomes "miravel".
                             // Names must also differ between maps.
                             const std::string file = info.param.file;
                             return file.substr(0, file.find('.'));
                         });
