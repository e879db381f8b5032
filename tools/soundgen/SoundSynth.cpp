/*
 * Builds short effects and music loops as floating-point waves, converts them to 16-bit samples,
 * and packs samples into WAVE bytes that can be written to disk. Effects come from one swept tone
 * generator, apart from the engine hum, which is summed from sines. Music is made in two passes,
 * since its final level depends on the loudest sample of the whole piece. Random numbers come from
 * a seeded local generator, so equal arguments give equal sounds.
 */
#include "tools/soundgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace soundgen {

namespace {

const double kTau = 6.283185307179586;

// A small deterministic generator, so every build makes the same bytes.
struct Random {
    uint32_t state;
    explicit Random(unsigned seed) : state(seed * 2654435761u + 12345u) {}
    double next()
    {
        // Unsigned overflow wraps, which this generator relies on. The low 8 bits are dropped and
        // the remaining 24 are mapped to the range from -1 up to, but not including, 1.
        state = state * 1664525u + 1013904223u;
        return (double)(state >> 8) / (double)(1u << 24) * 2.0 - 1.0;
    }
};

// Full scale is 1.0, which becomes 32767. Louder values are held at the limits, since a cast of an
// out-of-range value would not saturate.
int16_t clip(double v)
{
    v *= 32767.0;
    return (int16_t)(v > 32767.0 ? 32767 : v < -32768.0 ? -32768 : (int)v);
}

Pcm monoOf(const std::vector<double>& v)
{
    Pcm pcm;
    pcm.samples.reserve(v.size());
    for (double s : v)
        pcm.samples.push_back(clip(s));
    return pcm;
}

// A sine gliding from f0 to f1 in a straight line, mixed with noise by the share given in noise (0
// is pure tone, 1 is pure noise), under an exponential decay.
std::vector<double> tone(double seconds, int rate, double f0, double f1, double decay,
                         double noise, unsigned seed)
{
    Random rnd(seed);
    size_t n = (size_t)(seconds * rate);
    std::vector<double> out(n);
    double phase = 0.0, low = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double t = (double)i / rate;
        double f = f0 + (f1 - f0) * t / seconds;
        // The phase is summed step by step, so the wave stays continuous while the frequency
        // moves.
        phase += kTau * f / rate;
        low += (rnd.next() - low) * 0.15;
        // The second factor climbs from 0 to 1 in 2.5 ms (1 / 400 s), which avoids a click at the
        // start.
        double env = std::exp(-t * decay) * std::fmin(1.0, t * 400.0);
        out[i] = env * ((1.0 - noise) * std::sin(phase) + noise * low * 2.0) * 0.8;
    }
    return out;
}

// WAVE fields are little-endian, so the low byte goes first whatever the host's byte order; put32
// builds on this.
void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back((uint8_t)(v & 0xFF));
    b.push_back((uint8_t)((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void putTag(std::vector<uint8_t>& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((uint8_t)tag[i]);
}

} // namespace

Pcm synthEffect(const std::string& kind, unsigned seed)
{
    const int rate = 22050;
    if (kind == "click")
        return monoOf(tone(0.06, rate, 2200, 1800, 80, 0.1, seed));
    if (kind == "blast")
        return monoOf(tone(0.9, rate, 90, 40, 5, 0.85, seed));
    if (kind == "shot")
        return monoOf(tone(0.35, rate, 400, 120, 14, 0.6, seed));
    if (kind == "chime") {
        std::vector<double> a = tone(0.6, rate, 660, 660, 6, 0.0, seed);
        std::vector<double> b = tone(0.6, rate, 990, 990, 6, 0.0, seed);
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = 0.5 * (a[i] + b[i]);
        return monoOf(a);
    }
    if (kind == "engine") {
        // Whole periods of the hum, so the loop joins cleanly.
        const double f = 55.125;
        // 22050 / 55.125 is exactly 400 samples a period, so 40 periods take 16000 samples and the
        // next sample would repeat sample 0.
        size_t n = (size_t)(rate / f) * 40;
        std::vector<double> out(n);
        for (size_t i = 0; i < n; ++i) {
            double ph = kTau * f * (double)i / rate;
            out[i] = 0.35 * std::sin(ph) + 0.15 * std::sin(2 * ph) + 0.08 * std::sin(5 * ph);
        }
        return monoOf(out);
    }
    return Pcm{};
}

Pcm synthMusic(unsigned seed, int bars)
{
    Random rnd(seed);
    Pcm pcm;
    pcm.channels = 2;
    const int rate = pcm.rate;
    // The division truncates first: an odd seed gives 5512 * 3 = 16536 samples a beat.
    const int beat = rate / 4 * (2 + (int)(seed % 2)); // a quarter of 0.5 or 0.75 s
    const double root = 110.0 * std::pow(2.0, (double)(seed % 7) / 12.0);
    const int scale[] = {0, 3, 5, 7, 10, 12, 15};
    const int chords[4] = {0, 5, 3, 4};
    size_t frames = (size_t)beat * 4 * (size_t)bars;
    std::vector<double> left(frames), right(frames);
    std::vector<int> pattern(8);
    // The factor 3.49 keeps the result below 6.98, so the truncated values are 0 to 6, the valid
    // indexes of scale.
    for (int& p : pattern)
        p = (int)((rnd.next() + 1.0) * 3.49);
    double top = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        size_t step = i / (size_t)beat;
        double t = (double)(i % (size_t)beat) / rate;
        int bar = (int)(step / 4);
        // Chords are indexes into scale, not semitones: in bar 1, chords[1] is 5 and scale[5] is
        // 12, so the chord root lies an octave above the root.
        double chordRoot = root * std::pow(2.0, scale[chords[bar % 4]] / 12.0);
        double note = chordRoot * std::pow(2.0, scale[pattern[step % 8]] / 12.0);
        double len = (double)beat / rate;
        // Zero at both ends of every note and bar, full for most of it.
        double env = std::sqrt(std::sin(3.14159265 * t / len));
        double lead = env * (std::sin(kTau * note * t) + 0.3 * std::sin(kTau * 2 * note * t)) * 0.3;
        double bass = env * std::sin(kTau * chordRoot / 4 * t) * 0.25;
        double tb = (double)(i % ((size_t)beat * 4)) / rate;
        double padEnv = std::sqrt(std::sin(3.14159265 * tb / (len * 4)));
        double pad = padEnv * 0.18 *
                     (std::sin(kTau * chordRoot / 2 * tb) + std::sin(kTau * chordRoot * 0.75 * tb));
        left[i] = lead * 0.8 + pad + bass;
        right[i] = lead * 0.5 + pad + bass;
        top = std::max(top, std::max(std::fabs(left[i]), std::fabs(right[i])));
    }
    // Mastered: the peaks rounded off by a soft saturation, the loudest at
    // 0.9 of full scale, so the music is dense enough to carry under the
    // effects.
    const double drive = top > 0.0 ? 2.0 / top : 1.0;
    const double gain = 0.9 / std::tanh(2.0);
    pcm.samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        pcm.samples[i * 2] = clip(std::tanh(left[i] * drive) * gain);
        pcm.samples[i * 2 + 1] = clip(std::tanh(right[i] * drive) * gain);
    }
    return pcm;
}

std::vector<uint8_t> makeWave(const Pcm& pcm, int bits)
{
    std::vector<uint8_t> data;
    for (int16_t s : pcm.samples) {
        // 8-bit WAVE samples are unsigned with silence at 128, so -32768 becomes 0 and 32767
        // becomes 255.
        if (bits == 8)
            data.push_back((uint8_t)((s >> 8) + 128));
        else
            put16(data, (uint16_t)s);
    }
    uint32_t align = (uint32_t)(pcm.channels * bits / 8);
    std::vector<uint8_t> b;
    b.reserve(44 + data.size());
    putTag(b, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus the data.
    put32(b, (uint32_t)(36 + data.size()));
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, (uint32_t)pcm.channels);
    put32(b, (uint32_t)pcm.rate);
    put32(b, (uint32_t)pcm.rate * align);
    put16(b, align);
    put16(b, (uint32_t)bits);
    putTag(b, "data");
    put32(b, (uint32_t)data.size());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it also reports a
    // failure to flush buffered bytes.
    return std::fclose(f) == 0 && ok;
}

} // namespace soundgen
