/*
 * Plays the computer player's combat phase: it turns the plans' units into records, works out how
 * desirable the nearby hexes are to them, has moves and shots chosen, and issues the fire
 * commands. HandleCombatPhase drives the rest, and its order matters because the later steps read
 * the tables and records built by the earlier ones. Records name their carriers, passengers and
 * targets by index into vecMyUnits and vecEnUnits, so the order of those vectors must hold through
 * the phase. Initialize has to come first, since it supplies the map and game data.
 */
#include "game/ai2/ai2Tactic.h"

#include <algorithm>
#include <vector>

#include "game/ai2/ai2Manager.h"
#include "game/ai2/ai2Map.h"
#include "game/ai2/ai2Plan.h"
#include "game/ai2/ai2StepSearch.h"
#include "game/ai2/ai2TacticFire.h"
#include "game/ai2/ai2TacticOptimizer.h"
#include "game/ai2/ai2TransportEstimator.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2Util.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// A unit without type info counts as carrying nothing, so callers need no null check of their own.
bool Carries(const XUnit* u)
{
    return u && u->m_info && u->m_info->capacity > 0;
}

// A table that already fits keeps its old contents, so callers fill it themselves afterwards.
template <class T>
void SizeTo(myTable<T>& t, const XLogicMap* map)
{
    if (t.width() != map->GetWidth() || t.height() != map->GetHeight())
        t.resize(map->GetWidth(), map->GetHeight());
}

} // namespace

ai2Tactic::ai2Tactic() = default;

ai2Tactic::~ai2Tactic()
{
    FreeCombatData();
    delete pSeaMap;
    // Its search states go on to the second pass's searches.
    if (pTransportEstimator)
        pTransportEstimator->ReleaseScratch();
    delete pTransportEstimator;
}

// May be called again: the sea map and estimator of the earlier call are deleted first. The game
// data and typer are borrowed, not owned, and must stay alive as long as this object uses them.
int ai2Tactic::Initialize(XGameData* gameData, ai2Typer* typer, ai2Precalculator* precalculator)
{
    pTyper = typer;
    pGameData = gameData;
    pLogicMap = gameData->logic_map;
    delete pSeaMap;
    delete pTransportEstimator;
    pSeaMap = nullptr;
    pTransportEstimator = new ai2TransportEstimator(pLogicMap, typer, precalculator, false);
    return 0;
}

// Built on the first request and kept until the next Initialize or the destructor deletes it, so
// callers must not free it. Before Initialize the result is null.
const ai2Map* ai2Tactic::GetSeaMap() const
{
    if (!pSeaMap && pGameData)
        pSeaMap = new ai2Map(pLogicMap, pGameData->country_list);
    return pSeaMap;
}

bool ai2Tactic::Valid(const XPOS& p) const
{
    return pLogicMap->IsValidXY(p.x, p.y);
}

// Returns 0 whether or not a phase was played, so the result does not tell a caller that it was
// skipped.
int ai2Tactic::HandleCombatPhase(const myList<ai2Plan*>& plans, ai2Manager* manager)
{
    pManager = manager;
    // Nothing to fight with before Initialize.
    if (!pGameData || !manager)
        return 0;
    FreeCombatData();
    myList<XUnit*> enemies;
    pGameData->all_units->GetUnits(enemies, pGameData->opponent->color);
    // Sized and cleared before CalcDesirability, because FillRecord writes record indexes into it;
    // -1 stands for no unit of ours on the hex.
    SizeTo(tblMyUnitAt, pLogicMap);
    tblMyUnitAt.fill(-1);
    vecEnUnits.resize(static_cast<int>(enemies.size()));
    // An enemy's place in this vector is the number that a record's nTarget refers to later.
    int i = 0;
    for (XUnit* u : enemies) {
        ai2TacticEnUnit& e = vecEnUnits[i++];
        e.pUnit = u;
    }
    // Creates the records and tblProhibited, which the steps below read. The enemy damage must be
    // in place as well before UpdateDesirability turns both into hex values.
    CalcDesirability(plans);
    manager->BuildEnProhibitionTable(tblEnProhibited);
    RecalculateEnDamage(tblEnProhibited);

    TransportPass();
    UpdateDesirability();
    // FillRecord also entered units riding inside others; this rebuild leaves just those standing
    // on the map.
    RefreshUnitAt();
    ai2TacticOptimizer optimizer(pLogicMap, pGameData);
    optimizer.GenerateMoves(vecMyUnits, vecEnUnits, 0, tblProhibited);
    // Positions are read again so that the index and the second transport pass follow wherever the
    // units stand after the move step.
    RefreshUnitAt();
    TransportPass();

    ai2TacticFire fire(pGameData, pTyper);
    fire.OptimizeFire(vecMyUnits, vecEnUnits);
    ExecuteOrders();
    return 0;
}

// Takes the carriers that have a linked passenger. UpdateDesirability skips loaded carriers by the
// same test, so the two must change together or a record would be valued twice or not at all. An
// empty transport is treated there as an ordinary unit.
void ai2Tactic::TransportPass()
{
    for (int i = 0; i < vecMyUnits.size(); ++i) {
        const ai2TacticMyUnit& rec = vecMyUnits[i];
        if (Carries(rec.pUnit) && rec.nPassengers > 0)
            CalcTransportDes(i, rec.pPlan);
    }
}

// An upper bound for the number of records: a unit listed in two plans counts twice here and is
// trimmed in CalcDesirability.
int ai2Tactic::CountPlannedUnits(const myList<ai2Plan*>& plans) const
{
    int n = 0;
    for (const ai2Plan* plan : plans)
        for (const XUnit* u : plan->GetMyUnits())
            n += u && u->m_info ? 1 : 0;
    return n;
}

// Starts from a default record, so no link, target or path of an earlier phase survives. Step 0 of
// the path is where the unit stands now, with the movement it has left.
void ai2Tactic::FillRecord(int i, XUnit* unit, ai2Plan* plan)
{
    ai2TacticMyUnit& r = vecMyUnits[i];
    r = ai2TacticMyUnit();
    r.pUnit = unit;
    r.pPlan = plan;
    const XPOS& p = unit->GetPos();
    if (Valid(p))
        tblMyUnitAt(p.x, p.y) = i;
    r.aPath[0] = p;
    r.aMP[0] = unit->GetMP(0);
    // No hex of its own until its desirability is filled where it can step.
    r.pTblDes = std::make_shared<ai2HexTable<double>>();
    // The full width and height are set even though the table holds no hexes yet, because
    // FillDesirability gives up on a table that is not the map's size.
    r.pTblDes->resize(pLogicMap->GetWidth(), pLogicMap->GetHeight(), 0, 0, -1, -1);
}

// Searches from first up to but not including end, so an empty range gives -1. A narrow range
// limits the search to one plan's records.
int ai2Tactic::FindRecord(const XUnit* unit, int first, int end) const
{
    for (int i = first; i < end; ++i)
        if (vecMyUnits[i].pUnit == unit)
            return i;
    return -1;
}

// Looks for carrier and passengers among this plan's own records alone. A unit already recorded
// for an earlier plan is therefore not found here, and the link is not made.
void ai2Tactic::LinkTransportGroups(ai2Plan* plan, int first, int end)
{
    myList<ai2TransportGroup> groups;
    plan->GetMyTransportGroups(groups);
    for (const ai2TransportGroup& g : groups) {
        const int t = FindRecord(g.pTransport, first, end);
        if (t < 0)
            continue;
        ai2TacticMyUnit& carrier = vecMyUnits[t];
        carrier.nGroup = -1;
        for (const XUnit* p : g.lstPassangers) {
            // A unit named as its own passenger is skipped, and one that already has a carrier
            // keeps it, so the first group to claim a passenger wins.
            const int k = FindRecord(p, first, end);
            // A passenger outside the plan's records, or one beyond the
            // carrier's slots, stays a free unit.
            if (k < 0 || k == t || carrier.nPassengers >= ai2TacticMyUnit::MAX_PASSENGERS ||
                vecMyUnits[k].nCarrier >= 0)
                continue;
            // The link is stored on both sides, as the carrier's index in the passenger and the
            // passenger's in the carrier; a change to one side needs the other.
            vecMyUnits[k].nCarrier = t;
            vecMyUnits[k].nGroup = -1;
            carrier.aPassengers[carrier.nPassengers++] = k;
        }
    }
}

// Builds the prohibited table, then the records plan by plan, then closes the hexes of units that
// got no record. That last step needs both the finished table and the full set of records.
void ai2Tactic::CalcDesirability(myList<ai2Plan*> plans)
{
    BuildProhibitedTbl(plans);
    // Only units of some plan get a record.
    vecMyUnits.resize(CountPlannedUnits(plans));
    int i = 0;
    for (ai2Plan* plan : plans) {
        const int first = i;
        // The search covers the records filled so far, across plans, so a unit shared by two plans
        // belongs to the first that lists it.
        for (XUnit* u : plan->GetMyUnits())
            if (u && u->m_info && FindRecord(u, 0, i) < 0)
                FillRecord(i++, u, plan);
        LinkTransportGroups(plan, first, i);
    }
    if (i < vecMyUnits.size()) {
        // A unit listed twice: the vector keeps only the filled records.
        myVector<ai2TacticMyUnit> filled(i);
        // Order is kept, so the indexes in passenger links and tblMyUnitAt stay right. If 5 units
        // were counted and one was a repeat, records 0 to 3 are copied.
        for (int k = 0; k < i; ++k)
            filled[k] = vecMyUnits[k];
        vecMyUnits = filled;
    }
    CloseUnplannedUnits();
}

// Units outside the plans are not moved by this phase, so the hexes they stand on are closed to
// the others. Those inside another unit occupy no hex of their own and are passed over.
void ai2Tactic::CloseUnplannedUnits()
{
    myList<XUnit*> mine;
    pGameData->all_units->GetUnits(mine, pGameData->player->color);
    for (const XUnit* u : mine) {
        const XPOS& p = u->GetPos();
        if (!u->IsInside() && Valid(p) && FindRecord(u, 0, vecMyUnits.size()) < 0)
            tblProhibited(p.x, p.y) = true;
    }
}

void ai2Tactic::RefreshUnitAt()
{
    tblMyUnitAt.fill(-1);
    for (int i = 0; i < vecMyUnits.size(); ++i) {
        const XUnit* u = vecMyUnits[i].pUnit;
        const XPOS& p = u->GetPos();
        if (!u->IsInside() && Valid(p))
            tblMyUnitAt(p.x, p.y) = i;
    }
}

// Land without a country is open. Otherwise a disabled country is refused outright, and one with
// amGuerilla above 0 is refused unless the player has total control: at 3 it is closed without
// that control and open with it.
bool ai2Tactic::AllowedIn(const XCountry* c) const
{
    if (!c)
        return true;
    const COLOR me = pGameData->player->color;
    if (c->isVirgin() && c->isHiddenAlly(me))
        return false;
    return (c->isTotalControl(me, pLogicMap) || c->am.amGuerilla <= 0) && c->bDisabled == 0;
}

// Starts with the whole map closed and applies layers in which the later one wins: the country
// rule, the lands of permitted invasion targets, then enemy units. A hex with an enemy on it thus
// stays closed even inside a target country.
int ai2Tactic::BuildProhibitedTbl(myList<ai2Plan*> plans)
{
    mapPrepared.clear();
    mapDriven.clear();
    mapWalkers.clear();
    // These fills were worked out against the old prohibited table and would be wrong for the new
    // one.
    mapTargetFills.clear();
    SizeTo(tblProhibited, pLogicMap);
    tblProhibited.fill(true);
    // Off the coastal sea a hex's answer is its country's: worked out once
    // a country (-1 until then).
    std::vector<signed char> allowedIn(ai2Util::TERRITORY_COUNT, -1);
    for (int x = 0; x < pLogicMap->GetWidth(); ++x)
        for (int y = 0; y < pLogicMap->GetHeight(); ++y) {
            const XPOS p(x, y);
            // Cells that are not valid hexes keep the closed value from the fill.
            if (!Valid(p))
                continue;
            bool allowed = true;
            if (pLogicMap->GetTerrain(p) != T_COASTAL_SEA) {
                const XCountry* c = pGameData->GetCountry(p);
                // No country, or an id past the end of the cache, is worked out afresh for each
                // such hex.
                if (c && c->nID < allowedIn.size()) {
                    signed char& known = allowedIn[c->nID];
                    if (known < 0)
                        known = AllowedIn(c) ? 1 : 0;
                    allowed = known != 0;
                } else
                    allowed = AllowedIn(c);
            }
            if (allowed)
                tblProhibited(x, y) = false;
        }
    for (const ai2Plan* plan : plans) {
        // Being a plan's target is not enough; its land opens only when the plan also permits the
        // invasion.
        if (!plan->bInvasionPermitted || !plan->GetTarget())
            continue;
        for (const XPOS& p : plan->GetTarget()->lstLand)
            if (Valid(p))
                tblProhibited(p.x, p.y) = false;
    }
    myList<XUnit*> enemies;
    pGameData->all_units->GetUnits(enemies, pGameData->opponent->color);
    for (const XUnit* u : enemies) {
        const XPOS& p = u->GetPos();
        if (Valid(p))
            tblProhibited(p.x, p.y) = true;
    }
    return 0;
}

// Adds up, for each hex, the wd of the enemy units that could fire on it after moving. An enemy
// counts once a hex however many firing positions it has: two enemies with wd 4 and 6 in reach
// give 10.
void ai2Tactic::RecalculateEnDamage(myTable<bool>& enProhibited)
{
    SizeTo(tblEnDamage, pLogicMap);
    tblEnDamage.fill(0);
    const int w = pLogicMap->GetWidth();
    const size_t cells = static_cast<size_t>(w > 0 ? w : 0) *
                         static_cast<size_t>(pLogicMap->GetHeight() > 0 ? pLogicMap->GetHeight() : 0);
    // A cell is marked for the current unit when it holds that unit's number, which saves clearing
    // the marks between units.
    if (vecFireMark.size() != cells) {
        vecFireMark.assign(cells, 0);
        nFireMark = 0;
    }
    for (int i = 0; i < vecEnUnits.size(); ++i) {
        const XUnit* u = vecEnUnits[i].pUnit;
        if (!u || !u->m_info)
            continue;
        // Worked out once around the origin and then shifted to each hex the unit can reach; the
        // shifted hexes may lie off the map, hence the check in the inner loop.
        myList<XPOS> offsets;
        XLogicMap::GetCircumferenceHexesNOVALIDCHECK(XPOS(0, 0), u->m_info->min_wr, u->GetMaxWR(),
                                                     offsets);
        myList<XPOS> reach;
        pLogicMap->GetNearestAreas(reach, u, u->m_info->mp, false, enProhibited, true, false);
        const XPOS home = u->GetPos();
        if (!Valid(home))
            continue;
        // When the counter wraps round to 0, old marks could match new numbers, so they are
        // cleared and counting restarts at 1.
        if (++nFireMark == 0) {
            std::fill(vecFireMark.begin(), vecFireMark.end(), 0u);
            nFireMark = 1;
        }
        // Its own hex counts as reached.
        vecFireMark[static_cast<size_t>(home.x) + static_cast<size_t>(home.y) * w] = nFireMark;
        // The unit's own hex is marked already, so its wd is not added there.
        for (const XPOS& r : reach)
            for (const XPOS& o : offsets) {
                const XPOS t(r.x + o.x, r.y + o.y);
                if (!Valid(t))
                    continue;
                uint32_t& mark = vecFireMark[static_cast<size_t>(t.x) + static_cast<size_t>(t.y) * w];
                if (mark == nFireMark)
                    continue;
                mark = nFireMark;
                tblEnDamage(t.x, t.y) += u->m_info->wd;
            }
    }
}

namespace {

// The least a step of the ability costs on any terrain (at least 1).
int CheapestStep(UNIT_ABILITY ua)
{
    // An ability out of range keeps this value. The floor of 1 at the end matters because
    // FillDesirability divides by the result.
    int least = IMPASSABLE_COST;
    if (ua >= 0 && ua < UNIT_ABILITY_COUNT)
        for (int t = 0; t < TERRAIN_COUNT; ++t)
            least = std::min(least, XLogicMap::std_terrains[t][ua]);
    return std::max(least, 1);
}

} // namespace

// Scores the hexes around the unit by two penalties, distance to the plan's target and expected
// loss from enemy fire, so a higher value is a better hex. It reads tblProhibited and tblEnDamage,
// which must be up to date.
void ai2Tactic::FillDesirability(ai2TacticMyUnit& rec)
{
    const XUnit* u = rec.pUnit;
    const UNIT* info = u->m_info;
    const XPOS at = u->GetPos();
    const int w = pLogicMap->GetWidth(), h = pLogicMap->GetHeight();
    const myTable<int>& M = rec.pPlan->GetTblMPsToTarget(pTyper->GetKind(u->GetType()));
    // The distances to the target: the plan's table when the unit stands
    // where it reaches, else a fill from it; none (all 0) when neither
    // reaches the unit.
    const myTable<int>* W = nullptr;
    const bool sized = M.width() == w && M.height() == h && Valid(at);
    if (sized && M(at.x, at.y) < IMPASSABLE_COST) {
        W = &M;
    } else if (sized) {
        // Units with the same plan table, ability and movement share one fill. The key holds the
        // table's address, so that table must stay in place while the cache lives.
        const auto key = std::make_tuple(&M, static_cast<int>(info->ability), info->mp);
        auto kept = mapTargetFills.find(key);
        if (kept == mapTargetFills.end()) {
            kept = mapTargetFills.emplace(key, myTable<int>()).first;
            // A refused fill leaves the new table untouched, and the map's own fill then writes it
            // with the same arguments.
            if (!targetFill.FillFromCosts(pLogicMap, fillSteps, info->ability, M, info->mp, 10000,
                                          tblProhibited, 20, kept->second))
                pLogicMap->GetNearestAreas(kept->second, info->ability, M, info->mp, 10000, true,
                                           tblProhibited, 20);
        }
        W = &kept->second;
    }
    if (W && (W->width() != w || W->height() != h || !Valid(at) ||
              (*W)(at.x, at.y) >= IMPASSABLE_COST))
        W = nullptr;
    const double c = info->cost;
    ai2HexTable<double>& des = *rec.pTblDes;
    if (w <= 0 || h <= 0 || des.width() != w || des.height() != h ||
        tblEnDamage.width() != w || tblEnDamage.height() != h)
        return;
    // Every table here is the map's size: cells are read in place.
    const int* damage = &tblEnDamage(0, 0);
    const int* distances = W ? &(*W)(0, 0) : nullptr;
    // The moves read a unit's cells only where it can step this turn: no
    // farther than its path's steps or its movement buys of its cheapest
    // step, from where it stands (a step changes x by one and y by one or
    // two).
    int mp = std::max(info->mp, u->GetMP(0));
    for (int i = 0; i < ai2TacticMyUnit::PATH_SIZE; ++i)
        mp = std::max(mp, rec.aMP[i]);
    const int path = ai2TacticMyUnit::PATH_SIZE;
    // One step is added as a margin. With movement 6 and a cheapest step of 2 this gives 4,
    // provided PATH_SIZE is at least 3.
    const int steps = std::min(mp / CheapestStep(info->ability), path) + 1;
    const XPOS from = rec.Pos();
    // The box covers both positions. With both at (10, 20) and 4 steps it runs from x 6 to 14 and
    // y 12 to 28, cut off at the map's edges.
    const int x0 = std::max(0, std::min(at.x, from.x) - steps);
    const int x1 = std::min(w - 1, std::max(at.x, from.x) + steps);
    const int y0 = std::max(0, std::min(at.y, from.y) - 2 * steps);
    const int y1 = std::min(h - 1, std::max(at.y, from.y) + 2 * steps);
    // The table holds those hexes alone; the others read 0.
    des.resize(w, h, x0, y0, x1, y1);
    // The hexes only: x and y of the same parity.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0 + ((x0 ^ y) & 1); x <= x1; x += 2) {
            // The row's first x is moved up by one where its parity differs from y: with x0 at 3,
            // row 4 starts at x 4 and goes on to 6.
            const size_t k = static_cast<size_t>(x) + static_cast<size_t>(y) * w;
            // Damage the unit survives costs a share of its price; more than hp_left costs the
            // full price plus half its wd. With cost 100, hp 10 and 10 left, damage 5 gives 0.6 *
            // 50 = 30. With 4 left and wd 8 it gives 104.
            const int D = damage[k];
            const double loss = D <= u->hp_left
                                    ? 0.6 * (info->hp > 0 ? D * info->cost / info->hp : 0)
                                    : c + 0.5 * info->wd;
            // The 1 added to mp avoids a division by zero. At distance 12, cost 100, mp 5 and loss
            // 30, the value is -10 - 0.12 = -10.12.
            const int distance = distances ? distances[k] : 0;
            des(x, y) = -double(distance) * c / (info->mp + 1) * 0.05 - 0.004 * loss;
        }
}

// Values free units and empty transports; loaded carriers are left to TransportPass, and linked
// passengers are skipped.
void ai2Tactic::UpdateDesirability()
{
    for (int i = 0; i < vecMyUnits.size(); ++i) {
        ai2TacticMyUnit& rec = vecMyUnits[i];
        if ((Carries(rec.pUnit) && rec.nPassengers > 0) || rec.nCarrier != -1)
            continue;
        FillDesirability(rec);
    }
}

// Fires in record order. A target index outside vecEnUnits, such as -1, means the unit has no shot
// to issue.
void ai2Tactic::ExecuteOrders()
{
    for (int i = 0; i < vecMyUnits.size(); ++i) {
        const ai2TacticMyUnit& rec = vecMyUnits[i];
        if (rec.nTarget < 0 || rec.nTarget >= vecEnUnits.size())
            continue;
        const XUnit* victim = vecEnUnits[rec.nTarget].pUnit;
        // Shots planned past the kill find the victim gone.
        if (!victim || !pGameData->GetUnit(static_cast<unsigned>(victim->GetID())))
            continue;
        ai2IssueCommand(pGameData, new XFireCmd(static_cast<unsigned>(victim->GetID()),
                                                static_cast<unsigned>(rec.pUnit->GetID())));
    }
}

// Releases the tables and caches but keeps the records, whose pTblDes stays null until FillRecord
// makes a new one. Clearing mapTargetFills also stops a later table at a reused address from
// matching an old key. Calling it twice does no harm.
void ai2Tactic::FreeCombatData()
{
    for (int i = 0; i < vecMyUnits.size(); ++i)
        vecMyUnits[i].pTblDes.reset();
    mapPrepared.clear();
    mapDriven.clear();
    mapWalkers.clear();
    mapTargetFills.clear();
}

} // namespace Windows
