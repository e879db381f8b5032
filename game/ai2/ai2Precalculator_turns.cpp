// Turn tables of countries, units and planned purchases; limited countries
// and the hexes the enemy can reach next turn.
#include "game/ai2/ai2Precalculator.h"

#include "game/ai2/ai2TransportEstimator.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// With every bit set, this mark cannot be mistaken for a country's ID, which stays below
// COUNTRY_SLOTS.
const unsigned kVirginMark = 0xFFFFFFFFu;

} // namespace

// Asks four land tables for each active country, for either side and with or without transports,
// all with the tank's ability and movement. The limited tables are handed over here, so
// BuildTblsLimitedCountries has to run first.
void ai2Precalculator::PrecalculateTurnsForCountries()
{
    const UNIT_ABILITY land = pTyper->GetAbility(UK_TANK);
    const int landMP = pTyper->GetMP(UK_TANK);
    // The warships' tables are built when first asked for in the pass.
    Retire(mapMyNavalTurnsToGet);
    Retire(mapEnNavalTurnsToGet);
    for (int id = 1; id < COUNTRY_SLOTS - 1; ++id) {
        const XCountry* c = ActiveCountry(id);
        if (!c)
            continue;
        AskLand(mapMyTurnsToGetSelf, c, land, landMP, tblMyLimited, false);
        AskLand(mapEnTurnsToGetSelf, c, land, landMP, tblEnLimited, false);
        AskLand(mapMyTurnsToGetTrans, c, land, landMP, tblMyLimited, true);
        AskLand(mapEnTurnsToGetTrans, c, land, landMP, tblEnLimited, true);
    }
}

// Finds the table for a key or makes one, preferring a retired node so that its memory is used
// again. Such a node still holds its old contents, so the caller has to fill the table anew.
ai2TurnTable& ai2Precalculator::TableFor(TurnMap& map, unsigned key)
{
    auto found = map.find(key);
    if (found != map.end())
        return found->second;
    if (vecSpareTables.empty())
        return map[key];
    TurnMap::node_type node = std::move(vecSpareTables.back());
    vecSpareTables.pop_back();
    // A node's key may be changed only while it is outside a map, which is why nodes are extracted
    // and not just cleared.
    node.key() = key;
    return map.insert(std::move(node)).position->second;
}

// Drops the questions that point to this map, then moves its tables to the spares. References to
// those tables must not be used afterwards, since TableFor may hand them out under another key.
void ai2Precalculator::Retire(TurnMap& map)
{
    for (auto it = mapTurnQuestions.begin(); it != mapTurnQuestions.end();)
        it = it->first.first == &map ? mapTurnQuestions.erase(it) : std::next(it);
    while (!map.empty())
        vecSpareTables.push_back(map.extract(map.begin()));
}

// Asks two tables, with and without transports, for each unit of both sides that has an info
// record, starting from its present hex.
void ai2Precalculator::PrecalculateTurnsForUnits()
{
    Retire(mapUnitTurnsToGetSelf);
    Retire(mapUnitTurnsToGetTrans);
    myList<XUnit*> units;
    pGameData->GetMyUnits(units);
    pGameData->GetEnUnits(units);
    for (const XUnit* u : units) {
        if (!u->m_info)
            continue;
        const bool enemy = pGameData->IsEnemy(u);
        // The addend shifts the unit's turn counts: half a turn for an enemy, a whole turn for my
        // unit when the phase is later than GPH_COMBAT, and nothing before that.
        const double addend = enemy ? 0.5 : (pGameData->game_phase > GPH_COMBAT ? 1.0 : 0.0);
        const myTable<unsigned>& limited = enemy ? tblEnLimited : tblMyLimited;
        const myList<XPOS> start{u->GetPos()};
        const unsigned id = static_cast<unsigned>(u->GetID());
        Ask(mapUnitTurnsToGetSelf, id, start, u->m_info->ability, u->m_info->mp, limited, addend,
            false);
        Ask(mapUnitTurnsToGetTrans, id, start, u->m_info->ability, u->m_info->mp, limited, addend,
            true);
    }
}

// Measures planned units with the turn they become ready as the addend. Unlike the method for real
// units, it retires nothing first, so tables from earlier calls stay until ForgetVirtualUnits.
void ai2Precalculator::PrecalculateTurnsForVUnits(const myList<ai2MyVirtualUnit*>& units)
{
    for (const ai2MyVirtualUnit* v : units) {
        // A unit without a hex has nothing to measure from.
        if (v->pos == NO_XPOS)
            continue;
        const myList<XPOS> start{v->pos};
        const UNIT_ABILITY ua = pTyper->GetAbility(v->kind);
        const int mp = pTyper->GetMP(v->kind);
        Ask(mapVUnitTurnsToGetSelf, v->nID, start, ua, mp, tblMyLimited, v->nReadyTurn, false);
        Ask(mapVUnitTurnsToGetTrans, v->nID, start, ua, mp, tblMyLimited, v->nReadyTurn, true);
    }
}

void ai2Precalculator::ForgetVirtualUnits()
{
    Retire(mapVUnitTurnsToGetSelf);
    Retire(mapVUnitTurnsToGetTrans);
}

// FreePassTables has to come first: it raises nPass, so nPass - 1 below means the pass that has
// just ended.
void ai2Precalculator::ReleasePassTables()
{
    FreePassTables();
    // A large memo keeps only the last pass's tables while the other side
    // plays: the next pass asks for them most.
    if (mapTurnsKept.size() > KeptBetweenTurns())
        DropKeptBefore(nPass - 1);
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // vector's capacity.
    std::vector<KeptMap::node_type>().swap(vecSpareKept);
}

// Destroys the pass's tables, where Retire would save them for reuse. References from the getters,
// such as GetTblMPs and GetStartsOfMPs, end here.
void ai2Precalculator::FreePassTables()
{
    for (TurnMap* map : {&mapUnitTurnsToGetTrans, &mapUnitTurnsToGetSelf, &mapMyTurnsToGetTrans,
                         &mapMyTurnsToGetSelf, &mapEnTurnsToGetTrans, &mapEnTurnsToGetSelf,
                         &mapMyNavalTurnsToGet, &mapEnNavalTurnsToGet, &mapVUnitTurnsToGetTrans,
                         &mapVUnitTurnsToGetSelf})
        map->clear();
    ForgetQuestions();
    std::vector<TurnMap::node_type>().swap(vecSpareTables);
    // The memo's tables read in this pass are kept before the others.
    ++nPass;
    mapMPsToLoad.clear();
    mapLoadQuestions.clear();
    mapMPs.clear();
    mapMPsStarts.clear();
    if (pEstimator)
        pEstimator->ReleaseScratch();
}

// Marks the land each side may not enter: a cell holds the ID of the country that closes it, and 0
// means free. Countries already attacked close nothing.
void ai2Precalculator::BuildTblsLimitedCountries(const myList<XCountry*>& exceptions)
{
    myVector<bool> excepted(COUNTRY_SLOTS - 1);
    for (int i = 0; i < excepted.size(); ++i)
        excepted[i] = false;
    for (const XCountry* c : exceptions)
        if (c && c->nID < static_cast<unsigned>(excepted.size()))
            excepted[static_cast<int>(c->nID)] = true;
    const XLogicMap* map = pGameData->logic_map;
    for (myTable<unsigned>* t : {&tblMyLimited, &tblEnLimited}) {
        if (t->width() != map->GetWidth() || t->height() != map->GetHeight())
            t->resize(map->GetWidth(), map->GetHeight());
        t->fill(0);
    }
    for (int id = 1; id < COUNTRY_SLOTS - 1; ++id) {
        const XCountry* c = ActiveCountry(id);
        if (!c || c->WasAttacked())
            continue;
        // An exception opens the country for my side only; the enemy's table ignores the list.
        const bool forMe = !pGameData->IsDisclosedAlly(c) && !excepted[id];
        const bool forEnemy = !pGameData->IsDisclosedEnemy(c);
        for (const XPOS& p : c->lstLand) {
            if (forMe)
                tblMyLimited(p.x, p.y) = static_cast<unsigned>(id);
            if (forEnemy)
                tblEnLimited(p.x, p.y) = static_cast<unsigned>(id);
        }
    }
    // The digests are taken once both tables are final, because HalvesOf compares them to decide
    // whether its remembered zones still hold.
    ai2Digest my, en;
    my.AddTable(&tblMyLimited);
    en.AddTable(&tblEnLimited);
    digestMyLimited = my.Get();
    digestEnLimited = en.Get();
}

void ai2Precalculator::PrecalculatePossibleBorderViolationsTbl(const myList<XCountry*>&)
{
    const XLogicMap* map = pGameData->logic_map;
    myTable<unsigned> marks(map->GetWidth(), map->GetHeight());
    marks.fill(0);
    for (int id = 1; id < COUNTRY_SLOTS - 1; ++id) {
        const XCountry* c = ActiveCountry(id);
        if (!c)
            continue;
        unsigned mark = 0;
        if (c->isVirgin())
            mark = kVirginMark;
        else if (pGameData->IsMyTotalControl(c))
            mark = static_cast<unsigned>(id);
        if (mark != 0)
            for (const XPOS& p : c->lstLand)
                marks(p.x, p.y) = mark;
    }
    if (tblPossibleBorderViolations.width() != map->GetWidth() ||
        tblPossibleBorderViolations.height() != map->GetHeight())
        tblPossibleBorderViolations.resize(map->GetWidth(), map->GetHeight());
    tblPossibleBorderViolations.fill(false);
    myList<XUnit*> enemies;
    pGameData->GetEnUnits(enemies);
    // Units of one kind share ability and movement, so a single search from all their hexes serves
    // them together. The results of the kinds add up in one table.
    for (int k = UK_INFA; k <= UK_BTSH; ++k) {
        const AI_UNIT_KIND kind = static_cast<AI_UNIT_KIND>(k);
        myList<XPOS> starts;
        for (const XUnit* u : enemies)
            if (pTyper->GetKind(u->GetType()) == kind)
                starts.push_back(u->GetPos());
        FillPossibleBorderViolations(tblPossibleBorderViolations, starts,
                                     pTyper->GetAbility(kind), pTyper->GetMP(kind), marks);
    }
}

// Spreads from all the starts at once, cheapest hex first, and sets true in out without clearing
// it.
void ai2Precalculator::FillPossibleBorderViolations(myTable<bool>& out, const myList<XPOS>& starts,
                                                    UNIT_ABILITY ua, int mp,
                                                    const myTable<unsigned>& marks)
{
    const XLogicMap* map = pGameData->logic_map;
    SeedSearch(tblShortestBV, starts);
    myList<XPOS> reached;
    while (heapSearch._numelements > 1) {
        const PandR e = heapSearch.Get();
        // The break relies on the heap giving entries in order of rising cost: once one exceeds
        // mp, so do all that remain.
        if (e.cost > mp)
            break;
        const unsigned here = marks(e.x, e.y);
        // A virgin hex is reached but not left again, so the search stops at its first hex.
        for (int side = 0; side < 6 && here != kVirginMark; ++side) {
            const XPOS n(e.x + XLogicMap::pShifts[side].x, e.y + XLogicMap::pShifts[side].y);
            // A step between two hexes of the same country of mine is barred. From unmarked land
            // into country 7 is allowed and from 7 to 9 too, but not from 7 to 7.
            if (!map->IsValidXY(n.x, n.y) || (here != 0 && here == marks(n.x, n.y)))
                continue;
            const int s = map->GetCostOfMovingNOVALIDCHECK(n, ua);
            if (s >= IMPASSABLE_COST)
                continue;
            const int c = e.cost + s;
            // Only a cheaper way is queued. With mp at 60, a hex at 40 and a step of 30 still
            // queue a cost of 70, which the check after Get then rejects.
            if (c < tblShortestBV(n.x, n.y)) {
                tblShortestBV(n.x, n.y) = c;
                heapSearch.Put(PandR{n.x, n.y, c});
            }
        }
        reached.push_back(XPOS(e.x, e.y));
    }
    // A hex queued twice can appear twice in reached, which does no harm as it is only set to true
    // again.
    for (const XPOS& p : reached)
        out(p.x, p.y) = true;
}

} // namespace Windows
