/*
 * Tests the audio path from raw sample blocks to mixed output. A mixer pulls planar float frames
 * from a callback on each bus and writes interleaved stereo, and its renderOutput path also holds
 * the level under a ceiling. A converter pulls byte blocks from its own callback and turns them
 * into the mixer's input format. The callbacks here get their state through the void pointer, so
 * that state must outlive the rendering.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Shared/Host/HostAudio.h"
#include "Shared/Host/HostAudioConverter.h"
#include "support/LogCapture.h"

using namespace Quorvel::Host;

namespace {

// A bus source that writes one constant value per channel.
struct Constant {
    float left, right;
};

// Buffer 0 is the left channel and buffer 1 the right, each with its own array of floats.
// Returning 0 reports success.
int constantProc(void* ref, uint32_t, uint32_t frames, HostAudioBufferList* io)
{
    auto* c = static_cast<Constant*>(ref);
    for (uint32_t f = 0; f < frames; ++f) {
        static_cast<float*>(io->mBuffers[0].mData)[f] = c->left;
        static_cast<float*>(io->mBuffers[1].mData)[f] = c->right;
    }
    return 0;
}

float dbOf(float linear)
{
    // Turns a linear factor into the decibels that kMixerGain takes: 0.5 becomes about -6.02.
    return 20.0f * std::log10(linear);
}

} // namespace

TEST(HostAudioMixer, MixesBusesWithGainAndPlacement)
{
    HostAudioMixer mixer(44100, 4);
    Constant a{0.5f, 0.25f};
    Constant b{0.2f, 0.2f};
    mixer.setRenderCallback(0, constantProc, &a);
    mixer.setParameter(0, kMixerGain, dbOf(0.5f)); // pass-through at half level
    mixer.setRenderCallback(2, constantProc, &b);
    mixer.setSpatialization(2, kSpatializationVectorPanning);
    mixer.setParameter(2, kMixerAzimuth, 90.0f); // hard right

    // Filled with 9 so that a render which adds to the buffer, or skips part of it, is caught.
    std::vector<float> out(8 * 2, 9.0f);
    mixer.render(out.data(), 8);
    for (int f = 0; f < 8; ++f) {
        // Bus 0 gives 0.5 * 0.5 on the left, and bus 2 adds nothing there because it is panned
        // hard right.
        EXPECT_NEAR(out[f * 2 + 0], 0.25f, 1e-5f);
        // Bus 0 gives 0.25 * 0.5 = 0.125. Bus 2 adds 0.2, not the 0.4 that summing both its
        // channels would give.
        EXPECT_NEAR(out[f * 2 + 1], 0.125f + 0.2f, 1e-5f);
    }

    // A silent gain and a removed callback leave nothing.
    mixer.setParameter(0, kMixerGain, -120.0f);
    mixer.setRenderCallback(2, nullptr, nullptr);
    mixer.render(out.data(), 8);
    // The comparison is exact. Taken literally, -120 dB is a factor of 0.000001 and would leave a
    // trace, so it has to count as silence.
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST(HostAudioMixer, ChannelGainsFollowThePlacement)
{
    struct Case {
        float azimuth, elevation, distance;
        float left, right;
    };
    // Equal power: the squares of the two middle gains add up to 1, so a centred voice is as
    // strong as one at the side.
    const float c = std::sqrt(0.5f);
    const Case cases[] = {
        {0, 0, 0, c, c},           // ahead
        {90, 0, 0, 0, 1},          // right
        {-90, 0, 0, 1, 0},         // left
        {180, 0, 0, c, c},         // behind: middle
        {90, 90, 0, c, c},         // overhead: middle
        {0, 0, 10, c / 10, c / 10} // ten units away
    };
    HostAudioMixer mixer(44100, 1);
    mixer.setSpatialization(0, kSpatializationVectorPanning);
    for (const Case& k : cases) {
        // Parameters stay set in the mixer, so each row writes all three, or it would inherit the
        // distance or elevation of an earlier one.
        mixer.setParameter(0, kMixerAzimuth, k.azimuth);
        mixer.setParameter(0, kMixerElevation, k.elevation);
        mixer.setParameter(0, kMixerDistance, k.distance);
        float g[2];
        mixer.channelGains(0, g);
        EXPECT_NEAR(g[0], k.left, 1e-5f) << k.azimuth << " " << k.elevation;
        EXPECT_NEAR(g[1], k.right, 1e-5f) << k.azimuth << " " << k.elevation;
    }
}

// Loud voices at once: the output stays under the ceiling and keeps the
// waveform's shape (a smoothly lowered gain, not a clipped top); a quiet
// passage leaves the limiter as it came, one look-ahead later. The trim
// adds to the gain, and a silent gain stays silent whatever the trim.
TEST(HostAudioMixer, OutputIsLimitedWithoutClipping)
{
    const uint32_t frames = 4410;
    HostAudioMixer mixer(44100, 2);
    struct Sine {
        float amplitude;
        // The position carries over between callbacks, which keeps the wave continuous however the
        // mixer divides its requests.
        uint32_t at = 0;
    };
    // Captures nothing, so it can be passed as a plain callback function. Its state arrives
    // through ref.
    auto sineProc = [](void* ref, uint32_t, uint32_t n, HostAudioBufferList* io) {
        auto* s = static_cast<Sine*>(ref);
        for (uint32_t f = 0; f < n; ++f, ++s->at) {
            float v = s->amplitude * std::sin(6.2831853f * 220.0f * (float)s->at / 44100.0f);
            static_cast<float*>(io->mBuffers[0].mData)[f] = v;
            static_cast<float*>(io->mBuffers[1].mData)[f] = v;
        }
        return 0;
    };
    Sine a{0.9f}, b{0.9f};
    mixer.setRenderCallback(0, sineProc, &a);
    mixer.setRenderCallback(1, sineProc, &b);
    mixer.setParameter(1, kMixerTrim, 6.0f); // twice as loud: 0.9 + 1.8 at the tops
    std::vector<float> out(frames * 2);
    mixer.renderOutput(out.data(), frames);
    float top = 0.0f;
    int flat = 0;
    // Samples are interleaved, so i - 2 is the same channel one frame earlier, and the loop starts
    // at the second frame.
    for (size_t i = 2; i < out.size(); ++i) {
        top = std::max(top, std::fabs(out[i]));
        // A clipped top: the same value frame after frame.
        flat += std::fabs(out[i]) > 0.5f && out[i] == out[i - 2];
    }
    EXPECT_LE(top, HostOutputLimiter::kCeiling + 1e-6f);
    EXPECT_GT(top, 0.8f) << "the limiter turns down, not off";
    // Two samples on either side of a peak can be equal by chance, so a few matches are tolerated.
    EXPECT_LT(flat, 10);

    mixer.setParameter(0, kMixerGain, -120.0f);
    mixer.setParameter(1, kMixerGain, -120.0f);
    mixer.renderOutput(out.data(), frames);
    // Only the last sample is checked, since delayed sound from the loud passage may still come
    // out at the start of this block.
    EXPECT_LT(std::fabs(out.back()), 1e-6f) << "a silent gain stays silent";

    HostOutputLimiter quiet(1, 44100);
    std::vector<float> in(1000), passed;
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.5f * std::sin((float)i * 0.05f);
    passed = in;
    quiet.process(passed.data(), (uint32_t)passed.size());
    // The output runs this many samples behind the input, so passed[lag] must equal in[0].
    const size_t lag = HostOutputLimiter::kLookAhead - 1;
    for (size_t i = lag; i < in.size(); ++i)
        ASSERT_FLOAT_EQ(passed[i], in[i - lag]) << i;
    EXPECT_FLOAT_EQ(quiet.gain(), 1.0f);
}

namespace {

struct Blocks {
    std::vector<std::vector<uint8_t>> blocks;
    size_t next = 0;
};

// Hands out one block per call. Zero bytes with a return value of 0 means the input has ended, not
// that it failed. The data pointer refers to the vector's storage, so blocks must not change
// during a fill.
int blocksProc(void* ref, const void** data, uint32_t* bytes)
{
    auto* b = static_cast<Blocks*>(ref);
    if (b->next >= b->blocks.size()) {
        *bytes = 0;
        return 0;
    }
    *data = b->blocks[b->next].data();
    *bytes = (uint32_t)b->blocks[b->next].size();
    ++b->next;
    return 0;
}

HostAudioFormat pcm(double rate, uint32_t channels, uint32_t bits)
{
    HostAudioFormat f;
    f.mSampleRate = rate;
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = bits;
    // One frame spans all channels: 16-bit stereo gives 16 / 8 * 2 = 4 bytes.
    f.mBytesPerFrame = bits / 8 * channels;
    return f;
}

// Writes each sample low byte first, so -32768 becomes 00 80 in hex.
std::vector<uint8_t> s16(std::initializer_list<int> samples)
{
    std::vector<uint8_t> out;
    for (int v : samples) {
        out.push_back((uint8_t)(v & 0xFF));
        out.push_back((uint8_t)((v >> 8) & 0xFF));
    }
    return out;
}

struct Output {
    std::vector<float> left, right;
    // Points into left and right, so a copied Output would still write to the vectors of the
    // original.
    HostAudioBufferList list{};
    explicit Output(uint32_t frames) : left(frames, 7.0f), right(frames, 7.0f)
    {
        list.mNumberBuffers = 2;
        list.mBuffers[0] = {1, frames * 4, left.data()};
        list.mBuffers[1] = {1, frames * 4, right.data()};
    }
};

} // namespace

TEST(HostAudioConverter, ConvertsSampleFormatsAndChannels)
{
    HostAudioMixer mixer(44100, 1);
    // 16-bit mono to every channel, across two input blocks.
    HostAudioConverter mono(pcm(44100, 1, 16), mixer.inputFormat());
    // Entry i names the input channel that feeds output i, so both outputs take the single mono
    // channel.
    mono.setChannelMap({0, 0});
    Blocks in{{s16({16384, -32768}), s16({8192})}};
    Output out(8);
    // Goes in as the room available and comes back as the frames produced. Samples are divided by
    // 32768, so 16384 becomes 0.5.
    uint32_t frames = 8;
    EXPECT_EQ(mono.fill(blocksProc, &in, &frames, &out.list), 0);
    ASSERT_EQ(frames, 3u); // the input ended
    const float want[] = {0.5f, -1.0f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(out.left[i], want[i]);
        EXPECT_FLOAT_EQ(out.right[i], want[i]);
    }

    // 8-bit stereo is unsigned around 128.
    HostAudioConverter eight(pcm(44100, 2, 8), mixer.inputFormat());
    // Samples are interleaved: (192 - 128) / 128 = 0.5 and (64 - 128) / 128 = -0.5. The top value
    // 255 lies only 127 above the middle, hence the looser check for it.
    Blocks in8{{{192, 64, 128, 255}}};
    Output out8(2);
    frames = 2;
    eight.fill(blocksProc, &in8, &frames, &out8.list);
    ASSERT_EQ(frames, 2u);
    EXPECT_FLOAT_EQ(out8.left[0], 0.5f);
    EXPECT_FLOAT_EQ(out8.right[0], -0.5f);
    EXPECT_FLOAT_EQ(out8.left[1], 0.0f);
    EXPECT_NEAR(out8.right[1], 1.0f, 0.01f);
}

TEST(HostAudioConverter, ResamplesByInterpolation)
{
    HostAudioMixer mixer(44100, 1);
    HostAudioConverter up(pcm(22050, 1, 16), mixer.inputFormat());
    up.setChannelMap({0, 0});
    // The seam between the blocks is interpolated too.
    Blocks in{{s16({0, 8192}), s16({16384, 0})}};
    Output out(16);
    uint32_t frames = 16;
    up.fill(blocksProc, &in, &frames, &out.list);
    // The inputs are 0, 0.25, 0.5 and 0, and doubling the rate puts a midpoint between neighbours.
    // Four inputs give seven outputs, because nothing follows the last one.
    const float want[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.25f, 0.0f};
    ASSERT_EQ(frames, 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(out.left[i], want[i]) << i;
}

TEST(HostAudioConverter, RefusesFormatsItCannotRead)
{
    HostAudioMixer mixer(44100, 1);
    // One fault per row: an unsupported sample size, no channels, a rate of zero and too many
    // channels.
    const HostAudioFormat bad[] = {pcm(44100, 1, 24), pcm(44100, 0, 16), pcm(0, 2, 16),
                                   pcm(44100, 9, 16)};
    for (const HostAudioFormat& f : bad)
        EXPECT_FALSE(HostAudioConverter(f, mixer.inputFormat()).valid());
}

TEST(HostAudioOutput, NoDeviceIsReportedNotFatal)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the setenv below may invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    korvane_test::LogCapture log;
    HostAudioMixer mixer;
    EXPECT_FALSE(HostAudioOutput::start(&mixer));
    // Called although start failed, so stop must cope with an output that never opened.
    HostAudioOutput::stop();
    EXPECT_TRUE(log.contains("audio"));
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
