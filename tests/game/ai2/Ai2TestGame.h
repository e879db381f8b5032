#pragma once
// A side of a small game for the second computer player's tests: open land
// whose territory and terrain the test chooses, one country per territory
// id 1..n with its capital on its first land hex. The side is GREEN.

#include <cstring>

#include "support/UnitTestGame.h"
#include "game/ai2/ai2Kinds.h"
#include "game/ai2/ai2Manager.h"
#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"

namespace korvane_test {

class Ai2TestGame : public UnitTestGame {
public:
    Ai2TestGame(const TinyMap& map, int countries) : UnitTestGame(map)
    {
        for (int id = 1; id <= countries; ++id) {
            auto* c = new Windows::XCountry();
            std::memset(c->szKeyName, 0, sizeof c->szKeyName);
            std::memset(c->szName, 0, sizeof c->szName);
            data.country_list->SetCountry(id, c);
        }
        data.country_list->Init(&data);
        for (int id = 1; id <= countries; ++id) {
            Windows::XCountry* c = country(id);
            if (!c->lstLand.empty())
                c->capital.capital_position[0] = c->lstLand.front();
            c->capital.capital_size = 1;
        }
        data.game_phase = Windows::GPH_GUERILLA;
    }

    Windows::XCountry* country(int id) const { return (*data.country_list)[id]; }
    // A RED unit: ids below 4096 are RED's.
    Windows::XUnit* enemy(Windows::UNIT_TYPE type, int x, int y)
    {
        return placeWithID(type, static_cast<unsigned>(nextEnemyID++), x, y);
    }

private:
    int nextEnemyID = 1;
};

// Countries side by side: territory 1 + x / columnsPerCountry.
inline TinyMap Stripes(int width, int height, int columnsPerCountry)
{
    TinyMap map;
    map.width = width;
    map.height = height;
    map.territory = [columnsPerCountry](int x, int) { return 1 + x / columnsPerCountry; };
    return map;
}

// A side with its typer, util and precalculator.
struct Ai2Side {
    explicit Ai2Side(const TinyMap& map, int countries)
        : game(map, countries), typer(game.data.player->race), util(&game.data),
          pre(&game.data, &util, &typer)
    {
    }

    Windows::XCountry* country(int id) const { return game.country(id); }
    Windows::COLOR me() const { return game.data.player->color; }
    Windows::COLOR them() const { return game.data.opponent->color; }
    // The colour took the country and placed no guerillas there.
    void Conquer(int id, Windows::COLOR c)
    {
        country(id)->colAttackedBy = c;
        country(id)->am.amGuerilla = 0;
        country(id)->colCapitalColor = c;
    }

    Ai2TestGame game;
    Windows::ai2Typer typer;
    Windows::ai2Util util;
    Windows::ai2Precalculator pre;
};

// A side with its manager.
struct ManagedSide : Ai2Side {
    ManagedSide(const TinyMap& map, int countries)
        : Ai2Side(map, countries), manager(&game.data, &util, &typer, &pre)
    {
    }

    // The tables a pass builds before it makes plans.
    void Precalculate()
    {
        pre.PrecalculateBestGuerillaPosesForCountries();
        pre.PrecalculateTargetsForCountries();
        pre.BuildTblsLimitedCountries({});
        pre.PrecalculateTurnsForCountries();
        pre.PrecalculateTurnsForUnits();
    }

    Windows::ai2Manager manager;
};

// Keeps the transport switch as it was.
struct TransportSwitch {
    explicit TransportSwitch(bool on) : old(Windows::bUseTransports) { Windows::bUseTransports = on; }
    ~TransportSwitch() { Windows::bUseTransports = old; }
    bool old;
};

} // namespace korvane_test
