/*
 * Builds the in-game menu from the kind of game and its phase, and carries out the entry the
 * player picks. The constructor tests for a replay first, then for a local game, and treats the
 * rest as online. Most handlers end the menu's loop through Close and hand the work to the game
 * screen. Restarting, leaving and surrendering ask through Confirm first, and a refusal leaves the
 * menu open. Whoever ran the menu reads bLeaveGame afterwards to learn whether the game is to be
 * left.
 */
#include "screens/frontend/XQuickMenu.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "game/rules/XGameData.h"
#include "online/cache/XClientStorage.h"
#include "online/cache/XOnlineRecords.h"
#include "include/XSmartLog.h"
#include "screens/frontend/XFrontendScreens.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XGameMain.h"
#include "ui/XScrData.h"
#include "ui/XUniversalMenu.h"

namespace Windows {

namespace {

const int KEY_ESCAPE = 1;
// Confirmation buttons: "mt_OK" and "mt_cancel".
const unsigned CONFIRM_BUTTONS = 6;

// The game screen on show; null without one.
XGameMain* game()
{
    return XGameMain::theGameMain;
}

// The shown moves play on.
void resumePlayback()
{
    if (XGameMain* game = XGameMain::theGameMain; game && game->pSpeedCtrl)
        game->pSpeedCtrl->onPlay();
}

} // namespace

XQuickMenu::XQuickMenu()
{
    pMenu = new XUniversalMenu(MT_TALL_HEADING);
    Add(pMenu);
    pMenu->MoveTo(rect.left, rect.top);

    XGameMain* game = XGameMain::theGameMain;
    XGameData* data = game ? game->pGameData : nullptr;
    const int type = data ? data->game_type : GT_NONE;
    // Without game data the phase falls back to GPH_SHOW_MOVEMENT, which keeps out the entries
    // that need another phase, such as objectives and messages.
    const int phase = data ? data->game_phase : GPH_SHOW_MOVEMENT;
    // Button and key are added together, so lstEntryKeys stays in step with the menu's buttons.
    auto add = [this](int (XQuickMenu::*handler)(), const char* key) {
        pMenu->AddButton(Functor0<int>(this, handler), key);
        lstEntryKeys.push_back(key);
    };
    // The type is a set of bits, so this test must stay first: a replay of a local game would
    // otherwise get the local entries, such as saving.
    if (type & GT_REPLAY) {
        add(&XQuickMenu::onStats, "igm_statistics");
        add(&XQuickMenu::onOptions, "mm_options");
        add(&XQuickMenu::onExitToWin, "igm_exitwindows");
        add(&XQuickMenu::onExitGame, "igm_exittomenu");
        add(&XQuickMenu::onReturn, "igm_continreplay");
    } else if (type & GT_LOCAL_MASK) {
        // Objectives are offered for training, scenario and campaign games, but not while movement
        // is being shown.
        if ((type & (GT_TRAINING | GT_SCENARIO | GT_CAMPAIGN)) && phase != GPH_SHOW_MOVEMENT)
            add(&XQuickMenu::onObjectives, "igm_gameobj");
        add(&XQuickMenu::onHelp, "igm_help");
        add(&XQuickMenu::onOptions, "mm_options");
        if (phase <= GPH_END_TURN) {
            add(&XQuickMenu::onSaveGame, "igm_savegame");
            add(&XQuickMenu::onLoadGame, "igm_loadgame");
        }
        add(&XQuickMenu::onReplay, "igm_creatreplay");
        // Deathmatch and hot-seat games get no restart entry.
        if (!(type & (GT_DEATHMATCH | GT_HOT_SEAT)))
            add(&XQuickMenu::onRestart, "igm_restartscen");
        add(&XQuickMenu::onExitToWin, "igm_exitwindows");
        add(&XQuickMenu::onExitGame, "igm_exittomenu");
        add(&XQuickMenu::onReturn, "igm_return");
    } else {
        add(&XQuickMenu::onHelp, "igm_help");
        add(&XQuickMenu::onOptions, "mm_options");
        if (phase != GPH_SHOW_MOVEMENT)
            add(&XQuickMenu::onMessage, "igm_sendmessage");
        add(&XQuickMenu::onReplay, "igm_creatreplay");
        // Surrender appears from turn 2 on; turn 1 does not offer it.
        if (data && data->GetTurnNumber() > 1)
            add(&XQuickMenu::onSurrender, "igm_surrender");
        add(&XQuickMenu::onExitToWin, "igm_exitwindows");
        add(&XQuickMenu::onExitGame, "igm_exittomenu");
        add(&XQuickMenu::onReturn, "igm_return");
    }
    // The menu's height is read once its buttons are in, and Centre needs the finished size. On a
    // screen 1024 wide the left edge lands at (1024 - 256) / 2 = 384.
    rect.right = rect.left + WIDTH;
    rect.bottom = rect.top + pMenu->rect.Height();
    Centre();
    ChangeFocus(pMenu);
}

XQuickMenu::~XQuickMenu() = default;

void XQuickMenu::Centre()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo((screen->screenWidth - rect.Width()) / 2, (screen->screenHeight - rect.Height()) / 2);
}

int XQuickMenu::onResize()
{
    Centre();
    return 1;
}

int XQuickMenu::onGetFocus()
{
    if (pMenu)
        ChangeFocus(pMenu);
    return 1;
}

int XQuickMenu::onRightButtonUp(XPoint*)
{
    Close();
    return 1;
}

int XQuickMenu::onAnyKeyDown()
{
    enEngine* engine = enEngine::theEngine;
    // Escape closes the menu on a fresh press and is used up here; other keys go on to XDialog.
    if (engine && engine->pInput && engine->pInput->Keyboard.isNewDown(KEY_ESCAPE)) {
        Close();
        return 1;
    }
    return XDialog::onAnyKeyDown();
}

void XQuickMenu::Close()
{
    BreakLoop();
}

bool XQuickMenu::Confirm(const char* key)
{
    // DoModal gives 0 for OK, so any other result counts as a refusal.
    return (new XMessageBox(GetString(key), CONFIRM_BUTTONS, nullptr, CONFIRM_SOUND))->DoModal(true) == 0;
}

int XQuickMenu::onStats()
{
    Close();
    if (XGameMain::theGameMain)
        XGameMain::theGameMain->onStats();
    return 1;
}

int XQuickMenu::onOptions()
{
    // The menu is not closed here, so the player is back in it after the settings.
    RunSettingsMenu();
    return 1;
}

int XQuickMenu::onHelp()
{
    Close();
    if (XGameMain* g = game())
        g->onHelp();
    return 1;
}

int XQuickMenu::onMessage()
{
    Close();
    if (XGameMain* g = game())
        g->onSendMessage();
    return 1;
}

int XQuickMenu::onSaveGame()
{
    Close();
    if (XGameMain* g = game())
        g->onSaveGame();
    return 1;
}

int XQuickMenu::onLoadGame()
{
    Close();
    if (XGameMain* g = game())
        g->onLoadGame();
    return 1;
}

int XQuickMenu::onReplay()
{
    Close();
    if (XGameMain* g = game())
        g->onCreateReplay();
    return 1;
}

int XQuickMenu::onObjectives()
{
    // Unlike the handlers above, this one shows its window first and closes the menu afterwards.
    if (XGameMain::theGameMain)
        XGameMain::theGameMain->ShowMissionObjectives();
    Close();
    return 1;
}

int XQuickMenu::onReturn()
{
    Close();
    resumePlayback();
    return 1;
}

int XQuickMenu::onRestart()
{
    if (!Confirm("warning_070")) {
        // The message box had the focus, so the menu takes it back before the player goes on
        // choosing.
        ChangeFocus(pMenu);
        return 1;
    }
    if (XGameMain::theGameMain)
        XGameMain::theGameMain->RestartGame();
    Close();
    resumePlayback();
    return 1;
}

int XQuickMenu::onExitToWin()
{
    if (!Confirm("warning_030")) {
        ChangeFocus(pMenu);
        return 1;
    }
    // The flag is set before the engine is asked to quit, so the game screen finds it when the
    // menu's loop has ended.
    bLeaveGame = 1;
    Close();
    if (enEngine::theEngine)
        enEngine::theEngine->quitRequested();
    return 1;
}

int XQuickMenu::onExitGame()
{
    XGameMain* game = XGameMain::theGameMain;
    const int type = game && game->pGameData ? game->pGameData->game_type : GT_NONE;
    // Leaving a replay needs no question.
    if (!(type & GT_REPLAY)) {
        // Hot-seat and online games get warning_020 whether saved or not. For other games bSaved
        // decides: 022 when it is set, 021 when it is not.
        const char* key = (type & (GT_HOT_SEAT | GT_ONLINE)) ? "warning_020"
                          : game && game->bSaved             ? "warning_022"
                                                             : "warning_021";
        if (!Confirm(key)) {
            ChangeFocus(pMenu);
            return 1;
        }
    }
    Close();
    bLeaveGame = 1;
    return 1;
}

int XQuickMenu::onSurrender()
{
    if (!Confirm("warning_071")) {
        ChangeFocus(pMenu);
        return 1;
    }
    XGameMain* game = XGameMain::theGameMain;
    if (game && game->pGameData) {
        XGameData& data = *game->pGameData;
        GAME_RECORD record{};
        // The alien side's state is state1 and the other side's is state2; just the local player's
        // own is changed, and the rest of the cached record is written back as it was read.
        if (XClientStorage::RestoreGR(unsigned(data.online_game_id), &record)) {
            (data.player->race == ALIENS ? record.state1 : record.state2) = GPS_SURRENDERED;
            if (!XClientStorage::StoreGR(unsigned(data.online_game_id), &record))
                XSmartLog::WriteError("The cached record of game %d cannot be written", data.online_game_id);
        } else {
            XSmartLog::WriteError("The cached record of game %d cannot be read", data.online_game_id);
        }
    }
    // A record that could not be read or written is logged, but the game is left all the same.
    Close();
    bLeaveGame = 1;
    return 1;
}

} // namespace Windows
