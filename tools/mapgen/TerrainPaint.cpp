#include "tools/mapgen/TerrainPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace MapGen {

namespace {

struct Colour {
    float r, g, b;
};

Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colour operator*(Colour a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Colour Blend(Colour a, Colour b, float t) { return a * (1.0f - t) + b * t; }

float Smooth(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The ground's own colour per kind, and a second one its grain mixes in.
const Colour GROUND[14][2] = {
    {{178, 164, 118}, {150, 140, 100}},    // shoals: wet sand
    {{48, 78, 84}, {34, 60, 70}},          // sea floor
    {{120, 128, 92}, {96, 110, 80}},       // channel
    {{98, 132, 58}, {124, 146, 70}},       // plain: meadow
    {{156, 146, 86}, {130, 124, 72}},      // steppe: dry grass
    {{222, 230, 238}, {190, 206, 222}},    // pack ice
    {{42, 82, 40}, {28, 58, 30}},          // forest
    {{112, 120, 66}, {132, 116, 80}},      // hills
    {{56, 84, 64}, {80, 98, 80}},          // taiga
    {{126, 108, 82}, {100, 90, 72}},       // rough
    {{74, 92, 58}, {58, 76, 64}},          // swamp
    {{128, 122, 116}, {100, 96, 92}},      // peaks: bare rock
    {{122, 112, 98}, {96, 88, 78}},        // rocks
    {{40, 66, 80}, {40, 66, 80}},          // off the map: deep sea
};

const Colour SNOW{236, 240, 246};
// The sea floor under the water: a muted grey-green that the water's own
// blue tints, never a blue of its own, which would show wherever the
// filter draws it up a steep coast's shaded slope.
const Colour SEA_FLOOR{62, 80, 78};
const Colour SAND{186, 170, 124};

uint32_t Hash(int x, int z, unsigned seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(z) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

float Lattice(int x, int z, unsigned seed) { return float(Hash(x, z, seed) & 0xFFFF) / 65535.0f; }

// Value noise whose lattice repeats every `period` points.
float TiledNoise(float x, float z, int period, unsigned seed)
{
    const int ix = int(std::floor(x)), iz = int(std::floor(z));
    const float fx = x - float(ix), fz = z - float(iz);
    const float u = fx * fx * (3 - 2 * fx), v = fz * fz * (3 - 2 * fz);
    auto at = [&](int a, int b) { return Lattice(((a % period) + period) % period, ((b % period) + period) % period, seed); };
    const float a = at(ix, iz) * (1 - u) + at(ix + 1, iz) * u;
    const float b = at(ix, iz + 1) * (1 - u) + at(ix + 1, iz + 1) * u;
    return a * (1 - v) + b * v;
}

unsigned char Byte(float v) { return (unsigned char)std::clamp(std::lround(v), 0L, 255L); }

Rgb ToRgb(Colour c) { return Rgb{Byte(c.r), Byte(c.g), Byte(c.b)}; }

// The ground picture's mottle, which also breaks its shore, rock and snow
// lines: no finer than about three of the picture's texels (a patch's
// 64 texels over 240 x 136 units), since noise at the texel's own scale
// shows close up as soft squares under the filter. The detail grain
// carries the fine grain.
float Mottle(float x, float z) { return TerrainPaint::Fractal(x * 0.05f, z * 0.05f, 29, 2); }

} // namespace

float TerrainPaint::Noise(float x, float z, unsigned seed)
{
    const int ix = int(std::floor(x)), iz = int(std::floor(z));
    const float fx = x - float(ix), fz = z - float(iz);
    const float u = fx * fx * (3 - 2 * fx), v = fz * fz * (3 - 2 * fz);
    const float a = Lattice(ix, iz, seed) * (1 - u) + Lattice(ix + 1, iz, seed) * u;
    const float b = Lattice(ix, iz + 1, seed) * (1 - u) + Lattice(ix + 1, iz + 1, seed) * u;
    return a * (1 - v) + b * v;
}

float TerrainPaint::Fractal(float x, float z, unsigned seed, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise(x, z, seed + unsigned(i) * 101u);
        total += amplitude;
        amplitude *= 0.5f;
        x *= 2.03f;
        z *= 2.03f;
    }
    return sum / total;
}

float TerrainPaint::TiledFractal(float x, float z, int period, unsigned seed, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * TiledNoise(x, z, period, seed + unsigned(i) * 101u);
        total += amplitude;
        amplitude *= 0.5f;
        x *= 2.0f;
        z *= 2.0f;
        period *= 2;
    }
    return sum / total;
}

float TerrainPaint::Roughness(int kind)
{
    static const float ROUGH[13] = {1, 3, 1, 4, 4, 3, 6, 18, 7, 12, 1, 40, 22};
    return kind >= 0 && kind < 13 ? ROUGH[kind] : 3.0f;
}

void TerrainPaint::Mix::Add(int kind, float w)
{
    weight[kind >= 0 && kind < 13 ? kind : 13] += w;
}

Rgb TerrainPaint::Inland(const Mix& kinds, float x, float z)
{
    // Large patches of the two tones.
    const float patches = Fractal(x * 0.02f, z * 0.02f, 17, 3);
    float total = 0.0f;
    Colour c{0, 0, 0};
    for (int k = 0; k < 14; ++k) {
        if (kinds.weight[k] <= 0.0f)
            continue;
        const float t = Smooth(0.3f, 0.7f, patches);
        // Forest is a dark canopy broken into stands (the detail grain
        // draws the crowns).
        const float crowns = k == 6 || k == 8 ? 0.75f + 0.5f * Noise(x * 0.06f, z * 0.06f, 41) : 1.0f;
        c = c + Blend(GROUND[k][0], GROUND[k][1], t) * (kinds.weight[k] * crowns);
        total += kinds.weight[k];
    }
    return ToRgb(total > 0.0f ? c * (1.0f / total) : GROUND[13][0]);
}

Rgb TerrainPaint::Ground(const Mix& kinds, float aboveWater, float x, float z)
{
    return Ground(Inland(kinds, x, z), kinds, aboveWater, x, z);
}

Rgb TerrainPaint::Ground(Rgb inland, const Mix& kinds, float aboveWater, float x, float z)
{
    const float grain = Mottle(x, z);
    Colour c{float(inland.r), float(inland.g), float(inland.b)};
    float total = 0.0f;
    for (float w : kinds.weight)
        total += w;
    // Pack ice meets the water with no beach: its edge is ice, and ice
    // shows pale under the shallow water beside it.
    const float ice = total > 0.0f ? kinds.weight[5] / total : 0.0f;
    const Colour rim = Blend(SAND, GROUND[5][1], ice);
    if (aboveWater < 0.0f) {
        // Under the water: a rim of wet sand at the shore, then soon the
        // sea floor's colour, so the sea floor's slopes do not show through
        // the water as pale sheets.
        c = Blend(rim, c, Smooth(0.0f, 1.5f, -aboveWater));
        c = Blend(c, SEA_FLOOR, Smooth(0.5f + 2.0f * ice, 7.0f, -aboveWater));
    } else {
        // A sandy rim along the shore, bare rock up high, snow on the tops.
        c = Blend(rim, c, Smooth(0.5f, 2.5f, aboveWater + 1.5f * (grain - 0.5f)));
        c = Blend(c, GROUND[11][0], 0.7f * Smooth(34.0f, 52.0f, aboveWater + 10.0f * (grain - 0.5f)));
        c = Blend(c, SNOW, Smooth(56.0f, 68.0f, aboveWater + 14.0f * (grain - 0.5f)));
    }
    // A mottle over the whole.
    c = c * (0.86f + 0.28f * grain);
    return ToRgb(c);
}

Rgb TerrainPaint::Water(int side, int x, int y, bool outer)
{
    const float s = 8.0f / float(side);
    // Long swells, and short chop across them.
    const float swell = TiledFractal(float(x) * s * 0.5f, float(y) * s, 4, 61, 3);
    const float chop = TiledFractal(float(x) * s, float(y) * s * 0.5f, 8, 67, 3);
    const float crest = Smooth(0.6f, 0.85f, 0.6f * swell + 0.4f * chop);
    Colour c = Blend(Colour{22, 62, 96}, Colour{44, 104, 136}, swell);
    c = Blend(c, Colour{150, 190, 210}, 0.45f * crest);
    if (outer)
        c = c * 0.85f;
    return ToRgb(c);
}

Rgb TerrainPaint::Sky(int side, int x, int y)
{
    // Row 0 is the zenith; the sky mesh's horizon falls at HORIZON of the
    // height, its skirt below it.
    const float HORIZON = 0.863f;
    const float v = float(y) / float(side - 1);
    const float up = std::max(0.0f, 1.0f - v / HORIZON);
    // Haze at the horizon in the far sea's own grey-blue, so the sea's far
    // edge melts into the sky, paling upwards and deepening to blue
    // overhead.
    Colour c = Blend(Colour{124, 142, 172}, Colour{192, 206, 224}, Smooth(0.0f, 0.1f, up));
    c = Blend(c, Colour{150, 182, 228}, Smooth(0.1f, 0.35f, up));
    c = Blend(c, Colour{70, 112, 190}, Smooth(0.3f, 1.0f, up));
    // Below the horizon the haze goes on in the far sea's colour.
    c = Blend(c, Colour{118, 136, 167}, Smooth(HORIZON - 0.005f, HORIZON + 0.03f, v));
    // Clouds: banks of heaped cloud, lit on top and grey underneath, thin
    // and flattened by distance towards the horizon, a few overhead.
    const float s = 6.0f / float(side);
    const float shape = TiledFractal(float(x) * s, float(y) * s * 2.5f, 6, 71, 5);
    const float cloud = Smooth(0.5f, 0.68f, shape);
    const float body = Smooth(0.55f, 0.8f, TiledFractal(float(x) * s * 2.0f, float(y) * s * 5.0f, 12, 73, 3));
    const Colour white = Blend(Colour{250, 248, 244}, Colour{186, 192, 204}, 0.6f * body);
    const float band = Smooth(0.0f, 0.12f, up) * (1.0f - 0.55f * Smooth(0.5f, 0.95f, up));
    c = Blend(c, white, cloud * 0.85f * band);
    return ToRgb(c);
}

namespace {

// Snow and ice wear the grass's fine grit: the sand's ripples stripe them.
const TerrainPaint::GrainChannel ICE_GRAIN = TerrainPaint::GRAIN_GRASS;
// So does the sea floor past the wet sand at the shore: seen through the
// water the ripples read as a fine hatching over the shallows.
const TerrainPaint::GrainChannel SEA_FLOOR_GRAIN = TerrainPaint::GRAIN_GRASS;
const int PACK_ICE = 5;

// The grain of each terrain kind away from the shore and the heights.
const TerrainPaint::GrainChannel KIND_GRAIN[14] = {
    TerrainPaint::GRAIN_SAND,   TerrainPaint::GRAIN_SAND,  TerrainPaint::GRAIN_SAND,  TerrainPaint::GRAIN_GRASS,
    TerrainPaint::GRAIN_GRASS,  ICE_GRAIN,                 TerrainPaint::GRAIN_FOREST, TerrainPaint::GRAIN_GRASS,
    TerrainPaint::GRAIN_FOREST, TerrainPaint::GRAIN_ROCK,  TerrainPaint::GRAIN_GRASS, TerrainPaint::GRAIN_ROCK,
    TerrainPaint::GRAIN_ROCK,   TerrainPaint::GRAIN_SAND,
};

// Shifts and scales the values to mean 128 and the given spread, as bytes
// into every fourth byte of out from `first`.
void Normalise(const std::vector<float>& v, float spread, std::vector<unsigned char>& out, size_t first)
{
    double sum = 0.0, squares = 0.0;
    for (float f : v)
        sum += f;
    const double mean = sum / double(v.size());
    for (float f : v)
        squares += (f - mean) * (f - mean);
    const double deviation = std::sqrt(squares / double(v.size()));
    const float k = deviation > 1e-6 ? float(spread / deviation) : 0.0f;
    for (size_t i = 0; i < v.size(); ++i)
        out[4 * i + first] = Byte(128.0f + k * float(v[i] - mean));
}

} // namespace

TerrainPaint::Grains TerrainPaint::GrainsAt(const Mix& kinds, float aboveWater, float x, float z)
{
    // The same blends, on the same noise, as Ground's shore, rock and snow.
    const float grain = Mottle(x, z);
    Grains out;
    float total = 0.0f;
    for (int k = 0; k < 14; ++k) {
        out.share[KIND_GRAIN[k]] += kinds.weight[k];
        total += kinds.weight[k];
    }
    if (total <= 0.0f)
        out.share[GRAIN_SAND] = total = 1.0f;
    for (float& s : out.share)
        s /= total;
    // Pack ice keeps its own grain down to the water: it has no beach.
    const float ice = kinds.weight[PACK_ICE] / total;
    // Towards one grain by t.
    auto toward = [&out](GrainChannel c, float t) {
        for (int g = 0; g < GRAIN_CHANNELS; ++g)
            out.share[g] = out.share[g] * (1.0f - t) + (g == c ? t : 0.0f);
    };
    if (aboveWater < 0.0f) {
        toward(GRAIN_SAND, 1.0f - ice);
        toward(SEA_FLOOR_GRAIN, Smooth(0.0f, 1.5f, -aboveWater));
        return out;
    }
    toward(GRAIN_SAND, (1.0f - ice) * (1.0f - Smooth(0.5f, 2.5f, aboveWater + 1.5f * (grain - 0.5f))));
    toward(GRAIN_ROCK, Smooth(34.0f, 52.0f, aboveWater + 10.0f * (grain - 0.5f)));
    toward(ICE_GRAIN, Smooth(56.0f, 68.0f, aboveWater + 14.0f * (grain - 0.5f)));
    // Squared and taken back to a sum of 1: the blends narrower, so that
    // less of the ground wears two grains at once (each weaker).
    float sum = 0.0f;
    for (float& s : out.share)
        sum += s *= s;
    for (float& s : out.share)
        s /= sum;
    return out;
}

void TerrainPaint::GrainBytes(const Grains& grains, unsigned char out[4])
{
    // Largest remainders get the bytes rounding leaves over.
    int sum = 0;
    float rest[4];
    for (int g = 0; g < 4; ++g) {
        const float v = std::clamp(grains.share[g], 0.0f, 1.0f) * 255.0f;
        out[g] = (unsigned char)v;
        rest[g] = v - float(out[g]);
        sum += out[g];
    }
    while (sum < 255) {
        const int g = int(std::max_element(rest, rest + 4) - rest);
        ++out[g];
        rest[g] = -1.0f;
        ++sum;
    }
}

std::vector<unsigned char> TerrainPaint::DetailGrains(int side)
{
    const size_t count = size_t(side) * size_t(side);
    std::vector<float> rock(count), grass(count), sand(count), forest(count);
    const float s = 1.0f / float(side), TAU = 6.2831853f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t i = size_t(y) * size_t(side) + size_t(x);
            const float u = float(x) * s, v = float(y) * s;
            const float grit = Lattice(x, y, 97);
            // Rock: weathered blotches and stones, split by a few soft
            // dark fissures.
            const float ridge = 1.0f - std::fabs(2.0f * TiledFractal(u * 5.0f, v * 5.0f, 5, 103, 3) - 1.0f);
            rock[i] = TiledFractal(u * 8.0f, v * 8.0f, 8, 101, 4) +
                      0.5f * Smooth(0.55f, 0.75f, TiledFractal(u * 24.0f, v * 24.0f, 24, 139, 2)) -
                      0.3f * Smooth(0.8f, 0.97f, ridge) + 0.15f * grit;
            // Grass: tufts over clumps, and the soil between them.
            grass[i] = 0.6f * TiledFractal(u * 32.0f, v * 32.0f, 32, 109, 2) +
                       0.3f * TiledFractal(u * 8.0f, v * 8.0f, 8, 89, 2) + 0.25f * grit;
            // Sand: wind ripples bent by a slow swell, and fine grit.
            const float bend = TiledFractal(u * 4.0f, v * 4.0f, 4, 113, 2);
            sand[i] = 0.5f + 0.5f * std::sin(TAU * (u * 24.0f + v * 8.0f + 1.5f * bend)) + 0.8f * grit;
            // Forest floor: dark hollows between crowns, and litter.
            forest[i] = Smooth(0.35f, 0.65f, TiledFractal(u * 12.0f, v * 12.0f, 12, 131, 3)) +
                        0.35f * TiledFractal(u * 40.0f, v * 40.0f, 40, 137, 1) + 0.2f * grit;
        }
    std::vector<unsigned char> rgba(4 * count);
    Normalise(rock, 60.0f, rgba, 0);
    Normalise(grass, 22.0f, rgba, 1);
    Normalise(sand, 16.0f, rgba, 2);
    Normalise(forest, 38.0f, rgba, 3);
    return rgba;
}

} // namespace MapGen
