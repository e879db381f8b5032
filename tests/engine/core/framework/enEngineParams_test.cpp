/*
 * Exercises the engine's settings from hardware facts to stored profile values. On a first start,
 * reading the parameters picks a preset from the machine's figures; later starts read what the
 * profile holds. Applying settings updates the engine, the profile and static values such as the
 * time scale. Those statics outlive an engine object, so the tests that change the time scale set
 * it back to 1 at the end.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "include/enVuzazuProfile.h"
#include "support/EngineTestValues.h"
#include "support/PrefsTestEnv.h"

using namespace Windows;

namespace {

const uint64_t MB = 1024 * 1024;

// Units differ between the arguments: system memory is in megabytes, video memory in bytes.
enMachineFacts machine(uint64_t memoryMB, float mhz, uint64_t videoMemory)
{
    enMachineFacts m;
    m.nProcessors = 1;
    m.fProcessorMHz = mhz;
    m.sProcessor = "test cpu";
    m.nMemoryMB = memoryMB;
    m.nVideoMemory = videoMemory;
    return m;
}

} // namespace

TEST(enEngineParams, VolumesBecomeDirectSoundLevels)
{
    const struct {
        float volume;
        // DirectSound counts attenuation in hundredths of a decibel, from 0 for full volume to
        // -10000 for silence. Volumes outside 0 to 1 are clamped, so 2.0 gives 0 and -1.0 gives
        // -10000.
        int level;
    } cases[] = {{0.0f, -10000}, {1.0f, 0}, {0.25f, -1627}, {0.7f, -455}, {2.0f, 0}, {-1.0f, -10000}};
    for (const auto& c : cases)
        EXPECT_EQ(floatVolumeToD3Dvolume(c.volume), c.level) << c.volume;
}

TEST(enEngineParams, PresetLevelFromMemoryProcessorAndVideoMemory)
{
    // Apart from the row with 128 MB of video memory, the weakest of the three figures sets the
    // level: 379 MB of memory is LOW even at 3000 MHz, and 380 MB is MEDIUM. The last row would
    // fail if sizes were held as 32-bit byte counts, since 4352 MB would wrap to 256 MB and rate
    // LOW.
    const struct {
        uint64_t memoryMB;
        float mhz;
        uint64_t video;
        EN_PERFORMANCE_LEVEL level;
    } cases[] = {
        {512, 1000, 32 * MB, EN_PERFORMANCE_MEDIUM},
        {256, 600, 128 * MB, EN_PERFORMANCE_HIGH},   // video memory decides
        {379, 3000, 64 * MB, EN_PERFORMANCE_LOW},
        {380, 3000, 64 * MB, EN_PERFORMANCE_MEDIUM},
        {768, 3000, 64 * MB, EN_PERFORMANCE_HIGH},
        {1024, 729, 64 * MB, EN_PERFORMANCE_LOW},
        {1024, 1129, 64 * MB, EN_PERFORMANCE_MEDIUM},
        {1024, 3000, 24 * MB, EN_PERFORMANCE_LOW},
        {1024, 3000, 47 * MB, EN_PERFORMANCE_MEDIUM},
        // Whole gigabytes must not wrap round to nothing.
        {4096, 3000, 64 * MB, EN_PERFORMANCE_HIGH},
        {8192, 3000, 64 * MB, EN_PERFORMANCE_HIGH},
        {4096 + 256, 3000, 64 * MB, EN_PERFORMANCE_HIGH},
    };
    for (const auto& c : cases)
        EXPECT_EQ(choosePerformanceLevel(c.memoryMB, c.mhz, c.video), c.level)
            << c.memoryMB << " MB, " << c.mhz << " MHz, " << c.video / MB << " MB video";
}

TEST(enEngineParams, FirstStartChoosesAPresetAndTheNextStartReadsWhatWasApplied)
{
    ParticleCapKept kept;
    korvane_test::PrefsTestEnv prefs;
    {
        // The scope ends this engine before the second one is made, so what the second knows can't
        // come from the first object.
        enEngine engine;
        // Has to be set before the parameters are read, because the preset is chosen from it
        // during that call.
        engine.Machine = machine(512, 1000, 32 * MB);
        engine.ReadInitializationParameters();
        // The default passed is 1, so a 0 proves the flag was stored. It keeps the next start from
        // choosing a preset again.
        EXPECT_EQ(enVuzazuProfile::GetInt("Graphix", "AutoDetectSettings", 1), 0);
        // MEDIUM, then water and shadows off for the slow processor.
        EXPECT_EQ(engine.Params.TexturesResolution, 2);
        EXPECT_FLOAT_EQ(engine.Params.PSCap, 0.5f);
        // The particle systems take the cap.
        EXPECT_FLOAT_EQ(enSimpleParticleSystemEffect::intensityCap, 0.5f);
        EXPECT_EQ(engine.Params.WaterShading, 0);
        EXPECT_EQ(engine.Params.DrawShadows, 0);
        EXPECT_EQ(engine.Params.ShadowsLevel, 4);
        // These levels match the default volumes 0.25 and 0.7 in the volume table above.
        EXPECT_EQ(engine.Params.MusicLevel, -1627);
        EXPECT_EQ(engine.Params.GUILevel, -455);
        EXPECT_EQ(engine.Params.FeatureTransparency, 1);
        enEngineParams p = engine.Params;
        p.timeScale = 2.0f;
        EXPECT_EQ(engine.ApplySettings(&p), 0);
        EXPECT_FLOAT_EQ(enTimer::TimeScale, 2.0f);
        EXPECT_FLOAT_EQ(engine.Params.MusicVolume, 0.25f);
    }
    enEngine engine;
    // No machine facts are given this time: the values must come from the profile.
    engine.ReadInitializationParameters();
    EXPECT_EQ(engine.Params.TexturesResolution, 2);
    EXPECT_EQ(engine.Params.TexturesColorDepth, 32);
    EXPECT_EQ(engine.Params.Width, 800);
    EXPECT_FLOAT_EQ(engine.Params.MusicVolume, 0.25f);
    EXPECT_EQ(engine.Params.MusicLevel, -1627);
    EXPECT_FLOAT_EQ(engine.Params.timeScale, 2.0f);
    EXPECT_EQ(engine.Params.FixedCamera, 0);
    // Spoils the static first, so the 0.5 below can come from nothing but the second read.
    enSimpleParticleSystemEffect::intensityCap = 0.0f;
    engine.ReadInitializationParameters();
    EXPECT_FLOAT_EQ(enSimpleParticleSystemEffect::intensityCap, 0.5f);
    enTimer::TimeScale = 1.0f;
}

TEST(enEngineParams, ReadingClampsAndApplyingResetsTheRefreshRateOnAModeChange)
{
    ParticleCapKept kept;
    korvane_test::PrefsTestEnv prefs;
    // Turns preset detection off so the stored values are read as they are. The keys not written
    // here fall back to defaults, as CPUSharing does with -1.
    enVuzazuProfile::WriteInt("Graphix", "AutoDetectSettings", 0);
    enVuzazuProfile::WriteString("Graphix", "ShadowsLevel", "-1");
    enVuzazuProfile::WriteInt("Graphix", "RefreshRate", 85);
    enEngine engine;
    engine.ReadInitializationParameters();
    // The stored -1 is out of range and becomes 4 instead of being passed on.
    EXPECT_EQ(engine.Params.ShadowsLevel, 4);
    EXPECT_EQ(engine.Params.CPUSharing, -1);
    EXPECT_EQ(engine.Params.TexturesColorDepth, 16);

    enEngineParams p = engine.Params;
    p.RefreshRate = 75;
    engine.ApplySettings(&p);
    // Size unchanged, so the requested rate is kept.
    EXPECT_EQ(engine.Params.RefreshRate, 75);
    p.Width = 1024;
    p.Height = 768;
    engine.ApplySettings(&p);
    // The new size discards the rate, although p still asks for 75, because a rate valid for one
    // mode may not exist in another.
    EXPECT_EQ(engine.Params.RefreshRate, 60);
    // The fallback is 16, so 32 must have been written by ApplySettings.
    EXPECT_EQ(enVuzazuProfile::GetInt("Graphix", "TexturesColorDepth", 16), 32);
    p.FixedCamera = 1;
    engine.ApplySettings(&p);
    // Turning on the fixed camera brings its own distance and pitch limits, which p didn't set.
    EXPECT_FLOAT_EQ(engine.Params.CameraMaxDistance, 450.0f);
    EXPECT_FLOAT_EQ(engine.Params.CameraMinPitch, 0.96f);
    enTimer::TimeScale = 1.0f;
}

TEST(enEngineParams, ConfigStringIsCutAt254Characters)
{
    enEngine engine;
    engine.Machine = machine(2048, 2000, 256 * MB);
    // Long enough by itself to overrun the result, so the cut is certain to happen.
    engine.Machine.sRenderer = std::string(400, 'r');
    char out[300];
    // Filled with a non-zero character so that strlen stops at 254 only if the function writes the
    // terminator. Text and terminator take 255 bytes.
    std::memset(out, 'x', sizeof out);
    engine.getConfigString(out);
    EXPECT_EQ(std::strlen(out), 254u);
    EXPECT_EQ(std::string(out).find("{OS: "), 0u);
    EXPECT_NE(std::string(out).find("{CPU type: test cpu} {CPU rate: 2000.00} {System Memory: 2048}"),
              std::string::npos);
}
