/*
 * Shows the engine's graphics settings as groups of choices, a list of display modes and a gamma
 * slider. The constructor reads the engine's parameter record to preselect them, and each choice
 * carries its value in the state's user pointer, from which SelectedValue gets it back. Choices
 * copies the current record and overwrites the fields edited here; onApply hands the result to the
 * engine. The gamma slider sets the engine's gamma by itself while it is drawn, so Choices does
 * not touch that field.
 */
#include "screens/frontend/XGraphicsSettingsDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "screens/frontend/XFrontendButton.h"
#include "screens/frontend/XGammaSlider.h"
#include "screens/frontend/XRefreshRateDialog.h"
#include "screens/frontend/XSettingsFrame.h"
#include "ui/XItems.h"
#include "ui/XScrData.h"
#include "ui/XSelectCtrl.h"
#include "ui/XSimpleCheckBox.h"

namespace Windows {

namespace {

// The pointer is never followed; it only carries a small number through the control's user data.
void* Value(intptr_t v) { return reinterpret_cast<void*>(v); }

void AddState(XSimpleSelectBox* group, const char* key, intptr_t value, bool selected)
{
    group->AddState(XWin::GetString(key), Value(value), selected, XSimpleSelectBox::CAPTION_COLOR, 0);
}

// The gamma slider's value, the stored gamma clamped to the slider's
// range before the conversion (a stored value may be anything).
int GammaSliderValue(float gamma)
{
    // The slider runs against the gamma: its top, 100, is the lowest gamma, 0.5, and 0 is the
    // highest, 1.5.
    const float lo = XGammaSlider::GammaOf(100);
    const float hi = XGammaSlider::GammaOf(0);
    // Written as a negated test so that a value that is not a number also ends here instead of
    // reaching the conversion to int.
    if (!(gamma > lo))
        return 100;
    // A gamma of 1.0 gives (1.5 - 1.0) * 100 = 50; anything above 1.5 gives 0.
    return int((hi - std::min(gamma, hi)) * 100.0f);
}

} // namespace

// Several groups use 0 as a real value too, so the result alone does not tell a missing selection
// from that choice.
int SelectedValue(XSimpleSelectBox* group)
{
    XSimpleCheckBox* state = group ? group->GetCurrentState() : nullptr;
    return state ? int(reinterpret_cast<intptr_t>(state->pUserData)) : 0;
}

// The text doubles as the key of a mode, as in 1024x768x32: the constructor selects by it and
// Choices finds the mode by comparing it, so both must keep using this function.
std::string XGraphicsSettingsDialog::ModeText(const WHD& mode)
{
    char text[64];
    std::snprintf(text, sizeof text, "%dx%dx%d", int(mode.width), int(mode.height), int(mode.depth));
    return text;
}

XSimpleSelectBox* XGraphicsSettingsDialog::AddGroup(const char* caption, int x, int y)
{
    auto* group = new XSimpleSelectBox(GetString(caption));
    Add(group);
    group->MoveTo(rect.left + x, rect.top + y);
    return group;
}

XGraphicsSettingsDialog::XGraphicsSettingsDialog()
{
    pTop = CreateAlphaSprite("8320.tga");
    for (enComplexSprite*& s : pMiddle)
        s = CreateAlphaSprite("8321.tga");
    pBottom = CreateAlphaSprite("8322.tga");
    // A missing picture counts as 128 high, so the layout still works: 128 + 128 + 9 * 32 = 544.
    const int top = pTop ? int(pTop->GetHeight()) : 128;
    const int bottom = pBottom ? int(pBottom->GetHeight()) : 128;
    rect = {0, 0, WIDTH, top + bottom + MIDDLES * 32};

    const enEngineParams p = enEngine::theEngine->Params;
    pDisplay = AddGroup("g_001", 50, 57);
    const int windowed = enEngine::theEngine->IsWindowed();
    AddState(pDisplay, "g_002", 1, !windowed);
    AddState(pDisplay, "g_003", 0, windowed != 0);
    // Only a caption, without states; the list of modes is placed 20 pixels below it.
    pModeCaption = AddGroup("g_004", 50, 125);

    pTextures = AddGroup("g_017", 225, 57);
    AddState(pTextures, "g_018", 1, false);
    AddState(pTextures, "g_019", 2, false);
    AddState(pTextures, "g_020", 4, false);
    // The values 1, 2 and 4 sit at the indexes 0, 1 and 2; any other stored value shows the first.
    pTextures->SelectByIndex(p.TexturesResolution == 2 ? 1 : p.TexturesResolution == 4 ? 2 : 0);

    pParticles = AddGroup("g_021", 225, 140);
    const struct {
        const char* key;
        int value;
    } particles[] = {{"g_022", 100}, {"g_023", 75}, {"g_024", 50}, {"g_025", 10}, {"g_026", 0}};
    // The record holds a fraction and the table percentages; rounding lets 0.75 match 75 whatever
    // the float's last digits are.
    for (const auto& s : particles)
        AddState(pParticles, s.key, s.value, std::lround(p.PSCap * 100.0f) == s.value);

    // Under the display's mode: its caption is wider than the middle column.
    pVSync = AddGroup("g_041", 50, 205);
    AddState(pVSync, "g_042", 1, p.vSync == 1);
    AddState(pVSync, "g_043", 0, p.vSync == 0);

    pShadows = AddGroup("g_005", 350, 57);
    const char* shadowKeys[] = {"g_006", "g_007", "g_008", "g_009", "g_010"};
    for (int i = 0; i < 5; ++i)
        AddState(pShadows, shadowKeys[i], i, false);
    // Here a state's value equals its index, so the level can be used directly.
    pShadows->SelectByIndex(p.ShadowsLevel);

    pCamera = AddGroup("g_011", 350, 175);
    // The value is the reverse of the field: 0 stands for a fixed camera, and Choices turns it
    // round again.
    AddState(pCamera, "g_012", 0, p.FixedCamera != 0);
    AddState(pCamera, "g_013", 1, p.FixedCamera == 0);

    pHitPoints = AddGroup("g_014", 350, 235);
    AddState(pHitPoints, "g_015", 0, p.HitPointsByNumbers == 0);
    AddState(pHitPoints, "g_016", 1, p.HitPointsByNumbers != 0);

    pWater = AddGroup("g_060", 350, 290);
    AddState(pWater, "g_061", 1, p.WaterShading == 1);
    AddState(pWater, "g_062", 0, p.WaterShading == 0);

    // The results can be ignored: a button without a record is just left out, and Escape still
    // leads to onBack.
    MakeListedButton(Functor0<int>(this, &XGraphicsSettingsDialog::onBack), "mb_back", this, 290, 430);
    MakeListedButton(Functor0<int>(this, &XGraphicsSettingsDialog::onApply), "mb_apply", this, 95, 430);
    MakeListedButton(Functor0<int>(this, &XGraphicsSettingsDialog::onRefreshRate), "mb_rrate", this, 140, 384);

    // As wide as its column, so that it leaves the particles' group free.
    pModes = new XSelectCtrl(MODE_WIDTH);
    Add(pModes);
    pModes->MoveTo(rect.left + 50, rect.top + 145);
    const WHD now{uint32_t(p.Width), uint32_t(p.Height), uint32_t(p.ColorDepth)};
    // Without a device the list stays empty and the current mode below becomes its only entry.
    if (enDevice* device = enEngine::currentDevice())
        device->GetAvailableResolutions(lstModes);
    // A display that reports only its desktop mode (a single-mode X server)
    // does not report the window's own: it is listed too, so the box shows
    // the mode the game runs in.
    const bool listed = std::any_of(lstModes.begin(), lstModes.end(), [&now](const WHD& m) {
        return m.width == now.width && m.height == now.height && m.depth == now.depth;
    });
    if (!listed && now.width && now.height)
        lstModes.push_back(now);
    for (const WHD& mode : lstModes)
        pModes->AddItem(ModeText(mode).c_str(), false);
    pModes->Select(ModeText(now).c_str());

    pGamma = new XGammaSlider(GetString("g_063"), GammaSliderValue(p.Gamma));
    Add(pGamma, true);
    pGamma->MoveTo(rect.left + 10, rect.top + 325);

    onResize();
    XWin::ChangeFocus(pDisplay);
}

XGraphicsSettingsDialog::~XGraphicsSettingsDialog()
{
    SAFE_RELEASE(pTop);
    for (enComplexSprite*& s : pMiddle)
        SAFE_RELEASE(s);
    SAFE_RELEASE(pBottom);
    // The slider is taken out before it is ended, and ended only while still valid, so this does
    // not happen twice.
    if (pGamma) {
        if (pGamma->parent)
            pGamma->Remove();
        if (pGamma->isValid)
            pGamma->Invalidate();
    }
}

enEngineParams XGraphicsSettingsDialog::Choices() const
{
    enEngineParams p = enEngine::theEngine->Params;
    p.FullScreen = SelectedValue(pDisplay) ? 1 : 0;
    // The shown choice is the current item's caption, font or none.
    const char* choice = pModes && pModes->current ? pModes->current->GetHashString() : nullptr;
    // When no mode matches the shown text, the copied width, height and depth stay as the engine
    // has them.
    for (const WHD& mode : lstModes)
        if (choice && ModeText(mode) == choice) {
            p.Width = int(mode.width);
            p.Height = int(mode.height);
            p.ColorDepth = int(mode.depth);
            break;
        }
    p.ShadowsLevel = SelectedValue(pShadows);
    // Level 4, the last entry of the group, turns shadows off; 0 to 3 keep them on.
    p.DrawShadows = p.ShadowsLevel == 4 ? 0 : 1;
    p.WaterShading = SelectedValue(pWater);
    p.vSync = SelectedValue(pVSync);
    p.TexturesResolution = SelectedValue(pTextures);
    p._3DHitPoints = p.HitPointsByNumbers = SelectedValue(pHitPoints) ? 1 : 0;
    p.FixedCamera = SelectedValue(pCamera) == 0 ? 1 : 0;
    // Back from percent to the fraction the engine uses: 75 becomes 0.75.
    p.PSCap = SelectedValue(pParticles) / 100.0f;
    return p;
}

int XGraphicsSettingsDialog::onApply()
{
    const enEngineParams p = Choices();
    auto* box = new XMessageBox(GetString("g_033"), 0, nullptr, 694);
    Add(box);
    // The box is not run modally, so one frame is rendered by hand to show it before the engine
    // starts on the new settings.
    enEngine::theEngine->Render();
    box->Remove();
    enEngine::theEngine->ApplySettings(&p);
    return 0;
}

int XGraphicsSettingsDialog::onBack()
{
    XWin::BreakLoop();
    return 0;
}

int XGraphicsSettingsDialog::onRefreshRate()
{
    auto* dialog = new XRefreshRateDialog(enEngine::theEngine->Params.RefreshRate);
    dialog->DoModal(true);
    return 0;
}

int XGraphicsSettingsDialog::onAnyKeyDown()
{
    if (isKeyDown(KEY_ESCAPE))
        onBack();
    return XDialog::onAnyKeyDown();
}

int XGraphicsSettingsDialog::onGetFocus()
{
    // Null until the constructor has made the group; after that the dialog passes its focus on to
    // it.
    if (pDisplay)
        XWin::ChangeFocus(pDisplay);
    return 1;
}

int XGraphicsSettingsDialog::onResize()
{
    CentreOnScreen(*this);
    return 0;
}

int XGraphicsSettingsDialog::onDraw()
{
    // The frame goes first, so that whatever the base class draws lies on top of it.
    DrawSettingsFrame(rect, pTop, pMiddle, MIDDLES, pBottom);
    return XDialog::onDraw();
}

} // namespace Windows
