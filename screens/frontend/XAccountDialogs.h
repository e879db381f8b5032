#pragma once
// The two screens of the profile selection that reach the game server
// before a local profile exists: the new-player dialog creates the player
// on the server (request 12 over the administrator login) and then the
// local profile; the restore dialog logs in with a pair the player already
// has (request 21) and makes the local profile for it. Both lead on to the
// lobby, or back to the selection.

#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;
class XCheckBox;
class XTextInputCtrl;

// Return and Down move the focus to the next input, Up to the previous.
int AccountFormKeys(XWin* form);

class XCreateNewPlayeDialog : public XWin {
public:
    static constexpr int WIDTH = 445, HEIGHT = 375;
    // The lobby a new player goes on to.
    static constexpr int LOBBY_MODE = 0;

    XCreateNewPlayeDialog();
    ~XCreateNewPlayeDialog() override;

    const char* GetWindowClassName() override { return "XCreateNewPlayeDialog"; }
    int onNow();
    int onLater();
    int DummyCallback() { return 0; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onResize() override;

    enComplexSprite* pBackground = nullptr;
    XTextInputCtrl* pAlias = nullptr;
    XTextInputCtrl* pName = nullptr;
    XTextInputCtrl* pEmail = nullptr;
    XTextInputCtrl* pPassword = nullptr;
    XCheckBox* pSystemInfo = nullptr;
    XWin* pCountry = nullptr;
};

class XRestoreProfile : public XWin {
public:
    static constexpr int WIDTH = 360, HEIGHT = 210;
    // The lobby that refreshes from the server at once.
    static constexpr int LOBBY_MODE = 1;

    XRestoreProfile();
    ~XRestoreProfile() override;

    const char* GetWindowClassName() override { return "XRestoreProfile"; }
    int onRestore();
    int onCancel();
    int onDraw() override;
    int onAnyKeyDown() override;
    int onResize() override;

    enComplexSprite* pBackground = nullptr;
    XTextInputCtrl* pName = nullptr;
    XTextInputCtrl* pPassword = nullptr;
};

} // namespace Windows
