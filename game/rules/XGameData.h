#pragma once
// One side's view of a game: its hex map, countries, units and the two
// players. Every game holds two of these, one per side.

namespace Windows {

class XCountryList;
class XLogicMap;
class XPlayer;
class XUnitList;

class XGameData {
public:
    // An empty side: the parts every construction starts from, no map yet.
    XGameData();
    ~XGameData();
    XGameData(const XGameData&) = delete;
    XGameData& operator=(const XGameData&) = delete;

    // Makes the owned parts; returns 1.
    int InitFirst();

    // The country of a hex: its territory, or for coastal sea without one the
    // single country whose land touches it; 0 for none.
    int GetTerritoryID(int x, int y) const;

    XCountryList* start_country_list = nullptr;   // the countries as the game began
    XCountryList* country_list = nullptr;
    XLogicMap* logic_map = nullptr;
    XUnitList* all_units = nullptr;
    XPlayer* player = nullptr;      // the side this data belongs to
    XPlayer* opponent = nullptr;
    // Copied from the game window at construction; lifts the rules' limits.
    int GOD_MODE = 0;
};

} // namespace Windows
