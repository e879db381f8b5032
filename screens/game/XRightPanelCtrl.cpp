/*
 * Runs the game screen's panel: a background, a phase caption, five buttons, a country control and
 * a unit control. Sizes and positions come from string resources. Button presses go to XGameMain
 * handlers, while UpdatePhase reads the game's phase to set the caption and the end button, so it
 * has to be called after a phase change. The unit control is made once and joins the panel only
 * while ShowUnitInfo has something to show.
 */
#include "screens/game/XRightPanelCtrl.h"

#include <cstdio>

#include "Shared/Elements/vHelpers.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/text/enTextString.h"
#include "game/rules/XGameData.h"
#include "include/helpers.h"
#include "screens/game/XCountryCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XUnitCtrl.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"

namespace Windows {

namespace {

int disabledTo(XLocalButton* b, int state)
{
    if (b)
        b->nState = state;
    return 0;
}

bool enabled(const XLocalButton* b)
{
    return b && b->nState != XLocalButton::STATE_DISABLED;
}

// The phase captions, by phase; null leaves the end button as it is.
struct PhaseRow {
    const char* key;
    bool endEnabled;
};

const PhaseRow* phaseRow(GAME_PHASE phase)
{
    static const PhaseRow guerilla{"Guerrilla", true}, combat{"Combat", true},
        disclose{"Disclose", true}, deployment{"Recruitment", true}, waiting{"Waiting", false},
        enemy{"Enemy_turn", false};
    switch (phase) {
    case GPH_GUERILLA: return &guerilla;
    case GPH_COMBAT: return &combat;
    case GPH_DISCLOSE: return &disclose;
    case GPH_DEPLOYMENT: return &deployment;
    case GPH_END_TURN: return &waiting;
    case GPH_SHOW_MOVEMENT: return &enemy;
    default: return nullptr;
    }
}

} // namespace

// out is zeroed first, so a missing text, or numbers missing from its end, read as 0. Parsing
// stops as soon as GetToken returns null.
void XRightPanelCtrl::ReadLayout(const char* key, int* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = 0;
    const char* text = TestString(key);
    for (int i = 0; text && i < count; ++i)
        text = GetToken(text, &out[i]);
}

XRightPanelCtrl::XRightPanelCtrl()
{
    int size[2];
    ReadLayout("right_panel_size", size, 2);
    nWidth = size[0];
    nHeight = size[1];
    rect = {0, 0, nWidth, nHeight};

    setCaption("");
    // Three numbers and then a hexadecimal colour; the colour is read only if GetToken still
    // returns text after the numbers, and is 0 otherwise.
    const char* phase = TestString("phase_data");
    int numbers[3] = {};
    int colour = 0;
    for (int i = 0; phase && i < 3; ++i)
        phase = GetToken(phase, &numbers[i]);
    if (phase)
        GetTokenHex(phase, &colour);
    nPhaseX = numbers[0];
    nPhaseY = numbers[1];
    nPhaseWidth = numbers[2];
    nPhaseColor = unsigned(colour);
    int info[2];
    ReadLayout("unit_info_data", info, 2);
    nUnitInfoX = info[0];
    nUnitInfoY = info[1];

    // The keys cross over: the undo handler sits on "rewind_button" and the roll-back handler on
    // "undo_button".
    pUndoButton = XLocalButton::Create(Functor0<int>(this, &XRightPanelCtrl::onUndo), "rewind_button", this, false);
    pRollbackButton = XLocalButton::Create(Functor0<int>(this, &XRightPanelCtrl::onRollback), "undo_button", this, false);
    pEndButton = XLocalButton::Create(Functor0<int>(this, &XRightPanelCtrl::onEndButtonPressed), "end_phase_button", this, false);
    XLocalButton::Create(Functor0<int>(this, &XRightPanelCtrl::onStats), "stats_button", this, false);
    XLocalButton::Create(Functor0<int>(this, &XRightPanelCtrl::onMenu), "menu_button", this, false);

    pBackground = CreateAlphaSprite(GetString("panel_background"));
    pCountryCtrl = new XCountryCtrl();
    Add(pCountryCtrl);
    pCountryCtrl->MoveTo(rect.left, rect.top);
    // Not added here: ShowUnitInfo attaches it when needed, so the destructor has to let it go
    // separately from the panel's children.
    pUnitCtrl = new XUnitCtrl();
    onResize();
}

XRightPanelCtrl::~XRightPanelCtrl()
{
    if (pUnitCtrl) {
        if (pUnitCtrl->parent)
            pUnitCtrl->Remove();
        if (pUnitCtrl->isValid)
            pUnitCtrl->Invalidate();
        pUnitCtrl = nullptr;
    }
    SAFE_RELEASE(pBackground);
    SAFE_RELEASE(pPhaseCaption);
    // A panel destroyed without Invalidate (one made on the stack) still
    // holds its children: let each go as its removal would.
    while (!win_list.empty()) {
        XPtr<XWin> child = win_list.front();
        // A child whose Remove returns 0 is dropped from the list by hand, so the loop does not
        // meet it again.
        if (!child->Remove())
            win_list.pop_front();
    }
}

// Keeps the panel in the bottom right corner: on a 1024 by 768 screen a 200 by 300 panel goes to
// (824, 468).
int XRightPanelCtrl::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo(screen->screenWidth - rect.Width(), screen->screenHeight - rect.Height());
    return 0;
}

// Centres the caption in its field: with nPhaseX 10, nPhaseWidth 100 and a text 40 wide it starts
// at 10 + 30 = 40. A text wider than the field gives a negative offset and sticks out on both
// sides.
int XRightPanelCtrl::CaptionLeft() const
{
    const int width = pPhaseCaption ? int(pPhaseCaption->GetTextWidth()) : 0;
    return nPhaseX + (nPhaseWidth - width) / 2;
}

int XRightPanelCtrl::onDraw()
{
    if (pBackground)
        pBackground->Draw(float(rect.left), float(rect.top));
    DrawStringRel(CaptionLeft(), nPhaseY, pPhaseCaption, nPhaseColor);
    return XWin::onDraw();
}

// Null text counts as empty, and a text too long for szCaption is cut. The string object is made
// on the first call and reused after that.
void XRightPanelCtrl::setCaption(const char* text)
{
    std::snprintf(szCaption, sizeof szCaption, "%s", text ? text : "");
    if (!pPhaseCaption)
        pPhaseCaption = CreateString(szCaption, font13);
    else
        pPhaseCaption->SetText(szCaption);
}

void XRightPanelCtrl::UpdatePhase()
{
    XGameMain* game = XGameMain::theGameMain;
    if (!game || !game->pGameData)
        return;
    const PhaseRow* row = phaseRow(game->pGameData->game_phase);
    if (!row) {
        setCaption("");
        return;
    }
    setCaption(GetString(row->key));
    SetEndPhaseState(row->endEnabled ? XLocalButton::STATE_NORMAL : END_PHASE_DISABLED);
}

int XRightPanelCtrl::onEndButtonPressed()
{
    // Disabled before the handler runs; this method leaves it so when the phase ends, when there
    // is no game or when the phase has no case below.
    SetEndPhaseState(END_PHASE_DISABLED);
    XGameMain* game = XGameMain::theGameMain;
    if (!game || !game->pGameData)
        return 0;
    int ended = 0;
    switch (game->pGameData->game_phase) {
    case GPH_GUERILLA: ended = game->onEndGuerilla(); break;
    case GPH_COMBAT: ended = game->onEndCombat(); break;
    case GPH_DISCLOSE: ended = game->onEndDisclose(); break;
    case GPH_DEPLOYMENT: ended = game->onEndDeployment(); break;
    // Here the button skips the movement display; ended is set by hand so that the button is not
    // switched back on below.
    case GPH_SHOW_MOVEMENT:
        game->onSkipMovement();
        ended = 1;
        break;
    default: return 0;
    }
    // A phase that did not end (a warning the player cancelled) keeps its
    // button, unless the handler disabled it itself meanwhile.
    if (!ended && !IsEndPhaseEnabled())
        SetEndPhaseState(XLocalButton::STATE_NORMAL);
    return 0;
}

void XRightPanelCtrl::ShowUndo()
{
    // Only a disabled button changes, so a repeated call leaves a button in some other state
    // alone.
    if (pUndoButton && pUndoButton->nState == XLocalButton::STATE_DISABLED)
        pUndoButton->nState = XLocalButton::STATE_NORMAL;
}

void XRightPanelCtrl::HideUndo() { disabledTo(pUndoButton, XLocalButton::STATE_DISABLED); }
bool XRightPanelCtrl::IsUndoEnabled() const { return enabled(pUndoButton); }

void XRightPanelCtrl::ShowRollBack()
{
    if (pRollbackButton && pRollbackButton->nState == XLocalButton::STATE_DISABLED)
        pRollbackButton->nState = XLocalButton::STATE_NORMAL;
}

void XRightPanelCtrl::HideRollBack() { disabledTo(pRollbackButton, XLocalButton::STATE_DISABLED); }
bool XRightPanelCtrl::IsRollBackEnabled() const { return enabled(pRollbackButton); }
bool XRightPanelCtrl::IsEndPhaseEnabled() const { return enabled(pEndButton); }
void XRightPanelCtrl::SetEndPhaseState(int state) { disabledTo(pEndButton, state); }
int XRightPanelCtrl::GetEndPhaseState() const { return pEndButton ? pEndButton->nState : END_PHASE_DISABLED; }

void XRightPanelCtrl::ShowUnitInfo(XUnit* unit)
{
    if (!pUnitCtrl)
        return;
    // Detached first on each call, so that a call with nothing to show leaves the control hidden.
    if (pUnitCtrl->parent)
        pUnitCtrl->Remove();
    XGameMain* game = XGameMain::theGameMain;
    // A null unit still shows the control while a base is selected.
    if (!unit && !(game && game->nSelectedBase != 0))
        return;
    // Added with keep = true because Remove has to leave the control alive for the next call.
    Add(pUnitCtrl, true);
    pUnitCtrl->MoveTo(rect.left + nUnitInfoX, rect.top + nUnitInfoY);
    pUnitCtrl->Setup(unit);
}

int XRightPanelCtrl::onUndo()
{
    // A null from OnScreen makes the press do nothing; the three handlers below work the same way.
    XGameMain* game = XGameMain::OnScreen("the undo button");
    return game ? game->Undo() : 0;
}

int XRightPanelCtrl::onRollback()
{
    if (XGameMain* game = XGameMain::OnScreen("the roll-back button"))
        game->Rollback();
    return 0;
}

int XRightPanelCtrl::onStats()
{
    XGameMain* game = XGameMain::OnScreen("the statistics button");
    return game ? game->onStats() : 0;
}

int XRightPanelCtrl::onMenu()
{
    XGameMain* game = XGameMain::OnScreen("the menu button");
    return game ? game->onMainMenu() : 0;
}

} // namespace Windows
