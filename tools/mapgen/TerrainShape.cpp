#include "tools/mapgen/TerrainShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>

#include "tools/mapgen/MapPicture.h"
#include "tools/mapgen/PngImage.h"
#include "tools/mapgen/TerrainPaint.h"

namespace MapGen {

using Windows::XPOS;

namespace {

// Above the ground base.
const float KIND_HEIGHTS[13] = {
    1.0f,   // shoals: low land for the rules
    TerrainShape::SEA_FLOOR - TerrainShape::GROUND_BASE,  // sea
    1.0f,   // channel: low land for the rules
    4.0f,   // plain
    6.0f,   // steppe
    3.0f,   // pack ice: a low sheet just over the water
    8.0f,   // forest
    28.0f,  // hills
    10.0f,  // taiga
    18.0f,  // rough
    2.0f,   // swamp
    64.0f,  // peaks
    36.0f,  // rocks
};

bool IsLandHex(const MapDescription& map, const XPOS& p)
{
    return p != Windows::NO_XPOS && !TerrainLegend::IsSea(map.Terrain(p.x, p.y));
}

void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((unsigned char)(v >> (8 * i)));
}

void PutFloat(std::vector<unsigned char>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Put32(out, bits);
}

struct Vertex {
    float x, y, z, nx, ny, nz;
};

float Sample(const HeightMap& hm, int i, int j)
{
    i = std::clamp(i, 0, hm.width - 1);
    j = std::clamp(j, 0, hm.height - 1);
    return hm.samples[(size_t)i + (size_t)hm.width * j];
}

// The height between samples, at fractional sample (fi, fj).
float Between(const HeightMap& hm, float fi, float fj)
{
    const int i = (int)std::floor(fi), j = (int)std::floor(fj);
    const float u = fi - (float)i, v = fj - (float)j;
    const float a = Sample(hm, i, j) * (1 - u) + Sample(hm, i + 1, j) * u;
    const float b = Sample(hm, i, j + 1) * (1 - u) + Sample(hm, i + 1, j + 1) * u;
    return a * (1 - v) + b * v;
}

// The highest ground a pixel of `step` samples across reaches, and a
// little around it: on a steep coast the pixel beside the water's edge
// takes the land's colour, not the deep sea floor's, which the filter
// would otherwise draw up the whole slope.
float Highest(const HeightMap& hm, float fi, float fj, float step)
{
    float top = Between(hm, fi, fj);
    for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di)
            top = std::max(top, Between(hm, fi + float(di) * step, fj + float(dj) * step));
    return top;
}

// Each sample the mean of its 3 x 3 neighbourhood.
std::vector<float> Softened(const HeightMap& hm, const std::vector<float>& in)
{
    HeightMap from = hm;
    from.samples = in;
    std::vector<float> out(in.size());
    for (int j = 0; j < hm.height; ++j)
        for (int i = 0; i < hm.width; ++i) {
            float sum = 0.0f;
            for (int b = -1; b <= 1; ++b)
                for (int a = -1; a <= 1; ++a)
                    sum += Sample(from, i + a, j + b);
            out[(size_t)i + (size_t)hm.width * j] = sum / 9.0f;
        }
    return out;
}

const int PACK_ICE = 5;

// The lower of a and b, rounded over where they are within k of each other.
float SoftMin(float a, float b, float k)
{
    const float t = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::min(a, b) - t * t * k * 0.25f;
}

// Whether world (x, -z) lies among the samples around its hex's centre,
// which keep the hex's own ground: units stand there.
bool NearHexCentre(const MapDescription& map, const TerrainSection& section, const XPOS& hex, float x, float z)
{
    if (hex == Windows::NO_XPOS || !map.IsValid(hex.x, hex.y))
        return false;
    const float cx = float(hex.x) * section.columnStep + 2.0f * section.columnStep / 3.0f;
    const float cz = float(hex.y) * section.halfRowStep + section.halfRowStep;
    return std::fabs(x - cx) < 0.34f * section.columnStep && std::fabs(z - cz) < 0.65f * section.halfRowStep;
}

// A hex's centre in world units, held inside the terrain.
void HexCentre(const TerrainSection& section, const XPOS& hex, float& cx, float& cz)
{
    const HeightMap& hm = section.heightMap;
    cx = std::min(float(hex.x) * section.columnStep + 2.0f * section.columnStep / 3.0f,
                  float(hm.width - 1) * section.columnStep / TerrainShape::SAMPLES_PER_COLUMN);
    cz = std::min(float(hex.y) * section.halfRowStep + section.halfRowStep,
                  float(hm.height - 1) * section.halfRowStep / TerrainShape::SAMPLES_PER_HALF_ROW);
}

// Whether the sample at world (x, -z) is one of those the ground at its
// hex's centre is read between (a centre beyond the last samples read at
// the terrain's edge).
bool UnderHexCentre(const MapDescription& map, const TerrainSection& section, const XPOS& hex, float x, float z)
{
    if (hex == Windows::NO_XPOS || !map.IsValid(hex.x, hex.y))
        return false;
    const float dx = section.columnStep / TerrainShape::SAMPLES_PER_COLUMN;
    const float dz = section.halfRowStep / TerrainShape::SAMPLES_PER_HALF_ROW;
    float cx = 0.0f, cz = 0.0f;
    HexCentre(section, hex, cx, cz);
    return std::fabs(x - cx) < dx && std::fabs(z - cz) < dz;
}

bool IsIceOrSea(const MapDescription& map, const XPOS& p)
{
    return p == Windows::NO_XPOS || TerrainLegend::IsSea(map.Terrain(p.x, p.y)) || map.Terrain(p.x, p.y) == PACK_ICE;
}

bool IsIce(const MapDescription& map, const XPOS& p)
{
    return p != Windows::NO_XPOS && map.Terrain(p.x, p.y) == PACK_ICE;
}

// The distance from world (x, -z) to the terrain's nearest edge.
float EdgeDistance(const TerrainSection& section, float x, float z)
{
    const float lastX = float(section.heightMap.width - 1) * section.columnStep / TerrainShape::SAMPLES_PER_COLUMN;
    const float lastZ = float(section.heightMap.height - 1) * section.halfRowStep / TerrainShape::SAMPLES_PER_HALF_ROW;
    return std::min(std::min(x, lastX - x), std::min(z, lastZ - z));
}

// Whether world (x, -z) on an ice hex lies on the hex's body: around its
// centre out to most of the hex, or on the way to a neighbouring ice hex's
// centre, so that a row of ice hexes stays one ragged sheet; the hexes by
// the terrain's edge all of it, short of the edge by a ragged margin.
bool OnIceBody(const MapDescription& map, const TerrainSection& section, const XPOS& hex, float x, float z)
{
    const float margin = std::max(20.0f * TerrainPaint::Fractal(x * 0.06f, z * 0.06f, 151, 2) - 9.0f, 0.0f);
    if (EdgeDistance(section, x, z) < margin)
        return false;
    float cx = 0.0f, cz = 0.0f;
    HexCentre(section, hex, cx, cz);
    // The edge's row runs on to the margin whole.
    if (EdgeDistance(section, cx, cz) < 1.2f * section.halfRowStep)
        return true;
    const float ragged = TerrainPaint::Fractal(x * 0.08f, z * 0.08f, 157, 2) - 0.5f;
    if (std::hypot(x - cx, z - cz) < (0.78f + 0.3f * ragged) * section.halfRowStep)
        return true;
    const float width = (0.45f + 0.3f * ragged) * section.halfRowStep;
    for (int a = hex.x - 1; a <= hex.x + 1; ++a)
        for (int b = hex.y - 2; b <= hex.y + 2; ++b) {
            const XPOS n{a, b};
            if ((a == hex.x && b == hex.y) || !map.IsValid(a, b) || !IsIce(map, n))
                continue;
            float nx = 0.0f, nz = 0.0f;
            HexCentre(section, n, nx, nz);
            const float ux = nx - cx, uz = nz - cz, len2 = ux * ux + uz * uz;
            if (len2 <= 0.0f || len2 > 4.5f * section.halfRowStep * section.halfRowStep)
                continue;
            const float t = std::clamp(((x - cx) * ux + (z - cz) * uz) / len2, 0.0f, 1.0f);
            if (std::hypot(x - cx - t * ux, z - cz - t * uz) < width)
                return true;
        }
    return false;
}


// The hex under world (x, -z); between the edge's hexes, off the map but
// inside the terrain, the nearest hex inward where that is pack ice, so
// that the polar ice runs on to the terrain's edge without notches.
XPOS GroundHexAt(const MapDescription& map, const TerrainSection& section, float x, float z)
{
    const XPOS hex = TerrainShape::HexAt(map, section, x, -z);
    if (hex != Windows::NO_XPOS)
        return hex;
    const float w = section.columnStep, h = section.halfRowStep;
    const float cx = std::clamp(x, 2.0f * w / 3.0f, float(map.Width() - 1) * w + 2.0f * w / 3.0f);
    const float cz = std::clamp(z, h, float(map.Height()) * h);
    const XPOS inward = TerrainShape::HexAt(map, section, cx, -cz);
    return IsIce(map, inward) ? inward : Windows::NO_XPOS;
}

// Where a patch picture's kinds are read around a texel: the centre and two
// rings around it, in hexes.
const float REACH[13][2] = {{0, 0},
                            {0.25f, 0.05f}, {-0.05f, 0.25f}, {-0.25f, -0.05f}, {0.05f, -0.25f},
                            {0.38f, 0.22f}, {-0.22f, 0.38f}, {-0.38f, -0.22f}, {0.22f, -0.38f},
                            {0.44f, -0.12f}, {0.12f, 0.44f}, {-0.44f, 0.12f}, {-0.12f, -0.44f}};

// What a patch picture's texel shows: the kinds around it, its height
// above the water and its world place.
struct Texel {
    TerrainPaint::Mix kinds;
    float above = 0.0f, x = 0.0f, z = 0.0f;
};

// The inner side x side texels of a picture with a one-texel margin, each
// the mean of its 3 x 3 neighbours weighted 1 2 1 across and down.
std::vector<Rgb> Soften(const std::vector<Rgb>& painted, int side)
{
    const int wide = side + 2;
    std::vector<Rgb> out(size_t(side * side));
    for (int b = 0; b < side; ++b)
        for (int a = 0; a < side; ++a) {
            int sum[3] = {8, 8, 8};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const Rgb& c = painted[size_t((b + j) * wide + a + i)];
                    const int w = (i == 1 ? 2 : 1) * (j == 1 ? 2 : 1);
                    sum[0] += w * c.r, sum[1] += w * c.g, sum[2] += w * c.b;
                }
            out[size_t(b * side + a)] =
                Rgb{(unsigned char)(sum[0] / 16), (unsigned char)(sum[1] / 16), (unsigned char)(sum[2] / 16)};
        }
    return out;
}

// The picture's texels: the shore, rock, snow and mottle over the kinds'
// own colour softened (painted with a texel's margin).
void PaintGround(const std::vector<Rgb>& painted, const std::vector<Texel>& texels, PngImage& picture)
{
    const int side = picture.Width();
    const std::vector<Rgb> inland = Soften(painted, side);
    for (int b = 0; b < side; ++b)
        for (int a = 0; a < side; ++a) {
            const size_t k = size_t(b * side + a);
            const Texel& t = texels[k];
            picture.Set(a, b, TerrainPaint::Ground(inland[k], t.kinds, t.above, t.x, t.z));
        }
}

// Along the terrain's edge pack ice breaks into floes: how much of world
// (x, -z) is a lead of open water, more of it toward the edge, so that the
// white ends in a broken line short of the edge, not along it.
float LeadOpening(const TerrainSection& section, float x, float z)
{
    const float RIM = 26.0f;
    const float edge = EdgeDistance(section, x, z);
    if (edge >= RIM)
        return 0.0f;
    const float threshold = 0.1f + 0.75f * edge / RIM;
    const float n = TerrainPaint::Fractal(x * 0.07f, z * 0.07f, 141, 3);
    return std::clamp((n - threshold) / 0.06f + 0.5f, 0.0f, 1.0f);
}

// How much of a texel of the given kinds, this far above the water, shows
// a lead's floor: the leads are open water (their samples lie under it),
// and their floor wears the sea floor's fine grit, not the ice's grain.
float LeadAt(const TerrainSection& section, const TerrainPaint::Mix& kinds, float above, float x, float z)
{
    float total = 0.0f;
    for (float w : kinds.weight)
        total += w;
    const float ice = total > 0.0f ? kinds.weight[PACK_ICE] / total : 0.0f;
    if (ice <= 0.0f || above >= 0.0f)
        return 0.0f;
    return ice * LeadOpening(section, x, z);
}

// The leads' floor in the colour that, under the land's light and the
// water, shows as the open sea beyond the map does.
void BreakIceAtEdge(const TerrainSection& section, const std::vector<Texel>& texels, PngImage& picture)
{
    const Rgb LEAD{26, 57, 88};
    const int side = picture.Width();
    for (int b = 0; b < side; ++b)
        for (int a = 0; a < side; ++a) {
            const Texel& t = texels[size_t(b * side + a)];
            const float open = LeadAt(section, t.kinds, t.above, t.x, t.z);
            if (open <= 0.0f)
                continue;
            const Rgb c = picture.Get(a, b);
            auto mix = [&](unsigned char from, unsigned char to) {
                return (unsigned char)std::lround(float(from) + (float(to) - float(from)) * open);
            };
            picture.Set(a, b, Rgb{mix(c.r, LEAD.r), mix(c.g, LEAD.g), mix(c.b, LEAD.b)});
        }
}

} // namespace

XPOS TerrainShape::IceOutline(const MapDescription& map, const TerrainSection& section, float x, float z)
{
    // Pack ice breaks up where it meets the sea: between ice and sea the
    // hex is read at a point shifted by noise, so bays and floes take the
    // place of the hexes' straight edges.
    // Along the terrain's edge the ice stays whole: the sea breaking into
    // it there would meet the open sea's depth at the edge as a wall.
    const XPOS hex = GroundHexAt(map, section, x, z);
    if (!IsIceOrSea(map, hex) || NearHexCentre(map, section, hex, x, z) ||
        (IsIce(map, hex) && EdgeDistance(section, x, z) < ICE_BREAK))
        return hex;
    const float sx = (TerrainPaint::Fractal(x * 0.03f, z * 0.03f, 113, 3) - 0.5f) * 2.5f * ICE_BREAK;
    const float sz = (TerrainPaint::Fractal(x * 0.03f, z * 0.03f, 127, 3) - 0.5f) * 2.5f * ICE_BREAK;
    const XPOS shifted = GroundHexAt(map, section, x + sx, z + sz);
    return IsIceOrSea(map, shifted) ? shifted : hex;
}

bool TerrainShape::SunkAtEdge(const TerrainSection& section, float x, float z)
{
    // Land reaching the terrain's edge ends in a broken line short of it
    // and goes down into the open sea there, never as a wall at the edge.
    const float reach = EDGE_DEEP * (0.1f + 1.2f * TerrainPaint::Fractal(x * 0.04f, z * 0.04f, 131, 3));
    return EdgeDistance(section, x, z) < reach;
}

float TerrainShape::SeaCeiling(const TerrainSection& section, float x, float z)
{
    // Along the terrain's edge the open sea continues beyond the map: the
    // floor lies out of sight at the edge whatever land stands near and
    // rises from there as one smooth slope to the shallows.
    const float t = std::clamp(EdgeDistance(section, x, z) / EDGE_SHELF, 0.0f, 1.0f);
    return SEA_FLOOR + (section.waterLevel - LAND_MIN - SEA_FLOOR) * t * t * (3 - 2 * t);
}

float TerrainShape::KindHeight(int kind)
{
    return kind >= 0 && kind < 13 ? GROUND_BASE + KIND_HEIGHTS[kind] : SEA_FLOOR;
}

XPOS TerrainShape::HexAt(const MapDescription& map, const TerrainSection& section, float x, float z)
{
    // The picture's hex layout is the world's, scaled per axis.
    const float px = x * MapPicture::COLUMN_STEP / section.columnStep;
    const float py = -z * MapPicture::HALF_ROW_STEP / section.halfRowStep;
    return MapPicture::HexAt(map, px, py);
}

void TerrainShape::Heights(const MapDescription& map, TerrainSection& section)
{
    HeightMap& hm = section.heightMap;
    section.waterLevel = WATER_LEVEL;
    hm.width = map.Width() * SAMPLES_PER_COLUMN;
    hm.height = map.Height() * SAMPLES_PER_HALF_ROW;
    const float dx = section.columnStep / SAMPLES_PER_COLUMN;
    const float dz = section.halfRowStep / SAMPLES_PER_HALF_ROW;
    std::vector<float> raw((size_t)hm.width * hm.height), rough(raw.size());
    std::vector<int> land(raw.size());
    std::vector<char> ice(raw.size());
    for (int j = 0; j < hm.height; ++j) {
        for (int i = 0; i < hm.width; ++i) {
            const XPOS hex = IceOutline(map, section, i * dx, j * dz);
            const size_t k = (size_t)i + (size_t)hm.width * j;
            const int kind = hex == Windows::NO_XPOS ? -1 : map.Terrain(hex.x, hex.y);
            // Pack ice runs on to the terrain's edge as a low sheet broken
            // by leads of open water; other land ends short of it.
            // The leads open only off the ice hexes' bodies, so that a
            // single row of ice hexes stays whole, and never where the
            // ground at an ice hex's centre is read.
            const float x = i * dx, z = j * dz;
            ice[k] = IsIce(map, hex) && (LeadOpening(section, x, z) < 0.5f || UnderHexCentre(map, section, hex, x, z) ||
                                         OnIceBody(map, section, hex, x, z));
            land[k] = IsLandHex(map, hex) &&
                      (ice[k] || (!IsIce(map, hex) &&
                                  (NearHexCentre(map, section, hex, x, z) || !SunkAtEdge(section, x, z))));
            raw[k] = hex == Windows::NO_XPOS ? SEA_FLOOR : KindHeight(kind);
            rough[k] = TerrainPaint::Roughness(kind);
        }
    }
    const std::vector<float> ceilings = SeaFloor(section, land, raw);
    const std::vector<float> toSea = SeaDistance(section, land);
    // Soften the steps between kinds into slopes, then give the ground its
    // kind's roughness (ridged on the rough kinds), keeping every sample on
    // its side of the water; pack ice comes down to a low rim at the
    // terrain's edge, where the open sea beyond the map meets it; other
    // land comes down toward the sea no steeper than COAST_RISE, from the
    // floor the sea would have there (lower near the terrain's edge).
    raw = Softened(hm, Softened(hm, raw));
    rough = Softened(hm, rough);
    hm.samples.resize(raw.size());
    for (int j = 0; j < hm.height; ++j) {
        for (int i = 0; i < hm.width; ++i) {
            const size_t k = (size_t)i + (size_t)hm.width * j;
            const float x = i * dx, z = j * dz;
            const float bumps = TerrainPaint::Fractal(x * 0.025f, z * 0.025f, 5, 4) - 0.5f;
            const float ridges = 0.5f - std::fabs(TerrainPaint::Fractal(x * 0.018f, z * 0.018f, 9, 3) - 0.5f);
            const float ridged = std::clamp((rough[k] - 8.0f) / 20.0f, 0.0f, 1.0f);
            float h = raw[k] + rough[k] * ((1.0f - ridged) * 2.0f * bumps + ridged * (2.4f * ridges - 0.5f));
            if (ice[k])
                h = std::min(h, section.waterLevel + LAND_MIN + ICE_RIM_RISE * EdgeDistance(section, x, z));
            else if (land[k])
                h = SoftMin(h, SeaCeiling(section, x, z) + COAST_RISE * toSea[k], 6.0f);
            hm.samples[k] = land[k] ? std::max(h, section.waterLevel + LAND_MIN) : std::min(h, ceilings[k]);
        }
    }
}

std::vector<float> TerrainShape::SeaDistance(const TerrainSection& section, const std::vector<int>& land)
{
    // Two sweeps of a chamfer distance over the samples: steps across,
    // down and diagonal, each its own length.
    const HeightMap& hm = section.heightMap;
    const float dx = section.columnStep / SAMPLES_PER_COLUMN;
    const float dz = section.halfRowStep / SAMPLES_PER_HALF_ROW;
    const float FAR = 1e6f;
    std::vector<float> d(land.size());
    for (size_t k = 0; k < d.size(); ++k)
        d[k] = land[k] ? FAR : 0.0f;
    const struct {
        int di, dj;
        float length;
    } steps[4] = {{-1, 0, dx}, {-1, -1, std::hypot(dx, dz)}, {0, -1, dz}, {1, -1, std::hypot(dx, dz)}};
    auto relax = [&](int i, int j, int sign) {
        float& here = d[(size_t)i + (size_t)hm.width * j];
        for (const auto& s : steps) {
            const int a = i + sign * s.di, b = j + sign * s.dj;
            if (a >= 0 && b >= 0 && a < hm.width && b < hm.height)
                here = std::min(here, d[(size_t)a + (size_t)hm.width * b] + s.length);
        }
    };
    for (int j = 0; j < hm.height; ++j)
        for (int i = 0; i < hm.width; ++i)
            relax(i, j, 1);
    for (int j = hm.height - 1; j >= 0; --j)
        for (int i = hm.width - 1; i >= 0; --i)
            relax(i, j, -1);
    return d;
}

std::vector<float> TerrainShape::SeaFloor(const TerrainSection& section, const std::vector<int>& land,
                                          std::vector<float>& raw)
{
    // The sea floor falls from the coast's shallows to the open sea's
    // floor across a shelf, by the distance to the nearest land. Near the
    // terrain's edge it lies deeper (SeaCeiling), but never falls from land
    // or from the polar ice's floes steeper than EDGE_FALL: the leads
    // between the floes and the sea by land near the edge go down toward
    // the open sea's depth as slopes, not walls.
    const HeightMap& hm = section.heightMap;
    const float dx = section.columnStep / SAMPLES_PER_COLUMN;
    const float dz = section.halfRowStep / SAMPLES_PER_HALF_ROW;
    auto shelf = [&](float distance) {
        const float t = distance / SHELF;
        return section.waterLevel - LAND_MIN + (SEA_FLOOR - section.waterLevel + LAND_MIN) * t * t * (3 - 2 * t);
    };
    std::vector<float> ceilings(raw.size(), section.waterLevel);
    const int reachX = (int)std::ceil(SHELF / dx), reachZ = (int)std::ceil(SHELF / dz);
    for (int j = 0; j < hm.height; ++j) {
        for (int i = 0; i < hm.width; ++i) {
            const size_t k = (size_t)i + (size_t)hm.width * j;
            if (land[k])
                continue;
            float nearest = SHELF;
            for (int b = std::max(j - reachZ, 0); b <= std::min(j + reachZ, hm.height - 1); ++b)
                for (int a = std::max(i - reachX, 0); a <= std::min(i + reachX, hm.width - 1); ++a) {
                    const size_t n = (size_t)a + (size_t)hm.width * b;
                    if (!land[n])
                        continue;
                    const float d = std::hypot((a - i) * dx, (b - j) * dz);
                    nearest = std::min(nearest, d);
                }
            raw[k] = shelf(nearest);
            ceilings[k] = std::max(SeaCeiling(section, i * dx, j * dz),
                                   section.waterLevel + LAND_MIN - EDGE_FALL * nearest);
        }
    }
    return ceilings;
}

bool TerrainShape::Patch(const MapDescription& map, TerrainSection& section, int px, int py,
                         std::string& error)
{
    const HeightMap& hm = section.heightMap;
    const int i0 = px * PATCH_COLUMNS * SAMPLES_PER_COLUMN;
    const int j0 = py * PATCH_HALF_ROWS * SAMPLES_PER_HALF_ROW;
    const int i1 = std::min(i0 + PATCH_COLUMNS * SAMPLES_PER_COLUMN, hm.width);
    const int j1 = std::min(j0 + PATCH_HALF_ROWS * SAMPLES_PER_HALF_ROW, hm.height);
    const float dx = section.columnStep / SAMPLES_PER_COLUMN;
    const float dz = section.halfRowStep / SAMPLES_PER_HALF_ROW;
    const int across = i1 - i0 + 1;
    std::vector<Vertex> vertices;
    for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
            const float gx = (Sample(hm, i + 1, j) - Sample(hm, i - 1, j)) / (2 * dx);
            const float gz = (Sample(hm, i, j + 1) - Sample(hm, i, j - 1)) / (2 * dz);
            const float n = std::sqrt(gx * gx + 1.0f + gz * gz);
            vertices.push_back({i * dx, Sample(hm, i, j), -j * dz, -gx / n, 1.0f / n, gz / n});
        }
    }
    // One strip down the rows, joined by repeated indices; triangles run
    // clockwise seen from above, the side the device does not cull.
    std::vector<uint16_t> indices;
    for (int r = 0; r < j1 - j0; ++r) {
        if (r > 0)
            indices.push_back((uint16_t)((r + 1) * across));
        for (int c = 0; c < across; ++c) {
            indices.push_back((uint16_t)((r + 1) * across + c));
            indices.push_back((uint16_t)(r * across + c));
        }
        if (r + 1 < j1 - j0)
            indices.push_back(indices.back());
    }
    TerrainPatch patch;
    std::vector<unsigned char>& vb = patch.vertexChunk;
    vb.assign({'V', 'B', '0', '0'});
    Put32(vb, (uint32_t)vertices.size());
    Put32(vb, 5);
    for (const Vertex& p : vertices)
        for (float f : {p.x, p.y, p.z, p.nx, p.ny, p.nz})
            PutFloat(vb, f);
    std::vector<unsigned char>& ib = patch.indexChunk;
    ib.assign({'I', 'B', '0', '0'});
    Put32(ib, (uint32_t)indices.size());
    Put32(ib, 0);
    for (uint16_t i : indices) {
        ib.push_back((unsigned char)(i & 0xFF));
        ib.push_back((unsigned char)(i >> 8));
    }
    // The picture: the ground under each pixel, the kinds around it
    // blended so that hexes meet softly.
    // The kinds are read at the centre and two rings around it (REACH).
    // The first and last pixels of a row or column lie on the patch's
    // edges, so that neighbouring patches end in the same colour: the
    // filter never blends across patches, and their edges would show.
    const float last = PATCH_TEXTURE_SIDE - 1;
    PngImage picture(PATCH_TEXTURE_SIDE, PATCH_TEXTURE_SIDE, TerrainLegend::ColourOf(1));
    PngImage grains(PATCH_TEXTURE_SIDE, PATCH_TEXTURE_SIDE, Rgb{0, 0, 255});
    // The kinds' own colour is painted with a texel's margin around it and
    // softened over 3 x 3 texels, so that the picture carries nothing at
    // its texels' own scale (which shows close up as soft squares under the
    // filter; the margin keeps neighbouring patches' edges the same); the
    // shore, rock and snow, which follow the smooth heights, go over it.
    const int SIDE = PATCH_TEXTURE_SIDE, WIDE = SIDE + 2;
    std::vector<Rgb> painted(size_t(WIDE * WIDE));
    std::vector<Texel> texels(size_t(SIDE * SIDE));
    for (int b = -1; b <= PATCH_TEXTURE_SIDE; ++b) {
        for (int a = -1; a <= PATCH_TEXTURE_SIDE; ++a) {
            const float fi = i0 + a * (i1 - i0) / last;
            const float fj = j0 + b * (j1 - j0) / last;
            const float wx = fi * dx, wz = -fj * dz;
            TerrainPaint::Mix kinds;
            for (const auto& r : REACH) {
                const XPOS hex = GroundHexAt(map, section, wx + r[0] * section.columnStep,
                                             -(wz + r[1] * 2 * section.halfRowStep));
                kinds.Add(hex == Windows::NO_XPOS ? -1 : map.Terrain(hex.x, hex.y), r[0] == 0 ? 3.0f : 1.0f);
            }
            const float ground = Highest(hm, fi, fj, (i1 - i0) / last);
            const float above = ground - section.waterLevel;
            painted[size_t((b + 1) * WIDE + a + 1)] = TerrainPaint::Inland(kinds, wx, -wz);
            if (a < 0 || b < 0 || a == SIDE || b == SIDE)
                continue;
            texels[size_t(b * SIDE + a)] = Texel{kinds, above, wx, -wz};
            unsigned char g[4];
            const float lead = LeadAt(section, kinds, above, wx, -wz);
            TerrainPaint::GrainBytes(TerrainPaint::GrainsAt(kinds, above - 3.0f * lead, wx, -wz), g);
            grains.Set(a, b, Rgb{g[0], g[1], g[2]}, g[3]);
        }
    }
    PaintGround(painted, texels, picture);
    BreakIceAtEdge(section, texels, picture);
    // The picture, then its grains.
    for (const PngImage* image : {&picture, &grains}) {
        patch.textures.emplace_back();
        if (!image->Encode(patch.textures.back(), error))
            return false;
    }
    section.patches.push_back(std::move(patch));
    return true;
}

void TerrainShape::Coast(const MapDescription& map, TerrainSection& section)
{
    const float w = section.columnStep, h = section.halfRowStep;
    // Corner s of a hex (dx, dz from its centre); side s runs from corner s to s + 1.
    const float corner[6][2] = {{w / 3, h}, {2 * w / 3, 0}, {w / 3, -h},
                                {-w / 3, -h}, {-2 * w / 3, 0}, {-w / 3, h}};
    const XPOS shifts[6] = {{1, -1}, {1, 1}, {0, 2}, {-1, 1}, {-1, -1}, {0, -2}};
    typedef std::pair<long, long> Key;      // a corner in tenths of a world unit
    std::map<Key, std::vector<Key>> links;
    std::map<Key, std::pair<float, float>> places;
    for (int y = 0; y < map.Height(); ++y) {
        for (int x = y % 2; x < map.Width(); x += 2) {
            if (!IsLandHex(map, XPOS(x, y)))
                continue;
            const float cx = x * w + 2 * w / 3, cz = -(y * h + h);
            for (int s = 0; s < 6; ++s) {
                const XPOS n(x + shifts[s].x, y + shifts[s].y);
                if (!map.IsValid(n.x, n.y) || IsLandHex(map, n))
                    continue;
                Key ends[2];
                for (int e = 0; e < 2; ++e) {
                    const float* c = corner[(s + e) % 6];
                    const std::pair<float, float> p(cx + c[0], cz + c[1]);
                    ends[e] = Key(std::lround(p.first * 10), std::lround(p.second * 10));
                    places[ends[e]] = p;
                }
                links[ends[0]].push_back(ends[1]);
                links[ends[1]].push_back(ends[0]);
            }
        }
    }
    // Walk from line ends first, then around closed loops.
    section.coast.clear();
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& [start, next] : links) {
            if (next.empty() || (pass == 0 && next.size() != 1))
                continue;
            std::vector<std::pair<float, float>> line{places[start]};
            Key at = start;
            while (!links[at].empty()) {
                const Key to = links[at].back();
                links[at].pop_back();
                auto& back = links[to];
                back.erase(std::find(back.begin(), back.end(), at));
                line.push_back(places[to]);
                at = to;
            }
            section.coast.push_back(std::move(line));
        }
    }
}

bool TerrainShape::Shape(const MapDescription& map, TerrainSection& section, std::string& error)
{
    Heights(map, section);
    Coast(map, section);
    section.patchesAcross = (map.Width() + PATCH_COLUMNS - 1) / PATCH_COLUMNS;
    section.patchesDown = (map.Height() + PATCH_HALF_ROWS - 1) / PATCH_HALF_ROWS;
    section.patches.clear();
    // Column by column, as the stream holds them.
    for (int px = 0; px < section.patchesAcross; ++px)
        for (int py = 0; py < section.patchesDown; ++py)
            if (!Patch(map, section, px, py, error))
                return false;
    return true;
}

} // namespace MapGen
