// The player's actions in the combat phase: what a left click on the map
// does with what is selected and what stands on the hex (move, fire, load,
// unload, reload, plane transfer, bombing, the passengers panel, a new
// selection), the invasion question, and the plane selection.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Shared/Elements/QVAssert.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCommands_combat.h"
#include "game/rules/XCommands_move.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XScenario.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XPassangersInfoCtrl.h"
#include "screens/game/XRightPanelCtrl.h"
#include "ui/XStdDialog.h"

namespace Windows {

namespace {

const int INVASION_SOUND = 681;

// The text of key formatted with the values, or the key itself when its
// conversions differ.
std::string Format(const char* key, const char* conversions, ...)
{
    const char* format = XWin::GetFormatString(key, conversions);
    if (!format)
        return key;
    char text[1024];
    va_list args;
    va_start(args, conversions);
    // A text longer than 1023 characters is cut to fit, and the terminator is still written.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

} // namespace

// A selection counts 2 and a clicked unit counts 1, so unit 5 selected with an empty hex gives 2,
// and nothing selected with unit 7 clicked gives 1. HandlePhase_Combat switches on the sum.
int XGameMain::GetLogicalNode(unsigned selected, unsigned clicked)
{
    if (selected == 0)
        return clicked == 0 ? 0 : 1;
    return clicked == 0 ? 2 : 3;
}

// onHexSelectedLeft stops at once on a 0 and skips its help update. A 0 comes from a shot that
// Fire did not make or from AfterKill when the game is decided; the other outcomes return 1.
int XGameMain::HandlePhase_Combat(int x, int y, unsigned node, bool bAlt)
{
    if (!pGameData)
        return 1;
    const COLOR colour = pGameData->player->color;
    XUnit* clicked = pGameData->logic_map->GetUnit(x, y);
    XUnit* selected = nullptr;
    // An id whose unit is gone is dropped here. UnselectUnit sets nSelectedUnit to 0, so cases 2
    // and 3 below are reached only with a non-null selected.
    if (nSelectedUnit != 0 && !(selected = FindUnitOrLog(nSelectedUnit, "HandlePhase_Combat")))
        UnselectUnit();

    // Alt selects the allied unit itself, ahead of the loading, transfer and panel actions that a
    // plain click on it would try first.
    if (bAlt && clicked && clicked->IsAlly(pGameData->player) && clicked != selected) {
        SelectUnit(clicked->GetID());
        return 1;
    }

    const int territory = pGameData->GetTerritoryID(x, y);
    XCountry* country = pGameData->GetCountry(territory);
    const bool capitalHex = country && country->IsCapital(x, y);
    const unsigned city = territory ? (unsigned)XCountryList::GetCityID((unsigned)territory) : 0;
    const bool cityPlanes = capitalHex && pGameData->GetPlanesNumber(territory) > 0;
    // The node is also tried as a city id, so a click can name a country even when the hex x, y is
    // not its capital.
    XCountry* picked = pGameData->country_list->GetCountryByCityID((int)node);
    const bool pickedPlanes =
        picked && pGameData->GetPlanesNumber((int)picked->nID) > 0 && picked->colCapitalColor == colour;
    // The panel is tied to the country's first capital hex rather than to the clicked one, because
    // UnloadUnit later finds the country from that position.
    auto showPicked = [&] {
        const XPOS& at = picked->capital.capital_position[0];
        ShowPassangers((unsigned)picked->nID, at.x, at.y);
    };
    const unsigned clickedID = clicked ? (unsigned)clicked->GetID() : 0;

    switch (GetLogicalNode(nSelectedUnit, clickedID)) {
    case 0:
        if (capitalHex) {
            if (IsAviationSelected()) {
                // A click on the city where the selected plane already stands reopens the panel,
                // so another plane can be chosen; no transfer to the same base is tried.
                if (city == nSelectedBase) {
                    ShowPassangers((unsigned)territory, x, y);
                    return 1;
                }
                // When the transfer is refused the click ends without effect, since the panel
                // branch below is only for the case without a selected plane.
                if (pGameData->CanTransferPlanes(nSelectedBase, city, nSelectedSlot, colour))
                    return TransferSelectedPlane(city);
            } else if (cityPlanes && country->colCapitalColor == colour) {
                ShowPassangers((unsigned)territory, x, y);
                XSmartLog::WriteDebug("show passangers in a city\n");
            }
        } else if (pickedPlanes) {
            showPicked();
        }
        return 1;

    case 1:
        if (clicked->IsAlly(pGameData->player)) {
            // On an allied carrier the transfer of a selected plane is tried first, then the panel
            // if planes are based there. Only a carrier without planes is selected directly.
            if (IsCarrier(clicked)) {
                if (IsAviationSelected() &&
                    pGameData->CanTransferPlanes(nSelectedBase, clickedID, nSelectedSlot, colour))
                    return TransferSelectedPlane(clickedID);
                if (pGameData->GetPlanesTotalForBase((int)clickedID) > 0)
                    ShowPassangers(clicked, x, y);
                else
                    SelectUnit(clickedID);
                return 1;
            }
            // An allied unit standing on a capital covers the city, so the city's planes are
            // served before the unit. The country form of ShowPassangers selects that unit too, so
            // it stays within reach.
            if (capitalHex) {
                if (IsAviationSelected() && pGameData->CanTransferPlanes(nSelectedBase, city, nSelectedSlot, colour))
                    return TransferSelectedPlane(city);
                if (cityPlanes) {
                    ShowPassangers((unsigned)territory, x, y);
                    return 1;
                }
            }
            // ShowPassangers returns 0 when the unit has nothing aboard, and then the unit itself
            // is selected.
            if (!ShowPassangers(x, y))
                SelectUnit(clickedID);
            return 1;
        }
        // A unit that is not an ally can only be looked into here, unless a plane is selected to
        // bomb it.
        if (!IsAviationSelected()) {
            ShowPassangers(x, y);
            return 1;
        }
        return BombWithSelectedPlane(clickedID, x, y);

    case 2:
        return CombatClickOnEmptyHex(selected, x, y);

    case 3:
        return CombatClickOnUnit(selected, clicked, x, y);

    default:
        QV_ASSERT(0 && "Internal error!");
        return 1;
    }
}

int XGameMain::BombWithSelectedPlane(unsigned victim, int x, int y)
{
    const unsigned base = nSelectedBase;
    // The history and the bomb command identify a plane by its strip, while the selection holds a
    // slot, so the slot is translated before any query.
    const int strip = pGameData->GetStripNo(base, nSelectedSlot);
    const unsigned bombed = pGameData->turn_history->HasBombedThisPlane(base, strip);
    // A second attack by the same plane on the same unit is refused with a message. The 0 for a
    // plane that has not bombed cannot match, because case 1 passes a non-zero id.
    if (bombed == victim) {
        AskGameDialog(STDDT_MESSAGE, XWin::GetString("warning_057"), nullptr);
        return 1;
    }
    if (!pGameData->CanBombOrRedirect(base, strip, victim)) {
        ShowPassangers(x, y);
        return 1;
    }
    // The plane already has another victim this turn. The earlier bombing is taken back before the
    // new one is recorded, so the plane never holds two; cancelling leaves the earlier one in
    // place.
    if (bombed != 0) {
        if (AskGameDialog(STDDT_REDIRECT_QUERY, nullptr, nullptr) == STDDB_CANCEL)
            return 1;
        UndoBomb(base, nSelectedSlot);
    }
    // The lookup comes after the undo, so the pointer and the hit points read from it belong to
    // the restored state.
    XUnit* target = FindUnitOrLog(victim, "Bombing");
    if (!target)
        return 1;
    // Must be read before the command is added, because AfterKill needs to know whether the target
    // was alive before the attack.
    const int hpBefore = target->hp_left;
    AddToHistory(new XBombCmd(base, strip, victim));
    return AfterKill(victim, hpBefore, true, x, y);
}

// A passenger can only unload and a unit on the map can only move, so the two cases are kept
// apart. If neither is possible, a click on a capital with planes may still open its panel.
int XGameMain::CombatClickOnEmptyHex(XUnit* selected, int x, int y)
{
    const COLOR colour = pGameData->player->color;
    QV_ASSERT(selected->GetColor() == pGameData->player->color);
    const int territory = pGameData->GetTerritoryID(x, y);
    XCountry* country = pGameData->GetCountry(territory);
    const bool cityPlanes = country && country->IsCapital(x, y) && pGameData->GetPlanesNumber(territory) > 0;
    const unsigned id = selected->GetID();

    if (selected->IsInside()) {
        XUnit* pTransport = FindUnitOrLog((unsigned)selected->transport_id, "Unload");
        QV_ASSERT(pTransport);
        if (pTransport && pGameData->CanThisUnitUnload(pTransport, selected, x, y)) {
            // Landing in a country that is neither allied nor already attacked is an invasion. The
            // player must agree before the command is recorded, and a refusal leaves the unit
            // aboard.
            if (country && !country->WasAttacked() && !pGameData->IsAlly(country)) {
                if (!ConfirmInvasion(country))
                    return 1;
                MakeSound(INVASION_SOUND);
            }
            const unsigned transport = pTransport->GetID();
            AddToHistory(new XUnloadCmd(id, transport, x, y));
            // SelectUnit goes through UnselectUnit, which clears nLastActor and nLastTransport, so
            // the two are set only afterwards. Set earlier, they would be lost.
            SelectUnit(id);
            nLastActor = id;
            // The pair keeps CombatClickOnUnit from loading the unit straight back into the
            // transport it has just left.
            nLastTransport = transport;
        } else if (cityPlanes) {
            ShowPassangers((unsigned)territory, x, y);
        }
        return 1;
    }

    // The table is static and keeps its contents between calls, so it has to be rebuilt before
    // each search.
    static myTable<bool> tblIsProhibited;
    pGameData->BuildStdProhibitedTbl(tblIsProhibited, colour);
    myList<PandR> path;
    const int cost = pGameData->GetOptimalPathAndCost(path, selected, XPOS(x, y), selected->GetMP(0), tblIsProhibited);
    // A cost equal to the movement points is still reachable: with 3 points, a hex at cost 3 is
    // moved to and one at cost 4 is not.
    if (cost > selected->GetMP(0)) {
        if (cityPlanes && country->colCapitalColor == colour)
            ShowPassangers((unsigned)territory, x, y);
        return 1;
    }
    HideAvailRange();
    MoveUnit(id, XPOS(x, y));
    // MoveUnit may stop short or be refused by the player, so the range is rebuilt afterwards from
    // wherever the unit now stands.
    ShowAvailRange(id);
    return 1;
}

// The actions are tried in a fixed order: shot, reload, load, and last the panels or a new
// selection. The first one that applies ends the click. OnMouseMove tests them in the same order
// for the cursor, so a change here needs one there.
int XGameMain::CombatClickOnUnit(XUnit* selected, XUnit* clicked, int x, int y)
{
    QV_ASSERT(selected->GetColor() == pGameData->player->color);
    // Selecting a plane drops the unit selection, and selecting an own unit drops the plane, so
    // both should not be set here.
    QV_ASSERT(!IsAviationSelected());
    const unsigned id = selected->GetID();
    const unsigned clickedID = clicked->GetID();
    XUnit* transport = selected->transport_id ? FindUnitOrLog((unsigned)selected->transport_id, "Reload") : nullptr;
    const unsigned firedAt = pGameData->turn_history->HasFired(id, nWeapon);

    if (firedAt == clickedID) {
        AskGameDialog(STDDT_MESSAGE, XWin::GetString("warning_057"), nullptr);
        return 1;
    }
    if (pGameData->CanOneShootAnother(selected, clicked, nWeapon, true)) {
        if (firedAt != 0) {
            if (AskGameDialog(STDDT_REDIRECT_QUERY, nullptr, nullptr) == STDDB_CANCEL)
                return 1;
            // The undo can change the board, so both units are looked up again by id, and the shot
            // is dropped if either is gone.
            UndoFire(id, nWeapon);
            clicked = FindUnitOrLog(clickedID, "Fire");
            if (!clicked || !FindUnitOrLog(id, "Fire"))
                return 1;
        }
        const int hpBefore = clicked->hp_left;
        if (!Fire(id, clickedID, nWeapon))
            return 0;
        // Set after the shot. With nLastTransport at 0 the blocked test below holds for every
        // transport, so a unit that has just fired cannot be loaded until nLastActor is cleared.
        nLastActor = id;
        nLastTransport = 0;
        return AfterKill(clickedID, hpBefore, false, x, y);
    }
    // A passenger goes from one transport to another without stepping on the map. Its shot is
    // taken back without a question here, whereas loading from the map asks first.
    if (transport && pGameData->CanThisUnitBeReloaded(clicked, transport, selected)) {
        if (pGameData->turn_history->HasFired(id))
            UndoFire(id, -1);
        const unsigned old = transport->GetID();
        UnselectUnit();
        AddToHistory(new XReloadCmd(id, clickedID, old));
        return 1;
    }
    // After unit 5 leaves transport 8, nLastActor is 5 and nLastTransport is 8: a click on 8 is
    // blocked, while a click on transport 9 may load it.
    const bool blocked = nLastActor == id && (nLastTransport == 0 || nLastTransport == clickedID);
    if (pGameData->CanOneTransportAnother(clicked, selected) && !blocked) {
        // Loading counts as a move and costs the unit its shot, so the player may keep the shot
        // and give up the loading.
        if (pGameData->turn_history->HasFired(id)) {
            if (AskGameDialog(STDDT_MOVE_QUERY_A, nullptr, nullptr) == STDDB_NOTMOVE)
                return 1;
            UndoFire(id, -1);
        }
        UnselectUnit();
        AddToHistory(new XLoadCmd(id, clickedID));
        return 1;
    }

    const int territory = pGameData->GetTerritoryID(x, y);
    XCountry* country = pGameData->GetCountry(territory);
    if (country && country->IsCapital(x, y) && clicked->IsAlly(pGameData->player) &&
        pGameData->GetPlanesNumber(territory) > 0) {
        ShowPassangers((unsigned)territory, x, y);
    } else if (clicked == selected) {
        // With nothing aboard, a click on the selected unit changes nothing, so its range and the
        // last-actor pair stay as they are.
        ShowPassangers(x, y);
    } else if (!ShowPassangers(x, y) && clicked->GetColor() == pGameData->player->color) {
        if (IsCarrier(clicked) && pGameData->GetPlanesTotalForBase((int)clickedID) > 0)
            ShowPassangers(clicked, x, y);
        else
            SelectUnit(clickedID);
    }
    return 1;
}

int XGameMain::TransferSelectedPlane(unsigned destination)
{
    // Base and slot are copied first, so the command below does not depend on what the rollback
    // does to the selection.
    const unsigned source = nSelectedBase;
    const int slot = nSelectedSlot;
    // A plane that has bombed loses that attack by moving to another base. If the player declines,
    // both the attack and the base stay as they are.
    if (pGameData->turn_history->HasBombedThisPlane(source, pGameData->GetStripNo(source, slot)) != 0) {
        if (AskGameDialog(STDDT_MOVE_QUERY_B, nullptr, nullptr) == STDDB_NOTMOVE)
            return 1;
        RollbackFor(source, slot);
    }
    // The free strip is asked for only now, after any rollback, so it matches the state in which
    // the transfer is recorded.
    AddToHistory(new XTransferCmd(source, destination, pGameData->player->color, slot,
                                  pGameData->GetFreeStrip(destination)));
    return 1;
}

// Shared by shots and bombs. It returns 0 when the kill decides the game, which makes the click
// handlers stop, and 1 otherwise.
int XGameMain::AfterKill(unsigned victim, int hpBefore, bool bombing, int x, int y)
{
    XUnit* target = pGameData->GetUnit(victim);
    // A unit already removed from the game data counts as having 0 hit points, the same as one
    // killed but still listed.
    const int hpNow = target ? target->hp_left : 0;
    if (!pGameData->is_deathmatch && hpNow < 1 && pGameData->scenario &&
        pGameData->scenario->CheckForVictory(bombing) != CHV_NONE) {
        bGameDecided = 1;
        // The end button is disabled before the wait, so the phase cannot be ended by hand while
        // the last animations play.
        if (pRightPanel)
            pRightPanel->SetEndPhaseState(XRightPanelCtrl::END_PHASE_DISABLED);
        WaitForAnimations();
        // Set before the registration, so the flag is already there whenever the registered call
        // runs.
        bPressEndButton = 1;
        XWin::RegisterRunOnce(this);
        return 0;
    }
    XCountry* country = pGameData->GetCountry(XPOS(x, y));
    // The player must now control a territory whose capital has the opponent's colour. The test of
    // hpBefore skips a target that was already at 0, so hitting it again does not bring the
    // message up a second time.
    if (country && country->GetTerrCtrl(pGameData->logic_map) == (int)pGameData->player->color &&
        country->colCapitalColor == pGameData->opponent->color && hpBefore >= 1) {
        const std::string text = Format("tip_041", "%s", country->GetName());
        AskGameDialog(STDDT_MESSAGE, text.c_str(), nullptr);
        QV_ASSERT(!(target && target->hp_left > 0));
        QV_ASSERT(!pGameData->logic_map->GetUnit(country->capital.capital_position[0].x,
                                                  country->capital.capital_position[0].y));
    }
    return 1;
}

// The text starts with the revenue. A disclosed enemy with a contribution adds its contribution
// and guerilla values; otherwise a disclosure value may be added, depending on the opponent's
// hidden allies.
bool XGameMain::ConfirmInvasion(XCountry* country)
{
    const std::string title = Format("tip_008", "%s", country->GetName());
    std::string text = Format("tip_030", "%d", country->am.amRevenueDoze);
    const COLOR opponent = pGameData->opponent->color;
    if (pGameData->IsDisclosedEnemy(country) && country->am.amContribution != 0) {
        text += Format("tip_031", "%d%d", country->am.amContribution, country->am.amGuerilla);
    } else {
        // Hidden allies of the opponent are counted by economy type only. If one of them has type
        // 2, the warning appears for each country of type 2 that takes this branch and that the
        // opponent has not attacked, so it does not tell which one is the ally.
        int hidden[ECON_TYPE_COUNT] = {};
        for (int id = 1; id <= LAST_COUNTRY_ID; ++id) {
            const XCountry* c = pGameData->GetCountry(id);
            // The range test keeps an unexpected economy type from indexing outside the array; the
            // same test guards the lookup below.
            if (c && c->isHiddenAlly(opponent) && c->nEconType >= 0 && c->nEconType < ECON_TYPE_COUNT)
                ++hidden[c->nEconType];
        }
        const int econ = country->nEconType;
        if (!country->WasAttackedBy(opponent) && econ >= 0 && econ < ECON_TYPE_COUNT && hidden[econ] > 0)
            text += Format("tip_032", "%d", country->am.amDisclosure);
    }
    text += "[/chapter]";
    // Any answer other than STDDB_INVADE counts as a refusal.
    return AskGameDialog(STDDT_SURE_INVADE, title.c_str(), text.c_str()) == STDDB_INVADE;
}

// Walks the cheapest path hex by hex and records one move to the last hex that the points and the
// player's answers allow. A refused border therefore shortens the move instead of cancelling it.
void XGameMain::MoveUnit(unsigned id, XPOS target)
{
    XUnit* unit = FindUnitOrLog(id, "MoveUnit");
    if (!unit || !pGameData)
        return;
    static myTable<bool> tblIsProhibited;
    pGameData->BuildStdProhibitedTbl(tblIsProhibited, pGameData->player->color);
    myList<PandR> path;
    const int points = unit->GetMP(0);
    // Only a target without a usable path is rejected here. A path that costs more than the points
    // is cut in the loop below.
    if (pGameData->GetOptimalPathAndCost(path, unit, target, points, tblIsProhibited) >= IMPASSABLE_COST)
        return;
    const XPOS from = unit->GetPos();
    XPOS stop = from;
    int current = pGameData->GetTerritoryID(from.x, from.y);
    for (const PandR& step : path) {
        // With 3 points and step costs of 1, 2 and 4, the unit stops on the second hex.
        if (step.cost > points)
            break;
        const int territory = pGameData->GetTerritoryID(step.x, step.y);
        XCountry* country = pGameData->GetCountry(territory);
        if (territory != current && country && !pGameData->IsAlly(country) && !country->WasAttacked()) {
            if (!ConfirmInvasion(country))
                break;
            MakeSound(INVASION_SOUND);
            // The move is not recorded yet, so the country does not count as attacked by it.
            // Without this note each further hex in the same country would ask again.
            current = territory;
        }
        stop = XPOS(step.x, step.y);
    }
    // Also reached when the player refuses the invasion on the very first hex; the shot is then
    // left untouched, because it is taken back only further down.
    if (stop == from)
        return;
    if (pGameData->turn_history->HasFired(id)) {
        if (AskGameDialog(STDDT_MOVE_QUERY_A, nullptr, nullptr) == STDDB_NOTMOVE)
            return;
        UndoFire(id, -1);
        // The undo may take the unit off the board, and a move for a missing id must not be
        // recorded.
        if (!FindUnitOrLog(id, "MoveUnit"))
            return;
    }
    AddToHistory(new XMoveCmd(id, from.x, from.y, stop.x, stop.y));
}

int XGameMain::Fire(unsigned attacker, unsigned victim, int weapon)
{
    XUnit* agressor = FindUnitOrLog(attacker, "Fire");
    if (!agressor || !FindUnitOrLog(victim, "Fire"))
        return 0;
    if (weapon == -1) {
        QV_ASSERT(agressor->m_info->wd2 == 0);
        AddToHistory(new XFireCmd(victim, attacker));
        return 1;
    }
    QV_ASSERT(weapon == 0 || weapon == 1);
    QV_ASSERT(agressor->m_info->wd2);
    return 0;
}

void XGameMain::AfterPlayerCommand(unsigned actor)
{
    // Once the remembered unit acts again, the ban on loading it in CombatClickOnUnit ends.
    if (nLastActor != 0 && actor == nLastActor) {
        nLastActor = 0;
        nLastTransport = 0;
    }
    if (X3DViewport::World)
        X3DViewport::World->ForceMouseMove();
    if (!pRightPanel || !pGameData)
        return;
    // The selected unit is asked first and the selected plane only if that finds nothing, so the
    // rollback button follows whichever selection has something to take back.
    bool recent = nSelectedUnit != 0 && HasRecentCommandOf(nSelectedUnit);
    if (!recent && IsAviationSelected())
        recent = HasRecentCommandOf(nSelectedBase, pGameData->GetStripNo(nSelectedBase, nSelectedSlot));
    ShowRollBack(recent);
}

// ---------------------------------------------------------------------------
// The plane selection

void XGameMain::SelectAviation(unsigned base, int slot)
{
    // The former plane is dropped while its base and slot are still in the fields.
    if (IsAviationSelected())
        UnselectAviation(true);
    nSelectedBase = base;
    QV_ASSERT(slot >= 0 && slot < 4);
    nSelectedSlot = slot;
    // UnselectUnit clears the highlight and hides the rollback button, so the plane's mark and
    // button state must be set after it.
    UnselectUnit();
    ShowAvailRange_Aviation();
    if (pGameData)
        ShowRollBack(HasRecentCommandOf(base, pGameData->GetStripNo(base, slot)));
}

void XGameMain::AfterUnselectAviation()
{
    ShowRollBack(false);
    // During a simulation the highlight and the unit info are left alone.
    if (XGameData::ai_simulation)
        return;
    HideAvailRange();
    if (pRightPanel)
        pRightPanel->ShowUnitInfo(nullptr);
}

unsigned XGameMain::GetSelectedAviationBase()
{
    QV_ASSERT(IsAviationSelected());
    return nSelectedBase;
}

int XGameMain::GetSelectedPlaneProps(UNIT* out)
{
    QV_ASSERT(IsAviationSelected());
    if (!IsAviationSelected() || !out || !pGameData)
        return 0;
    const unsigned base = nSelectedBase;
    // A base id names either a city or a carrier, and only a carrier can be looked up as a unit.
    if (!XGameData::IsCapital(base)) {
        XUnit* unit = pGameData->GetUnit(base);
        QV_ASSERT(unit && IsCarrier(unit));
    }
    out->type = pGameData->player->color == RED ? U_FIGHTER_A : U_FIGHTER;
    out->hp = 0;
    const int strip = pGameData->GetStripNo(base, nSelectedSlot);
    out->mp = pGameData->GetPlaneAction(base, strip) == 2 ? 0 : 120;
    out->max_wr = 6;
    out->wd = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// The passengers panel

int XGameMain::ShowPassangers(XUnit* unit, int x, int y)
{
    // An open panel is never replaced here. The form that takes only a hex closes it first.
    if (PassengersShown())
        return 0;
    QV_ASSERT(unit);
    if (!unit)
        return 0;
    // Stored before the panel opens, because UnloadUnit uses both to check which carrier a chosen
    // plane belongs to.
    pPassangersUnit = unit;
    posPassangers = XPOS(x, y);
    if (unit->IsAlly(pGameData->player))
        SelectUnit(unit->GetID());
    RunPassengersPanel(unit);
    return 1;
}

int XGameMain::ShowPassangers(int x, int y)
{
    // The panel is closed before anything is tested, so a click on a hex with nothing to show
    // still gets rid of it.
    if (PassengersShown())
        pPassengersPanel->Close();
    if (!pGameData)
        return 0;
    XUnit* unit = pGameData->GetUnit(XPOS(x, y));
    if (!unit || !unit->m_info)
        return 0;
    // Loaded units qualify in any phase and for either side. Planes on a carrier qualify only in
    // the combat phase and only if the carrier is an ally.
    bool qualifies = unit->m_info->capacity > 0 && unit->GetLoadedUnitCount() > 0;
    if (!qualifies && pGameData->game_phase == GPH_COMBAT && IsCarrier(unit) && unit->IsAlly(pGameData->player))
        qualifies = pGameData->GetPlanesTotalForBase(unit->GetID()) > 0;
    if (!qualifies)
        return 0;
    XSmartLog::WriteDebug("unit type = %d", (int)unit->GetType());
    return ShowPassangers(unit, x, y);
}

int XGameMain::ShowPassangers(unsigned country, int x, int y)
{
    if (PassengersShown())
        return 0;
    if (!pGameData)
        return 0;
    // The null pointer tells UnloadUnit that the choice concerns a city, whose country it then
    // finds from posPassangers.
    pPassangersUnit = nullptr;
    posPassangers = XPOS(x, y);
    if (XUnit* unit_in_city = pGameData->GetUnit(XPOS(x, y))) {
        XSmartLog::WriteDebug("unit in city");
        QV_ASSERT(unit_in_city->IsAlly(pGameData->player));
        SelectUnit(unit_in_city->GetID());
    }
    RunPassengersPanel(country);
    XSmartLog::WriteDebug("show Ok");
    return 1;
}

} // namespace Windows
