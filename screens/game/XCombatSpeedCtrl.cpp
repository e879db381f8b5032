/*
 * Drives the playback controls, whose state lives in three places: the engine's global time scale,
 * the pause flag in XGameMain and the set of buttons currently attached to the window. Handlers
 * swap buttons with takeOff and place, then pass the new state to X3DViewport and XGameMain when
 * those exist. Whether playback is paused is read back from the pause button's parent, so the
 * button swaps must stay in step with the pause flag. SwitchToEnd sets bAtEnd, which blocks onPlay
 * until onRestart clears it.
 */
#include "screens/game/XCombatSpeedCtrl.h"

#include <cstdio>
#include <string>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/enVuzazuProfile.h"
#include "include/helpers.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

// Paired by index with SPEED, so the order must match: the last key, ps_4x_speed, labels the
// button that sets 3.0.
const char* const SPEED_KEYS[XCombatSpeedCtrl::SPEEDS] = {"ps_1x2_speed", "ps_3x4_speed", "ps_1x_speed",
                                                          "ps_2x_speed", "ps_4x_speed"};

void setCentering(int mode)
{
    if (X3DViewport::World)
        X3DViewport::World->setCenteringMode(mode);
}

void setPaused(int paused)
{
    if (XGameMain::theGameMain)
        XGameMain::theGameMain->bPlaybackPaused = paused;
}

void takeOff(XWin* w)
{
    // The parent test makes a second call harmless, so handlers can take off a button without
    // knowing whether it is attached.
    if (w && w->parent)
        w->Remove();
}

void release(XWin*& w)
{
    if (w) {
        // Detaching comes before Invalidate, and the pointer is nulled last so that the caller's
        // variable cannot be used again.
        takeOff(w);
        if (w->isValid)
            w->Invalidate();
        w = nullptr;
    }
}

} // namespace

int XCombatSpeedCtrl::SpeedIndex(float speed)
{
    // Exact float comparison works because 0.5, 0.75, 1, 2 and 3 all have exact binary forms; a
    // value such as 0.74 gives -1.
    for (int i = 0; i < SPEEDS; ++i)
        if (speed == SPEED[i])
            return i;
    return -1;
}

XCombatSpeedCtrl::XCombatSpeedCtrl()
{
    rect = {0, 0, WIDTH, HEIGHT};
    fSpeed = enVuzazuProfile::GetFloat("misc", "combat_speed", 1.0f);
    pBackground = CreateAlphaSprite("play_speed_background.tga");
    pSideIcon[0] = CreateAlphaSprite("800F.tga");
    pSideIcon[1] = CreateAlphaSprite("800E.tga");

    using Handler = int (XCombatSpeedCtrl::*)();
    // A Functor0 handler takes no argument, so each button needs its own method to carry its index
    // to pickSpeed.
    const Handler handlers[SPEEDS] = {&XCombatSpeedCtrl::onSpeed0, &XCombatSpeedCtrl::onSpeed1,
                                      &XCombatSpeedCtrl::onSpeed2, &XCombatSpeedCtrl::onSpeed3,
                                      &XCombatSpeedCtrl::onSpeed4};
    for (int i = 0; i < SPEEDS; ++i) {
        // The pointer must be stored before place runs, because place recognises speed buttons by
        // comparing against this array.
        pSpeedButton[i] = new XLocalButton(Functor0<int>(this, handlers[i]), SPEED_KEYS[i]);
        place(pSpeedButton[i], SPEED_X[i], SPEED_Y);
    }
    // The buttons that come and go are kept: the control destroys them.
    pPauseButton = new XLocalButton(Functor0<int>(this, &XCombatSpeedCtrl::onPause), "ps_pause");
    pPlayButton = new XLocalButton(Functor0<int>(this, &XCombatSpeedCtrl::onPlay), "ps_play");
    pSkipButton = new XLocalButton(Functor0<int>(this, &XCombatSpeedCtrl::onSkip), "mb_mob_skip");
    pMenuButton = new XLocalButton(Functor0<int>(this, &XCombatSpeedCtrl::onMenu), "ps_menu");
    pExitButton = new XLocalButton(Functor0<int>(this, &XCombatSpeedCtrl::onExit), "vs_exit");
    pRestartButton = new XLocalButton(Functor0<int>(this, &XCombatSpeedCtrl::onRestart), "mt_restart");
    pTurnText = new XTextCtrl("", TURN_COLOUR, font13);
    place(pPauseButton, PAUSE_X, ROW2_Y);
    place(pSkipButton, SKIP_X, ROW2_Y);
    place(pMenuButton, MENU_X, ROW2_Y);
    place(pTurnText, TURN_X, TURN_Y);

    const int current = SpeedIndex(fSpeed);
    // A stored speed outside the table leaves all five buttons enabled. Only the button is marked
    // here; the time scale changes in SetPlayingSpeed.
    if (current >= 0)
        pSpeedButton[current]->nState = XLocalButton::STATE_DISABLED;
    onResize();
}

XCombatSpeedCtrl::~XCombatSpeedCtrl()
{
    SAFE_RELEASE(pBackground);
    SAFE_RELEASE(pSideIcon[0]);
    SAFE_RELEASE(pSideIcon[1]);
    // fSpeed still holds the chosen speed even after ResetPlayingSpeed, so that is what gets
    // saved. The time scale is global and would otherwise outlive this control.
    enVuzazuProfile::WriteFloat("misc", "combat_speed", fSpeed);
    enTimer::TimeScale = 1.0f;
    XWin* kept[] = {pPauseButton, pPlayButton, pExitButton, pRestartButton, pMenuButton, pSkipButton, pTurnText};
    // The loop nulls only the array's copies of the pointers, hence the separate clearing of the
    // members below.
    for (XWin*& w : kept)
        release(w);
    pPauseButton = pPlayButton = pExitButton = pRestartButton = pMenuButton = pSkipButton = nullptr;
    pTurnText = nullptr;
    // A control destroyed without Invalidate still holds its speed buttons.
    while (!win_list.empty()) {
        XPtr<XWin> child = win_list.front();
        // When Remove reports failure the entry is popped by hand; otherwise the loop would never
        // end.
        if (!child->Remove())
            win_list.pop_front();
    }
}

void XCombatSpeedCtrl::place(XWin* child, int x, int y)
{
    if (!child)
        return;
    // Speed buttons are added with kept false; every other child is added with true, since it may
    // be detached and attached again.
    const bool kept = child != pSpeedButton[0] && child != pSpeedButton[1] && child != pSpeedButton[2] &&
                      child != pSpeedButton[3] && child != pSpeedButton[4];
    if (!child->parent)
        Add(child, kept);
    // Runs for attached children too, so a repeated call puts a child back at its offset from the
    // panel's present corner.
    child->MoveTo(rect.left + x, rect.top + y);
}

int XCombatSpeedCtrl::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    // Anchors the panel to the bottom right corner: on a 1024 by 768 screen it goes to 768, 618.
    MoveTo(screen->screenWidth - WIDTH, screen->screenHeight - HEIGHT);
    return 0;
}

int XCombatSpeedCtrl::onDraw()
{
    if (pBackground)
        pBackground->Draw(float(rect.left), float(rect.top));
    // Side 1 uses icon 0 and side 2 icon 1; any other value draws none. The base call comes last
    // so that the children are drawn over the background.
    if ((nSide == 1 || nSide == 2) && pSideIcon[nSide - 1])
        pSideIcon[nSide - 1]->Draw(float(rect.left + SIDE_X), float(rect.top + SIDE_Y));
    return XWin::onDraw();
}

void XCombatSpeedCtrl::SetSideAndTurn(int side, int turn)
{
    nSide = side;
    char text[16];
    std::snprintf(text, sizeof text, "%d", turn);
    if (pTurnText) {
        pTurnText->SetText(text);
        // Besides positioning the text, this attaches it again after SwitchToEnd took it off;
        // onRestart does not do so.
        place(pTurnText, TURN_X, TURN_Y);
    }
}

void XCombatSpeedCtrl::enableSpeeds()
{
    // Only disabled buttons are reset, leaving any other button state as it is.
    for (XLocalButton* b : pSpeedButton)
        if (b && b->nState == XLocalButton::STATE_DISABLED)
            b->nState = XLocalButton::STATE_NORMAL;
}

void XCombatSpeedCtrl::SetPlayingSpeed(float speed)
{
    fSpeed = speed;
    enableSpeeds();
    const int i = SpeedIndex(speed);
    if (i >= 0)
        pSpeedButton[i]->nState = XLocalButton::STATE_DISABLED;
    else
        QV_assert_failed("Only 0.5 / 0.75 / 1.0 / 2.0 / 3.0 speed is supported", __FILE__, __LINE__);
    // Applied for unsupported values as well, in which case no speed button is disabled.
    enTimer::TimeScale = fSpeed;
}

void XCombatSpeedCtrl::ResetPlayingSpeed()
{
    enTimer::TimeScale = 1.0f;
    enableSpeeds();
    // 1.0 is in the table at index 2, so the lookup cannot give -1 here.
    pSpeedButton[SpeedIndex(1.0f)]->nState = XLocalButton::STATE_DISABLED;
}

int XCombatSpeedCtrl::pickSpeed(int i)
{
    // Picking a speed also resumes a paused playback. At the end of a replay onPlay does nothing,
    // but the speed is still set for a restart.
    onPlay();
    SetPlayingSpeed(SPEED[i]);
    return 0;
}

int XCombatSpeedCtrl::onSpeed0() { return pickSpeed(0); }
int XCombatSpeedCtrl::onSpeed1() { return pickSpeed(1); }
int XCombatSpeedCtrl::onSpeed2() { return pickSpeed(2); }
int XCombatSpeedCtrl::onSpeed3() { return pickSpeed(3); }
int XCombatSpeedCtrl::onSpeed4() { return pickSpeed(4); }

bool XCombatSpeedCtrl::IsPaused() const
{
    // Also true after SwitchToEnd, since the pause button is off then; CheckKeys therefore goes to
    // onPlay, which bAtEnd stops.
    return !(pPauseButton && pPauseButton->parent.get() == this);
}

int XCombatSpeedCtrl::onPause()
{
    takeOff(pPauseButton);
    place(pPlayButton, PAUSE_X, ROW2_Y);
    setCentering(0);
    setPaused(1);
    return 0;
}

int XCombatSpeedCtrl::onPlay()
{
    if (bAtEnd)
        return 0;
    // Both buttons are taken off first, so the result is the same whether playback was running or
    // paused.
    takeOff(pPauseButton);
    takeOff(pPlayButton);
    place(pPauseButton, PAUSE_X, ROW2_Y);
    setCentering(1);
    setPaused(0);
    return 0;
}

void XCombatSpeedCtrl::CheckKeys()
{
    if (!isKeyDown(KEY_SPACE))
        return;
    if (IsPaused())
        onPlay();
    else
        onPause();
}

int XCombatSpeedCtrl::onSkip()
{
    // Resumes first, so that the skip does not start with the pause flag set.
    onPlay();
    if (XGameMain* game = XGameMain::OnScreen("the skip button"))
        game->onSkipMovement();
    return 0;
}

int XCombatSpeedCtrl::onMenu()
{
    XGameMain* game = XGameMain::OnScreen("the menu button");
    return game ? game->onMainMenu() : 0;
}

void XCombatSpeedCtrl::SwitchToEnd()
{
    takeOff(pPauseButton);
    takeOff(pPlayButton);
    setCentering(0);
    setPaused(1);
    // Stops onDraw from showing a side icon once the replay is over.
    nSide = 0;
    bAtEnd = 1;
    takeOff(pTurnText);
    takeOff(pSkipButton);
    takeOff(pMenuButton);
    place(pRestartButton, RESTART_X, ROW2_Y);
    place(pExitButton, EXIT_X, ROW2_Y);
}

int XCombatSpeedCtrl::onRestart()
{
    takeOff(pExitButton);
    takeOff(pRestartButton);
    place(pSkipButton, SKIP_X, ROW2_Y);
    place(pMenuButton, MENU_X, ROW2_Y);
    // The pause button is placed directly because onPlay would return early while bAtEnd is still
    // set.
    place(pPauseButton, PAUSE_X, ROW2_Y);
    setCentering(1);
    XGameMain* game = XGameMain::OnScreen("the replay's restart");
    if (game)
        game->RemoveUnits();
    setPaused(0);
    bAtEnd = 0;
    if (game) {
        // ShowReplay takes a writable char pointer, so it gets a copy and not the game's own
        // szReplayFile. The old units are removed and bAtEnd is cleared before it starts.
        std::string path = game->szReplayFile;
        game->ShowReplay(path.data());
    }
    return 0;
}

int XCombatSpeedCtrl::onExit()
{
    setPaused(0);
    if (XGameMain* game = XGameMain::OnScreen("the replay's exit"))
        game->ExitFromGame();
    return 0;
}

} // namespace Windows
