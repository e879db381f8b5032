/*
 * Answers map and diplomacy questions from the game data, such as who borders whom, which
 * territories are closed to a move and where enemy planes can strike. BuildNeigborsVector and
 * BuildBoundaries have to run before their getters have anything to return. Other answers are
 * worked out on demand; territories, terrain steps, path fills and transport answers are kept
 * between calls and checked against map size, stamp or game state before reuse.
 */
#include "game/ai/aiUtil.h"

#include <algorithm>
#include <map>
#include <vector>

#include "game/ai/aiTyper.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

aiUtil* aiUtil::theUtil = nullptr;

int objectID(const XCountry& country)
{
    return static_cast<int>(country.nID);
}

namespace {

// Hexes of this terrain take no part in borders.
const int IGNORED_TERRAIN = 5;

// Calls fn(x, y, n, t1, t2) for every side between two border-taking hexes:
// (x, y) of territory t1 on the map, its neighbour n of territory t2.
template <class Fn>
void ForEachHexSide(const XLogicMap* map, Fn fn)
{
    // A side between two hexes of the map is reported twice, once from each end with t1 and t2
    // swapped. The neighbour n is not checked against the map's bounds, so the callback has to do
    // that before it indexes by n.
    for (int x = 0; x < map->GetWidth(); ++x)
        for (int y = 0; y < map->GetHeight(); ++y) {
            const XPOS p(x, y);
            if (!map->IsValidXY(x, y) || map->GetTerrain(p) == IGNORED_TERRAIN)
                continue;
            const int t1 = map->GetTerritory(p);
            for (int s = 0; s < 6; ++s) {
                const XPOS n(x + XLogicMap::pShifts[s].x, y + XLogicMap::pShifts[s].y);
                if (map->GetTerrain(n) != IGNORED_TERRAIN)
                    fn(x, y, n, t1, map->GetTerritory(n));
            }
        }
}

} // namespace

void aiUtil::BuildNeigborsVector()
{
    const XLogicMap* map = pData->logic_map;
    // A square matrix by country id: if 2 and 5 touch, cells 2 * 255 + 5 = 515 and 5 * 255 + 2 =
    // 1277 are set. It absorbs the repeated sides, so each neighbour is listed once.
    std::vector<char> touch(AI_COUNTRY_SLOTS * AI_COUNTRY_SLOTS, 0);
    ForEachHexSide(map, [&](int, int, XPOS, int t1, int t2) {
        if (t1 > 0 && t2 > 0 && t1 != t2 && t1 < AI_COUNTRY_SLOTS && t2 < AI_COUNTRY_SLOTS) {
            touch[t1 * AI_COUNTRY_SLOTS + t2] = 1;
            touch[t2 * AI_COUNTRY_SLOTS + t1] = 1;
        }
    });
    // List 0 is cleared and never filled, because GetNeighborsOf hands it out for a null country
    // or an id out of range.
    for (int a = 0; a < AI_COUNTRY_SLOTS; ++a) {
        lstNeighbors[a].clear();
        for (int b = 1; a > 0 && b < AI_COUNTRY_SLOTS; ++b)
            if (touch[a * AI_COUNTRY_SLOTS + b] && pData->GetCountry(b))
                lstNeighbors[a].push_back(pData->GetCountry(b));
    }
}

// Notes for each hex the foreign territories it touches, then files the hex under the pair of its
// own territory and the foreign one. The pair is ordered: (p, g) holds the hexes on p's side, (g,
// p) those on g's. A hex is filed once per note, so it can appear several times in one list.
void aiUtil::BuildBoundaries()
{
    const XLogicMap* map = pData->logic_map;
    const int w = map->GetWidth(), h = map->GetHeight();
    std::vector<std::vector<int>> touching(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto cell = [&](int x, int y) -> std::vector<int>& { return touching[static_cast<size_t>(x) + static_cast<size_t>(y) * w]; };
    ForEachHexSide(map, [&](int x, int y, XPOS n, int t1, int t2) {
        if (t2 == t1)
            return;
        cell(x, y).push_back(t2);
        if (n.x >= 0 && n.x < w && n.y >= 0 && n.y < h)
            cell(n.x, n.y).push_back(t1);
    });
    tblBoundaries.resize(AI_COUNTRY_SLOTS, AI_COUNTRY_SLOTS);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // A cell that is no valid hex counts as territory 0, the same slot GetBoundary uses
            // for a null country.
            const int p = map->IsValidXY(x, y) ? map->GetTerritory(XPOS(x, y)) : 0;
            for (int g : cell(x, y))
                if (p >= 0 && p < AI_COUNTRY_SLOTS && g >= 0 && g < AI_COUNTRY_SLOTS)
                    tblBoundaries(p, g).push_back(XPOS(x, y));
        }
}

// Returns the hexes on a's side of the border with b; swap the arguments for the other side. The
// reference points into the table, so it should not be held across another BuildBoundaries.
const myList<XPOS>& aiUtil::GetBoundary(const XCountry* a, const XCountry* b) const
{
    static const myList<XPOS> none;
    const int ia = a ? static_cast<int>(a->nID) : 0, ib = b ? static_cast<int>(b->nID) : 0;
    if (ia >= tblBoundaries.width() || ib >= tblBoundaries.height())
        return none;
    return tblBoundaries(ia, ib);
}

const myList<const XCountry*>& aiUtil::GetNeighborsOf(const XCountry* country) const
{
    const int id = country ? static_cast<int>(country->nID) : 0;
    return lstNeighbors[id > 0 && id < AI_COUNTRY_SLOTS ? id : 0];
}

// Compares how many countries of the same nEconType are allies and how many are disclosed enemies,
// over those not disclosed. With 8 such countries, 3 allies and 1 disclosed enemy, it gives (3 -
// 1) / 7, about 0.29. The result falls below zero when disclosed enemies outnumber allies.
double aiUtil::GetProbabilityToBeEnSecretAlly(const XCountry* c) const
{
    const COLOR enemy = pData->opponent->color;
    // For these countries the question is settled or ruled out, so no estimate is made.
    if (pData->IsDisclosedEnemy(c) || c->WasAttackedBy(enemy) || pData->IsAlly(c))
        return 0.0;
    int allies = 0, disclosed = 0, others = 0;
    for (int id = 1; id < AI_COUNTRY_SLOTS; ++id) {
        const XCountry* o = pData->GetCountry(id);
        if (!o || o->nEconType != c->nEconType)
            continue;
        allies += pData->IsAlly(o);
        const bool enemyAlly = pData->IsDisclosedEnemy(o);
        disclosed += enemyAlly;
        others += !enemyAlly;
    }
    return others ? static_cast<double>(allies - disclosed) / others : 0.0;
}

const std::vector<aiUtil::Territory>& aiUtil::Territories() const
{
    const XLogicMap* map = pData->logic_map;
    // The list is rebuilt only when the map's size changes; a new territory layout of the same
    // size would not be noticed.
    if (map->GetWidth() == nTerritoriesWidth && map->GetHeight() == nTerritoriesHeight)
        return territories;
    nTerritoriesWidth = map->GetWidth();
    nTerritoriesHeight = map->GetHeight();
    std::map<int, std::vector<XPOS>> byId;
    // Only hexes with x and y of the same parity are on the map.
    for (int y = 0; y < nTerritoriesHeight; ++y)
        for (int x = y & 1; x < nTerritoriesWidth; x += 2)
            if (const int id = pData->GetTerritoryID(x, y); id > 0)
                byId[id].push_back(XPOS(x, y));
    territories.clear();
    for (auto& [id, hexes] : byId)
        territories.push_back({id, std::move(hexes)});
    return territories;
}

// Sets the cells of each territory the test closes and never clears one, so the caller prepares
// the table and may lay several fills over each other. The test runs once per territory, not per
// hex, and must accept a null country.
template <class Closed>
void aiUtil::CloseTerritories(myTable<bool>& table, Closed closed) const
{
    const std::vector<Territory>& all = Territories();
    // A map-sized table is set by its cells.
    const int w = table.width();
    bool* cells = w == nTerritoriesWidth && table.height() == nTerritoriesHeight && w > 0 && table.height() > 0
                      ? &table(0, 0)
                      : nullptr;
    for (const Territory& t : all) {
        const XCountry* c = pData->GetCountry(t.id);
        if (!closed(c))
            continue;
        if (cells) {
            for (const XPOS& p : t.hexes)
                cells[static_cast<size_t>(p.y) * w + p.x] = true;
            continue;
        }
        // A table of another size is written through its bounds, and hexes outside it are skipped.
        for (const XPOS& p : t.hexes)
            if (p.x < table.width() && p.y < table.height())
                table(p.x, p.y) = true;
    }
}

void aiUtil::FillInvasionProhibitedTbl(myTable<bool>& table, const XCountry* except) const
{
    CloseTerritories(table, [&](const XCountry* c) {
        return c && !AreSameID(c, except) && !pData->IsAlly(c) && c->am.amGuerilla > 0;
    });
}

// Gives null during a simulation, so callers must test the result before drawing.
XRulesDisplay* aiProgressBar()
{
    return XGameData::ai_simulation ? nullptr : XRulesDisplay::theDisplay;
}

void aiUtil::FillTransferProhibitedTbl(myTable<bool>& table, const myVector<bool>& allowed,
                                       std::vector<signed char>* control) const
{
    CloseTerritories(table, [&](const XCountry* c) {
        if (!c || static_cast<int>(c->nID) >= allowed.size() || allowed[static_cast<int>(c->nID)])
            return false;
        const size_t id = static_cast<size_t>(c->nID);
        // The control list saves repeated queries: below 0 means not asked yet, 0 no and 1 yes.
        // The caller must start it with negative entries and reset it when control of a territory
        // changes. Ids beyond its end are asked directly each time.
        if (!control || id >= control->size())
            return !pData->IsMyTerritoryControl(c);
        signed char& mine = (*control)[id];
        if (mine < 0)
            mine = pData->IsMyTerritoryControl(c) ? 1 : 0;
        return mine == 0;
    });
}

// Refreshing on each access means the caller gets a memo that matches the present state. A
// reference held while units move is not refreshed by itself.
aiTurnsMemo& aiUtil::TransportMemo() const
{
    transportMemo.Refresh(pData);
    return transportMemo;
}

namespace {

// Whole-map fills of a 128 x 128 map are 200 KB each; a side-turn asks
// for a few a table.
const size_t MAX_KEPT_FILLS = 32;

} // namespace

template <class Fill>
std::shared_ptr<Fill> aiUtil::KeptFills<Fill>::Find(long long stamp, const std::vector<int>& key) const
{
    if (stamp != nStamp)
        return nullptr;
    const auto it = mapFills.find(key);
    return it == mapFills.end() ? nullptr : it->second;
}

template <class Fill>
void aiUtil::KeptFills<Fill>::Keep(long long stamp, const std::vector<int>& key, std::shared_ptr<Fill> fill)
{
    // Fills of one stamp are held at a time, and a full store is emptied rather than trimmed: the
    // 33rd fill of a stamp is left alone in it. Fills already handed out live on through their
    // shared pointers.
    if (stamp != nStamp || mapFills.size() >= MAX_KEPT_FILLS) {
        mapFills.clear();
        nStamp = stamp;
    }
    mapFills.emplace(key, std::move(fill));
}

std::shared_ptr<const myList<PandR>> aiUtil::FindFill(const XLogicMap* map, long long stamp,
                                                      const std::vector<int>& key) const
{
    // Only fills of the game's own logic map are kept or found; for another map the caller gets
    // null and has to compute the fill itself.
    if (!map || map != pData->logic_map)
        return nullptr;
    return listFills.Find(stamp, key);
}

void aiUtil::KeepFill(const XLogicMap* map, long long stamp, const std::vector<int>& key,
                      std::shared_ptr<const myList<PandR>> fill) const
{
    if (map && map == pData->logic_map)
        listFills.Keep(stamp, key, std::move(fill));
}

std::shared_ptr<aiReverseFill> aiUtil::FindPullFill(const XLogicMap* map, long long stamp,
                                                    const std::vector<int>& key) const
{
    if (!map || map != pData->logic_map)
        return nullptr;
    return pullFills.Find(stamp, key);
}

void aiUtil::KeepPullFill(const XLogicMap* map, long long stamp, const std::vector<int>& key,
                          std::shared_ptr<aiReverseFill> fill) const
{
    if (map && map == pData->logic_map)
        pullFills.Keep(stamp, key, std::move(fill));
}

// Gives null for the hopping abilities and for another map. Otherwise the steps are built at the
// first request for an ability and again if the number of cells changes.
std::shared_ptr<const std::vector<int>> aiUtil::StepsFor(const XLogicMap* map, UNIT_ABILITY ua) const
{
    if (!map || map != pData->logic_map || ua < 0 || ua >= UA_HOP)
        return nullptr;
    // The terrain never changes while the player stands.
    std::shared_ptr<const std::vector<int>>& steps = aSteps[ua];
    const size_t cells = static_cast<size_t>(map->GetWidth()) * static_cast<size_t>(map->GetHeight());
    if (!steps || steps->size() != cells)
        steps = std::make_shared<const std::vector<int>>(aiReverseFill::StepsOf(*map, ua));
    return steps;
}

// Adds one entry for each country with planes whose capital is not in the player's colour: the
// damage of all its planes together and the hexes around the capital they cover. Without a typer
// wd is 0, so no entry is added.
void aiUtil::GetEnemyAirRings(myList<std::pair<int, myList<XPOS>>>& out) const
{
    const int wd = aiTyper::theTyper ? aiTyper::theTyper->GetWD(UK_AVIA) : 0;
    const int radius = _units_data[U_FIGHTER].mp / 20;
    for (int id = 0; id < AI_COUNTRY_SLOTS; ++id) {
        const XCountry* c = pData->GetCountry(id);
        if (!c || c->colCapitalColor == pData->player->color)
            continue;
        const int damage = wd * pData->GetPlanesNumber(id);
        if (damage == 0)
            continue;
        // The entry goes in with an empty list that is then filled in place, which avoids copying
        // the hexes.
        out.push_back({damage, myList<XPOS>()});
        pData->logic_map->GetCircumferenceHexes(c->capital.capital_position[0], 1, radius, out.back().second);
    }
}

bool aiUtil::IsUnitUsageEnabled(AI_UNIT_KIND kind) const
{
    if (pData->game_type & GT_DEATHMATCH)
        return true;
    // A scenario that disables nothing allows every kind.
    const myList<UNIT_TYPE>* disabled = pData->GetDisabledUnits();
    if (!disabled || !aiTyper::theTyper)
        return true;
    // The disabled list holds unit types, so the kind is first turned into the type of the
    // computer player's race.
    const UNIT_TYPE type = aiTyper::theTyper->GetRealUnit(kind);
    for (UNIT_TYPE t : *disabled)
        if (t == type)
            return false;
    return true;
}

} // namespace Windows
