// The engine's settings: reading, presets, applying and writing them.
#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"

namespace Windows {

namespace {

const char* const GRAPHIX = "Graphix";
const char* const SOUND = "Sound";

int readInt(const char* key, int def)
{
    return enVuzazuProfile::GetInt(GRAPHIX, key, def);
}

float readFloat(const char* key, float def)
{
    return enVuzazuProfile::GetFloat(GRAPHIX, key, def);
}

// The levels are derived from the volumes and do not follow them by themselves: call this again
// after changing any of the three.
void computeLevels(enEngineParams& p)
{
    p.MusicLevel = floatVolumeToD3Dvolume(p.MusicVolume);
    p.FXLevel = floatVolumeToD3Dvolume(p.FXVolume);
    p.GUILevel = floatVolumeToD3Dvolume(p.GUIVolume);
}

} // namespace

// Fills Params either by detection or from the profile. Detection runs when AutoDetectSettings is
// missing or not 0.
void enEngine::ReadInitializationParameters()
{
    if (readInt("AutoDetectSettings", 1) != 0) {
        // Written before detecting, so later starts take the other branch and read the stored
        // settings, with the defaults given there for missing keys.
        enVuzazuProfile::WriteInt(GRAPHIX, "AutoDetectSettings", 0);
        initializePerformanceParams();
        autoDetectPerformanceSettings();
    } else {
        Params.CPUSharing = readInt("CPUSharing", -1);
        Params.WaterShading = readInt("WaterShading", 1);
        Params.UnitsShading = readInt("UnitsShading", 1) != 0;
        Params.DrawShadows = readInt("DrawShadows", 1);
        // The unsigned conversion catches negative values with the same test as large ones: -1
        // becomes a huge number and ends as 4, 7 ends as 4 too, and 0 to 4 stay as they are.
        unsigned shadows = unsigned(readInt("ShadowsLevel", 0));
        Params.ShadowsLevel = int(shadows > 4 ? 4 : shadows);
        Params.FixedCamera = readInt("FixedCamera", 1);
        Params.HitPointsByNumbers = readInt("HitPointsByNumbers", 0);
        Params._3DHitPoints = readInt("3DHitPoints", 0);
        Params.TexturesResolution = readInt("TexturesResolution", 1);
        Params.TexturesColorDepth = readInt("TexturesColorDepth", 16);
        Params.Width = readInt("Width", 800);
        Params.Height = readInt("Height", 600);
        Params.ColorDepth = readInt("ColorDepth", 16);
        Params.RefreshRate = readInt("RefreshRate", 60);
        Params.vSync = readInt("vSync", 0);
        Params.Gamma = readFloat("Gamma", 1.0f);
        Params.SoftwareCursor = readInt("SoftwareCursor", 1);
        Params.FullScreen = readInt("FullScreen", 1) != 0;
        Params.PSCap = readFloat("PSCap", 1.0f);
        readSoundSettings();
        Params.timeScale = readFloat("timeScale", 1.0f);
        SpecialKeys = readInt("SpecialKeys", 0);
        Params.FancyCamera = readInt("FancyCamera", 0);
        Params.DisableShake = readInt("DisableShake", 0);
    }
    // Read or chosen, the cap reaches the particle systems.
    enSimpleParticleSystemEffect::setIntensityCap(Params.PSCap);
    // Runs after both branches: detection has just replaced the whole of Params, and the player's
    // stored choices for these two settings must win over the preset's.
    restoreGamePlaySettings();
}

void enEngine::readSoundSettings()
{
    Params.Quality = enVuzazuProfile::GetInt(SOUND, "Quality", 22050);
    Params.FXVolume = enVuzazuProfile::GetFloat(SOUND, "FXVolume", 1.0f);
    Params.GUIVolume = enVuzazuProfile::GetFloat(SOUND, "GUIVolume", 1.0f);
    Params.MusicVolume = enVuzazuProfile::GetFloat(SOUND, "MusicVolume", 1.0f);
    // Has to follow the three volumes read above, from which it computes the levels.
    computeLevels(Params);
    Params.UseHardware = enVuzazuProfile::GetInt(SOUND, "UseHardware", 0) != 0;
    Params.Field = enVuzazuProfile::GetInt(SOUND, "Field", 2);
}

void enEngine::restoreGamePlaySettings()
{
    Params.DrawFireArrows = readInt("DrawFireArrows", 1);
    Params.DrawHitpoints = readInt("DrawHitpoints", 1);
}

// Writes the same two keys that restoreGamePlaySettings reads; a key renamed in one must be
// renamed in the other.
void enEngine::saveGamePlaySettings()
{
    enVuzazuProfile::WriteInt(GRAPHIX, "DrawFireArrows", unsigned(Params.DrawFireArrows));
    enVuzazuProfile::WriteInt(GRAPHIX, "DrawHitpoints", unsigned(Params.DrawHitpoints));
}

// Builds the three presets from one common base, then overrides the five fields that differ
// between them. It must run before autoDetectPerformanceSettings, which copies one of them.
void enEngine::initializePerformanceParams()
{
    // Fields not assigned below stay zero. CPUSharing is one of them, so a preset makes framePass
    // call giveOSTime(0), where the profile's default of -1 makes no call.
    enEngineParams base{};
    base.Width = 800;
    base.Height = 600;
    base.ColorDepth = 32;
    base.vSync = 1;
    base.FullScreen = 1;
    base.Gamma = 1.0f;
    base.CameraMinDistance = 100.0f;
    base.CameraMaxDistance = 900.0f;
    base.CameraMinPitch = 0.35f;
    base.CameraMaxPitch = 1.5f;
    base.MusicVolume = 0.25f;
    base.FXVolume = 1.0f;
    base.GUIVolume = 0.7f;
    // Needs the volumes set just above; computed earlier, the levels would belong to volumes of
    // zero.
    computeLevels(base);
    base.Field = 2;
    base.WaterShading = 1;
    base._3DHitPoints = 1;
    base.DrawFireArrows = 1;
    base.DrawHitpoints = 1;
    base.timeScale = 1.0f;
    base.FeatureTransparency = 1;
    struct {
        int drawShadows, shadowsLevel;
        float psCap;
        // The rows are indexed by EN_PERFORMANCE_LEVEL and run from low to high, like the names in
        // autoDetectPerformanceSettings. The shadow level falls as the preset rises: 4, 3, 1.
        int resolution, depth;
    } const presets[3] = {{0, 4, 0.1f, 4, 16}, {1, 3, 0.5f, 2, 32}, {1, 1, 1.0f, 1, 32}};
    for (int i = 0; i < 3; ++i) {
        PerformanceParams[i] = base;
        PerformanceParams[i].DrawShadows = presets[i].drawShadows;
        PerformanceParams[i].ShadowsLevel = presets[i].shadowsLevel;
        PerformanceParams[i].PSCap = presets[i].psCap;
        PerformanceParams[i].TexturesResolution = presets[i].resolution;
        PerformanceParams[i].TexturesColorDepth = presets[i].depth;
        PerformanceParams[i].Quality = 22050;
    }
}

// Chooses a preset from memory, processor rate and video memory, then lowers it further for slow
// processors. A rate of 2000 keeps the preset's water shading and loses shadows; 1400 loses both.
void enEngine::autoDetectPerformanceSettings()
{
    const float cpu = getCPUInfo(Machine);
    XSmartLog::WriteInfo("Physical memory amount: %d Mb", int(Machine.nMemoryMB % 4096));
    const EN_PERFORMANCE_LEVEL level =
        choosePerformanceLevel(Machine.nMemoryMB, cpu, Machine.nVideoMemory);
    // Replaces every field of Params, so the processor's corrections have to come after it.
    Params = PerformanceParams[level];
    static const char* const names[3] = {"LOW", "MEDIUM", "HIGH"};
    XSmartLog::WriteInfo("%s performance profile selected", names[level]);
    if (cpu < 1500.0f) {
        XSmartLog::WriteInfo("Also selected reflective water off (processor)");
        Params.WaterShading = 0;
    }
    if (cpu < 2400.0f) {
        XSmartLog::WriteInfo("Also selected shadows off (processor)");
        Params.DrawShadows = 0;
        // The same pair of values as in the low preset: shadows off goes with level 4.
        Params.ShadowsLevel = 4;
    }
}

// Describes the machine in one line of text. The caller's buffer must hold at least 255 bytes; a
// null pointer is ignored.
void enEngine::getConfigString(char* out)
{
    if (!out)
        return;
    struct utsname os;
    char system[400] = "unknown";
    // If uname fails, the text keeps its initial "unknown".
    if (uname(&os) == 0)
        std::snprintf(system, sizeof system, "%s %s", os.sysname, os.release);
    const std::string renderer = Machine.sRenderer.empty() ? "unknown" : Machine.sRenderer;
    char line[2048];
    // The shift by 20 divides by 1048576, so a video memory of 268435456 is printed as 256.
    std::snprintf(line, sizeof line,
                  "{OS: %s} {CPU type: %s} {CPU rate: %.2f} {System Memory: %d} {Videocard: %s} "
                  "{Video Memory: %d}",
                  system, Machine.sProcessor.c_str(), double(getCPUInfo(Machine)),
                  int(Machine.nMemoryMB), renderer.c_str(), int(Machine.nVideoMemory >> 20));
    // strncpy writes no terminator when the text is longer than 254 characters, so the last byte
    // is set by hand.
    std::strncpy(out, line, 254);
    out[254] = '\0';
}

} // namespace Windows
