/*
 * Answers the planner's geographic and political questions, and passes its commands to the history
 * or the screen. The constructor walks the map once: CollectHex notes which territories each hex
 * touches, and a second pass turns that into border lists per pair of territories. The prohibited
 * tables follow another path, where FillProhibited runs over hexes grouped by territory, grouped
 * at the first request, and each public overload supplies only its test of a country. Lookups are
 * indexed by country id, with null standing for id 0.
 */
#include "game/ai2/ai2Util.h"

#include <algorithm>

#include "game/rules/XCommands.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XRulesDisplay.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// Hexes of this terrain get no border entry, and a side that faces one counts as no contact at
// all.
const TERRAIN kNoBorderTerrain = static_cast<TERRAIN>(5);

} // namespace

void ai2ExecuteCommand(COMMAND_DATA* data)
{
    XRulesDisplay* screen = XRulesDisplay::theDisplay;
    if (screen && screen->ShowsThoughts())
        screen->ExecuteCommand(data);
}

bool ai2IssueCommand(XGameData* gameData, XBasicCmd* cmd)
{
    // CanBeMade tests the command against the model, so the model has to be set first.
    cmd->pGameData = gameData;
    if (!cmd->CanBeMade()) {
        XSmartLog::WriteError("AI2: command %d refused by the rules; left out", cmd->GetType());
        // The command is gone after a refusal, so the caller must not touch the pointer once this
        // returns false.
        delete cmd;
        return false;
    }
    gameData->turn_history->Add(cmd, false, false);
    return true;
}

ai2Util::ai2Util(XGameData* gd)
    : pGameData(gd), vecNeighbors(TERRITORY_COUNT), vecBoundary(TERRITORY_COUNT)
{
    const XLogicMap* map = gd->logic_map;
    const int w = map->GetWidth(), h = map->GetHeight();
    myTable<myList<int>> touching(w, h);
    myTable<bool> paired(TERRITORY_COUNT, TERRITORY_COUNT);
    paired.fill(false);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            CollectHex(XPOS(x, y), touching, paired);
    tblBoundary.resize(TERRITORY_COUNT, TERRITORY_COUNT);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // Hexes that CollectHex passed over have an empty touching list, so an out-of-range t
            // never indexes tblBoundary.
            const int t = map->GetTerritory(XPOS(x, y));
            for (int e : touching(x, y))
                tblBoundary(t, e).push_back(XPOS(x, y));
        }
}

// Takes a hex of territory 3 with two sides facing territory 7 and one facing off the map as
// follows: touching gets 7, 7, 0; country 7 becomes a neighbour of 3 once, thanks to paired; and
// the hex enters vecBoundary[3] once. The constructor then lists it twice in tblBoundary(3, 7) and
// once in tblBoundary(3, 0).
void ai2Util::CollectHex(const XPOS& h, myTable<myList<int>>& touching, myTable<bool>& paired)
{
    const XLogicMap* map = pGameData->logic_map;
    if (!map->IsValidXY(h.x, h.y) || map->GetTerrain(h) == kNoBorderTerrain)
        return;
    const int t = map->GetTerritory(h);
    if (t < 0 || t >= TERRITORY_COUNT)
        return;
    bool touched = false;
    for (int s = 0; s < 6; ++s) {
        const XPOS n(h.x + XLogicMap::pShifts[s].x, h.y + XLogicMap::pShifts[s].y);
        const bool valid = map->IsValidXY(n.x, n.y);
        if (valid && map->GetTerrain(n) == kNoBorderTerrain)
            continue;
        // Off the map counts as territory 0, which makes the map's edge a border but, by the test
        // of e below, never a neighbour.
        const int e = valid ? map->GetTerritory(n) : 0;
        if (e == t || e < 0 || e >= TERRITORY_COUNT)
            continue;
        touching(h.x, h.y).push_back(e);
        if (e != 0 && !paired(t, e)) {
            paired(t, e) = true;
            if (const XCountry* c = pGameData->GetCountry(e))
                vecNeighbors[t].push_back(c);
        }
        touched = true;
    }
    if (touched)
        vecBoundary[t].push_back(h);
}

int ai2Util::IdOf(const XCountry* country)
{
    // Null maps to 0, so GetBoundary(a, nullptr) gives a's hexes that touch territory 0 or the
    // map's edge. The callers index without a range test, so ids must stay below TERRITORY_COUNT.
    return country ? static_cast<int>(country->nID) : 0;
}

const myList<XPOS>& ai2Util::GetBoundary(const XCountry* country) const
{
    return vecBoundary[IdOf(country)];
}

const myList<XPOS>& ai2Util::GetBoundary(const XCountry* a, const XCountry* b) const
{
    return tblBoundary(IdOf(a), IdOf(b));
}

const myList<const XCountry*>& ai2Util::GetNeighborsOf(const XCountry* country) const
{
    return vecNeighbors[IdOf(country)];
}

double ai2Util::GetProbabilityToBeEnSecretAlly(const XCountry* country) const
{
    const XGameData* gd = pGameData;
    // Known enemy allies, countries the opponent has attacked and my own allies cannot be hidden
    // enemy allies.
    if (gd->IsDisclosedEnemy(country) || country->WasAttackedBy(gd->opponent->color) ||
        gd->IsAlly(country))
        return 0.0;
    myList<XCountry*> all;
    gd->country_list->GetCountries(all);
    int allies = 0, disclosed = 0, counted = 0;
    for (const XCountry* c : all) {
        if (c->nEconType != country->nEconType)
            continue;
        if (gd->IsAlly(c))
            ++allies;
        if (gd->IsDisclosedEnemy(c))
            ++disclosed;
        else
            ++counted;
    }
    // With 6 countries of the type, 3 of them my allies and 1 a disclosed enemy, this is (3 - 1) /
    // 5 = 0.4. It turns negative when the disclosed enemies outnumber my allies.
    return counted > 0 ? static_cast<double>(allies - disclosed) / counted : 0.0;
}

// Groups the hexes with a counting sort. The method is const, yet its first call fills the mutable
// members.
const ai2Util::Territories& ai2Util::TerritoryHexes() const
{
    if (!bTerritoryHexes) {
        const XLogicMap* map = pGameData->logic_map;
        std::vector<TerritoryHex> all;
        for (int x = 0; x < map->GetWidth(); ++x)
            for (int y = 0; y < map->GetHeight(); ++y)
                if (pGameData->IsValidXY(x, y))
                    if (const int id = pGameData->GetTerritoryID(x, y))
                        all.push_back({x, y, id});
        std::vector<size_t>& first = territories.first;
        first.assign(TERRITORY_COUNT + 1, 0);
        for (const TerritoryHex& h : all) {
            if (h.id >= 0 && h.id < TERRITORY_COUNT)
                ++first[static_cast<size_t>(h.id) + 1];
            else
                territories.other.push_back(h);
        }
        for (int k = 0; k < TERRITORY_COUNT; ++k)
            first[k + 1] += first[k];
        territories.hexes.resize(first[TERRITORY_COUNT]);
        // Separate write cursors, because advancing first itself would destroy the range limits.
        std::vector<size_t> next(first.begin(), first.end() - 1);
        for (const TerritoryHex& h : all)
            if (h.id >= 0 && h.id < TERRITORY_COUNT)
                territories.hexes[next[static_cast<size_t>(h.id)]++] = h;
        bTerritoryHexes = true;
    }
    return territories;
}

template <class Pred>
void ai2Util::FillProhibited(myTable<bool>& table, Pred prohibits) const
{
    // Only a country with guerilla money can close its hexes, whatever the caller's test says.
    auto closes = [&](int id) {
        const XCountry* c = pGameData->GetCountry(id);
        return c && c->am.amGuerilla > 0 && prohibits(c);
    };
    auto mark = [&](const TerritoryHex& h) {
        // The table may be smaller than the map; hexes beyond it are skipped. Cells are never
        // cleared, so successive fills of one table add up.
        if (h.x < table.width() && h.y < table.height())
            table(h.x, h.y) = true;
    };
    // The verdict is the country's: asked once per id that has hexes.
    const Territories& t = TerritoryHexes();
    for (int id = 0; id < TERRITORY_COUNT; ++id) {
        const size_t begin = t.first[id], end = t.first[id + 1];
        if (begin == end || !closes(id))
            continue;
        for (size_t k = begin; k < end; ++k)
            mark(t.hexes[k]);
    }
    // Ids outside the grouped range have no slot in first, so the country is asked again for each
    // hex.
    for (const TerritoryHex& h : t.other)
        if (closes(h.id))
            mark(h);
}

// A null except becomes id 0, whose hexes are never listed, so no country's hexes are spared.
void ai2Util::FillMyInvasionProhibitedTbl(myTable<bool>& table, const XCountry* except) const
{
    FillProhibited(table, [&](const XCountry* c) {
        return IdOf(c) != IdOf(except) && !pGameData->IsDisclosedAlly(c);
    });
}

// Tests IsAlly where the other overloads for my side test IsDisclosedAlly. allowed is indexed by
// country id and must reach the highest id asked about.
void ai2Util::FillMyInvasionProhibitedTbl(myTable<bool>& table, const myVector<bool>& allowed) const
{
    FillProhibited(table, [&](const XCountry* c) {
        return !allowed[IdOf(c)] && !pGameData->IsAlly(c);
    });
}

void ai2Util::FillEnInvasionProhibitedTbl(myTable<bool>& table, const XCountry* except) const
{
    FillProhibited(table, [&](const XCountry* c) {
        return IdOf(c) != IdOf(except) && !pGameData->IsDisclosedEnemy(c);
    });
}

void ai2Util::FillMyInvasionProhibitedTbl(myTable<bool>& table) const
{
    FillProhibited(table, [&](const XCountry* c) { return !pGameData->IsDisclosedAlly(c); });
}

void ai2Util::FillEnInvasionProhibitedTbl(myTable<bool>& table) const
{
    FillProhibited(table, [&](const XCountry* c) { return !pGameData->IsDisclosedEnemy(c); });
}

} // namespace Windows
