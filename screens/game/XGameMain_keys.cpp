// The game screen's input: the key table, the hover over a hex, the first
// dispatch of hex clicks to the phases, the unit selection and the
// highlighted hexes.

#include <cstdio>
#include <list>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enSimpleEffectsContainerData.h"
#include "game/ai/XAITemplate.h"
#include "game/rules/XBasicCmd.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "ui/XHelpMessageCtrl.h"
#include "screens/game/XRightPanelCtrl.h"
#include "ui/XStdDialog.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

// DirectInput key codes; the Command key is 240.
enum : int {
    KEY_ESCAPE = 0x01,
    KEY_BACKSPACE = 0x0E,
    KEY_ENTER = 0x1C,
    KEY_S = 0x1F,
    KEY_G = 0x22,
    KEY_L = 0x26,
    KEY_LSHIFT = 0x2A,
    KEY_BACKSLASH = 0x2B,
    KEY_Z = 0x2C,
    KEY_C = 0x2E,
    KEY_B = 0x30,
    KEY_N = 0x31,
    KEY_RSHIFT = 0x36,
    KEY_LALT = 0x38,
    KEY_SPACE = 0x39,
    KEY_F1 = 0x3B,
    KEY_F2 = 0x3C,
    KEY_F3 = 0x3D,
    KEY_RALT = 0xB8,
    KEY_COMMAND = 240,
};

// The mark of a selected or threatening unit, and its end.
const int CD_MARK = 128;

// Highlight colour by terrain; any other terrain, or off the map, the last.
struct HexColour {
    int terrain;
    float rgba[4];
};
const HexColour Colors[] = {
    {4, {1.0f, 1.0f, 1.0f, 1.0f}},
    {6, {0.0f, 1.0f, 0.0f, 1.0f}},
    {7, {1.0f, 0.2f, 0.0f, 1.0f}},
    {1, {0.0f, 0.5f, 1.0f, 1.0f}},
};
const float OTHER_COLOUR[4] = {1.0f, 0.7f, 0.0f, 1.0f};

bool Down(int key)
{
    return XWin::isKeyDown(key);
}

// The marks on units and bases go through here. Attackers are marked and ended with param 1 and
// the selected unit with param 0, so each end must repeat the value its mark was sent with.
void SendToView(int kind, unsigned executor, int param, float fParam = 0.0f)
{
    if (!X3DViewport::World)
        return;
    COMMAND_DATA cmd;
    cmd.nCommand = kind;
    cmd.nExecutor = executor;
    cmd.nParam = param;
    cmd.fParam = fParam;
    X3DViewport::World->DoCommand(&cmd);
}

// The given list replaces the highlight as a whole, so an empty list clears it.
void SetHighLight(std::list<enSimpleEffectsContainerData>* list)
{
    if (X3DViewport::World)
        X3DViewport::World->setMoveHighLight(list);
}

} // namespace

// Id 0 means no unit and gives null without a warning, while a non-zero id without a unit is
// logged. Callers must test the result, since an undo can remove a unit whose id they still hold.
XUnit* XGameMain::FindUnitOrLog(unsigned id, const char* where) const
{
    if (id == 0 || !pGameData)
        return nullptr;
    XUnit* unit = pGameData->GetUnit(id);
    if (!unit)
        XSmartLog::WriteWarning("%s: no unit %u (dead, removed or not set up); passed over", where,
                                id);
    return unit;
}

// A negative plane asks about the unit as a whole, 0 to 3 ask about one strip of the base id, and
// 4 or more gives false.
bool XGameMain::HasRecentCommandOf(unsigned id, int plane) const
{
    // The history's query asserts on a history with nothing before its cursor.
    XHistory* history = pGameData ? pGameData->turn_history : nullptr;
    if (!history || !history->GetPreviousCommand())
        return false;
    if (plane < 0)
        return history->HasRecentCommand(id);
    return plane < 4 && history->HasRecentCommand(id, plane);
}

// ---------------------------------------------------------------------------
// Keys

int XGameMain::onAnyKeyDown()
{
    XWin::onAnyKeyDown();
    const bool command = Down(KEY_COMMAND);
    if (Down(KEY_G) && pAI)
        pAI->ShowInfo();
    if (Down(KEY_B))
        ReportPlanes();

    // The state of left Alt is kept from the last key event, so its release can be noticed: up now
    // but down before means the hexes must be hidden again.
    const bool altNow = Down(KEY_LALT);
    const bool altWas = bLeftAltWasDown != 0;
    bLeftAltWasDown = altNow ? 1 : 0;

    // Only the first match in this chain acts per key event, so its order is the precedence. G, B,
    // N and Command-C are tested outside it and can act as well.
    if (Down(KEY_SPACE)) {
        // While the speed control is shown Space belongs to it, so the key cannot end the phase by
        // accident.
        if (SpeedCtrlShown())
            pSpeedCtrl->CheckKeys();
        else if (pRightPanel && pRightPanel->IsEndPhaseEnabled())
            pRightPanel->onEndButtonPressed();
    } else if (Down(KEY_BACKSPACE) || (command && Down(KEY_Z))) {
        // The key obeys the state of the panel's button, so it cannot undo where the button would
        // not; the rollback key below works the same way.
        if (pRightPanel && pRightPanel->IsUndoEnabled())
            Undo();
    } else if (Down(KEY_BACKSLASH)) {
        if (pRightPanel && pRightPanel->IsRollBackEnabled())
            Rollback();
    } else if (Down(KEY_F1)) {
        onHelp();
    } else if (Down(KEY_ESCAPE)) {
        onMainMenu();
        // Returns at once, so the N and Command-C tests below do not run after the menu.
        return 1;
    } else if (Down(KEY_LSHIFT) || Down(KEY_RSHIFT)) {
        // Runs the hover again under a mouse that has not moved, so the potential attackers appear
        // as soon as left Shift is pressed.
        XPOS hex;
        if (HexUnderMouse(hex))
            OnMouseMove(hex.x, hex.y);
    } else if (Down(KEY_F2) || (command && Down(KEY_S))) {
        onSaveGame();
        TakeFocus();
    } else if (Down(KEY_F3) || (command && Down(KEY_L))) {
        onLoadGame();
        TakeFocus();
    } else if (altNow) {
        ShowAllHexes();
    } else if (altWas) {
        // Released: the next hold shows them again.
        HideAllHexes();
        bAllHexesShown = 0;
    } else if (Down(KEY_ENTER)) {
        // Right Alt with Enter is left out, and nothing is sent while an exclusive window is up.
        if (!Down(KEY_RALT) && XWin::exclusive.empty())
            onSendMessage();
    }

    if (Down(KEY_N))
        SelectNextUnmovedUnfired();
    if (command && Down(KEY_C))
        SaveCameraPosition();
    return 1;
}

// ---------------------------------------------------------------------------
// Hover

int XGameMain::OnMouseMove(int x, int y)
{
    // The mouse can be over a point outside the map, and everything below indexes by hex.
    if (!pGameData || !pGameData->logic_map || !pGameData->IsValidXY(x, y))
        return 0;
    XUnit* hovered = pGameData->logic_map->GetUnit(x, y);
    XUnit* selected = nSelectedUnit ? pGameData->GetUnit(nSelectedUnit) : nullptr;
    const int territory = pGameData->GetTerritoryID(x, y);
    const COLOR colour = pGameData->player->color;

    if (bShowAI) {
        // The label is created on the first hover with bShowAI set and reused afterwards.
        if (!pDebugText) {
            pDebugText = new XTextCtrl("", 0xFFFFFFFF, font13);
            Add(pDebugText);
            pDebugText->MoveTo(100, 2);
        }
        char line[96];
        if (hovered)
            std::snprintf(line, sizeof line, "x-%d, y-%d Country(%d) [%d]", x, y, territory,
                          hovered->GetID());
        else
            std::snprintf(line, sizeof line, "x-%d, y-%d Country(%d)", x, y, territory);
        pDebugText->SetText(line);
    }

    // A hovered unit takes the place of the selected one in the info panel. While the passengers
    // panel is open the info is left as it is.
    if (!PassengersShown() && pRightPanel)
        pRightPanel->ShowUnitInfo(hovered ? hovered : selected);

    int shown = 0;
    // The cursor announces what a left click would do, tested as a chain: a unit acting on a unit,
    // then a selected plane, then a unit going to an empty hex. A result of 0 means no special
    // cursor.
    if (selected && hovered) {
        const int damage = pGameData->CanOneShootAnother(selected, hovered, -1, true);
        if (damage != 0) {
            // Values from 2 to 5 are cursor numbers themselves and any other non-zero value
            // becomes 1: a result of 3 shows cursor 3, a result of 7 shows cursor 1.
            shown = damage >= 2 && damage <= 5 ? damage : 1;
        } else {
            XUnit* transport = selected->transport_id ? pGameData->GetUnit(selected->transport_id) : nullptr;
            // The same ban as in CombatClickOnUnit, so the cursor does not offer a loading that
            // the click would not carry out. The two conditions must stay alike.
            const bool blocked = nLastActor == (unsigned)selected->GetID() &&
                                 (nLastTransport == 0 || nLastTransport == (unsigned)hovered->GetID());
            if (transport && pGameData->CanThisUnitBeReloaded(hovered, transport, selected))
                shown = 6;
            else if (pGameData->CanOneTransportAnother(hovered, selected) && !blocked)
                shown = 6;
        }
    } else if (nSelectedBase != 0) {
        // A base is a carrier or a capital, and a hovered carrier is taken before the city. On any
        // other hex the target stays 0 and bombing is the remaining choice.
        unsigned target = 0;
        if (hovered && (hovered->GetType() == U_CARRIER || hovered->GetType() == U_CARRIER_A))
            target = hovered->GetID();
        else if (XCountry* country = pGameData->GetCountry(territory); country && country->IsCapital(x, y))
            target = XCountryList::GetCityID(country);
        if (pGameData->CanTransferPlanes(nSelectedBase, target, nSelectedSlot, colour))
            shown = 9;
        else if (hovered && pGameData->CanBombOrRedirect(nSelectedBase, pGameData->GetStripNo(nSelectedBase, nSelectedSlot),
                                                         hovered->GetID()))
            shown = 8;
    } else if (selected) {
        // A passenger's click unloads it (CombatClickOnEmptyHex), so its
        // landing hexes show the unload cursor, not the move one.
        XUnit* pCurrentTransport = selected->IsInside() ? pGameData->GetUnit(selected->transport_id) : nullptr;
        QV_ASSERT(!selected->IsInside() || pCurrentTransport);
        if (pCurrentTransport && pGameData->CanThisUnitUnload(pCurrentTransport, selected, x, y))
            shown = 7;
        else if (pGameData->CanThisUnitMoveTo(x, y, selected))
            shown = 10;
    }
    // Assigned on each valid hover, so a cursor from the previous hex does not linger.
    cursor = shown;

    // With a country chosen in the purchase list its data stays on the panel; otherwise the panel
    // follows the mouse.
    if (!pPurchaseList || pPurchaseList->GetCountry() == 0)
        DisplayCountryInfo(territory, true);
    ShowPotentialAttackers(XPOS(x, y));
    return 1;
}

void XGameMain::ShowPotentialAttackers(const XPOS& pos)
{
    if (pGameData && pGameData->game_phase == GPH_SHOW_MOVEMENT)
        return;
    // The old marks are ended before Shift is tested, so a hover without left Shift also clears
    // what the last one marked.
    for (unsigned id : lstMarkedAttackers)
        SendToView(CD_END_OF_STATE, id, 1);
    lstMarkedAttackers.clear();
    if (!pGameData || !pGameData->IsValidXY(pos.x, pos.y) || !Down(KEY_LSHIFT))
        return;
    myList<unsigned> attackers;
    pGameData->GetPotentialAttackersFromEnemies(attackers, pos);
    for (unsigned id : attackers) {
        // Remembered so that the next call can end exactly these marks.
        lstMarkedAttackers.push_back(id);
        SendToView(CD_MARK, id, 1);
    }
}

// ---------------------------------------------------------------------------
// Hex clicks

int XGameMain::onHexSelectedLeft(XPOS pos, unsigned clickedUnit, bool bAlt)
{
    if (!pGameData || !pGameData->IsValidXY(pos.x, pos.y))
        return 0;
    bSaved = 0;
    if (pHelpMessage)
        pHelpMessage->Clear();
    const GAME_PHASE phase = pGameData->game_phase;
    const int x = pos.x, y = pos.y;

    // Combat skips this block because HandlePhase_Combat opens the passengers panel itself, after
    // trying the actions that come before it.
    if (phase != GPH_COMBAT) {
        if (phase == GPH_GUERILLA || phase == GPH_DISCLOSE || phase == GPH_DEPLOYMENT) {
            XUnit* placed = pGameData->logic_map->GetUnit(x, y);
            // In the buying phases a click on a unit with a recent command takes that command back
            // instead of placing another unit.
            if (placed && HasRecentCommandOf(placed->GetID())) {
                const int territory = pGameData->GetTerritoryID(x, y);
                RollbackFor(placed->GetID(), nullptr, nullptr);
                // The territory was read before the rollback, and its country is selected again so
                // that the list, the panel and the money show the refunded state.
                SelectCountry(territory);
                DisplayCountryInfo(territory, true);
                UpdateCityMoney();
                RefreshColors(territory != 0);
                return 0;
            }
        }
        // An opened panel uses up the click, so nothing is placed on the same hex.
        if (ShowPassangers(x, y))
            return 0;
    }

    int placed = 0;
    switch (phase) {
    case GPH_GUERILLA:
        HandlePhase_Guerilla(x, y, clickedUnit);
        break;
    case GPH_COMBAT:
        if (HandlePhase_Combat(x, y, clickedUnit, bAlt) == 0)
            return 0;
        break;
    case GPH_DISCLOSE:
    case GPH_DEPLOYMENT:
        placed = HandlePhase_DeployDisclose(x, y, clickedUnit);
        // A result of 1 refreshes the help and is passed on, and 2 ends the click silently. Any
        // other result goes on, in the disclosure phase to HandlePhase_Disclose, so a disclosure
        // is tried only when nothing was placed.
        if (placed == 1) {
            UpdateHelpMessage();
            return 1;
        }
        if (placed == 2)
            return 0;
        break;
    default:
        break;
    }
    if (phase == GPH_DISCLOSE)
        HandlePhase_Disclose(x, y, clickedUnit);
    // A handler above may have started to leave the game, and then the help message is not
    // touched.
    if (!isExitingFromGame)
        UpdateHelpMessage();
    return 0;
}

int XGameMain::onHexSelectedRight(XPOS pos, unsigned clickedUnit)
{
    bSaved = 0;
    if (!pGameData)
        return 0;
    const bool valid = pGameData->IsValidXY(pos.x, pos.y);
    XUnit* unit = valid ? pGameData->logic_map->GetUnit(pos.x, pos.y) : nullptr;
    // The clicked object can belong to a unit that does not stand on the hex under the mouse, so
    // its id serves as a second try.
    if (!unit && clickedUnit)
        unit = pGameData->GetUnit(clickedUnit);
    if (unit && unit->GetType() == U_CITY) {
        QV_ASSERT(unit->GetType() != U_CITY);
        unit = nullptr;
    }
    // With a unit or a base selected, no card is shown; outside the disclosure phase the click
    // then serves to drop the selection.
    if (unit && nSelectedBase == 0 && nSelectedUnit == 0)
        ShowUnitCard(unit);

    const int territory = valid ? pGameData->GetTerritoryID(pos.x, pos.y) : 0;
    // In the disclosure phase a right click concerns the country chosen in the list, not the one
    // under the mouse. It must be an ally disclosed just now at a positive price, and the list
    // must be visible.
    if (pGameData->game_phase == GPH_DISCLOSE) {
        const unsigned cid = pPurchaseList ? pPurchaseList->GetCountry() : 0;
        XCountry* country = pGameData->GetCountry((int)cid);
        const bool listShown = pPurchaseList && pPurchaseList->parent;
        if (listShown && country && pGameData->IsDisclosedAlly(country) && country->bJustDisclosed &&
            country->am.amDisclosure > 0)
            UndoDisclosureOf(country);
    } else {
        SelectCountry(0);
        // Must follow SelectCountry(0), which shows the list's own country and would otherwise
        // replace the territory under the mouse.
        DisplayCountryInfo(territory, true);
        if (valid) {
            UnselectUnit();
            UnselectAviation(true);
        }
    }
    UpdateHelpMessage();
    return 0;
}

void XGameMain::UndoDisclosureOf(XCountry* country)
{
    XHistory* history = pGameData->turn_history;
    // With nothing spent on deployment there, no purchases are lost, so a single undo is made
    // without a question.
    if (history->GetMoneySpentForDeployment(country->nID) == 0) {
        Undo();
        return;
    }
    MoveCameraTo(country);
    // The camera has to arrive before the dialog opens, so the player sees the country being asked
    // about.
    WaitForCamera();
    if (AskGameDialog(STDDT_CANCEL_DISCLOSE, nullptr, nullptr) != STDDB_CANCELDISCLOSE)
        return;
    // Back command by command to the disclosure; an undo that takes nothing
    // back ends the walk.
    for (;;) {
        const XBasicCmd* last = history->GetPreviousCommand();
        if (!last)
            break;
        // Read before Undo, because the command may no longer exist afterwards. From then on its
        // pointer is only compared, not followed.
        const int type = last->GetType();
        Undo();
        // For a disclosure followed by two deployments the loop undoes three commands and ends at
        // the disclosure. The pointer comparison stops it when Undo leaves the same command last.
        if (type == CMD_DISCLOSE || history->GetPreviousCommand() == last)
            break;
    }
}

int XGameMain::AskGameDialog(int type, const char* text, const char* text2)
{
    return MessageBoxA(static_cast<STD_DIALOG_TYPE>(type), text, text2);
}

// ---------------------------------------------------------------------------
// Selection

void XGameMain::SelectUnit(unsigned id)
{
    if (!pGameData || pGameData->game_phase != GPH_COMBAT)
        return;
    XUnit* unit = FindUnitOrLog(id, "SelectUnit");
    // Cities and flying units never become the selected unit; planes are selected by base and slot
    // instead. The return comes before UnselectUnit, so the former selection survives, whereas an
    // unknown id clears it.
    if (unit && (unit->GetType() == U_CITY || unit->m_info->ability == UA_FLY))
        return;
    UnselectUnit();
    if (!unit)
        return;
    nSelectedUnit = id;
    // A unit of another colour is only remembered by id; it gets no range, mark or rollback
    // button, and a selected plane stays selected.
    if (unit->GetColor() != pGameData->player->color)
        return;
    UnselectAviation(true);
    ShowAvailRange(id);
    if (pRightPanel)
        pRightPanel->ShowUnitInfo(unit);
    // The weapon choice belongs to one selection, so it does not carry over to the next unit.
    nWeapon = -1;
    // A passenger gets no mark of its own, as it is inside its transport.
    if (!unit->IsInside())
        SendToView(CD_MARK, id, 0);
    if (pRightPanel) {
        if (HasRecentCommandOf(id))
            pRightPanel->ShowRollBack();
        else
            pRightPanel->HideRollBack();
    }
}

void XGameMain::UnselectUnit()
{
    if (nSelectedUnit != 0) {
        // Sent while nSelectedUnit still holds the old id, since the view needs to know whose mark
        // to end.
        SendToView(CD_END_OF_STATE, nSelectedUnit, 0, 1.0f);
        nLastActor = 0;
        nLastTransport = 0;
    }
    HideAvailRange();
    if (pRightPanel)
        pRightPanel->ShowUnitInfo(nullptr);
    nSelectedUnit = 0;
    if (pRightPanel)
        pRightPanel->HideRollBack();
    cursor = 0;
}

// ---------------------------------------------------------------------------
// Highlighted hexes

void XGameMain::addHexToHighLight(int x, int y, std::list<enSimpleEffectsContainerData>& list)
{
    enSimpleEffectsContainerData entry;
    const XPOS hex(x, y);
    enEngine* engine = enEngine::theEngine;
    // The effect is placed in world coordinates, so the logical hex has to be converted by the
    // map.
    if (engine && engine->pMap)
        engine->pMap->LogicToWorld(entry.Position, hex);
    const float* rgba = OTHER_COLOUR;
    if (pGameData && pGameData->logic_map && pGameData->IsValidXY(x, y)) {
        const int terrain = pGameData->logic_map->GetTerrain(hex);
        for (const HexColour& c : Colors)
            if (c.terrain == terrain)
                rgba = c.rgba;
    }
    for (int i = 0; i < 4; ++i)
        entry.Colour[i] = rgba[i];
    list.push_back(entry);
}

void XGameMain::ShowAvailRange(unsigned id)
{
    // Cleared before the lookup, so a missing unit does not leave the highlight of the previous
    // one.
    HideAvailRange();
    XUnit* unit = FindUnitOrLog(id, "ShowAvailRange");
    if (!unit)
        return;
    static myTable<bool> prohibited;
    pGameData->BuildStdProhibitedTbl(prohibited, pGameData->player->color);
    pGameData->GetAvailMovement(lstAvailMovement, unit, prohibited, 0, false);
    const XPOS own = unit->GetPos();
    std::list<enSimpleEffectsContainerData> hexes;
    for (const XPOS& p : lstAvailMovement) {
        if (p == own)
            continue;
        // A passenger leaves its transport only to a neighbouring hex, so a hex at distance 2 is
        // not highlighted even if the movement search lists it.
        if (unit->IsInside() && XLogicMap::GetDistance(own, p) != 1)
            continue;
        addHexToHighLight(p.x, p.y, hexes);
    }
    SetHighLight(&hexes);
}

void XGameMain::ShowAvailRange_Aviation()
{
    HideAvailRange();
    // Only a city base is marked here. For a carrier the lookup gives null, and UnloadUnit sends
    // the mark itself.
    if (pGameData && pGameData->country_list->GetCountryByCityID((int)nSelectedBase))
        SendToView(CD_MARK, nSelectedBase, 0);
}

void XGameMain::HideAvailRange()
{
    // The stored hexes and the highlight are dropped together, so neither outlives the other.
    // HideAvailSetup clears only the highlight.
    lstAvailMovement.clear();
    std::list<enSimpleEffectsContainerData> none;
    SetHighLight(&none);
}

void XGameMain::HideAvailSetup()
{
    std::list<enSimpleEffectsContainerData> none;
    SetHighLight(&none);
}

int XGameMain::GetAvailSetup(XCountry* country, int type, bool guerilla, bool show)
{
    // The type must be in range before it is cast and used to look up the unit's data.
    if (!country || !pGameData || type < 0 || type >= UNIT_TYPE_COUNT)
        return 0;
    if (show)
        HideAvailSetup();
    const UNIT* info = XUnit::Get(static_cast<UNIT_TYPE>(type));
    std::list<enSimpleEffectsContainerData> hexes;
    int found = 0;
    for (const myList<XPOS>* hexList : {&country->lstLand, &country->lstCoast}) {
        for (const XPOS& p : *hexList) {
            const bool can = guerilla ? pGameData->CanSetupGuerillaHere(p.x, p.y, info)
                                      : pGameData->CanSetupNewUnitHere(p.x, p.y, info, pGameData->player->color);
            if (!can)
                continue;
            // Counted whether or not the hexes are shown, so with show false the caller can ask if
            // the unit has any place in the country without touching the highlight.
            ++found;
            if (show)
                addHexToHighLight(p.x, p.y, hexes);
        }
    }
    if (show)
        SetHighLight(&hexes);
    return found;
}

// ---------------------------------------------------------------------------
// The passengers panel's choice

int XGameMain::UnloadUnit(int value)
{
    if (!pGameData)
        return 0;
    // One number carries the choice: 1 or more is a unit id, and 0 or less is a plane slot,
    // counted differently for a carrier and for a city.
    if (value >= 1) {
        if (FindUnitOrLog((unsigned)value, "UnloadUnit"))
            SelectUnit((unsigned)value);
    } else if (pPassangersUnit) {
        XUnit* trans_unit = pGameData->GetUnit(posPassangers);
        XUnit* _unit = pPassangersUnit;
        QV_ASSERT(trans_unit && trans_unit->GetID() == _unit->GetID());
        // The carrier must still stand where the panel was opened; otherwise the slot could refer
        // to another unit's planes.
        if (trans_unit && trans_unit->GetID() == _unit->GetID()) {
            // Carrier slots start at -1, so -1 gives slot 0 and -4 gives slot 3.
            SelectAviation(_unit->GetID(), -value - 1);
            HideAvailRange();
            SendToView(CD_MARK, nSelectedBase, 0);
        }
    } else {
        XSmartLog::WriteDebug("Unload Unit, city...");
        const int country_id = pGameData->GetTerritoryID(posPassangers.x, posPassangers.y);
        QV_ASSERT(country_id);
        // City slots start at 0, so 0 gives slot 0 and -3 gives slot 3. Both forms stay within the
        // range of 0 to 3 that SelectAviation asserts.
        if (country_id)
            SelectAviation((unsigned)XCountryList::GetCityID((unsigned)country_id), -value);
    }
    // The mouse has not moved, so the hover is forced in order to fit the cursor to the new
    // selection.
    if (X3DViewport::World)
        X3DViewport::World->ForceMouseMove();
    return 0;
}

} // namespace Windows
