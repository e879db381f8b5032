#pragma once
// The engine's settings record: 38 32-bit words in a fixed order, kept in
// "./settings.ini" sections "Graphix" and "Sound", and what the presets
// need to know about the machine.

#include <cstdint>
#include <string>

namespace Windows {

struct enEngineParams {
    int CPUSharing;          // ms the frame loop sleeps per pass; negative = none
    int WaterShading;
    int UnitsShading;
    int DrawShadows;
    int ShadowsLevel;        // 0..4, 4 = off
    int HitPointsByNumbers;
    int _3DHitPoints;
    float PSCap;             // particle intensity cap
    int TexturesResolution;  // texture size divisor
    int TexturesColorDepth;
    int SoftwareCursor;
    int Width;
    int Height;
    int ColorDepth;
    int RefreshRate;
    int vSync;
    float Gamma;
    float CameraMinDistance;
    float CameraMaxDistance;
    float CameraMinPitch;
    float CameraMaxPitch;
    int FixedCamera;
    int Quality;             // sound sample rate, Hz
    float MusicVolume;       // 0.0 .. 1.0
    float FXVolume;
    float GUIVolume;
    int MusicLevel;          // hundredths of a decibel, -10000..0
    int FXLevel;
    int GUILevel;
    int UseHardware;
    int Field;               // 3-D sound mode; 5 = full head-related
    int FullScreen;
    int DrawFireArrows;
    int DrawHitpoints;
    float timeScale;
    int FeatureTransparency;
    int FancyCamera;
    int DisableShake;
};
static_assert(sizeof(enEngineParams) == 38 * 4, "the record is 38 words");

enum EN_PERFORMANCE_LEVEL {
    EN_PERFORMANCE_LOW = 0,
    EN_PERFORMANCE_MEDIUM = 1,
    EN_PERFORMANCE_HIGH = 2,
};

// What the presets are chosen by. The graphics facts come from the device.
struct enMachineFacts {
    int nProcessors = 0;
    float fProcessorMHz = 0.0f;  // clock of one processor
    std::string sProcessor;      // the processor's name
    uint64_t nMemoryMB = 0;
    uint64_t nVideoMemory = 0;   // bytes
    std::string sRenderer;       // the GL renderer text
};

// Video memory assumed when the driver does not tell (software renderers,
// drivers without a memory query): enough that memory and processor choose
// the preset, neither forcing LOW nor HIGH.
constexpr uint64_t DEFAULT_VIDEO_MEMORY_MB = 64;

// This machine's processors, memory and video memory (the default above
// when unknown); the renderer's name comes from the device.
enMachineFacts ReadMachineFacts();

// The processor rate in MHz summed over all processors, logged.
float getCPUInfo(const enMachineFacts& machine);

// A volume 0.0 .. 1.0 as a Direct Sound level, -10000 (silence) .. 0.
int floatVolumeToD3Dvolume(float v);

// The preset level for the machine: by memory, processor rate and video
// memory, HIGH whenever video memory exceeds 64 MB.
EN_PERFORMANCE_LEVEL choosePerformanceLevel(uint64_t memoryMB, float cpuMHz, uint64_t videoMemory);

} // namespace Windows
