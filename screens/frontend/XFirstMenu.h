#pragma once
// The main menu: the developer's logo, a column of eight buttons in the
// lower right corner of the screen and, along the bottom edge, the legal
// notice with the game-site link. Every action that leaves it removes it;
// the screen that replaces it makes a new one when it is left.

#include "ui/XWin.h"

namespace Windows {

class XHyperLink;
class XTextCtrl;
class XUniversalMenu;

class XCopyright : public XWin {
public:
    // The address the link shows when the text table has no "game_site".
    static const char* const BUILT_IN_SITE;

    XCopyright();
    ~XCopyright() override;

    const char* GetWindowClassName() override { return "XCopyright"; }
    // The notice at (4, screen height - 13); the link at its right end,
    // 36 pixels further in when it shows the built-in address.
    int onResize() override;

    XTextCtrl* pNotice = nullptr;
    XHyperLink* pLink = nullptr;
};

class XFirstMenu : public XWin {
public:
    static constexpr int WIDTH = 235;

    XFirstMenu();
    ~XFirstMenu() override;

    const char* GetWindowClassName() override { return "XFirstMenu"; }
    // Back to the lower right corner of the screen.
    int onResize() override;

    int onSingle();
    int onHotSeat();
    int onMulti();
    int onLoadGame();
    int onReplay();
    int onOptions();
    int onCredits();
    int onExit();

    XUniversalMenu* pMenu = nullptr;
    XCopyright* pCopyright = nullptr;

private:
    void focusButtons();
    // Puts next in the game window in place of this menu.
    void switchTo(XWin* next);
};

} // namespace Windows
