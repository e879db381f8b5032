#pragma once
// The menu over a running game, a replay or an online game: the entries
// that fit the kind of game and its phase, a confirmation before anything
// that ends or restarts the game, and a flag that tells the game screen
// whether the game is to be left.

#include <string>
#include <vector>

#include "ui/XDialog.h"

namespace Windows {

class XUniversalMenu;

class XQuickMenu : public XDialog {
public:
    // As wide as its menu's box.
    static constexpr int WIDTH = 256;
    static constexpr int CONFIRM_SOUND = 694;

    // The entries for the game on screen; takes the keyboard focus.
    XQuickMenu();
    ~XQuickMenu() override;

    const char* GetWindowClassName() override { return "XQuickMenu"; }
    int onRightButtonUp(XPoint* pos) override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onResize() override;

    int onStats();
    int onOptions();
    int onExitToWin();
    int onExitGame();
    int onReturn();
    int onObjectives();
    int onHelp();
    int onSaveGame();
    int onLoadGame();
    int onReplay();
    int onRestart();
    int onMessage();
    int onSurrender();

    // Asks with the text of key; true when the player confirms.
    static bool Confirm(const char* key);

    // 1 when the player chose to leave the game.
    int bLeaveGame = 0;
    XUniversalMenu* pMenu = nullptr;
    // The entries' keys, in display order.
    std::vector<std::string> lstEntryKeys;

private:
    void Close();
    void Centre();
};

} // namespace Windows
