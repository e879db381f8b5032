/*
 * Plans where the computer player's aircraft should be based. The constructor turns the
 * per-country plane counts into objects standing on their capitals. EstimateDanger has to run
 * before EstimateDesirability, which gives endangered capitals no score, and both before
 * FlyToBestPlaces, which moves planes to better safe capitals within range. Transfers are recorded
 * in the output list, the active list and the local counts; the game data is not changed. Tables
 * are indexed by country ID, with slot 0 standing for no country.
 */
#include "game/ai/aiPlaneController.h"

#include "game/ai/aiEnForces.h"
#include "game/ai/aiTypes.h"
#include "game/ai/aiUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"

namespace Windows {

namespace {

// A capital with this many aircraft accepts no more.
const int MAX_PLANES = 3;

// Distance in hexes a fighter covers at 10 points per hex, rounded down.
int Range()
{
    return _units_data[U_FIGHTER].mp / 10;
}

// Half the range, which leaves points for the way back: 120 points would give a range of 12 and a
// radius of 6.
int Radius()
{
    return _units_data[U_FIGHTER].mp / 20;
}

} // namespace

aiPlaneController::aiPlaneController(XGameData* data)
    : pData(data), vecPlanes(AI_COUNTRY_SLOTS, 0), vecDesirability(AI_COUNTRY_SLOTS, 0.0)
{
    for (int id = 0; id < AI_COUNTRY_SLOTS; ++id) {
        const XCountry* c = pData->GetCountry(id);
        if (!IsOwn(c))
            continue;
        vecPlanes[id] = pData->GetPlanesNumber(id);
        for (int n = 0; n < vecPlanes[id]; ++n)
            lstPlanes.push_front(new aiMyPlane(c->capital.capital_position[0]));
    }
    // The active list shares its pointers with lstPlanes, which owns the objects. Planes handed
    // out stay valid as long as the controller lives.
    lstActive = lstPlanes;
}

aiPlaneController::~aiPlaneController()
{
    delete_all_from_stlc(lstPlanes);
}

bool aiPlaneController::IsOwn(const XCountry* c) const
{
    return c && c->colCapitalColor == pData->player->color;
}

int aiPlaneController::IdOf(const XCountry* c) const
{
    // A null country or an ID outside the slots falls back to slot 0, so the result can index the
    // tables directly.
    const int id = c ? static_cast<int>(c->nID) : 0;
    return id >= 0 && id < AI_COUNTRY_SLOTS ? id : 0;
}

bool aiPlaneController::Endangered(int id) const
{
    // Until EstimateDanger has run the vector is empty and no country counts as endangered.
    return id >= 0 && id < static_cast<int>(vecDanger.size()) && vecDanger[id];
}

void aiPlaneController::EstimateDanger(const aiEnForces* enemies)
{
    static myTable<bool> tblIsEnSoftProhibited;
    static myTable<int> tblCapitals;
    vecDanger.assign(AI_COUNTRY_SLOTS, 0);
    XLogicMap* map = pData->logic_map;
    pData->BuildSoftProhibitedTbl(tblIsEnSoftProhibited, pData->opponent->color);
    tblCapitals.resize(map->GetWidth(), map->GetHeight());
    tblCapitals.fill(0);
    // Writing each capital's ID into a map table lets a reached hex be checked with one lookup
    // instead of a comparison with each capital.
    for (int id = 0; id < AI_COUNTRY_SLOTS; ++id)
        if (const XCountry* c = pData->GetCountry(id)) {
            const XPOS& s = c->capital.capital_position[0];
            if (s.x >= 0 && s.x < map->GetWidth() && s.y >= 0 && s.y < map->GetHeight())
                tblCapitals(s.x, s.y) = id;
        }
    auto mark = [&](const myList<XPOS>& hexes) {
        // Hexes without a capital hold 0, so they merely set slot 0.
        for (const XPOS& h : hexes)
            vecDanger[static_cast<size_t>(tblCapitals(h.x, h.y))] = 1;
    };
    myList<aiEnUnit*> units;
    if (enemies)
        enemies->GetUnits(units);
    for (const aiEnUnit* e : units) {
        XUnit* u = e->GetUnit();
        // Units inside a carrier are skipped here; their reach is added through the carrier below.
        if (!u || u->IsInside() || u->hp_left <= 0 || !u->m_info)
            continue;
        myList<XPOS> h;
        pData->GetAvailMovement(h, u, tblIsEnSoftProhibited, 0, false);
        mark(h);
        if (u->m_info->capacity <= 0 || h.empty())
            continue;
        for (int i = 0; i < u->GetLoadedUnitCount(); ++i) {
            const XUnit* p = pData->GetUnit(static_cast<unsigned>(u->GetLoaded(i)));
            if (!p || !p->m_info)
                continue;
            myList<XPOS> reach;
            // A passenger may unload anywhere the carrier can get to, so its own movement starts
            // from all of those hexes.
            map->GetNearestAreas(reach, p->m_info->ability, h, p->m_info->mp, p->GetMP(0), false, tblIsEnSoftProhibited,
                                 true, false);
            mark(reach);
        }
        myList<XPOS> step;
        // Capitals one step from the carrier's reach are marked too, even when it carries nothing.
        map->GetNearestAreas(step, UA_FLY, h, 10, 10, false, tblIsEnSoftProhibited, true, false);
        mark(step);
    }
}

void aiPlaneController::EstimateDesirability()
{
    vecDesirability.assign(AI_COUNTRY_SLOTS, 0.0);
    const XLogicMap* map = pData->logic_map;
    const int r = Radius();
    // The hexes around a capital by their offsets, ring by ring: the
    // rings within r, then the next two.
    if (nDiscRadius != r) {
        // The offsets are built around (0,0) and rebuilt when the radius changes. The second call
        // adds to the same list, so nDiscInner separates the hexes within r from the two outer
        // rings.
        myList<XPOS> rings;
        XLogicMap::GetCircumferenceHexesNOVALIDCHECK(XPOS(0, 0), 0, r, rings);
        nDiscInner = rings.size();
        XLogicMap::GetCircumferenceHexesNOVALIDCHECK(XPOS(0, 0), r + 1, r + 2, rings);
        vecDisc.assign(rings.begin(), rings.end());
        nDiscRadius = r;
    }
    for (int id = 0; id < AI_COUNTRY_SLOTS; ++id) {
        const XCountry* c = pData->GetCountry(id);
        if (!IsOwn(c) || Endangered(id))
            continue;
        const XPOS s = c->capital.capital_position[0];
        for (size_t k = 0; k < nDiscInner; ++k) {
            const XPOS h(s.x + vecDisc[k].x, s.y + vecDisc[k].y);
            const XUnit* u = map->IsValidXY(h.x, h.y) ? pData->GetUnit(h) : nullptr;
            if (!u || !u->m_info || !pData->IsEnemy(u) || u->hp_left <= 0)
                continue;
            // The score is the best single target, not a sum. An immobile unit counts fourfold:
            // cost 20 gives 80, against 20 for a mobile one.
            const double v = u->m_info->cost * (u->m_info->mp == 0 ? 4.0 : 1.0);
            if (v > vecDesirability[id])
                vecDesirability[id] = v;
        }
        // Walks the inner hexes again as well, but there a mobile unit has already scored its full
        // cost, so this adds something just for the outer rings. Cost 34 gives 2.
        for (const XPOS& o : vecDisc) {
            const XPOS h(s.x + o.x, s.y + o.y);
            if (!map->IsValidXY(h.x, h.y))
                continue;
            const XUnit* u = pData->GetUnit(h);
            if (!u || !u->m_info || !pData->IsEnemy(u) || u->hp_left <= 0 || u->m_info->mp <= 0)
                continue;
            const double v = u->m_info->cost / 17.0;
            if (v > vecDesirability[id])
                vecDesirability[id] = v;
        }
    }
    // Spreads scores to fields in range, so a plane can approach a good base in several hops. The
    // factor runs through 1/8, 1/64, 1/512 and 1/4096; in the first round a score of 80 passes on
    // 10. Full capitals neither give nor receive. Scores change in place, so later slots see
    // earlier additions.
    for (double k = 0.125; k >= 0.0001; k *= 0.125)
        for (int a = 0; a < AI_COUNTRY_SLOTS; ++a) {
            const XCountry* ca = pData->GetCountry(a);
            if (!ca || pData->GetPlanesNumber(a) == MAX_PLANES)
                continue;
            myList<const XCountry*> near;
            GetNearestAirFields(near, ca);
            for (const XCountry* b : near) {
                const int ib = IdOf(b);
                if (IsOwn(b) && pData->GetPlanesNumber(ib) != MAX_PLANES && !Endangered(ib))
                    vecDesirability[ib] += k * vecDesirability[a];
            }
        }
}

double aiPlaneController::GetDesirability(const XCountry* country) const
{
    return vecDesirability[IdOf(country)];
}

// Adds to the front without clearing, so higher IDs come first. An own country is in its own
// result, at distance 0.
void aiPlaneController::GetNearestAirFields(myList<const XCountry*>& out, const XCountry* country) const
{
    if (!country)
        return;
    const XPOS from = country->capital.capital_position[0];
    for (int id = 0; id < AI_COUNTRY_SLOTS; ++id) {
        const XCountry* c = pData->GetCountry(id);
        if (IsOwn(c) && XLogicMap::GetDistance(c->capital.capital_position[0], from) <= Range())
            out.push_front(c);
    }
}

const XCountry* aiPlaneController::GetBestSafeAirField(const XCountry* country) const
{
    myList<const XCountry*> near;
    GetNearestAirFields(near, country);
    // A safe starting country is the one to beat, and a strictly higher score is required, so a
    // plane does not move between equal bases. From an endangered one, a safe field with room is
    // accepted even at score 0.
    const XCountry* best = country && !Endangered(IdOf(country)) ? country : nullptr;
    for (const XCountry* n : near) {
        const int id = IdOf(n);
        if (Endangered(id) || vecPlanes[id] >= MAX_PLANES)
            continue;
        if (!best || vecDesirability[id] > vecDesirability[IdOf(best)])
            best = n;
    }
    return best;
}

// Repeats its passes because a departure may free a place at a full capital for a plane that was
// passed over before.
void aiPlaneController::FlyToBestPlaces(myList<std::pair<aiMyPlane*, const XCountry*>>& out, bool onlyEndangered)
{
    // Every transfer takes a plane out of the active list, so the passes end.
    for (bool moved = true; moved;) {
        moved = false;
        for (auto it = lstActive.begin(); it != lstActive.end();) {
            const XCountry* c = pData->GetCountry((*it)->GetPos());
            const int ic = IdOf(c);
            if (!c || (onlyEndangered && !Endangered(ic))) {
                ++it;
                continue;
            }
            const XCountry* b = GetBestSafeAirField(c);
            if (!b || AreSameID(b, c)) {
                ++it;
                continue;
            }
            out.push_front({*it, b});
            it = lstActive.erase(it);
            // The plane object keeps its old position, so these counts are what tells later
            // choices about the move.
            --vecPlanes[ic];
            ++vecPlanes[IdOf(b)];
            moved = true;
        }
    }
}

void aiPlaneController::GetActivePlanes(myList<aiMyUnit*>& out) const
{
    for (aiMyPlane* p : lstActive)
        out.push_front(p);
}

void aiPlaneController::MarkActedPlane(const aiMyUnit* unit)
{
    // Planes are matched by hex. With three on one capital, a call removes one and leaves two
    // active.
    for (auto it = lstActive.begin(); it != lstActive.end(); ++it)
        if ((*it)->GetPos() == unit->GetPos()) {
            lstActive.erase(it);
            return;
        }
}

} // namespace Windows
