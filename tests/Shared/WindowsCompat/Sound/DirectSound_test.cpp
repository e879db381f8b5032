#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <cstring>
#include <thread>
#include <vector>

#include "Shared/WindowsCompat/Sound/DirectMusicImp.h"
#include "Shared/WindowsCompat/Sound/IDirectSound3DImp.h"
#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "support/LogCapture.h"

using namespace Windows;
using Quorvel::IDirectSoundBufferImp;

namespace {

class DirectSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        Quorvel::Host::HostAudioOutput::setPulledByCaller(true);
        IDirectSoundBufferImp::resetGlobalsForTest();
        ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), 0);
    }
    void TearDown() override { IDirectSoundBufferImp::resetGlobalsForTest(); }

    // A 16-bit buffer of the given samples (interleaved when stereo).
    IDirectSoundBufferImp* make(const std::vector<int16_t>& samples, WORD channels = 1,
                                DWORD rate = 44100, DWORD flags = 0, GUID algorithm = GUID_NULL)
    {
        WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, rate * 2 * channels,
                       (WORD)(2 * channels), 16, 0};
        DSBUFFERDESC d{sizeof(DSBUFFERDESC), flags, (DWORD)(samples.size() * 2), 0, &f,
                       algorithm};
        IDirectSoundBuffer* b = nullptr;
        if (ds->CreateSoundBuffer(&d, &b, nullptr) != 0)
            return nullptr;
        void* p;
        DWORD n;
        b->Lock(0, 0, &p, &n, nullptr, nullptr, 0);
        std::memcpy(p, samples.data(), n);
        return static_cast<IDirectSoundBufferImp*>(b);
    }

    // Converts the buffer once and attaches the result, as the engine does.
    void preconvert(IDirectSoundBufferImp* b)
    {
        ASSERT_EQ(b->PreconvertBuffer(&converted), 0);
        ASSERT_NE(converted, nullptr);
        b->UseConvertedBuffer(converted);
    }

    std::vector<float> render(uint32_t frames)
    {
        std::vector<float> out(frames * 2);
        IDirectSoundBufferImp::mixer()->render(out.data(), frames);
        return out;
    }

    ~DirectSound() override { IDirectSoundBufferImp::FreeConvertedBuffer(converted); }

    IDirectSound8* ds = nullptr;
    void* converted = nullptr;
};

bool playing(IDirectSoundBuffer* b)
{
    DWORD s = 0;
    b->GetStatus(&s);
    return s & DSBSTATUS_PLAYING;
}

} // namespace

TEST_F(DirectSound, OneShotSoundPlaysOnceOnEveryChannelAndFreesItsBus)
{
    uint32_t free = 0;
    auto* b = make({16384, -16384, 8192, 4096});
    ASSERT_NE(b, nullptr);
    free = IDirectSoundBufferImp::freeBusCount();
    preconvert(b);
    ASSERT_EQ(b->Play(0, 0, 0), 0);
    EXPECT_TRUE(playing(b));

    std::vector<float> out = render(6);
    const float want[] = {0.5f, -0.5f, 0.25f, 0.125f, 0.0f, 0.0f};
    for (int f = 0; f < 6; ++f) {
        EXPECT_FLOAT_EQ(out[f * 2], want[f]) << f;
        EXPECT_FLOAT_EQ(out[f * 2 + 1], want[f]) << f;
    }
    EXPECT_FALSE(playing(b));
    EXPECT_EQ(IDirectSoundBufferImp::freeBusCount(), free + 1);

    // Without a bus it cannot sound again.
    b->Play(0, 0, 0);
    for (float v : render(4))
        EXPECT_EQ(v, 0.0f);
    b->Release();
}

TEST_F(DirectSound, ReleasedLoopingSoundEndsItsPassThenGoes)
{
    auto* b = make({1000, 2000, 3000});
    preconvert(b);
    b->Play(0, 0, DSBPLAY_LOOPING);
    std::vector<float> out = render(7); // wraps twice within one pass
    const int want[] = {1000, 2000, 3000, 1000, 2000, 3000, 1000};
    for (int f = 0; f < 7; ++f)
        EXPECT_FLOAT_EQ(out[f * 2], want[f] / 32768.0f) << f;

    uint32_t free = IDirectSoundBufferImp::freeBusCount();
    EXPECT_EQ(b->Release(), 0u); // still playing: lives on until its pass ends
    out = render(4);
    EXPECT_FLOAT_EQ(out[0], 2000 / 32768.0f);
    EXPECT_FLOAT_EQ(out[2], 3000 / 32768.0f);
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_EQ(IDirectSoundBufferImp::freeBusCount(), free + 1);
}

TEST_F(DirectSound, VolumeMapsToMixerGainAndIsAppliedAtPlay)
{
    struct Case {
        LONG volume;
        float db;
    };
    const Case cases[] = {{-10000, -140.0f}, {-5000, -70.0f}, {0, 0.0f}};
    for (const Case& c : cases) {
        auto* b = make({100, 100});
        uint32_t bus = b->mixerIndex();
        b->SetVolume(c.volume);
        EXPECT_FLOAT_EQ(IDirectSoundBufferImp::mixer()->parameter(bus, Quorvel::Host::kMixerGain),
                        c.db);
        LONG v = 1;
        b->GetVolume(&v);
        EXPECT_EQ(v, c.volume);
        b->Stop();
        b->Release();
    }

    // Set while stopped (here: before the first play), heard at the play.
    auto* b = make({16384, 16384});
    preconvert(b);
    b->SetVolume(-10000 * 20 / 140); // -20 dB: a tenth
    b->Play(0, 0, 0);
    EXPECT_NEAR(render(1)[0], 0.05f, 1e-4f);
    b->Release();
    render(4); // its end frees it
}

TEST_F(DirectSound, WithEveryBusTakenANewBufferStaysSilent)
{
    std::vector<IDirectSoundBufferImp*> taken{make({1, 2})};
    while (IDirectSoundBufferImp::freeBusCount() > 0)
        taken.push_back(make({1, 2}));
    ASSERT_EQ(IDirectSoundBufferImp::freeBusCount(), 0u);
    auto* extra = make({1, 2});
    ASSERT_NE(extra, nullptr);
    DWORD status = 0;
    extra->GetStatus(&status);
    EXPECT_TRUE(status & IDirectSoundBufferImp::STATUS_NO_BUS);
    EXPECT_EQ(extra->Play(0, 0, 0), 0);
    EXPECT_FALSE(playing(extra));
    void* list = &status;
    EXPECT_EQ(extra->PreconvertBuffer(&list), 0);
    EXPECT_EQ(list, nullptr);
    extra->Release();
    for (auto* b : taken) {
        b->Stop();
        b->Release();
    }
    EXPECT_EQ(IDirectSoundBufferImp::freeBusCount(), IDirectSoundBufferImp::mixer()->busCount());
}

TEST_F(DirectSound, RefusedDescriptionsAndFormats)
{
    korvane_test::LogCapture log;
    IDirectSoundBuffer* b = make({1});
    b->Stop();
    b->Release();
    struct Case {
        WORD tag, channels, bits;
        DWORD rate, bytes;
    };
    const Case bad[] = {
        {2, 1, 16, 44100, 100},      // not PCM
        {1, 1, 24, 44100, 99},       // 24-bit
        {1, 0, 16, 44100, 100},      // no channels
        {1, 1, 16, 44100, 0},        // no data
        {1, 2, 16, 44100, 3},        // less than a frame
        {1, 1, 16, 0, 100},          // no rate
        {1, 1, 16, 44100, 1u << 30}, // far too large
    };
    for (const Case& c : bad) {
        WAVEFORMATEX f{c.tag, c.channels, c.rate, 0, 0, c.bits, 0};
        DSBUFFERDESC d{sizeof d, 0, c.bytes, 0, &f, GUID_NULL};
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), -2020) << c.tag << " " << c.bits;
    }
    EXPECT_EQ(ds->CreateSoundBuffer(nullptr, &b, nullptr), -2020);
    EXPECT_TRUE(log.contains("SetFormat"));
    EXPECT_EQ(IDirectSoundBufferImp::freeBusCount(), IDirectSoundBufferImp::mixer()->busCount());

    // The primary buffer takes any format without a bus.
    DSBUFFERDESC primary{sizeof primary, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr,
                         GUID_NULL};
    ASSERT_EQ(ds->CreateSoundBuffer(&primary, &b, nullptr), 0);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    EXPECT_EQ(b->SetFormat(&f), 0);
    EXPECT_EQ(static_cast<IDirectSoundBufferImp*>(b)->mixerIndex(), IDirectSoundBufferImp::kNoBus);

    void* out = &f;
    GUID other = {1, 2, 3, {4}};
    EXPECT_EQ(b->QueryInterface(other, &out), -2020);
    EXPECT_EQ(out, &f);
    b->Release();
}

TEST_F(DirectSound, LockSplitsAtTheEnd)
{
    auto* b = make(std::vector<int16_t>(50)); // 100 bytes
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(80, 40, &p1, &n1, &p2, &n2, 0), 0);
    EXPECT_EQ(n1, 20u);
    EXPECT_EQ(n2, 20u);
    EXPECT_EQ((uint8_t*)p1 - (uint8_t*)p2, 80);
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, 0), 0);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(b->Lock(101, 1, &p1, &n1, &p2, &n2, 0), -2020);
    EXPECT_EQ(b->Lock(0, 101, &p1, &n1, &p2, &n2, 0), -2020);
    b->Stop();
    b->Release();
}

namespace {

// A streaming owner: each refill writes the next value over the lock block.
struct Refiller {
    int16_t next = 2000;
    int calls = 0;
};

HRESULT refill(void* owner, IDirectSoundBuffer* buffer)
{
    auto* r = static_cast<Refiller*>(owner);
    void* p;
    DWORD n;
    buffer->Lock(0, 0, &p, &n, nullptr, nullptr, 0);
    for (DWORD i = 0; i < n / 2; ++i)
        static_cast<int16_t*>(p)[i] = r->next;
    r->next += 1000;
    ++r->calls;
    return 0;
}

} // namespace

TEST_F(DirectSound, StreamingSwapsInRefilledBlocksAndRepeatsWhenLate)
{
    IDirectSoundBufferImp::setRefillProc(refill);
    Refiller owner;
    auto* b = make({1000, 1000, 1000, 1000});
    b->SetOwningProgramObject(&owner);
    b->SetStreamingSupport(1);
    refill(&owner, b); // the first block, as the owner fills it at creation
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), 0);
    // Streamed music is mixed at its own level over the volume.
    EXPECT_FLOAT_EQ(IDirectSoundBufferImp::mixer()->parameter(b->mixerIndex(), Quorvel::Host::kMixerTrim),
                    IDirectSoundBufferImp::kMusicTrim);
    const float trim = std::pow(10.0f, IDirectSoundBufferImp::kMusicTrim / 20.0f);

    // Refill not done yet: the first block repeats.
    std::vector<float> out = render(8);
    for (int f = 0; f < 8; ++f)
        EXPECT_NEAR(out[f * 2], 2000 / 32768.0f * trim, 1e-5f) << f;
    EXPECT_TRUE(IDirectSoundBufferImp::streamingPass());
    EXPECT_FALSE(IDirectSoundBufferImp::streamingPass()); // nothing asks again yet
    out = render(8);
    for (int f = 0; f < 8; ++f)
        EXPECT_NEAR(out[f * 2], 3000 / 32768.0f * trim, 1e-5f) << f;
    EXPECT_EQ(owner.calls, 2);

    b->Stop();
    b->Release();
    IDirectSoundBufferImp::setRefillProc(nullptr);
}

TEST_F(DirectSound, RateConversionPlaysOnlyWhatTheConverterGave)
{
    // 22050 Hz data at 44100: twice the frames; nothing after the end.
    auto* b = make({3000, 3000, 3000}, 1, 22050);
    preconvert(b);
    b->Play(0, 0, 0);
    std::vector<float> out = render(64);
    int sounding = 0;
    for (int f = 0; f < 64; ++f)
        sounding += out[f * 2] != 0.0f;
    EXPECT_GE(sounding, 5);
    EXPECT_LE(sounding, 6);
    for (int f = 6; f < 64; ++f)
        EXPECT_EQ(out[f * 2], 0.0f);
    b->Release();
}

TEST_F(DirectSound, PositionsBecomeMixerPlacement)
{
    auto* b = make({1, 1}, 1, 44100, DSBCAPS_CTRL3D, DS3DALG_HRTF_FULL);
    IDirectSound3DBuffer* b3 = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, (void**)&b3), 0);
    EXPECT_EQ(b3->SetPosition(0, 0, 1000, DS3D_IMMEDIATE), -2020); // no listener yet

    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DListener, (void**)&listener), 0);
    // The listener at (100, 0, 100) looking along +x, up +y.
    listener->SetPosition(100, 0, 100, DS3D_DEFERRED);
    listener->SetOrientation(1, 0, 0, 0, 1, 0, DS3D_DEFERRED);
    listener->CommitDeferredSettings();

    struct Case {
        float x, y, z;
        float azimuth, elevation, distance;
    };
    const Case cases[] = {
        {100, 0, 100, 0, 0, 0},        // at the listener
        {1100, 0, 100, 0, 0, 10},      // 1000 ahead
        {100, 0, -900, 90, 0, 10},     // right
        {100, 500, 100, 0, 90, 5},     // above
        {-900, 0, 100, 180, 0, 10},    // straight behind: behind, not overhead
        {0, -100, 100, 180, -45, 1.41421f}, // behind, 45 degrees below
    };
    Quorvel::Host::HostAudioMixer* m = IDirectSoundBufferImp::mixer();
    uint32_t bus = b->mixerIndex();
    for (const Case& c : cases) {
        EXPECT_EQ(b3->SetPosition(c.x, c.y, c.z, DS3D_IMMEDIATE), 0);
        EXPECT_NEAR(std::fabs(m->parameter(bus, Quorvel::Host::kMixerAzimuth)), c.azimuth, 1e-3f)
            << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(m->parameter(bus, Quorvel::Host::kMixerElevation), c.elevation, 1e-3f)
            << c.x << " " << c.y << " " << c.z;
        EXPECT_NEAR(m->parameter(bus, Quorvel::Host::kMixerDistance), c.distance, 1e-3f);
    }

    // A deferred move changes nothing until committed.
    listener->SetPosition(5000, 0, 100, DS3D_DEFERRED);
    b3->SetPosition(1100, 0, 100, 0);
    EXPECT_NEAR(m->parameter(bus, Quorvel::Host::kMixerDistance), 10.0f, 1e-3f);

    // Played at its first position, and placed in the mixer.
    preconvert(b);
    b->Play(0, 0, IDirectSoundBufferImp::PLAY_AT_FIRST_POSITION);
    EXPECT_FALSE(playing(b));
    listener->CommitDeferredSettings();
    b3->SetPosition(100, 0, -900, 0);
    EXPECT_TRUE(playing(b));
    EXPECT_FLOAT_EQ(m->parameter(b->mixerIndex(), Quorvel::Host::kMixerTrim), IDirectSoundBufferImp::kEffectsTrim)
        << "3-D effects are mixed at their own level";

    // Both the buffer and the 3-D object go once released and ended.
    b3->Release();
    b->Release();
    render(8);
    EXPECT_EQ(IDirectSoundBufferImp::freeBusCount(), m->busCount());

    // Without a bus a position is stored and nothing else happens.
    auto* quiet = make({1, 1}, 1, 44100, DSBCAPS_CTRL3D, DS3DALG_HRTF_FULL);
    quiet->QueryInterface(IID_IDirectSound3DBuffer, (void**)&b3);
    quiet->Stop();
    EXPECT_EQ(b3->SetPosition(1, 2, 3, 0), 0);
    quiet->Release();
    EXPECT_EQ(b3->SetPosition(1, 2, 3, 0), 0); // its buffer is gone
    b3->Release();
}

TEST(DirectMusic, LoaderMakesOnlySegments)
{
    Quorvel::IDirectMusicLoaderImp loader;
    void* out = &loader;
    EXPECT_EQ(loader.LoadObjectFromFile(GUID_NULL, IID_IDirectMusicSegment8, nullptr, &out), 0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(static_cast<IDirectMusicSegment8*>(out)->SetRepeats(3), 0);
    out = &loader;
    EXPECT_EQ(loader.LoadObjectFromFile(GUID_NULL, IID_IDirectSound3DBuffer, nullptr, &out), -2020);
    EXPECT_EQ(out, nullptr);
}

TEST(DirectSoundNoDevice, BuffersAreRefusedAndNothingAborts)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Quorvel::Host::HostAudioOutput::setPulledByCaller(false);
    IDirectSoundBufferImp::resetGlobalsForTest();
    korvane_test::LogCapture log;
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), 0);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC d{sizeof d, 0, 64, 0, &f, GUID_NULL};
    for (int i = 0; i < 2; ++i) {
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), -2020);
        EXPECT_EQ(b, nullptr);
    }
    EXPECT_EQ(log.count("HostAudioOutput::start"), 1); // set-up failed once, remembered
    ds->Release();
    IDirectSoundBufferImp::resetGlobalsForTest();
    Quorvel::Host::HostAudioOutput::setPulledByCaller(true);
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// The audio thread ends a one-shot sound while the game thread asks its
// status, as the sound controller does every frame.
TEST_F(DirectSound, TheStatusIsAskedWhileTheMixerEndsTheSound)
{
    auto* b = make(std::vector<int16_t>(2048, 1000));
    ASSERT_NE(b, nullptr);
    preconvert(b);
    ASSERT_EQ(b->Play(0, 0, 0), 0);
    std::thread mixer([this] {
        for (int i = 0; i < 32; ++i)
            render(128);
    });
    for (int i = 0; i < 100000 && playing(b); ++i) {
    }
    mixer.join();
    EXPECT_FALSE(playing(b));
    b->Release();
}

// The game lets its sounds go as soon as it sees them end, while the audio
// thread is still letting go of them after their last pass: whichever of
// the two lets a buffer go last deletes it, and the other does not touch it
// after its own release.
TEST_F(DirectSound, SoundsReleasedAsTheMixerEndsThemGoOnce)
{
    uint32_t free = 0;
    for (int round = 0; round < 50; ++round) {
        auto* b = make(std::vector<int16_t>(256, 1000));
        ASSERT_NE(b, nullptr);
        if (round == 0)
            free = IDirectSoundBufferImp::freeBusCount() + 1;
        preconvert(b);
        ASSERT_EQ(b->Play(0, 0, 0), 0);
        std::thread mixer([this] {
            for (int i = 0; i < 8; ++i)
                render(64);
        });
        while (playing(b))
            std::this_thread::yield();
        b->Release();
        mixer.join();
        // The buffer is gone: its converted sound may go too.
        IDirectSoundBufferImp::FreeConvertedBuffer(converted);
        converted = nullptr;
    }
    EXPECT_EQ(IDirectSoundBufferImp::freeBusCount(), free);
}
