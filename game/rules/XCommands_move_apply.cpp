// What a move does to the model, and the invasion rule every command that
// puts a unit on a hex goes through.

#include <algorithm>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// Shared by every move: rebuilt for the mover's colour before each search.
myTable<bool>& MoveProhibitedTable()
{
    // One table serves all moves, so a reference kept from one search sees the contents of the
    // next.
    static myTable<bool> table;
    return table;
}

void QueueCountryUpdate(int kind, const XCountry* country, int border)
{
    if (!XRulesDisplay::theDisplay)
        return;
    UPDATE_COUNTRY_REC rec{};
    rec.nType = kind;
    rec.nCountry = country->nID;
    // Only an entry carries the border colour; for the other kinds the field stays zero.
    if (kind == UC_ENTERED)
        rec.nBorderColor = border;
    XRulesDisplay::theDisplay->UpdateCountry(rec);
}

// The planes standing in a captured capital are lost with it.
void DestroyCapitalPlanes(XGameData* gd, XCountry* country, bool show)
{
    const int cityID = XCountryList::GetCityID(country);
    if (gd->GetPlanesTotalForBase(cityID) == 0)
        return;
    // Planes here belong to the side losing the capital and are not expected to have acted during
    // the attacker's turn. If they have, it is reported and they are removed all the same.
    if (gd->GetPlanesActedForBase(cityID) != 0) {
        QV_ASSERT(0);
        XSmartLog::WriteError("Enemy planes cannot move or fire this (your) turn !!!");
    }
    for (int strip = 0; strip < MAX_CITY_PLANES; ++strip) {
        if (!country->capital.bStrip[strip])
            continue;
        // The strip is emptied whether or not the loss is shown, so the model ends up the same
        // with and without a screen.
        country->capital.bStrip[strip] = 0;
        if (!show)
            continue;
        COMMAND_DATA data;
        data.nCommand = CD_PLANE;
        data.nExecutor = static_cast<unsigned>(cityID);
        data.pos.x = strip;
        data.nParam = 2;
        data.fParam = 1.0f;
        XRulesDisplay::Show(data);
    }
    // One wait after the loop covers the planes of all strips.
    if (show && XRulesDisplay::theDisplay)
        XRulesDisplay::theDisplay->WaitForAnimations();
}

} // namespace

bool XMoveCmd::CanBeMade() const
{
    XUnit* unit = pGameData ? pGameData->GetUnit(uid) : nullptr;
    // A unit that no longer stands where the move began (an earlier order
    // of it was taken back) would jump onto the stored path. A passenger
    // leaves by unloading: moved, it would stand on the map still aboard.
    if (!unit || unit->IsInside() || unit->GetPos() != from)
        return false;
    return pGameData->CanThisUnitMoveTo(to.x, to.y, unit);
}

bool XMoveCmd::ApplyCommand(bool show)
{
    XUnit* unit = pGameData ? pGameData->GetUnit(uid) : nullptr;
    if (!unit) {
        QV_ASSERT(unit);
        XSmartLog::WriteError("Cannot execute MOVE command.");
        if (pGameData)
            pGameData->WriteLogInfoAbout(uid);
        return false;
    }
    if (!CanBeMade()) {
        XSmartLog::WriteError("Can't Apply MoveCmd: %s (%u) from (%d, %d) -> to (%d, %d)",
                              unit->GetUnitName(), uid, from.x, from.y, to.x, to.y);
        return false;
    }
    QV_ASSERT(unit->GetColor() != NONE);
    // A nonzero count means the path was stored earlier, and it is then followed with its stored
    // cost instead of being searched for again.
    if (nHexListSize == 0 && !FindPath(unit))
        return false;
    // Catches a negative stored count, which skips the search above but brings no steps.
    if (path.empty())
        return false;
    if (!IsPathSound()) {
        XSmartLog::WriteError("MoveCmd of unit %u holds a broken path", uid);
        return false;
    }
    // Must come before Walk, since ShowMove takes the unit's current hex as the start of the path.
    if (show)
        ShowMove(unit);
    Walk(unit, show);
    // Wide, since a stored cost may be any 32-bit value.
    const long long left = static_cast<long long>(unit->mp_left) - nCost;
    // With 3 points left and a cost of 5 the result is -2, held at 0; a negative cost cannot lift
    // it above the type's mp. The inner max keeps the bounds in the order std::clamp requires.
    unit->mp_left = static_cast<int>(std::clamp<long long>(left, 0, std::max(unit->m_info->mp, 0)));
    unit->look_at = unit->GetDirectionHex(from, to);
    XSmartLog::WriteDebug("MOVE: %s (%u) from (%d, %d) -> to (%d, %d)", unit->GetUnitName(), uid,
                          from.x, from.y, to.x, to.y);
    return true;
}

bool XMoveCmd::FindPath(XUnit* unit)
{
    myTable<bool>& prohibited = MoveProhibitedTable();
    pGameData->BuildStdProhibitedTbl(prohibited, unit->GetColor());
    path.clear();
    // The search fills path and returns its cost, so the list has to be empty beforehand.
    nCost = pGameData->GetOptimalPathAndCost(path, unit, to, unit->GetMP(0), prohibited);
    nHexListSize = static_cast<int>(path.size());
    QV_ASSERT(nHexListSize);
    // After a failed search the count is still 0, so applying the command again searches afresh.
    return nHexListSize != 0;
}

bool XMoveCmd::IsPathSound() const
{
    // The limit applies to a path just found as well, as a longer one would not fit in a record.
    if (nHexListSize != static_cast<int>(path.size()) || nHexListSize > MAX_STORED_STEPS)
        return false;
    const XLogicMap* map = pGameData->logic_map;
    if (!map->IsValidXY(from.x, from.y))
        return false;
    // The path leaves out the start hex, so checking begins from it: the first step must be a
    // neighbour of from, and the last must be the goal.
    XPOS previous = from;
    for (const PandR& step : path) {
        const XPOS here(step.x, step.y);
        if (!map->IsValidXY(here.x, here.y) || !XLogicMap::AreNeighbors(previous, here))
            return false;
        previous = here;
    }
    return previous == to;
}

void XMoveCmd::ShowMove(XUnit* unit) const
{
    myList<XPOS> shown;
    shown.push_back(unit->GetPos());
    for (const PandR& step : path)
        shown.push_back(XPOS(step.x, step.y));
    // Smoothing works on a copy that includes the start hex, so the stored path keeps its exact
    // steps. The first entry is dropped afterwards.
    pGameData->SmoothPath(shown, unit, nullptr);
    shown.pop_front();
    COMMAND_DATA data;
    data.nCommand = CD_MOVE;
    data.nExecutor = uid;
    data.lstPath = shown;
    XRulesDisplay::Show(data);
}

void XMoveCmd::Walk(XUnit* unit, bool show)
{
    myList<PandR> pos_list = path;
    // The start is put in front of a copy so that each step has a hex before it: a path of B and C
    // from A is walked as A to B, then B to C.
    pos_list.push_front(PandR{from.x, from.y, 0});
    QV_ASSERT(pos_list.size() > 0);
    auto previous = pos_list.begin();
    for (auto step = std::next(previous); step != pos_list.end(); previous = step++) {
        // The unit is moved first, so both updates see it on its new hex. The hex left only has
        // its border refreshed; the hex entered may be invaded, so a move can affect several
        // countries along its way.
        unit->ChangePos(step->x, step->y);
        UpdateUnitPosition(XPOS(previous->x, previous->y), nullptr, show);
        UpdateUnitPosition(XPOS(step->x, step->y), unit, show);
    }
}

// Without a unit it only brings the country's border colour up to date. With one, the unit's
// colour may open an invasion, capture the capital and take control, in that order.
void XBasicCmd::UpdateUnitPosition(const XPOS& pos, XUnit* unit, bool show)
{
    const XLogicMap* map = pGameData->logic_map;
    // Units at sea never invade.
    if (map->IsValidXY(pos.x, pos.y) && map->GetTerrain(pos) == T_COASTAL_SEA)
        return;
    XCountry* pCountry = pGameData->GetCountry(map->GetTerritory(pos));
    if (!pCountry) {
        QV_ASSERT(pCountry);
        XSmartLog::WriteError("Update Unit Position failed. Country not found");
        return;
    }
    if (!unit) {
        const int border = pCountry->GetBorderColor(map);
        if (border != pCountry->colBorder) {
            if (show)
                QueueCountryUpdate(UC_BORDER_CHANGED, pCountry, border);
            pCountry->colBorder = border;
        }
        return;
    }
    const COLOR color = unit->GetColor();
    bool invaded = false;
    if (pCountry->colAttackedBy == NONE && !pCountry->isDisclosedAlly(color)) {
        if (pCountry->colSecretAlly == color) {
            // Attacking one's own secret ally is expected only in GOD_MODE. The error is logged in
            // either case and the invasion goes on.
            QV_ASSERT(pGameData->GOD_MODE);
            XSmartLog::WriteError("Attack of own country prohibited");
        }
        pCountry->colAttackedBy = color;
        // The capital goes to the other side first. A unit whose first step into the country lands
        // on the capital therefore finds it in enemy hands and captures it below, in the same
        // call.
        pCountry->colCapitalColor = XGameData::GetOpponentColor(color);
        invaded = true;
    }
    bool captured = false;
    if (pCountry->IsCapital(pos.x, pos.y) && pCountry->colCapitalColor != color) {
        pCountry->colCapitalColor = color;
        DestroyCapitalPlanes(pGameData, pCountry, show);
        captured = true;
    }
    // The capture may have changed what the border shows.
    const int now = pCountry->GetBorderColor(map);
    // Compared before colBorder is overwritten on the next line; swapped, control would never be
    // reported.
    const bool control = now == color && now != pCountry->colBorder;
    pCountry->colBorder = now;
    if (!show)
        return;
    // One step can do several of these at once but sends a single report, the first that applies:
    // taking control hides a capture, and a capture hides the invasion.
    const int kind = control    ? UC_CONTROL_TAKEN
                     : captured ? UC_CAPITAL_CAPTURED
                     : invaded  ? UC_INVADED
                                : UC_ENTERED;
    QueueCountryUpdate(kind, pCountry, now);
}

} // namespace Windows
