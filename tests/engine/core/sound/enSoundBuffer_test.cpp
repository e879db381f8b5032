/*
 * Checks how a sound buffer loads, plays, stops, streams and scales its samples, with no real
 * audio output involved. Sounds are synthesized in memory, loaded through the fixture and played
 * on handles, each handle standing for one DirectSound buffer. Time passes in two separate ways:
 * rendering from the shared mixer moves the playing positions, while a streaming pass or a direct
 * fill decodes the next stretch of music. The mixer and the frame time are static state, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/core/framework/enTimer.h"
#include "tools/soundgen/SoundSynth.h"

using namespace Windows;
using Quorvel::IDirectSoundBufferImp;

namespace {

// Each channel gets the same value, interleaved by frame. The phase advances 0.05 radians a frame,
// about 175 Hz at a rate of 22050, and the frame count is rounded down: 0.05 s gives 1102 frames.
soundgen::Pcm sine(int channels, int rate, double seconds, double level = 12000)
{
    soundgen::Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    for (int i = 0; i < (int)(seconds * rate); ++i)
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back((int16_t)(level * std::sin(i * 0.05)));
    return pcm;
}

class SoundBuffers : public ::testing::Test {
protected:
    void SetUp() override
    {
        Quorvel::Host::HostAudioOutput::setPulledByCaller(true);
        IDirectSoundBufferImp::resetGlobalsForTest();
        engine = new enEngine();
        engine->pSoundManager = new enSoundManager();
        ASSERT_EQ(engine->pSoundManager->Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), 0);
        // A static that outlives the engine, so a time set by an earlier test would otherwise
        // still be there when plays are compared by age.
        enTimer::m_lastFrameTime = 0.0f;
    }
    void TearDown() override
    {
        // The sounds go before the engine, and the engine before the mixer globals they all played
        // through.
        for (enSoundBuffer* s : sounds)
            intrusive_ptr_release(s);
        delete engine;
        IDirectSoundBufferImp::resetGlobalsForTest();
    }

    // The sound is listed before it is filled, so TearDown releases it even if the load fails.
    // Callers often pass a temporary that is gone by the next statement, while the sound is played
    // long after.
    enSoundBuffer* load(const std::vector<uint8_t>& bytes, EN_SOUND_TYPE type)
    {
        auto* s = new enSoundBuffer();
        sounds.push_back(s);
        void* p = const_cast<uint8_t*>(bytes.data());
        EXPECT_EQ(s->CreateFromMemory(&p, (unsigned long)bytes.size(), type), 0);
        return s;
    }

    void render(uint32_t frames)
    {
        // Two floats for each stereo frame. The output is thrown away: rendering serves to move
        // the playing positions on.
        std::vector<float> out(frames * 2);
        IDirectSoundBufferImp::mixer()->render(out.data(), frames);
    }

    enEngine* engine = nullptr;
    std::vector<enSoundBuffer*> sounds;
};

} // namespace

TEST_F(SoundBuffers, InterfaceSoundPlaysToItsEndAndRestarts)
{
    enSoundBuffer* s = load(soundgen::makeWave(sine(1, 22050, 0.05)), EN_SOUND_TYPE_INTERFACE);
    EXPECT_EQ(s->getNumBuffers(), 1u);
    // 9 is no valid handle here, so reading 0 afterwards proves that Play wrote it.
    unsigned long h = 9;
    ASSERT_EQ(s->Play(&h, 0, 0), 0);
    EXPECT_EQ(h, 0u);
    EXPECT_TRUE(s->IsSoundPlaying(0));
    render(1024);
    // Without an argument the question covers the whole sound, not one handle.
    EXPECT_TRUE(s->IsSoundPlaying());
    render(2048); // 0.05 s at 44.1 kHz is 2205 frames
    EXPECT_FALSE(s->IsSoundPlaying());
    ASSERT_EQ(s->Play(&h, 0, 0), 0);
    EXPECT_EQ(h, 0u);
    EXPECT_TRUE(s->IsSoundPlaying());
}

TEST_F(SoundBuffers, FourthPlayOfAnEffectTakesTheOldestHandle)
{
    engine->pSoundManager->Set3DAlgorithm(DS3DALG_HRTF_FULL);
    enSoundBuffer* s = load(soundgen::makeWave(sine(1, 22050, 0.5)), EN_SOUND_TYPE_3D);
    ASSERT_EQ(s->getNumBuffers(), 3u);
    // No time is rendered, so the first three plays still hold handles 0, 1 and 2 when the fourth
    // comes. It takes handle 1, whose start time of 3 is the smallest, although handle 0 was given
    // out first.
    const float times[] = {5.0f, 3.0f, 4.0f, 6.0f};
    const unsigned long want[] = {0, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        enTimer::m_lastFrameTime = times[i];
        unsigned long h = 9;
        ASSERT_EQ(s->Play(&h, 0, 0), 0);
        EXPECT_EQ(h, want[i]) << i;
    }
    for (unsigned long h = 0; h < 3; ++h) {
        EXPECT_TRUE(s->IsSoundPlaying(h));
        IDirectSound3DBuffer* b3 = nullptr;
        EXPECT_EQ(s->Get3DBufferInterface(h, &b3), 0);
        ASSERT_NE(b3, nullptr);
        // The getter hands out a reference of its own, which the caller has to give back.
        b3->Release();
    }
    EXPECT_EQ(s->FullStop(), 0);
    EXPECT_FALSE(s->IsSoundPlaying());
}

TEST_F(SoundBuffers, LoopingTwiceOnOneHandleNeedsTwoStops)
{
    // An interface sound has a single buffer, so both looping plays land on handle 0 and are
    // counted there. The first Stop takes off one of them, and the second silences the buffer.
    enSoundBuffer* s = load(soundgen::makeWave(sine(1, 22050, 0.05)), EN_SOUND_TYPE_INTERFACE);
    unsigned long h;
    s->Play(&h, 0, DSBPLAY_LOOPING);
    s->Play(&h, 0, DSBPLAY_LOOPING);
    // 8000 frames are about 0.18 s, more than three passes of the 0.05 s sound.
    render(8000); // loops on
    EXPECT_TRUE(s->IsSoundPlaying(h));
    s->Stop(h);
    EXPECT_TRUE(s->IsSoundPlaying(h));
    s->Stop(h);
    EXPECT_FALSE(s->IsSoundPlaying(h));
    render(8000);
    // A bus still held by a stopped sound would make the free count fall short of the total.
    EXPECT_EQ(IDirectSoundBufferImp::freeBusCount(), IDirectSoundBufferImp::mixer()->busCount());
}

// The stream time counts the seconds handed to the buffer, mono or stereo:
// a refill of the whole two-second block adds 2, a half-buffer refill 1.
TEST_F(SoundBuffers, MusicStreamTimeGrowsByTheSecondsRefilled)
{
    // Both channel counts must give the same times: a conversion from bytes to seconds that
    // ignored the channels would be off by a factor of two for one of them.
    for (int channels : {2, 1}) {
        enSoundBuffer* s = load(soundgen::encodeOgg(sine(channels, 22050, 3.0)), EN_SOUND_TYPE_MUSIC);
        unsigned long h;
        ASSERT_EQ(s->Play(&h, 0, DSBPLAY_LOOPING), 0);
        EXPECT_FLOAT_EQ(s->getStreamTime(), 2.0f);
        render(512);
        EXPECT_TRUE(IDirectSoundBufferImp::streamingPass());
        EXPECT_FLOAT_EQ(s->getStreamTime(), 4.0f) << channels;
        EXPECT_EQ(s->handleStreamingNotification(h), 0);
        EXPECT_FLOAT_EQ(s->getStreamTime(), 5.0f) << channels;
        // Earlier sounds live until TearDown. Stopping this one keeps it out of the next round's
        // streaming pass.
        s->FullStop();
    }
}

TEST_F(SoundBuffers, FadesAndAmplification)
{
    std::vector<uint8_t> ogg = soundgen::encodeOgg(sine(2, 22050, 3.0));
    enSoundBuffer* s = load(ogg, EN_SOUND_TYPE_MUSIC);
    unsigned long h;
    s->Play(&h, 0, DSBPLAY_LOOPING);
    // Faded to silence "over 4 s": per frame pair, so after one 2-s block.
    s->setFadeEffect(h, 0.0f, 4.0f);
    IDirectSoundBufferImp::streamingPass();
    // Many small steps may leave a rounding remainder here; after the next refill the value has to
    // be exactly 0.
    EXPECT_NEAR(s->getAmplification(), 0.0f, 1e-3f);
    render(44100 * 2 + 512); // the refilled block comes in, the next refill is due
    IDirectSoundBufferImp::streamingPass();
    EXPECT_EQ(s->getAmplification(), 0.0f);

    // A fade of no time lands at once.
    s->setFadeEffect(h, 0.5f, 0.0f);
    // No refill lies between the two calls, so the value must change in setFadeEffect itself.
    EXPECT_EQ(s->getAmplification(), 0.5f);

    // Amplification 1 with no fade leaves the samples as decoded.
    s->setAmplification(1.0f);
    IDirectSoundBuffer* b = s->GetBuffer(h);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(s->FillBufferWithSound(b, 0, 0, 0), 0);
    void* p;
    DWORD n;
    b->Lock(0, 0, &p, &n, nullptr, nullptr, 0);
    int16_t peak = 0;
    // Samples are joined from little-endian byte pairs, and i + 1 < n keeps the second byte inside
    // the block.
    for (DWORD i = 0; i + 1 < n; i += 2) {
        const uint8_t* d = static_cast<const uint8_t*>(p) + i;
        peak = std::max<int16_t>(peak, (int16_t)(d[0] | (d[1] << 8)));
    }
    // The source peaks at 12000 and Vorbis is lossy, hence the margin. A leftover amplification of
    // 0.5 would give about 6000.
    EXPECT_GT(peak, 11000);
}

TEST_F(SoundBuffers, ShortMusicLoopsWithinItsFirstBlock)
{
    soundgen::Pcm pcm = sine(1, 22050, 0.5);
    enSoundBuffer* s = load(soundgen::encodeOgg(pcm), EN_SOUND_TYPE_MUSIC);
    // Play is not called: the block must hold its samples before the sound is started.
    IDirectSoundBuffer* b = s->GetBuffer(s->GetFreeBufferHandle());
    ASSERT_NE(b, nullptr);
    void* p;
    DWORD n;
    b->Lock(0, 0, &p, &n, nullptr, nullptr, 0);
    ASSERT_EQ(n, 2u * 22050 * 2);
    // 11025 samples make 22050 bytes, so the 88200-byte block holds four passes. The first is
    // compared with the second and with the fourth, which ends exactly at the end of the block.
    uint32_t once = (uint32_t)pcm.samples.size() * 2;
    const uint8_t* d = static_cast<const uint8_t*>(p);
    EXPECT_EQ(std::memcmp(d, d + once, once), 0);
    EXPECT_EQ(std::memcmp(d, d + 3 * once, once), 0);
}

TEST_F(SoundBuffers, WithoutADeviceOrWithBadDataNothingPlays)
{
    std::vector<uint8_t> junk = {'J', 'U', 'N', 'K', 1, 2, 3};
    // Built by hand because load() expects success. It is still listed, so that TearDown releases
    // it.
    auto* s = new enSoundBuffer();
    sounds.push_back(s);
    void* p = junk.data();
    EXPECT_EQ(s->CreateFromMemory(&p, (unsigned long)junk.size(), EN_SOUND_TYPE_3D),
              enSoundBuffer::EN_FAIL);
    unsigned long h;
    EXPECT_EQ(s->Play(&h, 0, 0), enSoundBuffer::EN_NOT_INITIALIZED);
    EXPECT_EQ(s->Stop(0), enSoundBuffer::EN_NOT_INITIALIZED);

    // A WAVE that is not PCM loads refused and stays silent.
    std::vector<uint8_t> wav = soundgen::makeWave(sine(1, 22050, 0.1));
    // Byte 20 is the low byte of the format tag, where 1 means PCM and 3 floating-point samples.
    wav[20] = 3;
    auto* adpcm = new enSoundBuffer();
    sounds.push_back(adpcm);
    p = wav.data();
    EXPECT_EQ(adpcm->CreateFromMemory(&p, (unsigned long)wav.size(), EN_SOUND_TYPE_INTERFACE),
              enSoundBuffer::EN_FAIL);
    EXPECT_EQ(adpcm->Play(&h, 0, 0), enSoundBuffer::EN_NOT_INITIALIZED);

    // No sound device: every sound loads with no buffers.
    delete engine->pSoundManager;
    engine->pSoundManager = nullptr;
    // load() still expects a result of 0: a missing device is no load error, it just leaves
    // nothing to play on.
    enSoundBuffer* quiet = load(soundgen::makeWave(sine(1, 22050, 0.1)), EN_SOUND_TYPE_INTERFACE);
    EXPECT_EQ(quiet->getNumBuffers(), 0u);
    EXPECT_EQ(quiet->Play(&h, 0, 0), enSoundBuffer::EN_NOT_INITIALIZED);
    EXPECT_FALSE(quiet->IsSoundPlaying());
}

TEST_F(SoundBuffers, AmplificationScalesEightBitSamplesAroundTheirMiddle)
{
    soundgen::Pcm pcm;
    pcm.samples = {25600, -25600, 0, 12800};
    std::vector<uint8_t> wav = soundgen::makeWave(pcm, 8); // 228, 28, 128, 178
    enSoundBuffer* s = load(wav, EN_SOUND_TYPE_MUSIC);
    IDirectSoundBuffer* b = s->GetBuffer(s->GetFreeBufferHandle());
    ASSERT_NE(b, nullptr);
    // Eight-bit samples are unsigned with silence at 128, so the distance from 128 is halved: 228
    // is 100 above and becomes 178, 28 becomes 78, and 178 becomes 153. Halving the raw byte would
    // turn 228 into 114 and move silence itself.
    s->setAmplification(0.5f);
    ASSERT_EQ(s->FillBufferWithSound(b, 0, 0, 0), 0);
    void* p;
    DWORD n;
    b->Lock(0, 0, &p, &n, nullptr, nullptr, 0);
    const uint8_t* d = static_cast<const uint8_t*>(p);
    EXPECT_EQ(d[0], 178);
    EXPECT_EQ(d[1], 78);
    EXPECT_EQ(d[2], 128);
    EXPECT_EQ(d[3], 153);
}
