// Volume changes reach the sounds that are cached and playing: the
// deactivation silence, the settings dialog's levels and the return.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "include/helpers.h"
#include "support/TestSupport.h"
#include "tools/soundgen/SoundSynth.h"

using namespace Windows;
using namespace korvane_test;
using Quorvel::IDirectSoundBufferImp;

namespace {

// 0x1C, the Win32 WM_ACTIVATEAPP message; a wParam of 0 says that the application is losing
// activation.
constexpr unsigned kWmActivateApp = 28;

// Members are built in the order of their declaration: the particle cap is noted and the temporary
// folder entered before the engine exists, so the relative paths in the constructor body lie
// inside that folder.
class SoundLevels : public ::testing::Test {
protected:
    SoundLevels() : cd(dir.path())
    {
        Quorvel::Host::HostAudioOutput::setPulledByCaller(true);
        IDirectSoundBufferImp::resetGlobalsForTest();
        mkdir(dir.file("data").c_str(), 0755);
        soundgen::Pcm pcm;
        pcm.channels = 1;
        pcm.rate = 22050;
        // One second of a constant 8000. The test renders nothing between its checks, so the sound
        // can't run out under it.
        pcm.samples.assign(22050, 8000);
        const std::vector<uint8_t> wave = soundgen::makeWave(pcm);
        writeFile(dir.file("data/engine_hum.wav"), std::string(wave.begin(), wave.end()));

        engine.pTimer = new enTimer();
        engine.pSoundManager = new enSoundManager();
        EXPECT_EQ(engine.pSoundManager->Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), 0);
        engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine.pResourceManager = new enResourceManager();
        engine.Params.FXVolume = 1.0f;
        engine.Params.FXLevel = 0;
        enResource* r = nullptr;
        // A constructor can't use ASSERT_*, which returns from the function. A failed load
        // therefore leaves sound null, and the test checks for that before anything else.
        EXPECT_EQ(engine.pResourceManager->GetResource("engine_hum.wav", &r, EN_SOUND_TYPE_3D, true), 0);
        sound = dynamic_cast<enSoundBuffer*>(r);
    }
    ~SoundLevels() override
    {
        // The sound is given back while its cache still exists. The engine member is destroyed
        // later, after this body has run.
        SAFE_RELEASE(sound);
        SAFE_DELETE(engine.pResourceManager);
        IDirectSoundBufferImp::resetGlobalsForTest();
        // Applying settings also sets the program-wide particle cap (0 from
        // these bare settings): later tests in this program need it back.
        enSimpleParticleSystemEffect::intensityCap = particleCap;
    }
    LONG level()
    {
        // DirectSound volumes run from -10000 to 0, so 1 can't be a real level: a missing buffer
        // or a failed GetVolume shows up in the caller's comparison.
        LONG v = 1;
        IDirectSoundBuffer* b = sound->GetBuffer(handle);
        EXPECT_NE(b, nullptr);
        if (b)
            b->GetVolume(&v);
        return v;
    }

    const float particleCap = enSimpleParticleSystemEffect::intensityCap;
    TempDir dir;
    ScopedChdir cd;
    enEngine engine;
    enSoundBuffer* sound = nullptr;
    unsigned long handle = 0;
};

} // namespace

TEST_F(SoundLevels, PlayingSoundsFollowDeactivationAndNewSettings)
{
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->Play(&handle, 1, 0), 0);
    EXPECT_EQ(level(), 0);

    engine.MsgProc(nullptr, kWmActivateApp, 0, 0);
    // Volumes are in hundredths of a decibel, and -10000 is DirectSound's minimum.
    EXPECT_EQ(level(), -10000) << "a deactivated game is silent at once";

    // The copy brings along the engine's present FXLevel. ApplySettings has to derive the new one,
    // -1627 or -16.27 dB, from FXVolume 0.25.
    enEngineParams p = engine.Params;
    p.FXVolume = 0.25f;
    p.MusicVolume = 0.25f;
    p.GUIVolume = 0.7f;
    engine.ApplySettings(&p);
    EXPECT_EQ(engine.Params.FXLevel, -1627);
    EXPECT_EQ(level(), -1627) << "the new effects level reaches the playing sound";

    // Applying the same levels again still silences and restores them.
    engine.ApplySettings(&p);
    EXPECT_EQ(level(), -1627);
}
