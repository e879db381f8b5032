// The phases of a side's turn on the game screen, the end of the turn with
// its hand-over, and the movement display of the received turn.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/effects/enCamera.h"
#include "game/rules/XCommands_phase.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScenario.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/XSmartLog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XRightPanelCtrl.h"
#include "ui/XHelpMessageCtrl.h"
#include "ui/XStdDialog.h"

namespace Windows {


namespace {

const int FORMAT_SIZE = 1024;

// The arguments after conversions must match it in number, order and type, since nothing checks
// them at compile time: "%s%d" needs a C string and then an int.
std::string Format(const char* key, const char* conversions, ...)
{
    char text[FORMAT_SIZE];
    va_list args;
    va_start(args, conversions);
    // Longer text is cut to 1023 characters and a terminator, so the buffer cannot overflow.
    std::vsnprintf(text, sizeof text, XWin::GetFormatString(key, conversions), args);
    va_end(args);
    return text;
}

STD_DIALOG_BUTTON Ask(STD_DIALOG_TYPE type, const std::string& text = std::string(),
                      const std::string& more = std::string())
{
    // Empty texts go on as null, so Ask(type) alone passes the dialog two null pointers.
    return XStdDialog::Show(type, text.empty() ? nullptr : text.c_str(),
                            more.empty() ? nullptr : more.c_str());
}

// "a, b, c": the names of the countries.
std::string JoinNames(const myList<XCountry*>& countries)
{
    std::string names;
    for (const XCountry* c : countries) {
        if (!names.empty())
            names += ", ";
        names += c->GetName();
    }
    return names;
}

bool IsLocalGame(const XGameData* gd)
{
    return (gd->game_type & GT_LOCAL_MASK) != 0;
}

} // namespace

void XGameMain::UpdatePhase(int phase, bool record)
{
    // The selections are dropped before the test for a game, so they go even when there is none.
    UnselectUnit();
    UnselectAviation(true);
    if (!pGameData)
        return;
    // The movement display is never recorded as a phase, even if the caller passes record as true,
    // as onEndEndTurn does.
    if (record && phase != GPH_SHOW_MOVEMENT) {
        // Entering disclosure while already in it is recorded as coming from deployment, so the
        // command does not name the same phase twice.
        if (pGameData->game_phase == GPH_DISCLOSE && phase == GPH_DISCLOSE)
            pGameData->game_phase = GPH_DEPLOYMENT;
        // The command needs the old phase as its start, so it must be built before game_phase is
        // overwritten below.
        AddToHistory(new XEndPhaseCmd(pGameData->game_phase, static_cast<GAME_PHASE>(phase),
                                      pGameData->player->color));
    }
    pGameData->game_phase = static_cast<GAME_PHASE>(phase);
    ShowRightPanelPhase();
    UpdateHelpMessage();
}

void XGameMain::onBeginGuerilla()
{
    if (X3DViewport::World)
        X3DViewport::World->setCenteringMode(0);
    XWin::ChangeFocus(this);
    if (SpeedCtrlShown()) {
        HideSpeedCtrl();
        // Removing the control can disturb the focus, so the screen takes it once more.
        XWin::ChangeFocus(this);
    }
    // This is the state TakeBackEndOfTurn returns to before it replays the turn, so it has to be
    // saved before the phase change below records a command.
    SaveBeginOfTurnState();
    if (CheckForVictory())
        return;
    if (pHelpMessage)
        pHelpMessage->Clear();
    SelectCountry(0);

    myList<XCountry*> owed;
    pGameData->GetGuerillaList(&owed);
    // With nobody owed money the guerilla phase is skipped entirely and leaves no command in the
    // history.
    if (owed.empty()) {
        onBeginCombat();
        return;
    }
    PlaySoundEffect(750);
    UpdatePhase(GPH_GUERILLA, true);
    ShowPurchaseList(GPH_GUERILLA);
    ShowCityMoney(true);
    for (XCountry* country : owed) {
        const XPOS centre = FindAgressorsCenter(country);
        MoveCameraTo(centre.x, centre.y);
        WaitForCamera();
        std::string more = Format("tip_023", "%d", country->am.amRevenueDoze);
        // The second paragraph appears only for a country secretly allied with this player, whose
        // contribution is then expected not to be zero.
        if (country->colSecretAlly == pGameData->player->color) {
            QV_ASSERT(country->am.amContribution != 0);
            more += Format("tip_024", "%s%d", country->GetName(), country->am.amContribution);
        }
        // Added after the optional ally text, so the tag closes the whole message in both cases.
        more += "[/chapter]";
        Ask(STDDT_YOUR_ACTION, Format("tip_003", "%s", country->GetName()), more);
    }
}

// Returns false if the player cancels the warning about unspent money; the phase then stays open,
// though the money display is already hidden.
bool XGameMain::onEndGuerilla()
{
    ShowCityMoney(false);
    myList<XCountry*> owed;
    pGameData->GetGuerillaList(&owed);
    // With the warning switched off, the camera moves are skipped along with the question.
    if (!owed.empty() && XStdDialog::isEnabled(STDDT_SPENT_NOTHING)) {
        std::string text = XWin::GetString(owed.size() == 1 ? "warning_002a" : "warning_002");
        bool first = true;
        for (XCountry* country : owed) {
            MoveCameraTo(country);
            // The first name follows a space and the others a comma, so two countries A and B read
            // as "A, B" between the two fixed texts.
            text += first ? " " : ", ";
            text += country->GetName();
            first = false;
        }
        text += " ";
        text += XWin::GetString("warning_003");
        if (Ask(STDDT_SPENT_NOTHING, text) == STDDB_CANCEL)
            return false;
    }
    HideDeployCtrl();
    onBeginCombat();
    return true;
}

void XGameMain::onBeginCombat()
{
    const COLOR enemy = pGameData->opponent->color;
    // An enemy without units leaves nothing to fight, so the combat phase is not recorded and
    // control goes straight to its end.
    if (pGameData->scenario && pGameData->scenario->HasEnemyLostAllUnits(enemy)) {
        onEndCombat();
        return;
    }
    if (pHelpMessage)
        pHelpMessage->Clear();
    UpdatePhase(GPH_COMBAT, true);
    PlaySoundEffect(734);
    Ask(STDDT_PHASE_COMBAT);
}

bool XGameMain::onEndCombat()
{
    // Ending the turn automatically skips both rounds of reminders, for units and for capitals,
    // and goes directly to deployment.
    if (!bAutoEndPressed) {
        // Units that can still act.
        std::vector<unsigned> units;
        for (XUnit* unit : *pGameData->all_units) {
            // Left out are enemies, cities, units without type data, flying units and dead ones.
            // Planes are asked for through their base, either a carrier here or a capital below.
            if (pGameData->IsEnemy(unit) || unit->GetType() == U_CITY || !unit->m_info ||
                unit->m_info->ability == UA_FLY || unit->hp_left <= 0)
                continue;
            const unsigned id = static_cast<unsigned>(unit->GetID());
            if (IsCarrier(unit)) {
                // A carrier is listed while some of its planes have not acted and a living target
                // is there to bomb: with 2 of 3 planes used it is listed, with 3 of 3 it is not.
                if (pGameData->GetPlanesActedForBase(id) <
                        pGameData->GetPlanesTotalForBase(static_cast<int>(id)) &&
                    pGameData->AreAliveEnemyToBomb(unit->GetPos()))
                    units.push_back(id);
            } else if (pGameData->CanAttackSmbThisTurn(unit) &&
                       !pGameData->turn_history->HasFired(id)) {
                units.push_back(id);
            }
        }
        bool showAgain = true;
        bool stopUnits = false;
        // Each pass walks the whole list. Asking for the next one on the last unit starts again at
        // the first; with units A and B that gives A, B, A and so on until another answer ends it.
        while (showAgain && !stopUnits && !units.empty()) {
            // Starting from OK ends the loop after one pass if no id can be resolved; a leftover
            // "show next" would repeat it forever.
            STD_DIALOG_BUTTON last = STDDB_OK;
            for (unsigned id : units) {
                XUnit* unit = pGameData->GetUnit(id);
                if (!unit) {
                    XSmartLog::WriteError("Reminder for unit %u passed over: no such unit", id);
                    // The id is skipped and the walk goes on, because the unit may be gone from
                    // the game since the list was built.
                    continue;
                }
                SelectUnit(static_cast<unsigned>(unit->GetID()));
                MoveCameraTo(unit);
                const bool one = units.size() == 1;
                const STD_DIALOG_TYPE type =
                    IsCarrier(unit) ? (one ? STDDT_FIRE_QUERY_B : STDDT_FIRE_QUERY_B_NEXT)
                                    : (one ? STDDT_FIRE_QUERY_A : STDDT_FIRE_QUERY_A_NEXT);
                last = Ask(type);
                // The phase stays open with this unit selected and in view, ready for the player
                // to use it.
                if (last == STDDB_FIRE)
                    return false;
                // This ends the reminders for units only; the capitals below are still asked
                // about.
                if (last == STDDB_DONTFIRE) {
                    stopUnits = true;
                    break;
                }
            }
            showAgain = last == STDDB_SHOWNEXT;
        }

        // Capitals with planes still to bomb.
        std::vector<XCountry*> cities;
        myList<XCountry*> countries;
        pGameData->country_list->GetCountries(countries);
        for (XCountry* country : countries) {
            const unsigned city = static_cast<unsigned>(XCountryList::GetCityID(country));
            // Only capitals of the player's own colour count, under the same rule as for carriers:
            // planes left to act and a living target to bomb.
            if (country->colCapitalColor == pGameData->player->color &&
                pGameData->GetPlanesActedForBase(city) <
                    pGameData->GetPlanesTotalForBase(static_cast<int>(city)) &&
                pGameData->AreAliveEnemyToBomb(country->capital.capital_position[0]))
                cities.push_back(country);
        }
        showAgain = true;
        while (showAgain && !cities.empty()) {
            STD_DIALOG_BUTTON last = STDDB_OK;
            for (XCountry* country : cities) {
                const unsigned city = static_cast<unsigned>(XCountryList::GetCityID(country));
                MoveCameraTo(country);
                SelectAviation(city, pGameData->GetFirstReadyPlaneForBase(city));
                last = Ask(cities.size() == 1 ? STDDT_FIRE_QUERY_C : STDDT_FIRE_QUERY_C_NEXT);
                if (last == STDDB_FIRE)
                    return false;
                // No stop flag is needed here: last differs from "show next", so the outer loop
                // ends as well.
                if (last == STDDB_DONTFIRE)
                    break;
            }
            showAgain = last == STDDB_SHOWNEXT;
        }
    }
    onBeginDeployment();
    return true;
}

void XGameMain::onBeginDeployment()
{
    if (pHelpMessage)
        pHelpMessage->Clear();
    if (CheckForVictory())
        return;
    // Countries whose revenue ends with this turn.
    myList<XCountry*> revenue;
    pGameData->GetRevenueList(revenue);
    std::vector<XCountry*> ending;
    for (XCountry* c : revenue) {
        // The coming payment uses up what is left. With a payment of 5, a remaining total of 3 or
        // 5 is listed and 8 is not; a total of 0 means there is nothing to end.
        if (c->am.amTotalRevenue != 0 && c->am.amTotalRevenue <= c->am.amRevenueDoze)
            ending.push_back(c);
    }
    UpdatePhase(GPH_DEPLOYMENT, true);
    SelectCountry(0);
    ShowPurchaseList(GPH_DEPLOYMENT);
    myList<XCountry*> withMoney;
    pGameData->GetAvailRevenueList(withMoney);
    // The deployment phase is already recorded here, so the history still holds it when there is
    // no money and it closes at once.
    if (withMoney.empty()) {
        onEndDeployment();
        return;
    }
    PlaySoundEffect(754);
    auto isEnding = [&ending](XCountry* c) {
        for (XCountry* e : ending) {
            if (e == c)
                return true;
        }
        return false;
    };
    // If the player does not ask to see the countries, the branches below still warn about revenue
    // that ends. If he does, that warning comes country by country during the tour.
    if (XStdDialog::isEnabled(STDDT_PHASE_DEPLOY) && Ask(STDDT_PHASE_DEPLOY) == STDDB_SHOWCOUNTRIES) {
        for (XCountry* c : withMoney) {
            MoveCameraTo(c);
            WaitForCamera();
            if (isEnding(c))
                Ask(STDDT_PLAIN, Format("warning_007", "%s", c->GetName()));
        }
    } else if (ending.size() == 1) {
        MoveCameraTo(ending.front());
        Ask(STDDT_PLAIN, Format("warning_007", "%s", ending.front()->GetName()));
    } else if (ending.size() > 1) {
        std::string list;
        // Joins all names but the last, which the next step adds with its own connecting word: for
        // A, B and C, list becomes "A, B" and C follows after warning_007a.
        for (size_t i = 0; i + 1 < ending.size(); ++i) {
            if (i > 0)
                list += ", ";
            list += ending[i]->GetName();
        }
        char last[FORMAT_SIZE];
        std::snprintf(last, sizeof last, "%s %s %s", list.c_str(), XWin::GetString("warning_007a"),
                      ending.back()->GetName());
        if (Ask(STDDT_SHOW_COUNTRIES, Format("warning_007", "%s", last)) == STDDB_SHOWCOUNTRIES) {
            for (XCountry* c : ending) {
                MoveCameraTo(c);
                WaitForCamera();
            }
        }
    }
    ShowCityMoney(true);
}

bool XGameMain::onEndDeployment()
{
    myList<XCountry*> withMoney;
    pGameData->GetAvailRevenueList(withMoney);
    myList<XCountry*> unspent;
    for (XCountry* c : withMoney) {
        // Any amount spent this turn, however small, takes the country off the reminder.
        if (pGameData->turn_history->GetMoneySpentForDeployment(c->nID) != 0) {
            XSmartLog::WriteDebug("Exclude %s from SpentNothingList", c->GetName());
            continue;
        }
        unspent.push_back(c);
    }
    if (!unspent.empty() && XStdDialog::isEnabled(STDDT_SPENT_NOTHING_LOW)) {
        // Each dialog names all the countries at once; only the camera moves from one to the next.
        const std::string names = JoinNames(unspent);
        const bool one = unspent.size() == 1;
        bool showAgain = true;
        bool stop = false;
        // Same walk as in onEndCombat: "show next" on the last country starts over, OK goes on to
        // close the phase, and Cancel returns false and keeps it open.
        while (showAgain && !stop) {
            STD_DIALOG_BUTTON last = STDDB_OK;
            for (XCountry* c : unspent) {
                MoveCameraTo(c);
                last = one ? Ask(STDDT_SPENT_NOTHING_LOW, Format("warning_009", "%s", names.c_str()))
                           : Ask(STDDT_SPENT_NOTHING_NEXT, Format("warning_008", "%s", names.c_str()));
                if (last == STDDB_CANCEL)
                    return false;
                if (last == STDDB_OK) {
                    stop = true;
                    break;
                }
            }
            showAgain = last == STDDB_SHOWNEXT;
        }
    }
    ShowCityMoney(false);
    HideDeployCtrl();
    // The disclosure phase is entered only if something can still be disclosed; otherwise the turn
    // ends from here.
    if (pGameData->CanDiscloseMore())
        onBeginDisclose();
    else
        onBeginEndTurn();
    return true;
}

void XGameMain::onBeginDisclose()
{
    if (pHelpMessage)
        pHelpMessage->Clear();
    UpdatePhase(GPH_DISCLOSE, true);
    ShowCityMoney(true);
    SelectCountry(0);
    PlaySoundEffect(738);
    // On turn 0 the player can be shown each hidden ally in turn; on later turns a plain dialog is
    // enough.
    if (pGameData->GetTurnNumber() == 0) {
        if (XStdDialog::isEnabled(STDDT_PHASE_DISCLOSE) &&
            Ask(STDDT_PHASE_DISCLOSE) == STDDB_SHOWALLIES) {
            myList<XCountry*> countries;
            pGameData->country_list->GetCountries(countries);
            for (XCountry* c : countries) {
                if (pGameData->IsHiddenAlly(c)) {
                    MoveCameraTo(c);
                    WaitForCamera();
                }
            }
        }
    } else {
        Ask(STDDT_PHASE_DISCLOSE_B);
    }
}

bool XGameMain::onEndDisclose()
{
    if (CanFinishDisclosePhase()) {
        ShowCityMoney(false);
        HideDeployCtrl();
        onBeginEndTurn();
        return true;
    }
    // Nothing is said when the count is not positive; the phase then simply stays open.
    const int missing = pGameData->MustDiscloseMore();
    if (missing > 0) {
        const int first = pGameData->scenario ? pGameData->scenario->nFirstDisclosures : 1;
        // first is the number required and missing what remains of it. With 3 required and 3
        // missing, warning_061 gets 3; with 1 missing, warning_014 gets 3 and 2. A single required
        // disclosure has its own text without numbers.
        if (missing == 1 && first == 1)
            Ask(STDDT_WARNING, XWin::GetString("warning_013"));
        else if (missing == first)
            Ask(STDDT_NOTICE, Format("warning_061", "%d", first));
        else
            Ask(STDDT_NOTICE, Format("warning_014", "%d%d", first, first - missing));
    }
    return false;
}

void XGameMain::onBeginEndTurn()
{
    XHistory* turn = pGameData->turn_history;
    // A second press while the turn is being handed over adds nothing.
    if (bEndingTurn)
        return;
    // An end command at the back means this turn is already closed, and a second one would corrupt
    // the record.
    const XBasicCmd* lastCmd = turn->GetCommands().empty() ? nullptr : turn->GetCommands().back();
    if (lastCmd && lastCmd->nType == CMD_END_TURN) {
        XSmartLog::WriteError("The turn has ended already");
        return;
    }
    bEndingTurn = 1;
    // Kept because a refused hand-over must return to this phase, and the end commands may change
    // it.
    const int phaseBefore = pGameData->game_phase;
    // The save is made before the end commands are added, so loading it brings back a turn that is
    // still open.
    if (IsLocalGame(pGameData))
        AutoSave();
    AddToHistory(new XEndPhaseCmd(pGameData->game_phase, GPH_END_TURN, pGameData->player->color));
    ShowCityMoney(false);
    ShowPotentialAttackers(XPOS(-10, -10));
    if (pHelpMessage)
        pHelpMessage->Clear();
    // The end of turn has to follow the end of phase: TakeBackEndOfTurn removes the pair from the
    // back, and the check above looks for this one in last place.
    AddToHistory(new XEndTurnCmd(pGameData->player->color));
    ShowRightPanel(false);
    if (SpeedCtrlShown()) {
        HideSpeedCtrl();
        XWin::ChangeFocus(this);
    }
    // A refusal undoes the end of the turn and clears bEndingTurn, so the player can try again.
    if (!pGameData->SendTurn()) {
        TakeBackEndOfTurn(phaseBefore);
        bEndingTurn = 0;
        return;
    }
    if (IsLocalGame(pGameData)) {
        DisableEndPhase();
        WaitForAnimations();
        // The end of phase went over with the turn already.
        UpdatePhase(GPH_END_TURN, false);
        pGameData->EndTurn();
        // In a hot seat game the other person takes over the screen. Otherwise the reply is
        // fetched here, but only if EndTurn has left the phase at the end of turn.
        if (pGameData->game_type & GT_HOT_SEAT) {
            SwapHotSeatSides();
        } else if (pGameData->game_phase == GPH_END_TURN) {
            XSmartLog::WriteDebug("Receiving turn...");
            pGameData->ReciveTurn();
            XSmartLog::WriteDebug("Turn received");
            onEndEndTurn();
        }
        bEndingTurn = 0;
        return;
    }
    bEndingTurn = 0;
    if (!CheckForVictory())
        LeaveForLobby();
}

void XGameMain::TakeBackEndOfTurn(int phaseBefore)
{
    // The end commands changed the model (movement given back, guerilla
    // money forfeited): the turn is built again from its start without them.
    XHistory* turn = pGameData->turn_history;
    // At most the two commands added by onBeginEndTurn come off, last one first; any other type
    // stops the loop, so the player's own commands stay.
    for (int i = 0; i < 2 && !turn->GetCommands().empty(); ++i) {
        XBasicCmd* last = turn->GetCommands().back();
        if (last->nType != CMD_END_TURN && last->nType != CMD_END_PHASE)
            break;
        turn->RemoveCommand(last);
    }
    // Order matters: the model goes back to the start of the turn, the history is rewound to match
    // it, and only then are the remaining commands applied again.
    if (RestoreBeginOfTurnState()) {
        turn->Rewind();
        if (!turn->RedoAll(false))
            XSmartLog::WriteError("The turn does not replay after a refused hand-over");
    }
    // Set directly and not through UpdatePhase, which could record a new command, and after the
    // replay, which may have left another phase.
    pGameData->game_phase = static_cast<GAME_PHASE>(phaseBefore);
    XSmartLog::WriteError("The turn could not be handed over; it stays open");
    ShowRightPanel(true);
    UpdateHelpMessage();
    Ask(STDDT_MESSAGE, XWin::GetString("warning_turn_not_sent"));
}

void XGameMain::SwapHotSeatSides()
{
    CheckForVictory();
    // The models go while pGameData is still the side they were placed for; PlaceUnitModels then
    // builds them for the other side after the swap.
    RemoveUnitModels();
    enCamera* camera = enEngine::currentMainCamera();
    if (camera) {
        D3DXMATRIX m;
        camera->getWorldTransform(&m);
        // Each side keeps its own view. It must be stored before the swap, since afterwards
        // pGameData is the other side. The 16 floats are the whole 4 by 4 matrix.
        std::memcpy(pGameData->side_camera, &m, sizeof(float) * 16);
    }
    std::swap(pGameData, pHotSeatGameData);
    RefreshColors(false);
    if (camera) {
        D3DXMATRIX m;
        std::memcpy(&m, pGameData->side_camera, sizeof(float) * 16);
        camera->setLocalTransform(&m);
    }
    ShowHotSeatWellcome();
    PlaceUnitModels();
    RefreshColors(true);
    // The turn is received only after the swap and the welcome, so it goes to the side that now
    // sits at the screen.
    pGameData->ReciveTurn();
    onEndEndTurn();
    RenewPurchaseList();
}

void XGameMain::onEndEndTurn()
{
    // Asking to record has no effect for this phase. Setting it is what starts the display:
    // onNoAnimation then plays the received commands one at a time.
    UpdatePhase(GPH_SHOW_MOVEMENT, true);
    XSmartLog::WriteDebug("Show Movement");
}

namespace {

// Whether the scene still animates; an animation that outlasts its
// time-out no longer holds the display.
bool stillAnimating(XGameMain& g, X3DViewport* view)
{
    bool animating = view && view->isAnyAnimationActive();
    const float maxDelta =
        enEngine::theEngine && enEngine::theEngine->pTimer ? enEngine::theEngine->pTimer->fMaxDelta : 0.2f;
    // A long frame adds at most maxDelta, so a stall cannot use up the time-out at once: with a
    // limit of 0.2, a product of 1.5 counts as 0.2. The time scale makes the time-out pass faster
    // at higher playing speeds.
    g.fStillTime += std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, maxDelta);
    // Time spent moving the camera does not count, so the time-out measures only animation with
    // the view at rest.
    if (view && !view->isCameraStopped())
        g.fStillTime = 0.0f;
    if (animating && g.fStillTime > g.fCommandTimeout) {
        animating = false;
        g.fStillTime = 0.0f;
        // After one overrun the limit drops to 0.3, so further waiting is short.
        g.fCommandTimeout = 0.3f;
    }
    return animating;
}

// Outside the movement display the right panel is up and the speed
// control down.
void showRestingPhase(XGameMain& g, X3DViewport* view)
{
    if (view)
        view->setCenteringMode(0);
    // The panel being down marks the first call after the movement display; later calls find it up
    // and change nothing.
    if (!(g.pRightPanel && g.pRightPanel->parent)) {
        g.ShowRightPanel(true);
        if (g.SpeedCtrlShown()) {
            g.HideSpeedCtrl();
            XWin::ChangeFocus(&g);
        }
    }
}

void SetSideAndTurn(XGameMain& g, int side, int turn)
{
    if (g.pSpeedCtrl)
        g.pSpeedCtrl->SetSideAndTurn(side, turn);
}

void SwitchToEnd(XGameMain& g)
{
    if (g.pSpeedCtrl)
        g.pSpeedCtrl->SwitchToEnd();
}

// A replay's end of turn shows the next side and turn on the speed control.
void markReplayTurn(XGameMain& g, XHistory* turn, const XBasicCmd* cmd)
{
    // The cast is valid only for an end-of-turn command, which the caller checks first.
    const auto* end = static_cast<const XEndTurnCmd*>(cmd);
    const int side = end->color == 1 ? 2 : 1;
    const int turns1 = turn->GetTurnNumber(static_cast<COLOR>(1));
    const int turns2 = turn->GetTurnNumber(static_cast<COLOR>(2));
    // If just one side has a count of zero, side 1 and turn 2 are shown whoever ended. Otherwise
    // the other side is shown with its count plus one: colour 1 ending with counts 2 and 1 gives
    // side 2, turn 2.
    if ((turns1 == 0 || turns2 == 0) && turns1 != turns2)
        SetSideAndTurn(g, 1, 2);
    else
        SetSideAndTurn(g, side, (side == 1 ? turns1 : turns2) + 1);
}

void playPhaseSound(XGameMain& g, int phase)
{
    switch (phase) {
    case GPH_COMBAT:
        g.PlaySoundEffect(741);
        break;
    case GPH_GUERILLA:
        g.PlaySoundEffect(747);
        break;
    case GPH_DISCLOSE:
        g.PlaySoundEffect(744);
        break;
    case GPH_DEPLOYMENT:
        g.PlaySoundEffect(748);
        break;
    default:
        break;
    }
}

} // namespace

void XGameMain::onNoAnimation()
{
    // Nothing advances while an exclusive window is open, so a dialog raised by one command is
    // answered before the next is played.
    if (!XWin::exclusive.empty() || isExitingFromGame || !pGameData)
        return;
    X3DViewport* view = X3DViewport::World;
    // Called ahead of the branches below because it also keeps the still time, which has to run on
    // whichever branch is taken.
    const bool animating = stillAnimating(*this, view);
    // Countries changed by the last command are handled first, and the next command waits until
    // the list is empty. Once the game is decided the list is no longer worked off, which holds
    // the display here.
    if (!lstUpdatedCountries.empty()) {
        if (!animating && !bGameDecided)
            ProcessUpdatedCountry();
        return;
    }
    if (pGameData->game_phase != GPH_SHOW_MOVEMENT) {
        showRestingPhase(*this, view);
        return;
    }
    if (animating)
        return;

    ShowRightPanel(false);
    XHistory* turn = pGameData->turn_history;
    const bool replayView = (pGameData->game_type & GT_REPLAY) != 0;
    // The control comes up only when there is a command to play, so an empty turn goes to its end
    // without showing it.
    if (turn->CanRedo() && !SpeedCtrlShown()) {
        ShowSpeedCtrl();
        if (replayView) {
            const COLOR first = turn->WhoseTurnFirst();
            SetSideAndTurn(*this, first == 1 ? 1 : 2, 1);
        }
    }
    // A replay stays in this phase with the control at its end, while a real game goes on to the
    // player's own turn.
    if (!turn->CanRedo()) {
        if (replayView)
            SwitchToEnd(*this);
        else
            FinishMovementDisplay();
        return;
    }

    if (view)
        view->setCenteringMode(1);
    // Read before RedoNext moves the history on. Zero means no change, and nReplayPhase then keeps
    // the phase of the earlier commands.
    const int newPhase = turn->IsNewPhaseNow();
    if (newPhase)
        nReplayPhase = newPhase;
    XBasicCmd* cmd = turn->GetNextCommand();
    QV_ASSERT(cmd);
    if (!cmd)
        return;
    if (replayView && cmd->nType == CMD_END_TURN)
        markReplayTurn(*this, turn, cmd);
    // In a live game each deployed unit is brought into view before it appears. Centering is off
    // for that time so that it does not compete with this camera move.
    const bool purchaseShown = nReplayPhase == GPH_DEPLOYMENT && cmd->nType == CMD_SETUP && !replayView;
    if (purchaseShown) {
        if (view)
            view->setCenteringMode(0);
        const auto* setup = static_cast<const XSetupCmd*>(cmd);
        MoveCameraTo(setup->x, setup->y);
        WaitForCamera();
    }
    // The time-out counts from the start of the command's animation.
    fStillTime = 0.0f;
    // One command is played per call; the next waits until the animation is over. A command that
    // fails leaves the model out of step with the history, so the game is left.
    if (!turn->RedoNext(true)) {
        Ask(STDDT_MESSAGE, XWin::GetString("warning_080"));
        ExitFromGame();
        return;
    }
    if (purchaseShown && view)
        view->setCenteringMode(1);
    if (newPhase && !replayView)
        playPhaseSound(*this, newPhase);
}

void XGameMain::FinishMovementDisplay()
{
    // The turn is filed before any branch below moves on to a next one.
    pGameData->game_history->AppendTurn(*pGameData->turn_history);
    pGameData->disclosed_this_turn = 0;
    if (pGameData->start_phase == GPH_END_TURN) {
        // Changing start_phase first makes this branch run once; the display it starts again below
        // ends in the ordinary way.
        pGameData->start_phase = GPH_GUERILLA;
        UpdatePhase(GPH_END_TURN, false);
        pGameData->SendTurn();
        pGameData->ReciveTurn();
        onEndEndTurn();
        return;
    }
    // In this one case, a local deathmatch against no second person at turn number 1, the human
    // side passes its turn at once instead of playing it.
    const bool humansOpenDeathmatch =
        IsLocalGame(pGameData) && !(pGameData->game_type & GT_HOT_SEAT) &&
        pGameData->is_deathmatch && pGameData->player->race == HUMANS &&
        pGameData->GetTurnNumber() == 1;
    if (humansOpenDeathmatch)
        onBeginEndTurn();
    else
        onBeginGuerilla();
}

void XGameMain::onSkipMovement()
{
    // Countries still waiting belong to the skipped display; left in the list, they would hold up
    // onNoAnimation.
    lstUpdatedCountries.clear();
    // With the models gone, the remaining commands change only the game state, and the final
    // positions are placed once after the loop.
    RemoveUnitModels();
    XHistory* turn = pGameData->turn_history;
    while (turn->CanRedo()) {
        if (!turn->RedoNext(false)) {
            Ask(STDDT_MESSAGE, XWin::GetString("warning_080"));
            ExitFromGame();
            return;
        }
    }
    PlaceUnitModels();
    RefreshColors(true);
    // Ends the same way as a display played in full, so skipping and watching lead to the same
    // next phase.
    if (pGameData->game_type & GT_REPLAY)
        SwitchToEnd(*this);
    else
        FinishMovementDisplay();
}

} // namespace Windows
