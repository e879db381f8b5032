/*
 * Tests the two decoders behind the sounds, one for WAVE and one for Ogg, directly on bytes in
 * memory. Each test builds a file, opens it, checks the reported format and size, then reads past
 * the end of the samples to see what fills the rest. Damaged copies follow the same path: opening
 * may refuse them, but whatever opens must report a usable size and survive a read. The random
 * damage comes from fixed seeds, so a failing round can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/sound/enOggFile.h"
#include "engine/core/sound/enWaveFile.h"
#include "support/LogCapture.h"
#include "tools/soundgen/SoundSynth.h"

using namespace Windows;

namespace {

// Neighbouring samples differ by 7, so at 16 bits a read that is shifted or swaps channels doesn't
// compare equal. Values wrap past 32767, far beyond the 80 samples used here at most.
soundgen::Pcm ramp(int channels, int rate, int frames)
{
    soundgen::Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    for (int i = 0; i < frames * channels; ++i)
        pcm.samples.push_back((int16_t)(i * 7));
    return pcm;
}

soundgen::Pcm sineWave(int channels, int rate, double seconds)
{
    soundgen::Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    int frames = (int)(seconds * rate);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back((int16_t)(12000 * std::sin(i * 0.05)));
    return pcm;
}

// Writes the low byte first, the order RIFF uses. The caller must leave four bytes from at
// onwards.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

} // namespace

TEST(enWaveFile, ReadsPcmOfEitherWidth)
{
    for (int bits : {8, 16}) {
        std::vector<uint8_t> file = soundgen::makeWave(ramp(2, 11025, 10), bits);
        enWaveFile wave;
        ASSERT_EQ(wave.OpenFromMemory(file.data(), file.size(), 1), 0) << bits;
        const WAVEFORMATEX* f = wave.getFormat();
        EXPECT_EQ(f->nChannels, 2);
        EXPECT_EQ(f->nSamplesPerSec, 11025u);
        EXPECT_EQ(f->wBitsPerSample, bits);
        EXPECT_EQ(f->nBlockAlign, 2 * bits / 8);
        EXPECT_EQ(wave.getTotalBytes(), 20u * bits / 8);
        // Six bytes more than the samples, filled with 0x55 so that a tail left unwritten can't
        // pass for silence.
        std::vector<uint8_t> out(wave.getTotalBytes() + 6, 0x55);
        // The fourth argument is the repeat flag in the Ogg tests. It is 1 here, yet the tail must
        // still be silence and not the samples again.
        ASSERT_EQ(wave.Read(out.data(), out.size(), 0, 1, 11025), 0);
        // The samples start at 44: 12 bytes of RIFF header, 24 of the fmt chunk and 8 of the data
        // chunk's header.
        EXPECT_EQ(std::memcmp(out.data(), file.data() + 44, wave.getTotalBytes()), 0);
        // Past the samples: silence of the sample width.
        EXPECT_EQ(out.back(), bits == 8 ? 0x80 : 0);
    }
}

TEST(enWaveFile, RefusesOrMendsMalformedFiles)
{
    std::vector<uint8_t> good = soundgen::makeWave(ramp(1, 22050, 8));
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        bool opens;
        uint32_t bytes;
    };
    // The offsets follow that 44-byte header: chunk names at 12 and 36, format tag at 20, channels
    // at 22, bits at 34 and data length at 40. The good file has 8 samples, or 16 bytes, so an
    // oversized length is cut to 16, and 15 is rounded down to 14, a whole number of 2-byte
    // blocks.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, false, 0},
        {"no fmt", [](auto& b) { std::memcpy(&b[12], "xxxx", 4); }, false, 0},
        {"no data", [](auto& b) { std::memcpy(&b[36], "xxxx", 4); }, false, 0},
        {"fmt cut short", [](auto& b) { b.resize(30); }, false, 0},
        {"not PCM", [](auto& b) { b[20] = 2; }, false, 0},
        {"24-bit", [](auto& b) { b[34] = 24; }, false, 0},
        {"no channels", [](auto& b) { b[22] = 0; }, false, 0},
        {"length past the end", [](auto& b) { put32(b, 40, 0x7FFFFFF0); }, true, 16},
        {"length odd", [](auto& b) { put32(b, 40, 15); }, true, 14},
    };
    for (const Case& c : cases) {
        korvane_test::LogCapture log;
        std::vector<uint8_t> b = good;
        c.change(b);
        enWaveFile wave;
        EXPECT_EQ(wave.OpenFromMemory(b.data(), b.size(), 1) == 0, c.opens) << c.what;
        EXPECT_EQ(wave.getTotalBytes(), c.bytes) << c.what;
        if (!c.opens) {
            EXPECT_FALSE(log.lines.empty()) << c.what;
            uint8_t dst[4];
            // A reader that refused its file must also refuse to read, and not fill the buffer as
            // if it were silent.
            EXPECT_NE(wave.Read(dst, 4, 0, 1, 22050), 0) << c.what;
        }
    }
}

TEST(enWaveFile, DataBeforeTheFormatIsReadFromTheDataAfterIt)
{
    std::vector<uint8_t> body = soundgen::makeWave(ramp(1, 22050, 4));
    // A decoy "data" chunk of 4 bytes ahead of "fmt ".
    std::vector<uint8_t> file(body.begin(), body.begin() + 12);
    const uint8_t decoy[] = {'d', 'a', 't', 'a', 4, 0, 0, 0, 9, 9, 9, 9};
    file.insert(file.end(), decoy, decoy + sizeof decoy);
    // The RIFF size in the first 12 bytes isn't adjusted for the 12 added, and the file must open
    // all the same.
    file.insert(file.end(), body.begin() + 12, body.end());
    enWaveFile wave;
    ASSERT_EQ(wave.OpenFromMemory(file.data(), file.size(), 1), 0);
    // Four 16-bit samples make 8 bytes; the decoy would have reported 4.
    EXPECT_EQ(wave.getTotalBytes(), 8u);
    uint8_t out[8];
    wave.Read(out, 8, 0, 1, 22050);
    EXPECT_EQ(std::memcmp(out, body.data() + 44, 8), 0);
}

TEST(enWaveFile, MutatedFilesNeverReadOutOfBounds)
{
    std::vector<uint8_t> good = soundgen::makeWave(ramp(2, 22050, 40));
    // A fixed seed gives the same 3000 files on each run.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = good;
        int edits = 1 + (int)(rng() % 6);
        for (int e = 0; e < edits; ++e)
            b[rng() % b.size()] = (uint8_t)rng();
        // About one round in four is also cut short, possibly to nothing.
        if (rng() % 4 == 0)
            b.resize(rng() % b.size());
        // An exact-size copy, so any overrun is caught.
        std::vector<uint8_t> exact(b);
        enWaveFile wave;
        // Refusing a damaged file is as good as opening it; the checks below apply to those that
        // open.
        if (wave.OpenFromMemory(exact.data(), exact.size(), 1) != 0)
            continue;
        ASSERT_LE(wave.getTotalBytes(), exact.size());
        // The 16 extra bytes make the read run over the end of the samples as well.
        std::vector<uint8_t> out(wave.getTotalBytes() + 16);
        wave.Read(out.data(), (unsigned long)out.size(), 0, 1, (int)wave.getFormat()->nSamplesPerSec);
    }
}

TEST(enOggFile, DecodesAndLoopsOrEndsInSilence)
{
    soundgen::Pcm pcm = sineWave(2, 22050, 0.5);
    std::vector<uint8_t> ogg = soundgen::encodeOgg(pcm);
    ASSERT_FALSE(ogg.empty());
    enOggFile file;
    ASSERT_EQ(file.OpenFromMemory(ogg.data(), ogg.size(), 1), 0);
    const WAVEFORMATEX* f = file.getFormat();
    EXPECT_EQ(f->nChannels, 2);
    EXPECT_EQ(f->nSamplesPerSec, 22050u);
    EXPECT_EQ(f->wBitsPerSample, 16);
    // 11025 stereo frames of 16 bits: 22050 samples, 44100 bytes.
    EXPECT_EQ(file.getTotalBytes(), pcm.samples.size() * 2);
    EXPECT_NEAR(file.getLength(), 0.5f, 0.01f);

    // Twice the length with repeat: the second half is the first again.
    uint32_t total = file.getTotalBytes();
    std::vector<uint8_t> twice(2 * total);
    ASSERT_EQ(file.Read(twice.data(), 2 * total, 0, 1, 0), 0);
    EXPECT_EQ(std::memcmp(twice.data(), twice.data() + total, total), 0);
    // Decoded close to the source.
    int16_t s = (int16_t)(twice[400] | (twice[401] << 8));
    // Bytes 400 and 401 are sample 200, the first channel of frame 100. The wide tolerance allows
    // for lossy coding.
    EXPECT_NEAR(s, pcm.samples[200], 1500);

    // Without repeat the rest is silence.
    file.ResetFile();
    std::vector<uint8_t> once(total + 1000, 0x77);
    ASSERT_EQ(file.Read(once.data(), (unsigned long)once.size(), 0, 0, 0), 0);
    for (size_t i = total; i < once.size(); ++i)
        ASSERT_EQ(once[i], 0) << i;
}

TEST(enOggFile, BrokenStreamsAreRefusedOrEndInSilence)
{
    std::vector<uint8_t> good = soundgen::encodeOgg(sineWave(1, 22050, 0.3));
    {
        korvane_test::LogCapture log;
        // An Ogg page header alone takes at least 27 bytes, so 20 can't hold a complete one.
        std::vector<uint8_t> junk(good.begin(), good.begin() + 20);
        enOggFile file;
        EXPECT_NE(file.OpenFromMemory(junk.data(), junk.size(), 1), 0);
        uint8_t out[8];
        EXPECT_NE(file.Read(out, 8, 0, 1, 0), 0);
        EXPECT_TRUE(log.contains("Ogg"));
    }
    std::mt19937 rng(3);
    korvane_test::LogCapture quiet;
    for (int round = 0; round < 60; ++round) {
        std::vector<uint8_t> b = good;
        // The first 200 bytes stay as they were, so the damage falls on later parts of the stream
        // and not on its very start.
        for (int e = 0; e < 4; ++e)
            b[200 + rng() % (b.size() - 200)] = (uint8_t)rng();
        if (round % 3 == 0)
            b.resize(b.size() / 2 + rng() % (b.size() / 2));
        enOggFile file;
        if (file.OpenFromMemory(b.data(), b.size(), 1) != 0)
            continue;
        // The reported length may itself be damaged, so it is capped at 1 MiB. The 20000 bytes on
        // top push the read past the end of shorter streams.
        std::vector<uint8_t> out(std::min<uint32_t>(file.getTotalBytes(), 1u << 20) + 20000);
        // Once a stream has opened, damage further on must not turn into an error: the read still
        // returns 0.
        EXPECT_EQ(file.Read(out.data(), (unsigned long)out.size(), 0, 1, 0), 0);
    }
}
