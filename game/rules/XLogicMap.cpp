/*
 * Keeps the hex grid of the map: terrain, territory, the unit on each hex and the flight blocks.
 * Load reads the size and then the cells row by row, in the same order Store writes them. Writes
 * to a hex go through CellToChange, which first makes sure the cells and the path heap exist.
 * SetUnit also logs the position under a running stamp, so that GetUnitChangesSince can tell a
 * caller what changed since it last looked. Movement costs come from a fixed table of terrain
 * against unit ability, and the ring functions list the hexes at a given distance.
 */
#include "game/rules/XLogicMap.h"

#include <cstdint>
#include <cstdlib>

#include "Shared/Elements/QVAssert.h"
#include "include/XSmartLog.h"
#include "include/stream.h"

namespace Windows {

namespace {

const int MAX_TERRITORY = 254;
const int HEAP_PER_HEX = 7;

// Terrains that never belong to a country.
bool IsNoMansTerrain(int terrain)
{
    return terrain == 5 || terrain == 11;
}

} // namespace

// Its negative coordinates lie outside any map, so it cannot be mistaken for a real hex.
const XLogicMap::Pos_Point XLogicMap::SEPARATOR = {-10, -10, HS_NONE};

namespace {
const int X = IMPASSABLE_COST;  // short, to keep the rows readable
}

// The row is the terrain number and the column the unit ability, so both orders must match their
// enums. Terrain 6 costs a light unit 10 and a heavy one 20. Entries must stay above 0, which
// CostOf asserts.
const int XLogicMap::std_terrains[TERRAIN_COUNT][UNIT_ABILITY_COUNT] = {
    // light heavy amphibious naval fly hop hop2
    {10, 10, 2, 3, 10, X, X},       // 0
    {X, X, 10, 10, 10, X, X},       // 1 coastal sea
    {10, 10, 10, 10, 10, 10, 10},   // 2
    {10, 10, 10, X, 10, 10, 10},    // 3
    {5, 10, 10, X, 10, 10, 10},     // 4
    {X, X, X, X, 10, X, X},         // 5
    {10, 20, X, X, 10, X, X},       // 6
    {10, 20, 10, X, 10, 10, 10},    // 7
    {10, 20, 10, X, 10, 10, 10},    // 8
    {10, 20, 10, X, 10, 10, 10},    // 9
    {X, X, 10, X, 10, X, X},        // 10
    {X, X, X, X, 10, X, X},         // 11
    {10, 20, X, X, 10, 10, 10},     // 12
};

XLogicMap::XLogicMap() = default;

const HEX XLogicMap::kNewHex;

// Does no range check of its own; callers pass coordinates inside the map.
HEX& XLogicMap::CellToChange(int x, int y)
{
    MakeCells();
    return tblHexes(x, y);
}

// Gives a new map its cells; the path heap follows the map's size too.
void XLogicMap::MakeCells()
{
    if (tblHexes.width() == 0)
        tblHexes.resize(nWidth, nHeight);
    // Comparing sizes first makes repeated calls cheap. A map of 100 x 80 needs 56000 entries.
    if (heapPaths._size != nWidth * nHeight * HEAP_PER_HEX)
        heapPaths.resize(nWidth * nHeight * HEAP_PER_HEX);
}

// ---------------------------------------------------------------- load/store

bool XLogicMap::ReadSize(XStream* stream, int& width, int& height)
{
    if (!ReadLE32(stream, height) || !ReadLE32(stream, width)) {
        XSmartLog::WriteError("Logic map: the stream ends before the map size");
        return false;
    }
    // Both sides are bounded before anything is allocated, which also limits the products computed
    // from them.
    if (width < 1 || width > MAX_SIDE || height < 1 || height > MAX_SIDE) {
        XSmartLog::WriteError("Logic map: bad size %d x %d (at most %d x %d)", width, height,
                              MAX_SIDE, MAX_SIDE);
        return false;
    }
    return true;
}

// One cell in file order; a value out of range leaves the hex as new.
bool XLogicMap::ReadCell(XStream* stream, int x, int y)
{
    int terrain = 0;
    int territory = 0;
    if (!ReadLE32(stream, terrain) || !ReadLE32(stream, territory)) {
        XSmartLog::WriteError("Logic map: the stream ends at hex (%d, %d)", x, y);
        return false;
    }
    if (terrain < 0 || terrain >= TERRAIN_COUNT) {
        XSmartLog::WriteError("Logic map: bad terrain %d at hex (%d, %d)", terrain, x, y);
        return false;
    }
    // Comes before the range check, so whatever territory the file gives such a hex is dropped and
    // cannot fail the load.
    if (IsNoMansTerrain(terrain))
        territory = 0;
    if (territory < 0 || territory > MAX_TERRITORY) {
        XSmartLog::WriteError("Logic map: bad territory %d at hex (%d, %d)", territory, x, y);
        return false;
    }
    HEX& hex = CellToChange(x, y);
    hex.terrain = (TERRAIN)terrain;
    hex.territory = territory;
    // The blocks are not stored in the file, so a loaded hex starts with none.
    hex.fly_block = 0;
    hex.fly_block2 = 0;
    return true;
}

bool XLogicMap::ReadCells(XStream* stream)
{
    for (int y = 0; y < GetHeight(); ++y)
        for (int x = 0; x < GetWidth(); ++x)
            if (!ReadCell(stream, x, y))
                return false;
    return true;
}

bool XLogicMap::Load(XStream* stream)
{
    int width = 0;
    int height = 0;
    // The size is read before any member changes, so a bad header leaves the old map as it was. A
    // failure later, in the cells, leaves the new map partly filled.
    if (!ReadSize(stream, width, height))
        return false;
    nWidth = width;
    nHeight = height;
    // Taking a fresh stamp makes every stamp handed out for the former map older than the load,
    // and GetUnitChangesSince turns those down.
    nLoadStamp = ++nUnitStamp;
    if (memo.p)
        memo.Reset(true);
    tblHexes.resize(width, height);
    // Emptied here and sized again by MakeCells when the first cell is written.
    heapPaths.resize(0);
    return ReadCells(stream);
}

bool XLogicMap::Store(XStream* stream) const
{
    if (!WriteLE32(stream, GetHeight()) || !WriteLE32(stream, GetWidth()))
        return false;
    for (int y = 0; y < GetHeight(); ++y) {
        for (int x = 0; x < GetWidth(); ++x) {
            const HEX& hex = Cell(x, y);
            if (!WriteLE32(stream, hex.terrain) || !WriteLE32(stream, hex.territory))
                return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------- cells

bool XLogicMap::IsInside(const XPOS& p) const
{
    return p.x >= 0 && p.x < GetWidth() && p.y >= 0 && p.y < GetHeight();
}


void XLogicMap::SetUnit(int x, int y, XUnit* unit)
{
    // Setting the same unit again is not logged, so it uses up no place in the log.
    if (!IsValidXY(x, y) || Cell(x, y).unit == unit)
        return;
    CellToChange(x, y).unit = unit;
    // The change is filed under the current stamp, which then moves on: a caller holding stamp 5
    // sees this entry once the stamp is 6.
    aUnitLog[nUnitStamp % UNIT_LOG_SIZE] = XPOS(x, y);
    ++nUnitStamp;
}

bool XLogicMap::GetUnitChangesSince(unsigned stamp, myList<XPOS>& out) const
{
    const unsigned count = nUnitStamp - stamp;
    // Unsigned differences from the load stamp put older stamps out of range. With a load at 10
    // and the stamp now 14, stamp 12 gives 2 against 4 and passes, while 8 wraps to a huge number
    // and fails. More changes than the log holds have been overwritten. On false nothing is
    // appended and the caller has to look at the whole map.
    if (stamp - nLoadStamp > nUnitStamp - nLoadStamp || count > UNIT_LOG_SIZE)
        return false;
    // Oldest first; a hex that changed twice appears twice.
    for (unsigned s = stamp; s != nUnitStamp; ++s)
        out.push_back(aUnitLog[s % UNIT_LOG_SIZE]);
    return true;
}

// ------------------------------------------------------------------- costs

int XLogicMap::CostOf(TERRAIN terra, UNIT_ABILITY ua) const
{
    if (ua < 0 || ua >= UNIT_ABILITY_COUNT) {
        QV_ASSERT(ua >= 0 && ua < UNIT_ABILITY_COUNT);
        return IMPASSABLE_COST;
    }
    // The terrain picks the row as it is, so it must be below TERRAIN_COUNT, which ReadCell
    // ensures for loaded hexes.
    const int(*props)[UNIT_ABILITY_COUNT] = &std_terrains[terra];
    QV_ASSERT((*props)[ ua ] > 0);
    return (*props)[ua];
}

int XLogicMap::GetCostOfMoving(XPOS p, UNIT_ABILITY ua) const
{
    const TERRAIN terra = GetTerrain(p);
    if (terra == T_UNKNOWN) {
        QV_ASSERT(terra != T_UNKNOWN);
        return IMPASSABLE_COST;
    }
    return CostOf(terra, ua);
}

int XLogicMap::GetCostOfMovingNOVALIDCHECK(XPOS p, UNIT_ABILITY ua) const
{
    if (!IsInside(p)) {
        QV_ASSERT(IsInside(p));
        return IMPASSABLE_COST;
    }
    return CostOf(Cell(p.x, p.y).terrain, ua);
}

bool XLogicMap::CanFly(XPOS p, UNIT_ABILITY ua) const
{
    if (!IsInside(p))
        return false;
    const HEX& hex = Cell(p.x, p.y);
    // Hop2 units have their own block counter; one block is enough to close the hex.
    return (ua == UA_HOP2 ? hex.fly_block2 : hex.fly_block) < 1;
}

// ---------------------------------------------------------------- geometry


bool XLogicMap::AreNeighbors(const XPOS& a, const XPOS& b)
{
    return GetDistance(a, b) == 1;
}

bool XLogicMap::IsBorder(const XPOS& p, HEX_SIDE s) const
{
    return GetTerritory(p) != GetTerritory(Neighbour(p, s));
}

bool XLogicMap::IsCoast(const XPOS& p, HEX_SIDE s) const
{
    // An edge counts as coast only when seen from the other hex, never from the coastal sea
    // itself.
    if (GetTerrain(p) == T_COASTAL_SEA)
        return false;
    return GetTerrain(Neighbour(p, s)) == T_COASTAL_SEA;
}

void XLogicMap::GetCircumferenceHexesNOVALIDCHECK(const XPOS& c, int r, myList<XPOS>& out)
{
    // The walk below adds nothing for radius 0, so the centre is added here.
    if (r == 0) {
        out.push_back(c);
        return;
    }
    // Starts at a corner and takes r steps along each of six sides. Around (5, 5) with r = 2 it
    // starts at (3, 3) and adds 12 positions. Adding before stepping lists each corner once.
    XPOS p{c.x - r, c.y - r};
    for (int side = 0; side < 6; ++side) {
        for (int i = 0; i < r; ++i) {
            out.push_back(p);
            p = Neighbour(p, side);
        }
    }
}

void XLogicMap::GetCircumferenceHexesNOVALIDCHECK(const XPOS& c, int r1, int r2,
                                                  myList<XPOS>& out)
{
    // Inner rings come first; nothing is added when r1 is above r2.
    for (int r = r1; r <= r2; ++r)
        GetCircumferenceHexesNOVALIDCHECK(c, r, out);
}

void XLogicMap::GetCircumferenceHexes(const XPOS& c, int r, myList<XPOS>& out) const
{
    // The whole ring is walked before filtering, because the path may leave the map and come back.
    myList<XPOS> ring;
    GetCircumferenceHexesNOVALIDCHECK(c, r, ring);
    for (const XPOS& p : ring) {
        if (IsValidXY(p.x, p.y))
            out.push_back(p);
    }
}

void XLogicMap::GetCircumferenceHexes(const XPOS& c, int r1, int r2, myList<XPOS>& out) const
{
    for (int r = r1; r <= r2; ++r)
        GetCircumferenceHexes(c, r, out);
}

} // namespace Windows
