#pragma once
// A game side on a tiny hex map for the unit tests: the units, the players and
// a map of a few countries, no scenario and no screen.

#include <functional>
#include <memory>
#include <string>

#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/stream.h"
#include "support/Bytes.h"
#include "support/LogicMapTestMaps.h"

namespace korvane_test {

// Every hex open land (terrain 2) of country 1 unless the callers say else.
struct TinyMap {
    int width = 8;
    int height = 8;
    std::function<int(int, int)> terrain = [](int, int) { return 2; };
    std::function<int(int, int)> territory = [](int, int) { return 1; };
};

// Open land 12 hexes wide: country 1 west of x = 6, country 2 from x = 6 on.
inline TinyMap TwoCountries(int height = 8)
{
    TinyMap map;
    map.width = 12;
    map.height = height;
    map.territory = [](int x, int) { return x < 6 ? 1 : 2; };
    return map;
}

class UnitTestGame {
public:
    explicit UnitTestGame(const TinyMap& map = TinyMap(), Windows::RACE race = Windows::HUMANS)
    {
        loadBytes(*data.logic_map,
                  logicMapBytes(map.width, map.height, map.terrain, map.territory));
        data.player->SetRace(race);
        data.opponent->SetRace(race == Windows::HUMANS ? Windows::ALIENS : Windows::HUMANS);
    }

    // A new unit of the type placed on (x, y) and added to the list.
    Windows::XUnit* place(Windows::UNIT_TYPE type, int x, int y)
    {
        auto* unit = new Windows::XUnit(Windows::XUnit::Get(type), &data, false);
        unit->ChangePos(x, y);
        data.all_units->Add(unit);
        return unit;
    }

    // The same with a given id.
    Windows::XUnit* placeWithID(Windows::UNIT_TYPE type, unsigned id, int x, int y)
    {
        auto* unit = new Windows::XUnit(Windows::XUnit::Get(type), id, &data, false);
        unit->ChangePos(x, y);
        data.all_units->Add(unit);
        return unit;
    }

    // A RED unit: its ids count up from 1.
    Windows::XUnit* enemy(Windows::UNIT_TYPE type, int x, int y)
    {
        return placeWithID(type, ++redIDs, x, y);
    }

    Windows::XUnit* at(int x, int y) const { return data.logic_map->GetUnit(x, y); }

    // Country id in the list, its capital of one hex on the given one.
    Windows::XCountry* addCountry(int id, const Windows::XPOS& capital)
    {
        auto* c = new Windows::XCountry();
        c->capital.capital_position[0] = capital;
        c->capital.capital_size = 1;
        data.country_list->SetCountry(id, c);
        return c;
    }

    Windows::XGameData data;
    int redIDs = 0;
};

// Keeps the statics units read and write as they were.
class UnitStatics {
public:
    UnitStatics() : m_plane(Windows::XUnit::plane_id), m_god(Windows::XGameData::nStartGodMode)
    {
    }
    ~UnitStatics()
    {
        Windows::XUnit::plane_id = m_plane;
        Windows::XGameData::nStartGodMode = m_god;
    }

private:
    int m_plane;
    int m_god;
};

// The model at the start of a turn, kept and read back the way the game
// screen's undo does: the country list, then the units.
class TurnStart {
public:
    explicit TurnStart(Windows::XGameData& data) : m_data(data) {}

    void save()
    {
        m_bytes = std::make_unique<Windows::XMemoryStream>();
        m_data.country_list->Store(m_bytes.get());
        m_data.all_units->Store(m_bytes.get());
    }
    bool restore()
    {
        if (!m_bytes || m_bytes->Seek(0, Windows::SM_BEGIN) != 0 ||
            !m_data.country_list->Restore(m_bytes.get()))
            return false;
        m_data.country_list->Init(&m_data);
        m_data.all_units->Destroy();
        return m_data.all_units->Restore(m_bytes.get()) != 0;
    }

private:
    Windows::XGameData& m_data;
    std::unique_ptr<Windows::XMemoryStream> m_bytes;
};

} // namespace korvane_test
