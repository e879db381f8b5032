#pragma once
// The engine's settings record (the sound words so far).

#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

struct enEngineParams {
    int Quality = 22050;      // sound sample rate, Hz
    float MusicVolume = 1.0f; // 0 to 1
    float FXVolume = 1.0f;
    float GUIVolume = 1.0f;
    int MusicLevel = 0; // Direct Sound levels, hundredths of a dB, -10000..0
    int FXLevel = 0;
    int GUILevel = 0;
    int UseHardware = 0;
    int Field = 2; // 3-D sound mode; 5 selects the full head-related algorithm
};

} // namespace Windows
