#pragma once
// The rules' hex map: terrain, country and unit per hex, the hex geometry the
// other rules build on, and what each movement class pays to enter a terrain.

#include "game/rules/RulesTypes.h"
#include "include/helpers.h"

namespace Windows {

class XCountry;
class XStream;
class XUnit;

// One hex of the logic map.
struct HEX {
    int territory = 0;                  // country id 1..254, 0 for none
    TERRAIN terrain = T_COASTAL_SEA;
    XUnit* unit = nullptr;              // the unit registered on the hex
    int fly_block = 0;                  // consulted for every ability but UA_HOP2
    int fly_block2 = 0;                 // consulted for UA_HOP2
};

class XLogicMap {
public:
    // One side of one hex in a border outline; SEPARATOR ends a polyline.
    struct Pos_Point {
        int x;
        int y;
        int side;
    };
    static const Pos_Point SEPARATOR;

    // Neighbour offsets of the sides 0..5, then (0, 0). Constant from
    // program start, so geometry works before any map is made.
    static constexpr XPOS pShifts[7] = {{1, -1}, {1, 1}, {0, 2}, {-1, 1}, {-1, -1}, {0, -2}, {0, 0}};
    // Movement cost per terrain (row) and ability (column), in tenths of a hex.
    static const int std_terrains[TERRAIN_COUNT][UNIT_ABILITY_COUNT];
    // Largest width and height a map may have: the size a new map starts with.
    static constexpr int MAX_SIDE = 512;

    XLogicMap();

    // Reads height, width and the cells. False on a short stream or a value
    // out of range; the hexes read before the fault are kept.
    bool Load(XStream* stream);
    // Writes the form Load reads; false when a write failed.
    bool Store(XStream* stream) const;

    int GetWidth() const { return tblHexes.width(); }
    int GetHeight() const { return tblHexes.height(); }

    // Inside the map and x, y of the same parity.
    bool IsValidXY(int x, int y) const;
    // T_UNKNOWN for an invalid hex.
    TERRAIN GetTerrain(const XPOS& p) const;
    // 0 for an invalid hex.
    int GetTerritory(const XPOS& p) const;

    // None for a hex outside the map.
    XUnit* GetUnit(int x, int y) const;
    // Does nothing for an invalid hex.
    void SetUnit(int x, int y, XUnit* unit);

    int GetCostOfMoving(XPOS p, UNIT_ABILITY ua) const;
    // Skips the parity test; p must lie inside the map.
    int GetCostOfMovingNOVALIDCHECK(XPOS p, UNIT_ABILITY ua) const;
    bool CanFly(XPOS p, UNIT_ABILITY ua) const;

    static int GetDistance(const XPOS& a, const XPOS& b);
    static bool AreNeighbors(const XPOS& a, const XPOS& b);
    // The territories on the two sides of s differ (off the map counts as 0).
    bool IsBorder(const XPOS& p, HEX_SIDE s) const;
    // Land p (or off the map) whose neighbour across s is coastal sea.
    bool IsCoast(const XPOS& p, HEX_SIDE s) const;

    // Appends the valid hexes of the ring at distance r, or of the rings
    // r1..r2 in order.
    void GetCircumferenceHexes(const XPOS& c, int r, myList<XPOS>& out) const;
    void GetCircumferenceHexes(const XPOS& c, int r1, int r2, myList<XPOS>& out) const;
    // The same without the validity test; around (0, 0) these are offsets.
    static void GetCircumferenceHexesNOVALIDCHECK(const XPOS& c, int r, myList<XPOS>& out);
    static void GetCircumferenceHexesNOVALIDCHECK(const XPOS& c, int r1, int r2,
                                                  myList<XPOS>& out);

    // Appends each land hex of the country once per side that faces another
    // country.
    void GetCountryBorderHexes(myList<XPOS>& out, XCountry* country) const;
    void GetCountryBorderHexes(myList<XPOS>& out, const myList<XPOS>& land) const;
    // Appends the country's border outline: runs of sides facing other
    // countries, each ended by SEPARATOR.
    void GetCountryBorderPoints(myList<Pos_Point>& out, XCountry* country) const;
    void GetCountryBorderPoints(myList<Pos_Point>& out, const myList<XPOS>& land) const;

private:
    static XPOS Neighbour(const XPOS& p, int side);
    bool IsInside(const XPOS& p) const;
    int CostOf(TERRAIN terra, UNIT_ABILITY ua) const;
    bool ReadSize(XStream* stream, int& width, int& height);
    bool ReadCell(XStream* stream, int x, int y);
    bool ReadCells(XStream* stream);
    XPOS FindOutlineStart(const XPOS& first) const;

    myTable<HEX> tblHexes;
    myHeap<PandR> heapPaths;    // shared by the path searches
};

} // namespace Windows
