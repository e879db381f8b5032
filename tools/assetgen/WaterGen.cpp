#include "tools/assetgen/WaterGen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "tools/texgen/TexGen.h"

namespace assetgen {

namespace {

const int BUMP_SIZE = 32;
// The water frames are finer: their alpha marks the glints on small waves.
const int WATER_SIZE = 256;
const float TAU = 6.2831853f;

// Two crossing wave trains moving with the frame; tiles seamlessly.
float ripple(int frame, float u, float v)
{
    const float t = float(frame) / WATER_FRAMES;
    const float a = std::sin(TAU * (u * 2.0f + v + t));
    const float b = std::sin(TAU * (v * 3.0f - u + 2.0f * t));
    return 0.5f + 0.25f * (a + b);
}

float smooth(float lo, float hi, float x)
{
    const float s = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

// A value in [0, 1) for a lattice point.
float hash(int x, int y, int z, unsigned seed)
{
    uint32_t h = seed * 0x9E3779B9u ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u ^ uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h >> 8) / 16777216.0f;
}

float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Gradient noise on a lattice of `cells` x `cells` per tile and `times`
// steps per loop of the frames, about 0.5 on average; it wraps in all
// three, so the picture tiles and the frames loop. u, v and t in [0, 1).
float tiledNoise(float u, float v, float t, int cells, int times, unsigned seed)
{
    const float x = u * float(cells), y = v * float(cells), z = t * float(times);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y)), z0 = int(std::floor(z));
    const float dx = x - float(x0), dy = y - float(y0), dz = z - float(z0);
    // The dot product of the corner's random gradient with the offset.
    auto corner = [&](int i, int j, int k) {
        const int cx = ((x0 + i) % cells + cells) % cells, cy = ((y0 + j) % cells + cells) % cells;
        const int cz = ((z0 + k) % times + times) % times;
        const float a = TAU * hash(cx, cy, cz, seed), e = 2.0f * hash(cx, cy, cz, seed + 7u) - 1.0f;
        const float r = std::sqrt(1.0f - e * e);
        return r * std::cos(a) * (dx - float(i)) + r * std::sin(a) * (dy - float(j)) + e * (dz - float(k));
    };
    auto lerp = [](float p, float q, float s) { return p + (q - p) * s; };
    const float fx = fade(dx), fy = fade(dy), fz = fade(dz);
    float layer[2];
    for (int k = 0; k < 2; ++k)
        layer[k] = lerp(lerp(corner(0, 0, k), corner(1, 0, k), fx), lerp(corner(0, 1, k), corner(1, 1, k), fx), fy);
    return std::clamp(0.5f + 0.75f * lerp(layer[0], layer[1], fz), 0.0f, 1.0f);
}

// Octaves of the noise, each about twice as fine, on lattices that share
// no lines (and shifted against each other), so that no lattice shows
// through the sum.
float tiledFractal(float u, float v, float t, int cells, int times, int octaves, unsigned seed)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o, cells = cells * 2 - 1, weight *= 0.6f) {
        const unsigned s = seed + unsigned(o) * 101u;
        const float su = u + hash(o, 1, 0, s), sv = v + hash(o, 2, 0, s);
        sum += weight * tiledNoise(su - std::floor(su), sv - std::floor(sv), t, cells, times, s);
        total += weight;
    }
    return sum / total;
}

} // namespace

float waterGlint(int frame, float u, float v)
{
    const float t = float(frame) / WATER_FRAMES;
    // Patches of rough water, a few to the tile, where glints gather and
    // shine brightest; they stay where they are through the loop.
    const float rough = smooth(0.35f, 0.75f, tiledFractal(u, v, t, 5, 1, 3, 11));
    // The glints: crests of fine chop, twinkling as the frames pass. Their
    // size follows how far the chop rises above the threshold.
    const float chop = tiledFractal(u, v, t, 23, 4, 3, 29);
    const float crest = smooth(0.56f - 0.05f * rough, 0.7f, chop);
    // A second, finer chop breaks long crests into single glints.
    const float fine = smooth(0.4f, 0.6f, tiledFractal(u, v, t, 37, 4, 2, 47));
    return std::clamp(0.08f + crest * fine * (0.45f + 0.9f * rough), 0.0f, 1.0f);
}

// The waves' light and dark: two fields of noise, fine enough that the
// picture's small mip levels (the far sea) are nearly one colour, drifting
// across each other over the loop. The tile's few long wave trains stayed
// at every level and repeated across the far sea as a regular pattern.
float waterShade(int frame, float u, float v)
{
    const float t = float(frame) / WATER_FRAMES;
    const float a = u + t, b = v - 2.0f * t;
    const float n = 0.5f * (tiledFractal(a - std::floor(a), v, 0.0f, 9, 1, 3, 61) +
                            tiledFractal(u, b - std::floor(b), 0.0f, 13, 1, 2, 67));
    return std::clamp(0.5f + 3.5f * (n - 0.5f), 0.0f, 1.0f);
}

namespace {

// Colour: the waves' shade in sea blues. Plain water shows it lit by the
// sun alone, with no ambient light: under a sample planet's sun about 0.6
// of its red and green and 0.45 to 0.6 of its blue come through, so the
// texel is the lit sea's colour brightened by that much, its blue most.
// Alpha: how much of the sun's specular light a texel shows, high only on
// the crests of the chop, so the sun glints off the waves rather than
// lighting the sea as one sheet.
uint32_t waterColour(int frame, int x, int y)
{
    const float u = float(x) / WATER_SIZE, v = float(y) / WATER_SIZE;
    const float r = waterShade(frame, u, v);
    const uint32_t red = uint32_t(60 + 42 * r), green = uint32_t(110 + 56 * r), blue = uint32_t(205 + 50 * r);
    const uint32_t alpha = uint32_t(std::lround(255.0f * waterGlint(frame, u, v)));
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// A normal map of the ripple's slope, steep enough that the reflection
// moves with the waves.
uint32_t bumpColour(int frame, int x, int y)
{
    auto at = [frame](int i, int j) {
        const int n = BUMP_SIZE;
        return ripple(frame, float((i + n) % n) / n, float((j + n) % n) / n);
    };
    const float dx = 2.5f * (at(x + 1, y) - at(x - 1, y));
    const float dy = 2.5f * (at(x, y + 1) - at(x, y - 1));
    auto byte = [](float f) { return uint32_t(std::lround(127.5f + 127.0f * std::clamp(f, -1.0f, 1.0f))); };
    return 0xFF000000u | byte(-dx) << 16 | byte(-dy) << 8 | 255u;
}

} // namespace

std::vector<NamedFile> waterFiles()
{
    std::vector<NamedFile> out;
    std::string waterList, bumpList;
    for (int f = 0; f < WATER_FRAMES; ++f) {
        char water[32], bump[32];
        std::snprintf(water, sizeof water, "water%02d.tga", f);
        std::snprintf(bump, sizeof bump, "waterbump%02d.tga", f);
        out.push_back({water, texgen::tga(WATER_SIZE, WATER_SIZE, 32, false, [f](int, int x, int y, int, int) {
                           return waterColour(f, x, y);
                       })});
        out.push_back({bump, texgen::tga(BUMP_SIZE, BUMP_SIZE, 24, false, [f](int, int x, int y, int, int) {
                           return bumpColour(f, x, y);
                       })});
        waterList += std::string(water) + "\r\n";
        bumpList += std::string(bump) + "\r\n";
    }
    out.push_back({"water.fat", text(waterList)});
    out.push_back({"waterbump.fat", text(bumpList)});
    return out;
}

} // namespace assetgen
