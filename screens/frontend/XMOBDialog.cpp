/*
 * Plays a briefing: commands from a script move the camera, mark units and countries and show text
 * balloons over the 3-D view. PlayScript executes them in order until one has to wait; Run resumes
 * it when a timed pause is over or the camera has come to rest, and the next button or a key
 * resumes an untimed pause. At the end the player can replay the script or leave. A skip runs the
 * remaining commands without waiting, still undoing marks and removing balloons, and then closes
 * the dialog. The 3-D view is reached through the stage object.
 */
#include "screens/frontend/XMOBDialog.h"

#include <algorithm>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"
#include "screens/frontend/XBallonBox.h"
#include "screens/game/XGameMain.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"

namespace Windows {

int XMOBDialog::isMobOn = 0;

namespace {

// The 3-D view's selection commands.
const int CMD_SELECT = 128;
const int CMD_UNSELECT = 129;

float FrameStep()
{
    enEngine* engine = enEngine::theEngine;
    const float cap = engine && engine->pTimer ? engine->pTimer->fMaxDelta : 0.2f;
    // A long stall counts for no more than the cap: with 0.2, a frame of 1.5 seconds takes only
    // 0.2 off a pause.
    return std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap);
}

XLocalButton* MakeButton(XMOBDialog* owner, int (XMOBDialog::*handler)(), const char* key)
{
    XQuickHash<BUTTON_LOCAL_INFO>::iterator it;
    if (!button_hash_table.FindHR(key, it)) {
        XSmartLog::WriteWarning("briefing: no button record '%s', its key still works", key);
        return nullptr;
    }
    return new XLocalButton(Functor0<int>(owner, handler), key);
}

// The buttons are kept when removed from the dialog, so each one has to be ended here explicitly.
void DropButton(XLocalButton*& button)
{
    if (!button)
        return;
    if (button->parent)
        button->Remove();
    if (button->isValid)
        button->Invalidate();
    button = nullptr;
}

} // namespace

XMOBDialog::XMOBDialog(const char* path, XMOBStage* aStage)
    : stage(aStage ? aStage : CreateEngineStage())
{
    isMobOn = 1;
    pCorner = CreateAlphaSprite("Mob_corner_bacground.tga");
    pNext = MakeButton(this, &XMOBDialog::onNextKey, "mb_mob_next");
    pRepeat = MakeButton(this, &XMOBDialog::onReplay, "mb_mob_repeat");
    pPlay = MakeButton(this, &XMOBDialog::onStart, "mb_mob_play");
    pSkip = MakeButton(this, &XMOBDialog::onSkip, "mb_mob_skip");
    const XScrData* screen = XScrData::GetScreenData();
    rect = {0, 0, screen->screenWidth, screen->screenHeight};
    ReadScript(path);
    stage->ResetCamera();
    // The script already plays up to its first wait here, so the stage and buttons must exist by
    // now. As nothing is being skipped yet, Finish cannot be reached before the modal loop starts.
    RunScript();
}

XMOBDialog::~XMOBDialog()
{
    DropButton(pNext);
    DropButton(pRepeat);
    DropButton(pPlay);
    DropButton(pSkip);
    SAFE_RELEASE(pCorner);
    isMobOn = 0;
    ClearBallons();
    lstCommands.clear();
}

void XMOBDialog::ReadScript(const char* path)
{
    // If no commands are read, playing goes straight to the end screen.
    if (!MOBReadScript(path, lstCommands))
        XSmartLog::WriteWarning("briefing: cannot read '%s'", path ? path : "");
}

// A hidden button still exists, so its parent, not the pointer alone, tells whether it is on
// screen.
bool XMOBDialog::IsShown(XLocalButton* button) const
{
    return button && button->parent.get() == this;
}

void XMOBDialog::ShowButton(XLocalButton* button, int x, int y)
{
    if (!button)
        return;
    // Adding is skipped for a button already shown, so a repeated call only moves it.
    if (!IsShown(button))
        Add(button, true);
    button->MoveTo(x, y);
}

void XMOBDialog::HideButton(XLocalButton* button)
{
    if (IsShown(button))
        button->Remove();
}

void XMOBDialog::SetNextState(int state)
{
    if (pNext)
        pNext->nState = state;
}

void XMOBDialog::Finish()
{
    bFinished = 1;
    XWin::BreakLoop();
}

void XMOBDialog::RunScript()
{
    // All playing state is reset before the first command runs, while the command list is kept, so
    // a replay does not read the file again.
    fPauseTimer = 0.0f;
    bWaitForPause = bWaitForCamera = bSkipping = 0;
    bFinished = bEndScreen = 0;
    pHeldCamera = nullptr;
    nCurrent = 0;
    const XScrData* screen = XScrData::GetScreenData();
    const int w = screen->screenWidth, h = screen->screenHeight;
    HideButton(pRepeat);
    HideButton(pPlay);
    // Next and play share the right-hand place, skip and repeat the left-hand one; that is why one
    // pair is hidden before the other is shown.
    ShowButton(pNext, w - 105, h - 50);
    SetNextState(XLocalButton::STATE_DISABLED);
    ShowButton(pSkip, w - 210, h - 50);
    PlayScript();
}

void XMOBDialog::PlayScript()
{
    stage->BeginPlay();
    SetNextState(XLocalButton::STATE_DISABLED);
    while (nCurrent < lstCommands.size()) {
        // The index moves on before the command runs, so a resumed script continues after the
        // command that made it wait.
        const MOB_CMD& cmd = lstCommands[nCurrent++];
        if (Execute(cmd))
            return;
    }
    HideButton(pNext);
    HideButton(pSkip);
    stage->SetLandFollowing(1);
    if (!bSkipping) {
        const XScrData* screen = XScrData::GetScreenData();
        ShowButton(pPlay, screen->screenWidth - 105, screen->screenHeight - 50);
        ShowButton(pRepeat, screen->screenWidth - 210, screen->screenHeight - 50);
        bEndScreen = 1;
        return;
    }
    // Points into lstCommands, which does not change during play; a skip thus ends at the last
    // camera the script set.
    if (pHeldCamera)
        stage->SetCamera(pHeldCamera->transform);
    pHeldCamera = nullptr;
    Finish();
}

// Returns 1 when the script must wait and 0 when it can go on. While skipping the result is 0 for
// every command, so one call of PlayScript reaches the end.
int XMOBDialog::Execute(const MOB_CMD& cmd)
{
    const bool skip = bSkipping != 0;
    switch (cmd.code) {
    case MOB_SET_CAMERA:
        // Only remembered during a skip: of three such commands, just the last one reaches the
        // stage, at the end of the script.
        if (skip)
            pHeldCamera = &cmd;
        else
            stage->SetCamera(cmd.transform);
        return 0;
    case MOB_MOVE_CAMERA:
        if (skip)
            return 0;
        bWaitForCamera = 1;
        stage->MoveCameraToHex(cmd.ints[0], cmd.ints[1]);
        return 1;
    case MOB_FLY_CAMERA:
        if (skip)
            return 0;
        bWaitForCamera = 1;
        stage->FlyCamera(cmd.transform);
        return 1;
    case MOB_FLY_CAMERA_POINTS:
        if (skip)
            return 0;
        bWaitForCamera = 1;
        stage->FlyCameraPoints(cmd.points.data(), static_cast<int>(cmd.points.size()));
        return 1;
    case MOB_SELECT_UNIT:
    case MOB_UNSELECT_UNIT:
    case MOB_SELECT_UNIT2:
    case MOB_UNSELECT_UNIT2: {
        const bool select = cmd.code == MOB_SELECT_UNIT || cmd.code == MOB_SELECT_UNIT2;
        // Selecting is left out of a skip but unselecting is not, so marks set before the skip
        // began are still cleared.
        if (skip && select)
            return 0;
        if (!stage->HasHumanUnit(cmd.id)) {
            XSmartLog::WriteDebug("executin MOBScript. Unit %d not found.", cmd.id);
            return 0;
        }
        const int param = cmd.code == MOB_SELECT_UNIT2 ? 2 : cmd.code == MOB_UNSELECT_UNIT2 ? 1 : 0;
        stage->UnitCommand(select ? CMD_SELECT : CMD_UNSELECT, cmd.id, param);
        return 0;
    }
    case MOB_SELECT_COUNTRY:
        if (!skip)
            stage->AnimateBorder(1, cmd.id);
        return 0;
    case MOB_UNSELECT_COUNTRY:
        stage->AnimateBorder(0, cmd.id);
        stage->RefreshCountry(cmd.id);
        return 0;
    case MOB_SELECT_CITY:
    case MOB_UNSELECT_CITY:
        if (skip && cmd.code == MOB_SELECT_CITY)
            return 0;
        if (!stage->CityExists(cmd.id))
            XSmartLog::WriteDebug("executin MOBScript. City %d not found.", cmd.id);
        return 0;
    case MOB_SHOW_OBJECT:
        // The id is shifted by OBJECT_UID_BASE here and in MOB_HIDE_OBJECT alike, so the same
        // script id finds the effect again.
        if (cmd.kind == 0)
            stage->AddArrow(cmd.ints[3], cmd.ints[4], cmd.ints[5], cmd.ints[6],
                            static_cast<float>(cmd.ints[1]), static_cast<float>(cmd.ints[2]),
                            static_cast<unsigned>(cmd.ints[0]), OBJECT_UID_BASE + cmd.id);
        return 0;
    case MOB_HIDE_OBJECT:
        stage->RemoveEffect(OBJECT_UID_BASE + cmd.id);
        return 0;
    case MOB_SHOW_BALLON:
        if (!skip)
            ShowBallon(cmd);
        return 0;
    case MOB_HIDE_BALLON:
        HideBallon(cmd.id);
        return 0;
    case MOB_PAUSE:
        if (skip)
            return 0;
        // Given in milliseconds: 2500 waits 2.5 seconds with the next button disabled. Zero or
        // less sets no timer and enables the button instead.
        if (cmd.pause > 0) {
            SetNextState(XLocalButton::STATE_DISABLED);
            bWaitForPause = 1;
            fPauseTimer = cmd.pause / 1000.0f;
        } else {
            SetNextState(XLocalButton::STATE_NORMAL);
        }
        return 1;
    default:
        return 0;
    }
}

void XMOBDialog::ShowBallon(const MOB_CMD& cmd)
{
    auto* ballon = new XBallonBox(cmd.text, cmd.style, cmd.portrait);
    Add(ballon);
    int sx = 0, sy = 0;
    if (stage->ProjectHex(cmd.x, cmd.y, &sx, &sy))
        ballon->PlaceAt(sx, sy);
    // The id is not checked against the list; with two balloons of one id, HideBallon takes away
    // the older first.
    lstBallons.push_back({XPtr<XBallonBox>(ballon), cmd.id});
}

void XMOBDialog::HideBallon(int id)
{
    for (auto it = lstBallons.begin(); it != lstBallons.end(); ++it)
        if (it->id == id) {
            // Copied before the erase, which destroys the record, so that the balloon can still be
            // removed afterwards.
            const XPtr<XBallonBox> ballon = it->ballon;
            lstBallons.erase(it);
            if (ballon->parent)
                ballon->Remove();
            return;
        }
}

void XMOBDialog::ClearBallons()
{
    for (BALLON_REC& rec : lstBallons)
        if (rec.ballon->parent)
            rec.ballon->Remove();
    lstBallons.clear();
}

int XMOBDialog::onNextKey()
{
    if (pNext && pNext->nState == XLocalButton::STATE_DISABLED)
        return 0;
    PlayScript();
    return 0;
}

int XMOBDialog::onSkip()
{
    // The script is not resumed here: with the camera flag set, Run does it once the camera is
    // idle, so a flight under way ends first. The pause flag is cleared because Run tests it
    // before the camera.
    bSkipping = 1;
    bWaitForCamera = 1;
    bWaitForPause = 0;
    SetNextState(XLocalButton::STATE_DISABLED);
    return 0;
}

int XMOBDialog::onReplay()
{
    // Balloons the script left open would otherwise stay on screen and mix with those of the new
    // run.
    ClearBallons();
    RunScript();
    return 0;
}

int XMOBDialog::onStart()
{
    Finish();
    return 0;
}

int XMOBDialog::onAnyKeyDown()
{
    // A key stands in for its button while that is shown, and also when the button has no record
    // and was never made.
    const bool go = XWin::isKeyDown(KEY_ENTER) || XWin::isKeyDown(KEY_SPACE);
    const bool escape = XWin::isKeyDown(KEY_ESCAPE);
    if (bEndScreen) {
        if (go)
            onStart();
        else if (escape)
            onReplay();
    } else if (go && (IsShown(pNext) || !pNext)) {
        PlayScript();
    } else if (escape && (IsShown(pSkip) || !pSkip)) {
        onSkip();
    }
    return XDialog::onAnyKeyDown();
}

int XMOBDialog::Run()
{
    // After Finish no wait may resume the script; only the base class still runs.
    if (bFinished)
        return XDialog::Run();
    const float step = FrameStep();
    fPauseTimer -= step;
    if (bWaitForPause && fPauseTimer < 0.0f) {
        // Cleared before PlayScript, which may set it again for the next pause; the same holds for
        // the camera flag below.
        bWaitForPause = 0;
        PlayScript();
    } else if (bWaitForCamera && stage->IsCameraIdle()) {
        bWaitForCamera = 0;
        PlayScript();
    }
    return XDialog::Run();
}

int XMOBDialog::onDraw()
{
    if (pCorner) {
        const XScrData* screen = XScrData::GetScreenData();
        // Drawn against the lower right corner before the base class draws, so it lies underneath.
        pCorner->Draw(screen->screenWidth - pCorner->GetWidth(), screen->screenHeight - pCorner->GetHeight());
    }
    return XDialog::onDraw();
}

void XMOBDialog::RunBriefing(XGameMain&, const char* file)
{
    // The constructor has already played up to the first wait; DoModal then returns after Finish
    // has broken the loop.
    auto* dialog = new XMOBDialog(file);
    dialog->DoModal(true);
}


} // namespace Windows
