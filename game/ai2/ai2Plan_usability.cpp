// Guaranteed usability of a plan's units, transport acceptance and the
// permission to invade the target.
#include "game/ai2/ai2Plan.h"

#include "game/ai2/ai2Precalculator.h"
#include "game/ai2/ai2Typer.h"
#include "game/ai2/ai2VirtualUnit.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"

namespace Windows {

namespace {

// A missing key reads as 0.0 and is not inserted, so the const getters can use this on their maps.
template <class Map>
double Lookup(const Map& map, unsigned key)
{
    auto it = map.find(key);
    return it == map.end() ? 0.0 : it->second;
}

} // namespace

// Priority times cost times the efficiency at the given number of turns; a unit without m_info
// counts as cost 0 and so yields 0.
double ai2Plan::GetMyAbsUsability(const XUnit* unit, double turns) const
{
    const int cost = unit->m_info ? unit->m_info->cost : 0;
    return dMyPriority * cost * _GetEfficiency(turns);
}

double ai2Plan::GetMyAbsUsability(const ai2MyVirtualUnit* v, double turns) const
{
    return dMyPriority * pTyper->GetValue(v->kind) * _GetEfficiency(turns);
}

double ai2Plan::GetGuaranteedAbsUsability(const XUnit* unit) const
{
    return Lookup(mapAbsUsability, static_cast<unsigned>(unit->GetID()));
}

double ai2Plan::GetGuaranteedAbsUsability(const ai2MyVirtualUnit* v) const
{
    return Lookup(mapVAbsUsability, v->nID);
}

void ai2Plan::SetGuaranteedAbsUsability(const XUnit* unit, double value)
{
    mapVTransportGain.clear();
    mapAbsUsability[static_cast<unsigned>(unit->GetID())] = value;
}

void ai2Plan::SetGuaranteedAbsUsability(const ai2MyVirtualUnit* v, double value)
{
    mapVAbsUsability[v->nID] = value;
}

// Starts from empty maps, so a unit that has left the plan reads 0 afterwards instead of its old
// value.
void ai2Plan::UpdateGuaranteedAbsUsabilityWithoutTransports()
{
    mapVTransportGain.clear();
    mapAbsUsability.clear();
    mapVAbsUsability.clear();
    mapTransportOf.clear();
    // The least efficiency a real unit is credited with, however far away it is: that of 10 turns,
    // or of 11 from GPH_CONTRIBUTION on.
    const double floor = _GetEfficiency(pGameData->game_phase < GPH_CONTRIBUTION ? 10.0 : 11.0);
    for (const XUnit* u : lstMyUnits) {
        const double e = GetEfficiencyOf(pTyper->GetKind(u->GetType()), !pGameData->IsEnemy(u),
                                         pPrecalculator->GetTblTurnsToGet(u, false));
        const int cost = u->m_info ? u->m_info->cost : 0;
        SetGuaranteedAbsUsability(u, dMyPriority * cost * (e > floor ? e : floor));
    }
    for (const ai2MyVirtualUnit* v : lstMyVUnits) {
        const double e = GetEfficiencyOf(v->kind, true, pPrecalculator->GetTblTurnsToGet(v, false));
        // The floor for a virtual unit counts from its ready turn: with nReadyTurn 3 it is the
        // efficiency at 13 turns.
        const double least = _GetEfficiency(v->nReadyTurn + 10.0);
        SetGuaranteedAbsUsability(v, dMyPriority * pTyper->GetValue(v->kind) * (e > least ? e : least));
    }
}

// An ally's land is refused first, whatever the forces. A virgin target needs 1.5 times enemies
// plus guerrillas: with 10 and 6, forces of 24 are accepted and 23 are not.
void ai2Plan::UpdateTransportAcceptance()
{
    const double g = pTarget->am.amGuerilla;
    if (pGameData->IsDisclosedAlly(pTarget))
        bTransportAccepted = false;
    else if (pTarget->isVirgin() && dEstMyForces < 1.5 * (dEstEnForces + g))
        bTransportAccepted = false;
    else
        bTransportAccepted = true;
}

void ai2Plan::UpdateInvasionPermission()
{
    const double g = pTarget->am.amGuerilla;
    // This comes before the virgin test, so guerrillas that outnumber the estimated forces forbid
    // the invasion of any target.
    if (g > dEstMyForces) {
        bInvasionPermitted = false;
        return;
    }
    if (!pTarget->isVirgin()) {
        bInvasionPermitted = true;
        return;
    }
    if (dEstMyForces < 1.5 * (dEstEnForces + g)) {
        bInvasionPermitted = false;
        return;
    }
    // H sums the hit points of units within one turn of the target, V the cost of those within
    // two.
    double H = 0.0, V = 0.0;
    for (const XUnit* u : lstMyUnits) {
        const ai2TurnTable& turns = pPrecalculator->GetTblTurnsToGet(u, false);
        // Stays at 1000 when no land hex has an entry in the unit's table, which keeps the unit
        // out of both sums.
        double t = 1000.0;
        for (const XPOS& p : pTarget->lstLand)
            if (p.x < turns.width() && p.y < turns.height() && turns(p.x, p.y) < t)
                t = turns(p.x, p.y);
        if (t <= 1.0)
            H += u->hp_left;
        if (t <= 2.0)
            V += u->m_info ? u->m_info->cost : 0;
    }
    // H must exceed its bound while V may equal it: with g at 10, H of 15 fails and V of 10
    // passes. With g at 0, some hit points within one turn are still needed.
    bInvasionPermitted = H > 1.5 * g && V >= g;
}

} // namespace Windows
