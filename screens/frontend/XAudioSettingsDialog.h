#pragma once
// The audio settings: music, effects and interface volumes and the
// speakers. Changes reach the engine within 0.3 s while the dialog is
// open; "OK" and Esc only close it.

#include "ui/XDialog.h"

namespace Windows {

class XSimpleSelectBox;
class XSimpleSlider;

class XAudioSettingsDialog : public XDialog {
public:
    static constexpr int WIDTH = 440;
    static constexpr int MIDDLES = 6;
    static constexpr int KEY_ESCAPE = 1;
    static constexpr float APPLY_EVERY = 0.3f;

    XAudioSettingsDialog();
    ~XAudioSettingsDialog() override;

    const char* GetWindowClassName() override { return "XAudioSettingsDialog"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int Run() override;
    int onResize() override;

    int onBack();
    int onTestFx();
    int onTestVoice();

    // A stored volume's slider value: 0.7 opens at 70.
    static int SliderValue(float volume);

    enComplexSprite* pTop = nullptr;
    enComplexSprite* pMiddle[MIDDLES] = {};
    enComplexSprite* pBottom = nullptr;
    XSimpleSlider* pMusic = nullptr;
    XSimpleSlider* pFx = nullptr;
    XSimpleSlider* pGui = nullptr;
    XSimpleSelectBox* pSpeakers = nullptr;

    // Seconds since the volumes were last applied; shared by every opening.
    static float t;

private:
    XSimpleSlider* AddSlider(const char* caption, float volume, int x, int y);
};

} // namespace Windows
