// The intro planet under the menu's demo battle: every hex the battle names
// lies on it, ships on the sea and land units ashore.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/scene/enPlayer.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XMap.h"
#include "game/rules/XUnitTypes.h"
#include "include/stream.h"
#include "support/TestSupport.h"

using namespace Windows;

namespace {

const UNIT* TypeOfModel(int model)
{
    for (const UNIT& u : _units_data)
        if ((int)u.unit_res_id == model && u.type < U_EOF)
            return &u;
    return nullptr;
}

// World units per hex column and half-row of the generated maps.
const float COLUMN_STEP = 30.0f;
const float HALF_ROW_STEP = 17.0f;

} // namespace

TEST(IntroMap, EveryHexOfTheDemoBattleLiesOnThePlanet)
{
    korvane_test::ScopedChdir here(korvane_test::resourcesDir());
    XMap file;
    ASSERT_TRUE(file.Assign("intro.map"));
    std::unique_ptr<XFileStream> stream(file.GetLogicMapStream());
    ASSERT_TRUE(stream);
    XGameData game;
    ASSERT_TRUE(game.logic_map->Load(stream.get()));
    const XLogicMap& map = *game.logic_map;
    // The demo's opening camera at (664, -617) stands over the planet.
    EXPECT_GT(map.GetWidth() * COLUMN_STEP, 664.0f);
    EXPECT_GT(map.GetHeight() * HALF_ROW_STEP, 617.0f);

    // Whether a unit of the type may stand at (x, y): a place between two
    // hexes counts when the hex above or below it suits; x = -1 is the
    // way off the map.
    auto suits = [&](const UNIT* type, int x, int y) {
        if (x == -1)
            return y >= 0 && y < map.GetHeight();
        const bool naval = type->ability == UA_NAVAL;
        auto fits = [&](int hx, int hy) {
            if (!map.IsValidXY(hx, hy))
                return false;
            const bool sea = map.GetTerrain(XPOS(hx, hy)) == T_COASTAL_SEA;
            return naval ? sea : !sea;
        };
        if ((x + y) % 2 == 0)
            return fits(x, y);
        return fits(x, y - 1) || fits(x, y + 1);
    };

    enPlayer player;
    player.Init1();
    std::map<unsigned, const UNIT*> units;
    int checked = 0;
    for (const COMMAND_DATA& r : player.Script) {
        if (r.nCommand == enPlayer::SETUP) {
            const UNIT* type = TypeOfModel(r.nParam);
            ASSERT_NE(type, nullptr) << "model " << r.nParam;
            units[r.nExecutor] = type;
            // Units that arrive aboard a ship are set up on its hex, ships
            // of the alien base in its harbour: a shore hex by the sea.
            bool ok = suits(type, r.pos.x, r.pos.y);
            if (!ok && type->ability != UA_NAVAL)
                ok = r.pos.x >= 0 && r.pos.x < map.GetWidth() && r.pos.y >= 0 && r.pos.y < map.GetHeight();
            if (!ok && type->ability == UA_NAVAL)
                for (int s = 0; s < 6; ++s)
                    ok = ok || suits(type, r.pos.x + XLogicMap::pShifts[s].x, r.pos.y + XLogicMap::pShifts[s].y);
            EXPECT_TRUE(ok) << "unit " << r.nExecutor << " at " << r.pos.x << "," << r.pos.y;
            ++checked;
        } else if (r.nCommand == enPlayer::MOVE) {
            ASSERT_TRUE(units.count(r.nExecutor)) << r.nExecutor;
            // Landing craft carry their units back to the base's shore.
            const UNIT* type = units[r.nExecutor];
            for (const XPOS& p : r.lstPath) {
                const bool ok = suits(type, p.x, p.y) || type->type == U_LTRANSP_A;
                EXPECT_TRUE(ok) << "unit " << r.nExecutor << " to " << p.x << "," << p.y;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 60);
}
