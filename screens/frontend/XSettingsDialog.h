#pragma once
// The settings menu: graphics, audio, gameplay preferences and back.

#include "ui/XDialog.h"

namespace Windows {

class XUniversalMenu;

class XSettingsDialog : public XDialog {
public:
    // As wide as its menu's box.
    static constexpr int WIDTH = 256, HEIGHT = 300;
    static constexpr int KEY_ESCAPE = 1;

    XSettingsDialog();
    ~XSettingsDialog() override;

    const char* GetWindowClassName() override { return "XSettingsDialog"; }
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onResize() override;

    int onGraphicsSettings();
    int onAudioSettings();
    int onGamePlaySettings();
    int onBack();

    XUniversalMenu* pMenu = nullptr;    // a child
};

} // namespace Windows
