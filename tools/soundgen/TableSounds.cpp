/*
 * Reads a table of sound files and synthesises a sound for each file name in it. The name, the
 * loop flag and the kind select a family, the family selects a generator, and the generator fills
 * a wave of doubles that is levelled and converted to 16-bit samples. Loops are made longer than
 * needed and their tail is folded over the head. Music and clicks skip this path and come
 * ready-made from synthMusic and synthEffect. Noise and pitch are seeded from the file name, so a
 * sound does not depend on its place in the table.
 */
#include "tools/soundgen/TableSounds.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/tablegen/TableGen.h"

namespace soundgen {

namespace {

const double kTau = 6.283185307179586;
const int kUnitRate = 16000;
const int kVoiceRate = 11025;

using Wave = std::vector<double>;

bool has(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

// FNV-1a over the bytes of the name. It seeds the noise and, through remainders, picks pitches, so
// renaming a file can change how it sounds.
uint32_t hashOf(const std::string& s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h;
}

// A small deterministic generator: the same file always sounds the same.
struct Noise {
    uint32_t state;
    // The lowest bit is forced on because a xorshift state of zero would stay zero for ever.
    explicit Noise(uint32_t seed) : state(seed | 1u) {}
    double next() // uniform in [-1, 1)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits divided by 2^23 give 0 up to just under 2, then shifted down by 1. Each
        // draw moves the shared state, so an added or removed draw alters all the noise after it.
        return (double)(state >> 8) / (double)(1u << 23) - 1.0;
    }
    double unit() { return (next() + 1.0) * 0.5; }
};

// A one-pole low-pass follower; a higher k lets more of the top through.
struct LowPass {
    // y is the filter's memory and moves on every call, so each layer of noise needs a filter of
    // its own. With k at 1 the input passes unchanged.
    double k, y = 0.0;
    explicit LowPass(double kk) : k(kk) {}
    double operator()(double x) { return y += (x - y) * k; }
};

Wave blank(double seconds, int rate)
{
    return Wave((size_t)(seconds * rate), 0.0);
}

// Scales the sound so its loudest sample reaches the peak.
void normalize(Wave& w, double peak)
{
    double top = 0.0;
    for (double v : w)
        top = std::max(top, std::fabs(v));
    if (top > 0.0)
        for (double& v : w)
            v *= peak / top;
}

// A short rise and a fall to silence, so a one-shot starts and ends clean.
void edges(Wave& w, int rate, double rise = 0.003, double fall = 0.02)
{
    // Both ramps are capped at the wave's length, so very short sounds stay within bounds. At
    // 16000 Hz the defaults are 48 samples up and 320 down, and the first and last samples become
    // exactly 0.
    size_t a = std::min(w.size(), (size_t)(rise * rate));
    size_t b = std::min(w.size(), (size_t)(fall * rate));
    for (size_t i = 0; i < a; ++i)
        w[i] *= (double)i / (double)a;
    for (size_t i = 0; i < b; ++i)
        w[w.size() - 1 - i] *= (double)i / (double)b;
}

// Folds the tail (the sound's continuation past n samples) over the head,
// so sample n - 1 runs on into sample 0.
void loopify(Wave& w, size_t n)
{
    // The wave must hold at least n samples, or this unsigned subtraction wraps. An engine loop
    // has about 14400 samples and n = 12800, so 1600 are folded.
    size_t fade = w.size() - n;
    for (size_t i = 0; i < fade; ++i) {
        double t = (double)i / (double)fade;
        // At i = 0 the head is wholly w[n], the sample that followed n - 1 when the wave was made;
        // by the end of the fade it is nearly all the original head.
        w[i] = w[i] * t + w[n + i] * (1.0 - t);
    }
    w.resize(n);
}

// A decaying strike of inharmonic partials (metal).
void addStrike(Wave& w, int rate, double at, double f, double decay, double level)
{
    // The ratios are not whole numbers, which is what makes the strike ring like metal instead of
    // sounding a clear note. The highest partial should stay below half the sample rate: the top
    // chime note gives 783.99 * 8.93, about 7001 Hz, under the 8000 Hz limit.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    size_t start = (size_t)(at * rate);
    for (size_t i = start; i < w.size(); ++i) {
        double t = (double)(i - start) / rate;
        double env = std::exp(-t * decay) * level;
        // Stops once the strike is inaudible. At level 1 and decay 14 that is after about 0.66 s.
        // The strike is added to what the wave already holds, so strikes may overlap.
        if (env < 1e-4)
            break;
        double s = 0.0;
        for (int k = 0; k < 4; ++k)
            s += std::sin(kTau * f * ratios[k] * t) / (1.0 + k);
        w[i] += env * s;
    }
}

// A shot: a bright crack of noise over a thump whose pitch drops.
void addShot(Wave& w, int rate, double at, double length, Noise& rnd, double level)
{
    LowPass body(0.25);
    size_t start = (size_t)(at * rate);
    double phase = 0.0;
    for (size_t i = start; i < w.size(); ++i) {
        double t = (double)(i - start) / rate;
        if (t > length)
            break;
        double crack = rnd.next() * std::exp(-t * 40.0);
        double rumble = body(rnd.next()) * std::exp(-t * 9.0) * 2.0;
        // The thump starts at 160 Hz and sinks towards 50 Hz. Summing the phase keeps the wave
        // smooth while the pitch falls.
        phase += kTau * (50.0 + 110.0 * std::exp(-t * 25.0)) / rate;
        double thump = std::sin(phase) * std::exp(-t * 12.0);
        w[i] += level * (0.5 * crack + 0.6 * rumble + 0.8 * thump);
    }
}

// A motor: harmonics of f with a slow wobble, a rumble of low noise and,
// for alien machines, a ring of a high tone.
Wave motor(double seconds, int rate, double f, double rumbleLevel, bool alien, Noise& rnd)
{
    Wave w = blank(seconds, rate);
    LowPass rumble(0.02);
    double phase = 0.0, ring = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / rate;
        // The pitch sways by 2 percent three times a second. All harmonics are taken from this one
        // phase, so they sway together.
        phase += kTau * f * (1.0 + 0.02 * std::sin(kTau * 3.0 * t)) / rate;
        double s = 0.5 * std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase) +
                   0.08 * std::sin(5 * phase);
        // A low-pass with k = 0.02 leaves very little of the noise, so the factor 6 brings it back
        // to a useful level.
        s += rumbleLevel * rumble(rnd.next()) * 6.0;
        if (alien) {
            ring += kTau * (f * 5.5) / rate;
            // The ring sits at 5.5 times the motor's pitch, between two harmonics, and its
            // loudness swings between 0.2 and 1.0 of its level six times a second.
            s += 0.2 * std::sin(ring) * (0.6 + 0.4 * std::sin(kTau * 6.0 * t));
        }
        w[i] = s;
    }
    return w;
}

// The first matching name part decides, so a name with both bot_ and ship walks. Each branch fills
// 0.9 s, of which the last 0.1 s is folded away. Rhythms are chosen to fit the 0.8 s that remain,
// otherwise the beat would stumble at the seam.
Wave engineLoop(const std::string& name, Noise& rnd)
{
    const int rate = kUnitRate;
    const double seconds = 0.8, fold = 0.1;
    bool alien = has(name, "alien");
    Wave w;
    if (has(name, "bot_")) {
        // Walking machine: a servo hum with a footstep every 0.2 s.
        w = motor(seconds + fold, rate, alien ? 95.0 : 110.0, 0.1, alien, rnd);
        for (double& v : w)
            v *= 0.4;
        // Strikes fall at 0, 0.2, 0.4, 0.6 and 0.8 s. The last lies in the tail and is blended
        // with the first, which leaves four even steps a loop.
        for (double at = 0.0; at < seconds + fold; at += 0.2)
            addStrike(w, rate, at, alien ? 70.0 : 85.0, 18.0, 1.0);
    } else if (has(name, "ship") || has(name, "destroyer") || has(name, "carrier") || has(name, "sea_")) {
        // Ship: a deep, slow engine under the wash of the sea.
        w = motor(seconds + fold, rate, alien ? 34.0 : 40.0, 0.6, alien, rnd);
        // The swell runs at 1.25 Hz, exactly one rise and fall in 0.8 s.
        LowPass wash(0.08);
        for (size_t i = 0; i < w.size(); ++i)
            w[i] += 0.6 * wash(rnd.next()) * (0.7 + 0.3 * std::sin(kTau * 1.25 * i / rate));
    } else if (has(name, "bomber")) {
        // Aircraft: a jet's roar and its turbine whine.
        w = blank(seconds + fold, rate);
        LowPass a(0.3), b(0.05);
        double phase = 0.0;
        for (size_t i = 0; i < w.size(); ++i) {
            double n = rnd.next();
            phase += kTau * (alien ? 760.0 : 920.0) / rate;
            w[i] = 0.8 * (a(n) - b(n)) + 0.6 * b(n) + 0.15 * std::sin(phase);
        }
    } else {
        // Tracked or wheeled vehicle: an engine and the rattle of its tracks.
        double f = 52.0 + (double)(hashOf(name) % 24);
        w = motor(seconds + fold, rate, f, 0.3, alien, rnd);
        LowPass rattle(0.5);
        for (size_t i = 0; i < w.size(); ++i) {
            // The gate opens 12.5 times a second for a quarter of each period, so 20 ms of rattle
            // every 80 ms and ten whole bursts a loop.
            double gate = std::fmod((double)i / rate * 12.5, 1.0) < 0.25 ? 1.0 : 0.0;
            w[i] += 0.35 * gate * rattle(rnd.next());
        }
    }
    loopify(w, (size_t)(seconds * rate));
    return w;
}

Wave servoLoop(const std::string& name, Noise& rnd)
{
    const int rate = kUnitRate;
    const double seconds = 0.6;
    // Gives 320 to 619 Hz depending on the name, so different turrets or machines need no table of
    // pitches; alien ones are raised by 30 percent.
    double f = 320.0 + (double)(hashOf(name) % 300);
    if (has(name, "alien"))
        f *= 1.3;
    Wave w = blank(seconds + 0.08, rate);
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / rate;
        phase += kTau * f * (1.0 + 0.03 * std::sin(kTau * 5.0 * t)) / rate;
        // Noise bursts of 5 ms, 30 times a second. The loop of 0.6 s holds 18 of them and 3 turns
        // of the 5 Hz wobble, both whole numbers. A random number is drawn only while the gate is
        // open.
        double gears = std::fmod(t * 30.0, 1.0) < 0.15 ? rnd.next() * 0.4 : 0.0;
        w[i] = 0.5 * std::sin(phase) + 0.2 * std::sin(2.0 * phase) + gears;
    }
    loopify(w, (size_t)(seconds * rate));
    return w;
}

Wave flightLoop(const std::string& name, Noise& rnd)
{
    const int rate = kUnitRate;
    const double seconds = 0.8;
    Wave w = blank(seconds + 0.1, rate);
    bool torpedo = has(name, "torpedo"), plasma = has(name, "plasma");
    // Torpedo is tested before plasma. Other names spread over 180 to 299 Hz.
    double f = torpedo ? 90.0 : plasma ? 260.0 : 180.0 + (double)(hashOf(name) % 120);
    LowPass hi(torpedo ? 0.08 : 0.4), lo(torpedo ? 0.01 : 0.04);
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / rate;
        double n = rnd.next();
        // Two followers fed the same noise: subtracting the slower one removes the lows, and the
        // faster one has already dulled the highs, so a band of hiss is left. Torpedoes use lower
        // values of k for a duller sound.
        double hiss = hi(n) - lo(n);
        phase += kTau * f / rate;
        double tone = std::sin(phase) * (plasma ? 0.5 + 0.5 * std::sin(kTau * 15.0 * t) : 0.3);
        double bubbles = torpedo ? 0.4 * std::sin(kTau * (300.0 + 200.0 * std::sin(kTau * 7.0 * t)) * t) *
                                       (std::fmod(t * 9.0, 1.0) < 0.3 ? 1.0 : 0.0)
                                 : 0.0;
        w[i] = 1.5 * hiss + 0.5 * tone + bubbles;
    }
    loopify(w, (size_t)(seconds * rate));
    return w;
}

// The loop time should be a whole multiple of every, so the rhythm stays even across the seam. For
// the burst, 0.48 / 0.08 is 6 shots; a seventh starts in the tail at 0.48 s and is blended with
// the first one.
Wave repeatedShots(double seconds, double every, double length, Noise& rnd)
{
    const int rate = kUnitRate;
    Wave w = blank(seconds + length, rate);
    for (double at = 0.0; at < seconds + length; at += every)
        addShot(w, rate, at, length, rnd, 1.0);
    loopify(w, (size_t)(seconds * rate));
    return w;
}

Wave flameLoop(Noise& rnd)
{
    const int rate = kUnitRate;
    const double seconds = 0.8;
    Wave w = blank(seconds + 0.1, rate);
    LowPass roar(0.06), flicker(0.002);
    for (size_t i = 0; i < w.size(); ++i) {
        // The very slow filter leaves tiny values, which are scaled by 20 and made positive, so
        // the roar never drops below 0.6 of its level.
        double f = 0.6 + 0.4 * std::fabs(flicker(rnd.next()) * 20.0);
        w[i] = roar(rnd.next()) * f;
    }
    loopify(w, (size_t)(seconds * rate));
    return w;
}

Wave zap(const std::string& name, Noise& rnd)
{
    const int rate = kUnitRate;
    bool lightning = has(name, "lightning");
    double seconds = lightning ? 0.55 : 0.35;
    Wave w = blank(seconds, rate);
    double top = has(name, "alien") ? 2600.0 : 2000.0;
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / rate;
        // The pitch dives from top towards 250 Hz. The third harmonic below reaches at most 3 *
        // 2600 = 7800 Hz, just under half the sample rate.
        double f = 250.0 + (top - 250.0) * std::exp(-t * 12.0);
        phase += kTau * f / rate;
        double s = std::sin(phase) + 0.4 * std::sin(3.0 * phase);
        // About 8 percent of the samples get a strong random spike, which makes the crackle.
        if (lightning)
            s += (rnd.unit() < 0.08 ? rnd.next() * 3.0 : 0.0);
        w[i] = s * std::exp(-t * (lightning ? 5.0 : 8.0));
    }
    return w;
}

Wave shot(const std::string& name, Noise& rnd)
{
    const int rate = kUnitRate;
    bool launch = has(name, "launch");
    Wave w = blank(launch ? 0.8 : 0.5, rate);
    addShot(w, rate, 0.0, 0.5, rnd, 1.0);
    if (launch) {
        // The rocket leaves with a rising hiss.
        LowPass hi(0.3);
        for (size_t i = 0; i < w.size(); ++i) {
            double t = (double)i / rate;
            // The half sine is 0 at the start and at 0.8 s and fullest at 0.4 s; the 0.8 has to
            // match the length of the launch wave.
            w[i] += 0.5 * hi(rnd.next()) * std::sin(3.14159265 * t / 0.8);
        }
    }
    // A second, softer shot 0.12 s after the first. It would last until 0.52 s, but addShot stops
    // at the end of the wave.
    if (has(name, "battleship"))
        addShot(w, rate, 0.12, 0.4, rnd, 0.7);
    return w;
}

Wave blast(const std::string& name, Noise& rnd)
{
    const int rate = kUnitRate;
    bool big = has(name, "big") || has(name, "directhit");
    double seconds = big ? 1.4 : 0.9;
    Wave w = blank(seconds, rate);
    LowPass body(big ? 0.05 : 0.08), crack(0.6);
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / rate;
        // The boom sinks from 95 Hz towards 35 Hz while it fades.
        phase += kTau * (35.0 + 60.0 * std::exp(-t * 8.0)) / rate;
        w[i] = 3.0 * body(rnd.next()) * std::exp(-t * (big ? 2.5 : 4.0)) +
               0.4 * crack(rnd.next()) * std::exp(-t * 30.0) + 0.7 * std::sin(phase) * std::exp(-t * 6.0);
    }
    if (has(name, "plasma") || has(name, "alien"))
        for (size_t i = 0; i < w.size(); ++i) {
            double t = (double)i / rate;
            w[i] += 0.3 * std::sin(kTau * (900.0 - 600.0 * t / seconds) * t) * std::exp(-t * 6.0);
        }
    return w;
}

Wave splash(Noise& rnd)
{
    const int rate = kUnitRate;
    Wave w = blank(0.9, rate);
    LowPass lo(0.05);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / rate;
        double n = rnd.next();
        w[i] = (n - lo(n)) * std::exp(-t * 5.0) + 0.8 * lo(n) * std::exp(-t * 3.0);
    }
    // Bubbles: short rising blips as the water settles.
    for (int k = 0; k < 6; ++k) {
        // The latest bubble starts before 0.74 s and lasts 0.05 s, so all six fit in the 0.9 s
        // wave.
        double at = 0.2 + 0.1 * k + 0.04 * rnd.unit();
        double f = 500.0 + 500.0 * rnd.unit();
        size_t start = (size_t)(at * rate);
        for (size_t i = start; i < w.size() && i < start + (size_t)(0.05 * rate); ++i) {
            double t = (double)(i - start) / rate;
            // The factor 1 + 8t makes the pitch climb: after 0.05 s it is 1.8 times f, as the rate
            // of change of the phase is f * (1 + 16t).
            w[i] += 0.25 * std::sin(kTau * f * (1.0 + 8.0 * t) * t) * std::exp(-t * 60.0);
        }
    }
    return w;
}

Wave whistle(const std::string& name)
{
    const int rate = kUnitRate;
    Wave w = blank(1.2, rate);
    double top = has(name, "alien") ? 1800.0 : 1500.0;
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / rate;
        // Falls in a straight line from top to 420 Hz over 1.2 s while the level grows from 0.3 to
        // 1. The 1.2 here and below must equal the length of the wave.
        phase += kTau * (top - (top - 420.0) * t / 1.2) / rate;
        w[i] = std::sin(phase) * (0.3 + 0.7 * t / 1.2);
    }
    return w;
}

// An engine winding up (rising) or down.
Wave spin(const std::string& name, bool rising, Noise& rnd)
{
    const int rate = kUnitRate;
    double seconds = rising ? 0.7 : 0.6;
    double f = has(name, "bomber") ? 180.0 : has(name, "bot") ? 110.0 : 60.0 + (double)(hashOf(name) % 24);
    Wave w = blank(seconds, rate);
    LowPass rumble(0.03);
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        double x = (double)i / (double)w.size();
        // Winding up takes the pitch from 0.4 to 1.0 of f, winding down goes the other way. The
        // level is full after a third of the rise, but fades evenly to silence on the way down.
        double k = rising ? 0.4 + 0.6 * x : 1.0 - 0.6 * x;
        phase += kTau * f * k / rate;
        double env = rising ? std::min(1.0, x * 3.0) : 1.0 - x;
        w[i] = env * (0.5 * std::sin(phase) + 0.3 * std::sin(2 * phase) + 2.0 * rumble(rnd.next()));
    }
    return w;
}

Wave clank(const std::string& name)
{
    const int rate = kUnitRate;
    Wave w = blank(0.6, rate);
    double f = 180.0 + (double)(hashOf(name) % 160);
    addStrike(w, rate, 0.0, f, 14.0, 1.0);
    // The second hit comes later for names with ready, and names with load get a third, lower one.
    // All pitches derive from f, which lies between 180 and 339 Hz, so the hits of one file belong
    // together.
    addStrike(w, rate, has(name, "ready") ? 0.22 : 0.15, f * 1.2, 16.0, 0.7);
    if (has(name, "load"))
        addStrike(w, rate, 0.32, f * 0.8, 14.0, 0.8);
    return w;
}

Wave setupChime()
{
    const int rate = kUnitRate;
    Wave w = blank(0.7, rate);
    const double notes[] = {523.25, 659.25, 783.99};
    // The notes start 0.12 s apart and keep ringing over each other. The last is cut by the end of
    // the wave, and the closing fade in pcmOf hides that.
    for (int k = 0; k < 3; ++k)
        addStrike(w, rate, 0.12 * k, notes[k], 7.0, 0.8);
    return w;
}

// A spoken line as tones: one vowel-like syllable per vowel group of the
// words (at most 8), a voice of pitch f0 shaped by two formants.
Wave voice(const std::string& name, Noise& rnd)
{
    const int rate = kVoiceRate;
    // Only the part before the first dot counts, so the extension adds no syllables.
    std::string words = name.substr(0, name.find('.'));
    int syllables = 0;
    bool inVowel = false;
    for (char c : words) {
        bool v = std::string("aeiouy").find(c) != std::string::npos;
        if (v && !inVowel)
            ++syllables;
        inVowel = v;
    }
    // For a name like unit_ready.wav the groups are u, i, ea and y: four, less one is three
    // syllables, and the wave lasts 3 * 0.165 + 0.05 = 0.545 s. Very short names still get two
    // syllables.
    syllables = std::clamp(syllables - 1, 2, 8); // not the prefix's own vowels
    const double formants[][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}, {660, 1720}};
    double f0 = 105.0 + (double)(hashOf(name) % 40);
    const double syllable = 0.13, gap = 0.035;
    Wave w = blank(syllables * (syllable + gap) + 0.05, rate);
    double phase = 0.0;
    for (int s = 0; s < syllables; ++s) {
        const double* f = formants[(size_t)(rnd.unit() * 6.0) % 6];
        // Statements fall at the end, questions rise.
        double bend = (s == syllables - 1) ? (has(name, "sure") || has(name, "approve") ? 1.2 : 0.85) : 1.0;
        size_t start = (size_t)(s * (syllable + gap) * rate);
        size_t n = (size_t)(syllable * rate);
        for (size_t i = 0; i < n && start + i < w.size(); ++i) {
            double x = (double)i / (double)n;
            // The pitch arches by 6 percent in mid-syllable, and bend moves it steadily, so the
            // last syllable ends at 0.85 or 1.2 times f0.
            double pitch = f0 * (1.0 + 0.06 * std::sin(3.14159265 * x)) * (1.0 + (bend - 1.0) * x);
            phase += kTau * pitch / rate;
            double sample = 0.0;
            // Harmonics stop at 0.45 of the sample rate, about 4961 Hz, since those beyond half
            // the rate would fold back as false tones. A 120 Hz voice gets 41 of them.
            for (int h = 1; pitch * h < rate * 0.45; ++h) {
                double fh = pitch * h;
                // Each harmonic is as loud as it is near one of the two formants; the small 0.05 /
                // h term keeps the rest from vanishing.
                double a = std::exp(-std::pow((fh - f[0]) / 140.0, 2)) +
                           0.6 * std::exp(-std::pow((fh - f[1]) / 200.0, 2)) + 0.05 / h;
                sample += a * std::sin(h * phase);
            }
            // The half sine silences both ends of each syllable, so syllables join without clicks.
            w[start + i] = sample * std::sin(3.14159265 * x);
        }
    }
    return w;
}

// A narration line as a slow phrase of soft tones on a five-note scale.
Wave narration(const std::string& name, Noise& rnd)
{
    const int rate = kVoiceRate;
    const double scale[] = {0, 2, 4, 7, 9, 12, 14};
    // The same remainder sets the length and the key: 2 gives 10 notes, a wave of 3.2 s and a root
    // of about 220 Hz.
    int notes = 8 + (int)(hashOf(name) % 5);
    const double note = 0.28;
    Wave w = blank(notes * note + 0.4, rate);
    double root = 196.0 * std::pow(2.0, (double)(hashOf(name) % 5) / 12.0);
    for (int k = 0; k < notes; ++k) {
        double f = root * std::pow(2.0, scale[(size_t)(rnd.unit() * 7.0) % 7] / 12.0);
        size_t start = (size_t)(k * note * rate);
        // Each note rings 0.3 s into the next one. The extra 0.4 s in the wave leaves room for the
        // last note to do the same.
        size_t n = (size_t)((note + 0.3) * rate);
        for (size_t i = 0; i < n && start + i < w.size(); ++i) {
            double t = (double)i / rate;
            double env = std::min(1.0, t * 40.0) * std::exp(-t * 4.0);
            w[start + i] += env * (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t));
        }
    }
    return w;
}

// Changes w in place. The fades run before the levelling, so the peak is measured on what will be
// heard. Loops get no fades, as these would leave a gap at every repeat.
Pcm pcmOf(Wave& w, int rate, bool oneShot)
{
    if (oneShot)
        edges(w, rate);
    normalize(w, 0.7);
    Pcm pcm;
    pcm.rate = rate;
    pcm.samples.reserve(w.size());
    for (double v : w)
        pcm.samples.push_back((int16_t)std::lround(v * 32767.0));
    return pcm;
}

bool endsWith(const std::string& s, const char* tail)
{
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

} // namespace

bool readSoundTable(const std::string& path, std::vector<TableSound>& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    TableGen::Table table;
    if (!TableGen::Parse(text.str(), path, table, error))
        return false;
    // Columns are found by name, so their order is free and further columns are ignored.
    int type = -1, file = -1, loop = -1, kind = -1;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const std::string& n = table.columns[i].name;
        int idx = (int)i;
        if (n == "type") type = idx;
        else if (n == "file") file = idx;
        else if (n == "loop") loop = idx;
        else if (n == "kind") kind = idx;
    }
    if (type < 0 || file < 0 || loop < 0 || kind < 0) {
        error = path + ": the columns type, file, loop and kind are needed";
        return false;
    }
    // Cleared only once the table has parsed and its columns were found, so a false return leaves
    // the caller's list as it was.
    out.clear();
    for (const auto& row : table.rows) {
        TableSound s;
        s.type = (int)row[(size_t)type].ints.at(0);
        s.file = row[(size_t)file].names.at(0);
        s.loop = (int)row[(size_t)loop].ints.at(0);
        s.kind = (int)row[(size_t)kind].ints.at(0);
        out.push_back(s);
    }
    return true;
}

// The order of the tests matters, since names often match several. A looping machinegun_fire is a
// burst, not a volley; a one-shot laser_hit is a zap, not a blast; and names with _end wind down
// before fire is looked for. Names matching nothing become a loop's engine or a one-shot's clank.
std::string soundFamily(const TableSound& s)
{
    const std::string& n = s.file;
    if (endsWith(n, ".ogg"))
        return "music";
    if (has(n, "narration"))
        return "narration";
    if (has(n, "click"))
        return "click";
    if (s.kind == 1)
        return "voice";
    if (s.loop) {
        if (has(n, "machinegun"))
            return "burst";
        if (has(n, "flamer"))
            return "flame";
        if (has(n, "_fire"))
            return "volley";
        if (has(n, "turn"))
            return "servo";
        if (has(n, "flight") || has(n, "_run"))
            return "flight";
        return "engine";
    }
    if (has(n, "_end"))
        return "spindown";
    if (has(n, "laser") || has(n, "lightning"))
        return "zap";
    if (has(n, "splash"))
        return "splash";
    if (has(n, "bomb_fall"))
        return "whistle";
    if (has(n, "hit") || has(n, "explode") || has(n, "ground"))
        return "blast";
    if (has(n, "fire") || has(n, "launch"))
        return "shot";
    if (has(n, "setup"))
        return "setup";
    if (has(n, "_start"))
        return "spinup";
    if (has(n, "_stop"))
        return "spindown";
    return "clank";
}

Pcm synthTableSound(const TableSound& s)
{
    std::string family = soundFamily(s);
    // A fresh generator for each sound keeps it independent of the sounds made before it.
    Noise rnd(hashOf(s.file));
    const std::string& n = s.file;
    Wave w;
    bool oneShot = !s.loop;
    int rate = kUnitRate;
    // Every .ogg file gets the same piece: seed 12 and 4 bars, about 8 s long.
    if (family == "music")
        return synthMusic(12, 4);
    if (family == "click")
        return synthEffect("click", 1);
    if (family == "voice" || family == "narration") {
        rate = kVoiceRate;
        w = family == "voice" ? voice(n, rnd) : narration(n, rnd);
    } else if (family == "engine") w = engineLoop(n, rnd);
    else if (family == "servo") w = servoLoop(n, rnd);
    else if (family == "flight") w = flightLoop(n, rnd);
    else if (family == "burst") w = repeatedShots(0.48, 0.08, 0.07, rnd);
    else if (family == "volley") w = repeatedShots(1.0, 0.5, 0.45, rnd);
    else if (family == "flame") w = flameLoop(rnd);
    else if (family == "zap") w = zap(n, rnd);
    else if (family == "shot") w = shot(n, rnd);
    else if (family == "blast") w = blast(n, rnd);
    else if (family == "splash") w = splash(rnd);
    else if (family == "whistle") w = whistle(n);
    else if (family == "spinup") w = spin(n, true, rnd);
    else if (family == "spindown") w = spin(n, false, rnd);
    else if (family == "setup") w = setupChime();
    else w = clank(n);
    return pcmOf(w, rate, oneShot);
}

bool writeTableSounds(const std::vector<TableSound>& sounds, const std::string& folder, std::string& error)
{
    std::set<std::string> done;
    for (const TableSound& s : sounds) {
        // The first row that names a file decides its loop flag and kind; later rows with that
        // name have no effect.
        if (!done.insert(s.file).second)
            continue; // one file, one sound, whoever else names it
        Pcm pcm = synthTableSound(s);
        std::vector<uint8_t> bytes;
        if (endsWith(s.file, ".ogg"))
            bytes = encodeOgg(pcm);
        else
            bytes = makeWave(pcm, s.kind == 1 ? 8 : 16);
        // Empty bytes mean that the encoder refused the sound. Writing stops at the first failure,
        // and files already written stay in place. The folder has to exist, as fopen creates no
        // directories.
        if (bytes.empty() || !writeFile(folder + "/" + s.file, bytes)) {
            error = "cannot write " + s.file;
            return false;
        }
    }
    return true;
}

} // namespace soundgen
