// The controller's creation, the set-up of a game's two sides, the start of
// play and the per-frame work.
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enCamera.h"
#include "game/ai/XAITemplate.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "include/Functor.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/stream.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XOnlineRecords.h"
#include "online/XPlayerInfo.h"
#include "screens/frontend/XMOBDialog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSmallMap.h"
#include "ui/XHelpMessageCtrl.h"
#include "ui/XScrData.h"
#include "ui/XTextCtrl.h"

#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "screens/game/XPassangersInfoCtrl.h"

namespace Windows {


namespace {

// Played by SetupGame for a local deathmatch and by RunGame once the briefing step is over.
const int SOUND_START = 595;
const unsigned long TOP_TEXT_COLOUR = 0xFFFF00;

// Takes a window the controller made off the screen and lets it go.
template <class W>
void DropWindow(W*& win)
{
    // The caller's pointer is cleared before the window is touched, so code that runs during
    // Remove or Invalidate already finds the member null. A null or already invalid window just
    // has its pointer cleared, which makes a second call harmless.
    XWin* w = win;
    win = nullptr;
    if (!w || !w->isValid)
        return;
    // A panel added to another parent without being kept goes with its
    // last reference when taken off: hold it until it is let go.
    XPtr<XWin> hold(w);
    if (w->parent)
        w->Remove();
    // Tested again because taking the window off may already have invalidated it.
    if (w->isValid)
        w->Invalidate();
}

// Adds a window of the controller's as a kept child: taking it off the
// screen later only detaches it.
void AddKept(XWin* parent, XWin* child)
{
    // A window that already has a parent stays where it is, so set-up code can call this again for
    // a panel InitFirst has added.
    if (child && !child->parent)
        parent->Add(child, true);
}

void TakeOff(XWin* win)
{
    if (win && win->parent)
        win->Remove();
}

// The first number of a layout record, 0 without one.
int LayoutNumber(const char* key)
{
    // Stays 0 when the record is missing, so callers can add the result to a position without a
    // check.
    int value = 0;
    const char* text = XWin::TestString(key);
    if (text)
        GetToken(text, &value);
    return value;
}

void PressEndButton(XRightPanelCtrl* panel)
{
    if (panel)
        panel->onEndButtonPressed();
}

void ShowUndoButton(XRightPanelCtrl* panel, bool show)
{
    // A null panel fails both tests and nothing happens.
    if (panel && show)
        panel->ShowUndo();
    else if (panel)
        panel->HideUndo();
}

// Run never hides the roll-back button; selection changes do.
void ShowRollBackButton(XRightPanelCtrl* panel)
{
    if (panel)
        panel->ShowRollBack();
}

// The game on screen kept in, and taken back from, a file of the working
// folder around a briefing.
void SaveState(XGameMain& game, const char* file)
{
    // The string gives the call a modifiable buffer of its own instead of a literal, and it lives
    // until the call returns.
    std::string path = file;
    game.SaveGame(path.data());
}

void LoadState(XGameMain& game, const char* file)
{
    std::string path = file;
    game.LoadGame(path.data());
}

void SetPanelColour(XRightPanelCtrl* panel, COLOR colour)
{
    if (panel)
        panel->SetColor(colour);
}

void MakePassengersPanel(XGameMain& game)
{
    // The panel is built on the current pGameData and calls back into this controller to unload.
    // It must therefore be remade when the side on screen is replaced, and dropped before the
    // controller goes.
    game.pPassengersPanel =
        new XPassangersInfoCtrl(game.pGameData, Functor1<int, int>(&game, &XGameMain::UnloadUnit));
}

} // namespace

// Leaves the controller without sides: InitFirst nulls them, and SetupGame or SetupLoadedGame has
// to supply them before RunGame does anything.
XGameMain::XGameMain()
{
    XRulesDisplay::theDisplay = this;
    InitFirst();
    // The menu's demo battle ends; a map shown without it stays.
    if (X3DViewport::World && X3DViewport::World->isMenuDemoRunning())
        X3DViewport::World->endMenuDemoMode();
}

// Runs from Invalidate and again from the destructor. DropWindow nulls each member, so the second
// pass finds nothing left to do.
void XGameMain::DropPanels()
{
    DropWindow(pPassengersPanel);
    DropWindow(pPurchaseList);
    DropWindow(pRightPanel);
    DropWindow(pSpeedCtrl);
    DropWindow(pSmallMap);
    DropWindow(pTopText1);
    DropWindow(pTopText2);
    DropWindow(pHelpMessage);
    DropWindow(pDebugText);
}

void XGameMain::RenewSmallMap()
{
    DropWindow(pSmallMap);
    pSmallMap = new XSmallMap();
    AddKept(this, pSmallMap);
    pSmallMap->onResize();
}

// The panels are detached first, while their parent window is still valid.
void XGameMain::Invalidate()
{
    DropPanels();
    XWin::Invalidate();
}

XGameMain::~XGameMain()
{
    delete pBeginOfTurnState;
    pBeginOfTurnState = nullptr;
    DropPanels();
    // RunGame and SetupLoadedGame clear isExitingFromGame, so after either of them the map is
    // unloaded here unless the flag has been set again since.
    if (!isExitingFromGame && X3DViewport::World)
        X3DViewport::World->Unload();
    // InitFirst of a newer controller may have taken over the global pointer, which must then be
    // left alone.
    if (theGameMain == this)
        theGameMain = nullptr;
    // The flag is set when SetupGame, or SetupLoadedGame with both sides, hands the sides over.
    // Otherwise just the computer player is deleted here and the sides are left untouched.
    if (bOwnsSides)
        FreeSides();
    else
        delete pAI;
    lstUpdatedCountries.clear();
    lstAvailMovement.clear();
}

void XGameMain::FreeSides()
{
    // The player reads its side's model while it goes.
    delete pAI;
    pAI = nullptr;
    // In a hot-seat game pAI_GameData and pHotSeatGameData are the same object. The set folds them
    // together: pointers A, B, B give two deletions, not three, and A, B, null also gives two once
    // null is erased.
    std::set<XGameData*> sides{pGameData, pAI_GameData, pHotSeatGameData};
    sides.erase(nullptr);
    // Cleared before the deletions, so nothing that runs while a side is destroyed can reach a
    // side through these members.
    pGameData = pAI_GameData = pHotSeatGameData = nullptr;
    for (XGameData* side : sides)
        delete side;
}

void XGameMain::InitFirst()
{
    theGameMain = this;
    pGameData = nullptr;
    // Has to come before the panels are made: the right panel is placed from rect's right and
    // bottom edges.
    onResize();
    if (X3DViewport* view = X3DViewport::World) {
        const XScrData* screen = XScrData::GetScreenData();
        view->rect.right = view->rect.left + screen->width3D;
        view->rect.bottom = view->rect.top + screen->height3D;
    }
    if (!pRightPanel) {
        pRightPanel = new XRightPanelCtrl();
        AddKept(this, pRightPanel);
        pRightPanel->MoveTo(rect.right - pRightPanel->rect.Width(), rect.bottom - pRightPanel->rect.Height());
        pRightPanel->onResize();
    }
    if (!pSmallMap) {
        pSmallMap = new XSmallMap();
        AddKept(this, pSmallMap);
        pSmallMap->onResize();
    }
    pTopText1 = pTopText2 = nullptr;
    // Made without a parent, unlike the other panels here; it stays off the screen until something
    // adds it.
    if (!pSpeedCtrl)
        pSpeedCtrl = new XCombatSpeedCtrl();
    if (!pHelpMessage) {
        pHelpMessage = new XHelpMessageCtrl();
        AddKept(this, pHelpMessage);
    }
    bRollingBack = bUndoing = 0;
    pPassangersUnit = nullptr;
    bAutoEndPressed = bGameDecided = nReplayPhase = 0;
    posPassangers = XPOS();
    nSelectedBase = 0;
    nSelectedSlot = 0;
    nWeapon = -1;
    bAllHexesShown = 0;
    nMiniMapOffset = 0;
    nLastActor = nLastTransport = 0;
    bBalanceReached = bPressEndButton = bPlaybackPaused = bSaved = 0;
    nSelectedUnit = 0;
    pPurchaseList = nullptr;
    pPassengersPanel = nullptr;
    // Tips are on when the profile has no entry, and a nonzero entry is reduced to 1.
    settings[3] = enVuzazuProfile::GetInt("dialogs", "ShowTextTips", 1) != 0 ? 1 : 0;
    bShowAI = enVuzazuProfile::GetInt("Misc", "ShowAI", 0);
    pAI_GameData = pHotSeatGameData = nullptr;
    pAI = nullptr;
}

namespace {

void MakeTopTexts(XGameMain& game)
{
    // Each label is made only when absent, so both set-up paths can call this and a label already
    // on screen keeps its text.
    if (!game.pTopText1) {
        game.pTopText1 = new XTextCtrl("", TOP_TEXT_COLOUR, XWin::font13);
        game.pTopText1->MoveTo(game.rect.left + 500, game.rect.top);
        AddKept(&game, game.pTopText1);
    }
    if (!game.pTopText2) {
        game.pTopText2 = new XTextCtrl("", TOP_TEXT_COLOUR, XWin::font13);
        game.pTopText2->MoveTo(game.rect.left + 500, game.rect.top + 30);
        AddKept(&game, game.pTopText2);
    }
}

// The opponent's rank and name for the online line; the name alone when
// the cache has no record of the opponent.
void OnlineLabel(const XGameData& data, char* out, size_t size)
{
    // A missing opponent gives an empty name rather than a null one, which the lookup and the
    // formatting below can both take.
    const char* name = data.opponent ? data.opponent->name : "";
    PLAYER5_RECORD info{};
    const char* key = nullptr;
    if (XClientStorage::GetPlayerInfo(name, &info))
        key = PLAYER_RANK_REC::GetRank(info.rank);
    if (key) {
        // The rank is a text key: its translation is shown if there is a non-empty one, else the
        // key itself.
        const char* rank = XWin::TestString(key);
        if (!rank || !rank[0])
            rank = key;
        std::snprintf(out, size, "%s %s", rank, name);
    } else {
        std::snprintf(out, size, "%s", name);
    }
}

} // namespace

int XGameMain::SetupGame(XGameData* pData, XGameData* pData2)
{
    bOwnsSides = 1;
    pGameData = pData;
    pAI_GameData = pData2;
    const int type = pData ? pData->game_type : 0;
    pHotSeatGameData = (type & GT_HOT_SEAT) ? pData2 : nullptr;
    // A computer player is made for local games that are neither replays nor hot seat; in a
    // hot-seat game the second side belongs to the other person.
    if ((type & GT_LOCAL_MASK) && !(type & (GT_REPLAY | GT_HOT_SEAT))) {
        if (pData->is_deathmatch)
            MakeSound(SOUND_START);
        QV_ASSERT(pAI_GameData != NULL);
        QV_ASSERT(pAI == NULL);
        CreateComputerPlayer();
    }
    SaveBeginOfTurnState();
    SetupCapitals();
    SetupUnits();
    RefreshColors(true);
    AddKept(this, pSmallMap);
    // Both hot-seat sides start from the camera's present transform. The copy length is that of
    // side_camera, which must not exceed a D3DXMATRIX.
    if ((type & GT_HOT_SEAT) && pAI_GameData) {
        if (enCamera* camera = enEngine::currentMainCamera()) {
            D3DXMATRIX m;
            camera->getWorldTransform(&m);
            std::memcpy(pGameData->side_camera, &m, sizeof pGameData->side_camera);
            std::memcpy(pAI_GameData->side_camera, &m, sizeof pAI_GameData->side_camera);
        }
    }
    RenewPurchaseList();
    if (!pPassengersPanel)
        MakePassengersPanel(*this);
    MakeTopTexts(*this);
    nMiniMapOffset = LayoutNumber("mini_map_data");
    if (type & GT_REPLAY) {
        char line[256] = "";
        if (szReplayName1[0] || szReplayName2[0])
            std::snprintf(line, sizeof line, XWin::GetFormatString("ni_058", "%s%s"), szReplayName1,
                          szReplayName2);
        pTopText2->SetText(line);
        const int left = pSmallMap ? pSmallMap->rect.left : 0;
        // Right-aligned, using the width the label has after SetText. With the map's left at 700,
        // an offset of 10 and a width of 200, the label starts at 510 and ends at 710.
        pTopText2->MoveTo(left + nMiniMapOffset - pTopText2->rect.Width(), 20);
    }
    if (type & GT_ONLINE) {
        char label[200];
        OnlineLabel(*pData, label, sizeof label);
        char line[512];
        // The stored format must take its arguments in this order: game number, turn number,
        // opponent label.
        std::snprintf(line, sizeof line, XWin::GetFormatString("ni_057", "%d%d%s"), pData->online_game_id,
                      pData->GetTurnNumber(), label);
        pTopText2->SetText(line);
    }
    return 1;
}

int XGameMain::SetupLoadedGame(XGameData* pData, XGameData* pData2)
{
    // Without both sides, the ones already held are kept and just the texts and panels below are
    // renewed.
    if (pData && pData2) {
        bOwnsSides = 1;
        pGameData = pData;
        if (pData->game_type & GT_HOT_SEAT) {
            pHotSeatGameData = pData2;
            pAI_GameData = pData2;
        } else {
            pAI_GameData = pData2;
            CreateComputerPlayer();
        }
    }
    MakeTopTexts(*this);
    if (pGameData && pGameData->player && pGameData->player->color == RED)
        SetPanelColour(pRightPanel, RED);
    // The old panel was built on the previous pGameData, so it is replaced rather than reused.
    DropWindow(pPassengersPanel);
    RenewPurchaseList();
    MakePassengersPanel(*this);
    nMiniMapOffset = LayoutNumber("mini_map_data");
    isExitingFromGame = 0;
    return 1;
}

std::string XGameMain::BriefingFileName(const char* script)
{
    const size_t length = script ? std::strlen(script) : 0;
    if (length < 4)
        return std::string();
    // Cuts the last four characters, whatever they are: "map1.scr" has length 8, keeps 4 and
    // becomes "map1.msc". A null or shorter name gives an empty string, which callers read as no
    // briefing.
    return std::string(script, length - 4) + ".msc";
}

void XGameMain::RunGame()
{
    if (!pGameData)
        return;
    // The script's allies were set up with the game, not disclosed in its
    // first turn: that turn's allowance is whole.
    if (pGameData->game_phase == GPH_DISCLOSE && pGameData->GetTurnNumber() == 0)
        pGameData->disclosed_this_turn = 0;
    PlayMusicForThisPlanet();
    ShowHotSeatWellcome();
    // Guerilla and disclosure have opening steps of their own; other phases go through the general
    // update.
    switch (pGameData->game_phase) {
    case GPH_GUERILLA:
        onBeginGuerilla();
        break;
    case GPH_DISCLOSE:
        onBeginDisclose();
        break;
    default:
        UpdatePhase(pGameData->game_phase, false);
        break;
    }
    UpdateHelpMessage();
    isExitingFromGame = 0;
    // A speed control still on screen is set back to playing before it is taken off, and the focus
    // it may have held returns to the controller.
    if (pSpeedCtrl) {
        if (pSpeedCtrl->parent) {
            pSpeedCtrl->onPlay();
            pSpeedCtrl->Remove();
            XWin::ChangeFocus(this);
        }
        pSpeedCtrl->ResetPlayingSpeed();
    }
    const bool online = (pGameData->game_type & GT_LOCAL_MASK) == 0;
    // Online games and script type 2 get no briefing. If they stand at the end of a turn, the turn
    // is received at once and the end-turn step completed.
    if (online || pGameData->script_type == 2) {
        if (pGameData->game_phase == GPH_END_TURN) {
            pGameData->ReciveTurn();
            onEndEndTurn();
        }
    } else {
        const std::string briefing = BriefingFileName(pGameData->script_name);
        TakeOff(pRightPanel);
        TakeOff(pSmallMap);
        // Written even when there is no briefing, because ShowMissionObjectives later loads this
        // file to bring back the opening state.
        SaveState(*this, "objectives.tmp");
        if (!briefing.empty())
            XMOBDialog::RunBriefing(*this, briefing.c_str());
        MakeSound(SOUND_START);
        AddKept(this, pRightPanel);
        AddKept(this, pSmallMap);
    }
    onResize();
    XWin::ChangeFocus(this);
}

void XGameMain::ShowMissionObjectives()
{
    if (!pGameData)
        return;
    // The game in progress must be put aside before the opening state is loaded over it; it is
    // read back from this file after the briefing.
    SaveState(*this, "objectives2.tmp");
    LoadState(*this, "objectives.tmp");
    // pGameData is read afresh and tested again, since loading may have changed it.
    const std::string briefing = BriefingFileName(pGameData ? pGameData->script_name : nullptr);
    TakeOff(pRightPanel);
    TakeOff(pSmallMap);
    if (!briefing.empty())
        XMOBDialog::RunBriefing(*this, briefing.c_str());
    LoadState(*this, "objectives2.tmp");
    AddKept(this, pRightPanel);
    AddKept(this, pSmallMap);
}

int XGameMain::MessageBoxA(STD_DIALOG_TYPE type, const char* text, const char* text2)
{
    // The help text is cleared while the dialog is up and worked out again afterwards.
    if (pHelpMessage)
        pHelpMessage->Clear();
    const int result = XStdDialog::Show(type, text, text2);
    UpdateHelpMessage();
    return result;
}

void XGameMain::RefreshColors(bool withCapital)
{
    if (!pGameData || !pGameData->country_list)
        return;
    // Country numbers start at 1, so slot 0 is skipped, as are empty slots.
    for (int id = 1; id < XCountryList::SLOT_COUNT; ++id)
        if ((*pGameData->country_list)[id])
            RefreshColor(id, withCapital);
}

void XGameMain::ShowDeployCtrl()
{
    // Only the controller's own list moves: a list another window shows
    // stays there (taking it off would free it).
    if (!pPurchaseList || (pPurchaseList->parent && pPurchaseList->parent.get() != this))
        return;
    TakeOff(pPurchaseList);
    Add(pPurchaseList, true);
}

void XGameMain::RenewPurchaseList()
{
    // The list offers the types of the race on screen when it is made.
    const bool shown = pPurchaseList && pPurchaseList->parent.get() == this;
    DropWindow(pPurchaseList);
    pPurchaseList = new XSelectNewUnitCtrl();
    if (shown && pGameData) {
        ShowDeployCtrl();
        pPurchaseList->UpdateInfo(pGameData->game_phase, 0);
    }
}

void XGameMain::HideDeployCtrl()
{
    // As in ShowDeployCtrl, a list shown by another window is left there.
    if (pPurchaseList && pPurchaseList->parent.get() == this)
        TakeOff(pPurchaseList);
}

int XGameMain::onDraw()
{
    return XWin::onDraw();
}

int XGameMain::onLeftButtonDown(XPoint* pos)
{
    // Mouse input goes to the viewport unchanged, here and in the next three handlers; without a
    // viewport the answer is 0.
    return X3DViewport::World ? X3DViewport::World->onLeftButtonDown(pos) : 0;
}

int XGameMain::onRightButtonDown(XPoint* pos)
{
    return X3DViewport::World ? X3DViewport::World->onRightButtonDown(pos) : 0;
}

int XGameMain::onMouseMove(XPoint* pos, XPoint* delta)
{
    return X3DViewport::World ? X3DViewport::World->onMouseMove(pos, delta) : 0;
}

int XGameMain::onMouseWheel(XPoint* pos)
{
    return X3DViewport::World ? X3DViewport::World->onMouseWheel(pos) : 0;
}

int XGameMain::Run()
{
    if (pGameData && pGameData->turn_history) {
        XHistory* history = pGameData->turn_history;
        const bool showing = pGameData->game_phase == GPH_SHOW_MOVEMENT;
        // Undo is offered when no undo or movement display is under way and the history can step
        // back or undo a phase. If CanBack is false but CanUndoPhase is true, the button still
        // shows.
        ShowUndoButton(pRightPanel, !(bUndoing || showing || (!history->CanBack() && !history->CanUndoPhase())));
        if (!showing && !bRollingBack) {
            // The selected unit is tried first; the base's slot is looked at if there is no unit
            // or the unit has no recent command.
            if (nSelectedUnit != 0 && history->HasRecentCommand(nSelectedUnit))
                ShowRollBackButton(pRightPanel);
            else if (nSelectedBase != 0) {
                const int strip = pGameData->GetStripNo(nSelectedBase, nSelectedSlot);
                // A negative strip means the slot has none, so the history is not asked.
                if (strip >= 0 && history->HasRecentCommand(nSelectedBase, strip))
                    ShowRollBackButton(pRightPanel);
            }
        }
        onNoAnimation();
        UpdateForcesStats();
    }
    return XWin::Run();
}

int XGameMain::RunOnce()
{
    if (bPressEndButton) {
        // Cleared before the press, so a nested RunOnce inside the handler does not press again.
        // bAutoEndPressed is set first so the handler can see it.
        bPressEndButton = 0;
        bAutoEndPressed = 1;
        PressEndButton(pRightPanel);
    }
    return XWin::RunOnce();
}

int XGameMain::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    rect.right = rect.left + screen->screenWidth;
    rect.bottom = rect.top + screen->screenHeight;
    MoveTo(0, 0);
    return 0;
}

} // namespace Windows
