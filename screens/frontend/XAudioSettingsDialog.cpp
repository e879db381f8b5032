/*
 * Shows the engine's sound parameters as sliders and a select box and feeds them back while the
 * dialog runs. The constructor reads a copy of the engine's parameters to set the controls; Run
 * gathers frame time in the shared t and, at intervals, writes the control values into a fresh
 * copy for applyVolume. The engine must therefore exist before the dialog is made. The test
 * buttons play a random sample directly.
 */
#include "screens/frontend/XAudioSettingsDialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "screens/frontend/XFrontendButton.h"
#include "screens/frontend/XGraphicsSettingsDialog.h"
#include "screens/frontend/XSimpleSlider.h"
#include "screens/frontend/XSettingsFrame.h"
#include "ui/XScrData.h"
#include "ui/XSimpleCheckBox.h"

namespace Windows {

float XAudioSettingsDialog::t = 0.0f;

namespace {

// Caps the scaled frame time, so one long stall cannot count in full: a frame of 1.5 s under a cap
// of 0.2 adds 0.2. The 0.2 also stands in when there is no engine or timer.
float FrameStep()
{
    enEngine* engine = enEngine::theEngine;
    const float cap = engine && engine->pTimer ? engine->pTimer->fMaxDelta : 0.2f;
    return std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap);
}

// A sample of the effects or the voices; silent without a sound device.
void PlayTestSound(int effect)
{
    if (enSoundController* sound = enEngine::theEngine->pSoundController)
        sound->PlaySoundA(effect);
}

} // namespace

// Written as a negated test so that NaN, which fails every comparison, also gives 0.
int XAudioSettingsDialog::SliderValue(float volume)
{
    // Clamped before the conversion: a stored value may be anything.
    if (!(volume > 0.0f))
        return 0;
    // The small addition lifts a float lying just under its hundredth, which the cast would cut to
    // one less. 0.7 gives about 70.1 and so 70; 1.0 gives 100.1 and so 100.
    return int((std::min(volume, 1.0f) + 0.001f) * 100.0f);
}

// The caption is a string key, and x and y are offsets from the dialog's corner. The slider
// becomes a child and is also returned, so that Run can read it.
XSimpleSlider* XAudioSettingsDialog::AddSlider(const char* caption, float volume, int x, int y)
{
    auto* slider = new XSimpleSlider(GetString(caption), SliderValue(volume));
    Add(slider);
    slider->MoveTo(rect.left + x, rect.top + y);
    return slider;
}

XAudioSettingsDialog::XAudioSettingsDialog()
{
    pTop = CreateAlphaSprite("8320.tga");
    for (enComplexSprite*& s : pMiddle)
        s = CreateAlphaSprite("8321.tga");
    pBottom = CreateAlphaSprite("8322.tga");
    // A missing picture counts as 128 pixels high, so the dialog keeps a usable size: 128 + 128 +
    // 6 * 32 = 448.
    const int top = pTop ? int(pTop->GetHeight()) : 128;
    const int bottom = pBottom ? int(pBottom->GetHeight()) : 128;
    rect = {0, 0, WIDTH, top + bottom + MIDDLES * 32};

    const enEngineParams p = enEngine::theEngine->Params;
    MakeListedButton(Functor0<int>(this, &XAudioSettingsDialog::onBack), "mb_ok", this, 190, 336);
    pSpeakers = new XSimpleSelectBox(GetString("mac_as_001"));
    Add(pSpeakers);
    pSpeakers->MoveTo(rect.left + 90, rect.top + 65);
    // The pointer carries the plain number 2 or 5, not an address. If p.Field holds anything else,
    // neither state starts selected.
    pSpeakers->AddState(GetString("mac_as_002"), reinterpret_cast<void*>(intptr_t(2)), p.Field == 2,
                        XSimpleSelectBox::CAPTION_COLOR, 0);
    pSpeakers->AddState(GetString("mac_as_003"), reinterpret_cast<void*>(intptr_t(5)), p.Field == 5,
                        XSimpleSelectBox::CAPTION_COLOR, 0);
    pMusic = AddSlider("g_037", p.MusicVolume, 50, 140);
    pFx = AddSlider("g_038", p.FXVolume, 50, 210);
    pGui = AddSlider("g_039", p.GUIVolume, 50, 280);
    MakeListedButton(Functor0<int>(this, &XAudioSettingsDialog::onTestFx), "au_test", this, 260, 210);
    MakeListedButton(Functor0<int>(this, &XAudioSettingsDialog::onTestVoice), "au_test", this, 260, 280);
    // Centring waits until rect has its size and the children are placed.
    onResize();
    XWin::ChangeFocus(pMusic);
}

XAudioSettingsDialog::~XAudioSettingsDialog()
{
    SAFE_RELEASE(pTop);
    for (enComplexSprite*& s : pMiddle)
        SAFE_RELEASE(s);
    SAFE_RELEASE(pBottom);
}

// With frames of 0.2 s, t reaches 0.4 on the second one and the values are applied. t then
// restarts at 0 and the overshoot is dropped.
int XAudioSettingsDialog::Run()
{
    t += FrameStep();
    if (t > APPLY_EVERY) {
        t = 0.0f;
        // Starts from the current parameters, so settings this dialog does not show pass through
        // unchanged.
        enEngineParams p = enEngine::theEngine->Params;
        p.MusicVolume = pMusic->GetValue() / 100.0f;
        p.FXVolume = pFx->GetValue() / 100.0f;
        p.GUIVolume = pGui->GetValue() / 100.0f;
        p.Field = SelectedValue(pSpeakers);
        enEngine::theEngine->applyVolume(&p);
    }
    return XDialog::Run();
}

int XAudioSettingsDialog::onBack()
{
    XWin::BreakLoop();
    return 0;
}

int XAudioSettingsDialog::onTestFx()
{
    static const int effects[4] = {459, 471, 470, 473};
    PlayTestSound(effects[std::rand() % 4]);
    return 0;
}

int XAudioSettingsDialog::onTestVoice()
{
    static const int voices[4] = {600, 599, 601, 650};
    PlayTestSound(voices[std::rand() % 4]);
    return 0;
}

int XAudioSettingsDialog::onAnyKeyDown()
{
    // Esc ends the loop, and the key still goes on to the base class like any other.
    if (isKeyDown(KEY_ESCAPE))
        onBack();
    return XDialog::onAnyKeyDown();
}

int XAudioSettingsDialog::onGetFocus()
{
    // pMusic is null until the constructor has made the slider.
    if (pMusic)
        XWin::ChangeFocus(pMusic);
    return 1;
}

int XAudioSettingsDialog::onResize()
{
    CentreOnScreen(*this);
    return 0;
}

int XAudioSettingsDialog::onDraw()
{
    // The frame goes first, so that what the base class draws lies on top of it.
    DrawSettingsFrame(rect, pTop, pMiddle, MIDDLES, pBottom);
    return XDialog::onDraw();
}

} // namespace Windows
