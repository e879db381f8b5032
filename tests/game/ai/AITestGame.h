#pragma once
// A game side of two countries for the computer player's tests: country 1
// west of x = 6, country 2 from x = 6 on, on open land; the player is GREEN
// (HUMANS), RED units are the enemy. The computer player's statics point
// at this game for the fixture's life.

#include <functional>
#include <utility>

#include "game/ai/aiEnGroup.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUnit.h"
#include "game/ai/aiUtil.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiEnForces.h"
#include "support/CommandTestGame.h"

namespace korvane_test {

class AITestGame : public CommandTestGame {
public:
    // `terrain` gives a hex's terrain; open land everywhere without it.
    explicit AITestGame(int width = 12, int height = 12,
                        std::function<int(int, int)> terrain = nullptr)
        : CommandTestGame(Map(width, height, std::move(terrain))), typer(Windows::HUMANS),
          util(&data)
    {
        using namespace Windows;
        data.game_phase = GPH_COMBAT;
        aiTyper::Init();
        aiUnit::Init();
        aiMyUnit::Init();
        aiTyper::theTyper = &typer;
        aiUtil::theUtil = &util;
        ailevel = 3;
        aiUnit::pData = aiMyGroup::pData = aiEnGroup::pData = aiMyForces::pData = aiEnForces::pData =
            aiPlan::pData = &data;
        util.BuildNeigborsVector();
    }
    ~AITestGame()
    {
        using namespace Windows;
        aiTyper::theTyper = nullptr;
        aiUtil::theUtil = nullptr;
        aiUnit::pData = aiMyGroup::pData = aiEnGroup::pData = aiMyForces::pData = aiEnForces::pData =
            aiPlan::pData = nullptr;
    }

    static TinyMap Map(int width, int height, std::function<int(int, int)> terrain)
    {
        TinyMap map = TwoCountries();
        map.width = width;
        map.height = height;
        if (terrain)
            map.terrain = std::move(terrain);
        return map;
    }

    // A RED unit: ids below 4096 are RED's.
    Windows::XUnit* enemy(Windows::UNIT_TYPE type, int x, int y) { return placeWithID(type, ++nextEnemyID, x, y); }

    Windows::aiTyper typer;
    unsigned nextEnemyID = 0;
    Windows::aiUtil util;
};

} // namespace korvane_test
