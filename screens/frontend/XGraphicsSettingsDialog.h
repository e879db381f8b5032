#pragma once
// The graphics settings: display mode, full screen, texture detail,
// particles, vertical sync, shadows, camera, hit points, water and gamma.
// Apply hands an edited copy of the engine's record to the engine, which
// changes the mode and stores the settings.

#include <list>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngineParams.h"
#include "ui/XDialog.h"

namespace Windows {

class XGammaSlider;
class XLocalButton;
class XSelectCtrl;
class XSimpleSelectBox;

class XGraphicsSettingsDialog : public XDialog {
public:
    // As wide as its backdrop.
    static constexpr int WIDTH = 488;
    static constexpr int MODE_WIDTH = 150;
    static constexpr int MIDDLES = 9;
    static constexpr int KEY_ESCAPE = 1;

    XGraphicsSettingsDialog();
    ~XGraphicsSettingsDialog() override;

    const char* GetWindowClassName() override { return "XGraphicsSettingsDialog"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onResize() override;

    int onApply();
    int onBack();
    int onRefreshRate();

    // The record Apply hands over: the engine's with the dialog's choices.
    enEngineParams Choices() const;
    // A mode's text in the list.
    static std::string ModeText(const WHD& mode);

    enComplexSprite* pTop = nullptr;
    enComplexSprite* pMiddle[MIDDLES] = {};
    enComplexSprite* pBottom = nullptr;
    XSimpleSelectBox* pModeCaption = nullptr;
    XSimpleSelectBox* pDisplay = nullptr;
    XSimpleSelectBox* pTextures = nullptr;
    XSimpleSelectBox* pShadows = nullptr;
    XSimpleSelectBox* pCamera = nullptr;
    XSimpleSelectBox* pHitPoints = nullptr;
    XSimpleSelectBox* pParticles = nullptr;
    XSimpleSelectBox* pVSync = nullptr;
    XSimpleSelectBox* pWater = nullptr;
    XGammaSlider* pGamma = nullptr;
    std::list<WHD> lstModes;
    XSelectCtrl* pModes = nullptr;

private:
    XSimpleSelectBox* AddGroup(const char* caption, int x, int y);
};

// The value of a group's selected state (0 without one).
int SelectedValue(XSimpleSelectBox* group);

} // namespace Windows
