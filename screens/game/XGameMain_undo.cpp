// Undo and rollback: the model of the turn's start is restored from the
// snapshot and the turn history, changed as the operation requires, is
// applied again without animation. A record of every unit and capital
// taken just before lets only what changed be set up again on screen.
#include "Shared/Elements/QVAssert.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"

namespace Windows {

namespace {

// Milliseconds to wait after a move is taken back, before testing whether the model is in view at
// its place.
const int MOVE_SETTLE_MS = 150;
const int CAPITAL_STRIP_COUNT = 3;
// Carriers have one strip more than capitals. Both counts also bound the plane arrays of
// UNDO_DATA, which must hold at least four entries.
const int CARRIER_STRIP_COUNT = 4;

bool IsPlacementPhase(GAME_PHASE phase)
{
    return phase == GPH_GUERILLA || phase == GPH_DISCLOSE || phase == GPH_DEPLOYMENT;
}

// The victims of the base's bombings by strip; pairs left over (a strip
// outside the base) are asserted.
void TakeVictims(const XHistory& history, unsigned base, int strips, int* out)
{
    myList<short> pairs;
    history.GetAllVictims(base, &pairs);
    while (pairs.size() >= 2) {
        const int strip = pairs.front();
        pairs.pop_front();
        const int victim = pairs.front();
        pairs.pop_front();
        if (strip >= 0 && strip < strips)
            out[strip] = victim;
        else
            QV_ASSERT(strip >= 0 && strip < strips);
    }
    if (!pairs.empty())
        QV_ASSERT(pairs.empty() && "victims_list.empty()");
}

bool IsVisible(XGameMain&, unsigned id)
{
    // Without a 3-D view everything counts as visible, so callers do not ask for camera moves that
    // nothing would show.
    return !X3DViewport::World || X3DViewport::World->isTransformVisible(id);
}

void MoveCamera(XGameMain& screen, XPOS hex)
{
    screen.MoveCameraAndWait(hex);
}

// Brings the unit into view: its transport when it is aboard, else the
// unit unless it is in view.
void BringIntoView(XGameMain& screen, XGameData* data, XUnit* unit)
{
    if (!unit)
        return;
    // A passenger has no model whose visibility could be tested, so the camera goes to the
    // transport even if that is already in view.
    if (unit->transport_id != 0) {
        if (XUnit* transport = data->GetUnit(static_cast<unsigned>(unit->transport_id)))
            MoveCamera(screen, transport->GetPos());
    } else if (!IsVisible(screen, unit->GetID())) {
        MoveCamera(screen, unit->GetPos());
    }
}

} // namespace

// Must run before the history is changed or the turn rebuilt, since it records the state still on
// screen. The records hold ids and plain values instead of pointers, so they can be compared after
// the rebuild, even for units that are gone by then.
void XGameMain::CreateUndoList(myList<UNDO_DATA>& list)
{
    list.clear();
    if (!pGameData)
        return;
    XHistory& history = *pGameData->turn_history;
    for (XUnit* unit : *pGameData->all_units) {
        UNDO_DATA rec;
        // Kind 0 marks a unit and kind 1 a capital. ResetupUnits and ResetupCapitals walk the same
        // list and skip the other's records.
        rec.kind = 0;
        rec.id = unit->GetID();
        rec.mp = unit->GetMP(0);
        rec.hp = unit->hp_left;
        rec.x = unit->GetPos().x;
        rec.y = unit->GetPos().y;
        rec.fired = history.HasFired(rec.id) != 0;
        rec.victim = static_cast<int>(history.GetVictim(rec.id));
        rec.aboard = unit->transport_id != 0;
        // The plane fields are filled for carriers only; the unit version of AreAnyDifferences
        // reads them under the same condition.
        if (IsCarrier(unit)) {
            rec.planes = pGameData->GetPlanesTotalForBase(rec.id);
            for (int i = 0; i < CARRIER_STRIP_COUNT; ++i) {
                rec.planeAction[i] = unit->nPlanesAction[i];
                rec.stripUsed[i] = unit->bStrip[i];
            }
            TakeVictims(history, rec.id, CARRIER_STRIP_COUNT, rec.planeVictim);
        }
        list.push_back(rec);
    }
    myList<XCountry*> countries;
    pGameData->country_list->GetCountries(countries);
    for (XCountry* country : countries) {
        UNDO_DATA rec;
        rec.kind = 1;
        // A capital is recorded under its city id, the id by which the history and the plane
        // counts know it as a base.
        rec.id = XCountryList::GetCityID(country);
        rec.planes = pGameData->GetPlanesTotalForBase(rec.id);
        for (int i = 0; i < CAPITAL_STRIP_COUNT; ++i) {
            rec.planeAction[i] = country->capital.nPlanesAction[i];
            rec.stripUsed[i] = country->capital.bStrip[i];
        }
        TakeVictims(history, rec.id, CAPITAL_STRIP_COUNT, rec.planeVictim);
        // Notes whether a unit stands on the capital's first hex, so that a unit arriving or
        // leaving there counts as a change of the capital.
        rec.capitalFree = pGameData->GetUnit(country->capital.capital_position[0]) == nullptr;
        rec.indemnity = pGameData->CanTakeIndemnityRightNow(static_cast<int>(country->nID));
        rec.disclosed = country->isDisclosed();
        list.push_back(rec);
    }
}

// Compares the rebuilt unit with its record. A tank recorded at 6,7 with 1 movement point and now
// back at 5,7 with 3 differs at the first test; plane counts and strips matter only for a carrier.
bool XGameMain::AreAnyDifferences(XUnit* unit, UNDO_DATA* rec)
{
    if (!unit || !rec || !pGameData)
        return false;
    XHistory& history = *pGameData->turn_history;
    if (unit->GetPos().x != rec->x || unit->GetPos().y != rec->y || unit->GetMP(0) != rec->mp ||
        unit->hp_left != rec->hp || (unit->transport_id != 0) != (rec->aboard != 0) ||
        (history.HasFired(rec->id) != 0) != (rec->fired != 0))
        return true;
    if (!IsCarrier(unit))
        return false;
    if (pGameData->GetPlanesTotalForBase(rec->id) != rec->planes)
        return true;
    for (int i = 0; i < CARRIER_STRIP_COUNT; ++i)
        if (unit->bStrip[i] != (rec->stripUsed[i] != 0) || unit->nPlanesAction[i] != rec->planeAction[i])
            return true;
    return false;
}

// The capital's counterpart, where indemnity and disclosure count as well because SetupCapital
// chooses the flag from them.
bool XGameMain::AreAnyDifferences(UNDO_DATA* rec)
{
    XCountry* pCountry = pGameData && rec ? pGameData->country_list->GetCountryByCityID(rec->id) : nullptr;
    if (!pCountry) {
        QV_ASSERT(pCountry);
        return false;
    }
    for (int i = 0; i < CAPITAL_STRIP_COUNT; ++i)
        if (pCountry->capital.nPlanesAction[i] != rec->planeAction[i] ||
            (pCountry->capital.bStrip[i] != 0) != (rec->stripUsed[i] != 0))
            return true;
    const bool capitalFree = pGameData->GetUnit(pCountry->capital.capital_position[0]) == nullptr;
    return pGameData->GetPlanesTotalForBase(rec->id) != rec->planes ||
           capitalFree != (rec->capitalFree != 0) ||
           pGameData->CanTakeIndemnityRightNow(static_cast<int>(pCountry->nID)) != (rec->indemnity != 0) ||
           pCountry->isDisclosed() != (rec->disclosed != 0);
}

void XGameMain::ResetupUnits(myList<UNDO_DATA>& list)
{
    if (!pGameData)
        return;
    XHistory& history = *pGameData->turn_history;
    for (UNDO_DATA& rec : list) {
        if (rec.kind != 0)
            continue;
        XUnit* unit = pGameData->GetUnit(static_cast<unsigned>(rec.id));
        // A unit bought or landed by the command just undone has a record but no object any more,
        // so its model has to be removed by id.
        if (!unit) {
            // The unit no longer exists; a passenger had no model of its own.
            if (!rec.aboard)
                RemoveUnit(static_cast<unsigned>(rec.id));
            continue;
        }
        if (!AreAnyDifferences(unit, &rec))
            continue;
        // The unit is aboard again after the rebuild. SetupUnit does nothing for a unit inside
        // another, so the old model must be removed explicitly.
        if (!rec.aboard && unit->transport_id != 0)
            RemoveUnit(static_cast<unsigned>(rec.id));
        SetupUnit(unit, false);
        for (XUnit* other : *pGameData->all_units) {
            const unsigned id = static_cast<unsigned>(other->GetID());
            // Units that fired at the changed unit are set up again as well, since their arrows
            // point at a target whose place or strength is no longer the same.
            if (history.GetVictim(id) == static_cast<unsigned>(rec.id) && history.HasFired(id)) {
                SetupUnit(other, false);
                history.ShowArrows(id);
            }
        }
    }
    if (pGameData->game_phase != GPH_COMBAT)
        return;
    // A second pass, so that arrows are drawn only after the changed units have been set up.
    for (UNDO_DATA& rec : list) {
        XUnit* unit = rec.kind == 0 ? pGameData->GetUnit(static_cast<unsigned>(rec.id)) : nullptr;
        if (unit && AreAnyDifferences(unit, &rec))
            history.ShowArrows(static_cast<unsigned>(rec.id));
    }
}

void XGameMain::ResetupCapitals(myList<UNDO_DATA>& list, bool placementPhase)
{
    if (!pGameData)
        return;
    XHistory& history = *pGameData->turn_history;
    const bool combat = pGameData->game_phase == GPH_COMBAT;
    for (UNDO_DATA& rec : list) {
        if (rec.kind != 1)
            continue;
        XCountry* pCountry = pGameData->country_list->GetCountryByCityID(rec.id);
        if (!pCountry) {
            QV_ASSERT(pCountry);
            continue;
        }
        myList<int> victims;
        // Done before the difference test, so the victims of this base are set up again even if
        // the capital itself is unchanged. Strips and victims come from the record, because the
        // rebuilt history may no longer hold the bombing.
        if (combat && history.GetAllVictims(static_cast<unsigned>(rec.id), &victims)) {
            for (int i = 0; i < CAPITAL_STRIP_COUNT; ++i)
                if (rec.stripUsed[i] && rec.planeVictim[i])
                    if (XUnit* victim = pGameData->GetUnit(static_cast<unsigned>(rec.planeVictim[i])))
                        SetupUnit(victim, false);
        }
        if (!AreAnyDifferences(&rec))
            continue;
        SetupCapital(rec.id, placementPhase);
        // Taken off the history's own refresh list, so the loop at the end does not set up the
        // same capital twice.
        history.lstCapitalsToRefresh.remove(static_cast<unsigned>(rec.id));
        if (combat)
            history.ShowArrows(static_cast<unsigned>(rec.id));
    }
    for (unsigned id : history.lstCapitalsToRefresh)
        SetupCapital(static_cast<int>(id), placementPhase);
}

// Used when a phase is taken back: units without hit points that the rebuilt turn still lists get
// a model again. They are expected to belong to the opponent.
void XGameMain::ResetupDeadUnits()
{
    if (!pGameData)
        return;
    for (XUnit* unit : *pGameData->all_units) {
        if (unit->hp_left >= 1)
            continue;
        QV_ASSERT(!unit->IsAlly(pGameData->player));
        SetupUnit(unit, false);
    }
}

// Nothing is reversed step by step: the turn starts again from its snapshot and the commands are
// replayed. Undo has moved the cursor and replays up to it. The rollbacks have taken out a command
// that later ones may have relied on, so they replay what is still possible.
void XGameMain::RebuildTurn(bool upToCursor)
{
    if (!RestoreBeginOfTurnState())
        return;
    if (upToCursor)
        pGameData->turn_history->RedoTillNext(false);
    else
        pGameData->turn_history->RedoTillNextIfPossible(false);
    ForgetGoneUnits();
}

// Takes back the given commands, or the unit's last one if both are null. The order is fixed:
// record the screen, change the history, rebuild, then set up what differs.
int XGameMain::RollbackFor(unsigned unitID, XBasicCmd* cmd, XBasicCmd* second)
{
    XSmartLog::WriteDebug("Rollback for unit %d", unitID);
    XUnit* pUnit = pGameData ? pGameData->GetUnit(unitID) : nullptr;
    if (!pUnit) {
        QV_ASSERT(pUnit);
        return 0;
    }
    XHistory& history = *pGameData->turn_history;
    XHistory::iterator last = history.FindLastCommandFor(unitID);
    if (last == history.GetCommands().end() && !cmd && !second) {
        QV_ASSERT(!"cmd");
        return 0;
    }
    // Read before the command is removed from the history, because the type is needed again at the
    // end. It is 0 if only second is given and the unit has no last command.
    const int type = cmd ? cmd->GetType() : last != history.GetCommands().end() ? (*last)->GetType() : 0;
    // Set only after the checks above, so the early returns never leave the flag on.
    bRollingBack = 1;
    BringIntoView(*this, pGameData, pUnit);

    myList<UNDO_DATA> list;
    // Reports still waiting describe a state that is about to be undone, and their tips would be
    // wrong afterwards.
    lstUpdatedCountries.clear();
    pGameData->disclosed_this_turn = 0;
    CreateUndoList(list);
    if (cmd || second) {
        if (cmd)
            history.RemoveCommand(cmd);
        if (second)
            history.RemoveCommand(second);
    } else {
        history.RemoveLastCommand(unitID);
    }
    RebuildTurn(false);
    ResetupUnits(list);
    const bool placement = IsPlacementPhase(pGameData->game_phase);
    ResetupCapitals(list, placement);
    if (!placement)
        RefreshColors(true);
    if (type == CMD_MOVE) {
        Delay(MOVE_SETTLE_MS);
        // The unit is looked up again by id instead of through pUnit, which was fetched before the
        // rebuild; the result is null if the unit no longer exists.
        if (XUnit* unit = pGameData->GetUnit(unitID); unit && !IsVisible(*this, unitID))
            MoveCamera(*this, unit->GetPos());
    }
    bRollingBack = 0;
    ShowSelectionIfPossible();
    return 0;
}

int XGameMain::RollbackFor(unsigned baseID, int slot)
{
    if (!pGameData)
        return 0;
    XHistory& history = *pGameData->turn_history;
    // The history files a base's commands by strip, while the caller knows the slot. A negative
    // strip means that the slot has none and ends the call.
    const int strip = pGameData->GetStripNo(baseID, slot);
    XHistory::iterator last = history.FindLastCommandFor(baseID, strip);
    if (strip < 0 || last == history.GetCommands().end()) {
        QV_ASSERT(!"cmd");
        return 0;
    }
    const int type = (*last)->GetType();
    unsigned destination = 0;
    if (type == CMD_TRANSFER)
        if (auto* transfer = dynamic_cast<XTransferCmd*>(*last))
            destination = transfer->destination_id;
    bRollingBack = 1;
    MoveCamera(*this, pGameData->GetBasePos(baseID));

    myList<UNDO_DATA> list;
    lstUpdatedCountries.clear();
    pGameData->disclosed_this_turn = 0;
    CreateUndoList(list);
    history.RemoveLastCommand(baseID, strip);
    RebuildTurn(false);
    ResetupUnits(list);
    ResetupCapitals(list, false);
    RefreshColors(true);
    if (type != CMD_TRANSFER) {
        ShowSelectionIfPossible();
    } else {
        Delay(MOVE_SETTLE_MS);
        if (!IsVisible(*this, destination))
            MoveCamera(*this, pGameData->GetBasePos(baseID));
    }
    bRollingBack = 0;
    return 0;
}

// Takes back one command while the cursor can step back inside the phase, otherwise the end of the
// previous phase. If neither is possible, only bSaved is cleared.
int XGameMain::Undo()
{
    if (!pGameData || !pGameData->turn_history)
        return 0;
    XHistory& history = *pGameData->turn_history;
    bSaved = 0;
    bUndoing = 1;
    if (history.CanBack()) {
        const XBasicCmd* prev = history.GetPreviousCommand();
        // Type, actor and country are copied before Back moves the cursor, after which the
        // previous command would be a different one.
        const int type = prev ? prev->GetType() : 0;
        const unsigned actor = prev ? prev->GetActiveUnit() : 0;
        unsigned country = 0;
        if (const auto* setup = dynamic_cast<const XSetupCmd*>(prev))
            country = setup->cid;
        else if (const auto* guerilla = dynamic_cast<const XSetupGuerillaCmd*>(prev))
            country = guerilla->cid;
        // A base's id can name a capital, which is not in the unit list, so its hex is taken from
        // the country.
        if (XGameData::IsCapital(actor)) {
            if (XCountry* c = pGameData->country_list->GetCountryByCityID(static_cast<int>(actor)))
                MoveCamera(*this, c->capital.capital_position[0]);
        } else {
            BringIntoView(*this, pGameData, pGameData->GetUnit(actor));
        }

        myList<UNDO_DATA> list;
        lstUpdatedCountries.clear();
        pGameData->disclosed_this_turn = 0;
        CreateUndoList(list);
        history.Back();
        RebuildTurn(true);
        ResetupUnits(list);
        ResetupCapitals(list, true);
        const bool deployment = pGameData->game_phase == GPH_DEPLOYMENT;
        if (type == CMD_SETUP)
            ShowCountryChoice(!deployment || history.CanBack() ? country : 0);
        else if (type == CMD_DISCLOSE)
            ShowCountryChoice(0);
        else if (type == CMD_SETUP_GUERILLA)
            ShowCountryChoice(history.CanBack() ? country : 0);
        nLastActor = 0;
        ShowSelectionIfPossible();
        if (IsPlacementPhase(pGameData->game_phase))
            UpdateCityMoney();
        RefreshColors(true);
        UpdateHelpMessage();
        if (type == CMD_MOVE) {
            Delay(MOVE_SETTLE_MS);
            if (XUnit* unit = pGameData->GetUnit(actor); unit && !IsVisible(*this, actor))
                MoveCamera(*this, unit->GetPos());
        }
        if (X3DViewport::World)
            X3DViewport::World->ForceMouseMove();
    } else if (history.CanUndoPhase()) {
        // The command before the cursor ended the phase before this one.
        auto* end = dynamic_cast<XEndPhaseCmd*>(const_cast<XBasicCmd*>(history.GetPreviousCommand()));
        // The phase to return to is read before the command is removed in the next step.
        const GAME_PHASE old = end ? end->old_phase : pGameData->game_phase;
        // The history steps back inside a phase only: the phase change goes.
        if (end)
            history.RemoveCommand(end);
        HideCityMoney();
        myList<UNDO_DATA> list;
        lstUpdatedCountries.clear();
        pGameData->disclosed_this_turn = 0;
        CreateUndoList(list);
        RebuildTurn(true);
        // Stands in for ResetupUnits here: no unit command was taken back, so only the dead units
        // need their models again.
        ResetupDeadUnits();
        ResetupCapitals(list, true);
        UpdatePhase(old, false);
        nLastActor = 0;
        ShowSelectionIfPossible();
        RefreshColors(true);
        UpdateHelpMessage();
        // In combat the arrows of all bases and units are drawn afresh; in the other phases the
        // money labels come back instead.
        if (pGameData->game_phase == GPH_COMBAT) {
            HideCityMoney();
            myList<XCountry*> countries;
            pGameData->country_list->GetCountries(countries);
            for (XCountry* c : countries)
                history.ShowArrows(static_cast<unsigned>(XCountryList::GetCityID(c)));
            for (XUnit* unit : *pGameData->all_units)
                history.ShowArrows(static_cast<unsigned>(unit->GetID()));
        } else {
            // Countries that commands in the history name are passed on, so that those with
            // nothing left still get a label showing 0.
            myList<unsigned> bought;
            history.GetAllCountries(&bought);
            ShowCityMoney(bought);
            ShowCountryChoice(0);
        }
        if (X3DViewport::World)
            X3DViewport::World->ForceMouseMove();
    }
    bUndoing = 0;
    return 0;
}

void XGameMain::UndoFire(unsigned unitID, int weapons)
{
    XUnit* unit = pGameData ? pGameData->GetUnit(unitID) : nullptr;
    if (!unit) {
        QV_ASSERT(unit);
        return;
    }
    XHistory& history = *pGameData->turn_history;
    if (unit->m_info && unit->m_info->max_wr2 > 0) {
        // With weapons at -1 both slots are asked for, 0 here and 1 on the next line; any other
        // value selects just that slot.
        XFireCmd* first = history.GetFireCmdFor(unitID, weapons == -1 ? 0 : weapons);
        XFireCmd* second = weapons == -1 ? history.GetFireCmdFor(unitID, 1) : nullptr;
        // One command can cover both slots. It must be passed once only, or RollbackFor would
        // remove it from the history twice.
        if (first == second)
            second = nullptr;
        // Without a fire command nothing may be rolled back: two null commands would make
        // RollbackFor take the unit's last command, which could be a move.
        if (first || second)
            RollbackFor(unitID, first, second);
    } else {
        QV_ASSERT(weapons == -1 && "nWeapons == -1");
        RollbackFor(unitID, nullptr, nullptr);
    }
    UpdateHelpMessage();
}

void XGameMain::UndoBomb(unsigned baseID, int slot)
{
    RollbackFor(baseID, slot);
    UpdateHelpMessage();
}

void XGameMain::Rollback()
{
    bSaved = 0;
    // A selected unit takes precedence; the selected base and its slot are used only when no unit
    // is selected.
    if (nSelectedUnit != 0) {
        RollbackFor(nSelectedUnit, nullptr, nullptr);
        nLastActor = 0;
    } else {
        QV_ASSERT(nSelectedBase != 0 && "IsAviationSelected()");
        if (nSelectedBase != 0)
            RollbackFor(nSelectedBase, nSelectedSlot);
    }
    // The map may have changed under a pointer that has not moved, so a mouse move is forced to
    // bring what depends on it up to date.
    if (X3DViewport::World)
        X3DViewport::World->ForceMouseMove();
    UpdateHelpMessage();
}

} // namespace Windows
