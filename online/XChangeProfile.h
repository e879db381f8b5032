#pragma once
// The player's own profile on the game server: read at opening (request
// 49), sent back changed by "mb_apply" (request 50, then the local profile
// follows), and removed by "lan_remove" (request 33 when the player agrees
// to tell the server; the local profile and its folder go either way).

#include "online/cache/XOnlineRecords.h"
#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;
class XCheckBox;
class XTextInputCtrl;

class XChangeProfile : public XWin {
public:
    static constexpr int WIDTH = 440, HEIGHT = 405;
    // The lobby this dialog gives way to.
    static constexpr int LOBBY_MODE = 0;

    XChangeProfile();
    ~XChangeProfile() override;

    const char* GetWindowClassName() override { return "XChangeProfile"; }
    int onApply();
    int onBack();
    int onRemoveProfile();
    int DummyCallback() { return 0; }
    // After a failed fetch, gives way to the lobby.
    int Run() override;
    int onDraw() override;
    // Bottom-right corner at the screen's.
    int onResize() override;

    // The record the fields make.
    ONLINE_PROFILE_RECORD Record();

    enComplexSprite* pBackground = nullptr;
    XTextInputCtrl* pAlias = nullptr;
    XTextInputCtrl* pEmail = nullptr;
    XTextInputCtrl* pPassword = nullptr;
    XWin* pCountry = nullptr;
    XCheckBox* pOption1 = nullptr;
    XCheckBox* pOption2 = nullptr;
    int bFetchFailed = 0;

private:
    void fill(const ONLINE_PROFILE_RECORD& r);
    void leave(XWin* next);
};

} // namespace Windows
