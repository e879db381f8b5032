#include "tools/mapgen/TerrainSection.h"

#include <cmath>

#include "include/stream.h"
#include "tools/mapgen/PngImage.h"
#include "tools/mapgen/StreamWriter.h"
#include "tools/mapgen/TerrainPaint.h"

namespace MapGen {

namespace {

static_assert(sizeof(TerrainParams) == TerrainSection::PARAM_BYTES, "the parameter block is 62 floats");

const float SEA_FLOOR = -1.0f;
// Water, outer water, sky and detail: the sky's clouds and the ground's
// detail stay sharp at the game's zoom.
const int TEXTURE_SIDE = 256;

struct Tint {
    float r, g, b;
};

Material MakeMaterial(Tint diffuse, Tint ambient, float power)
{
    return Material{{diffuse.r, diffuse.g, diffuse.b, 1.0f, ambient.r, ambient.g, ambient.b, 1.0f,
                     0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, power}};
}

} // namespace

TerrainSection::TerrainSection(int inColumns, int inHalfRows)
    : columns(inColumns), halfRows(inHalfRows)
{
    heightMap.samples.assign((size_t)heightMap.width * heightMap.height, SEA_FLOOR);
    // A warm afternoon sun low in the west, so that slopes take light and
    // shade, and a fill from the sky added to the sun's ambient light: only
    // a little cooler than grey, so shaded ground keeps its own colour.
    const Material sun = MakeMaterial(Tint{1.0f, 0.90f, 0.72f}, Tint{0.17f, 0.16f, 0.15f}, 0.0f);
    const Material land = MakeMaterial(Tint{0.95f, 0.95f, 0.95f}, Tint{1.0f, 1.0f, 1.0f}, 0.0f);
    const Material water = MakeMaterial(Tint{0.8f, 0.8f, 0.8f}, Tint{0.3f, 0.3f, 0.3f}, 8.0f);
    params = TerrainParams{{0.10f, 0.11f, 0.13f, 1.0f}, {0.7f, -0.6f, -0.35f}, sun, land, water,
                           {0.18f, 0.30f, 0.46f, 1.0f}};
}

void TerrainSection::SetSun(const SunEntry& sun)
{
    const float degree = 3.14159265f / 180.0f;
    const float az = float(sun.azimuth) * degree, el = float(sun.elevation) * degree;
    // North is +z (rows run towards -z), east +x.
    params.sunDirection[0] = -std::sin(az) * std::cos(el);
    params.sunDirection[1] = -std::sin(el);
    params.sunDirection[2] = -std::cos(az) * std::cos(el);
    for (int k = 0; k < 3; ++k)
        params.sun.values[k] = sun.colour[k];
}

void TerrainSection::WritePatches(StreamWriter& out) const
{
    for (const TerrainPatch& patch : patches) {
        out.SizedBlock(patch.vertexChunk);
        out.SizedBlock(patch.indexChunk);
        out.Int((int)patch.textures.size());
        for (const std::vector<unsigned char>& texture : patch.textures)
            out.SizedBlock(texture);
    }
}

// Points as (u, y, v): u and v scale x and z by the terrain's size.
void TerrainSection::WriteCoast(StreamWriter& out) const
{
    const float width = columns * columnStep, depth = halfRows * halfRowStep;
    out.Int((int)coast.size());
    for (const auto& line : coast) {
        out.Int((int)line.size());
        for (const auto& p : line) {
            out.Float(p.first / width);
            out.Float(0.0f);
            out.Float(p.second / depth);
        }
    }
}

bool TerrainSection::Prepare(std::string& error)
{
    const std::vector<unsigned char> grains = TerrainPaint::DetailGrains(TEXTURE_SIDE);
    for (int i = 0; i < 4; ++i) {
        PngImage image(TEXTURE_SIDE, TEXTURE_SIDE, Rgb{0, 0, 0});
        for (int y = 0; y < TEXTURE_SIDE; ++y)
            for (int x = 0; x < TEXTURE_SIDE; ++x) {
                if (i == 3) {
                    const unsigned char* g = &grains[4 * (size_t(y) * TEXTURE_SIDE + size_t(x))];
                    image.Set(x, y, Rgb{g[0], g[1], g[2]}, g[3]);
                } else {
                    image.Set(x, y, i < 2 ? TerrainPaint::Water(TEXTURE_SIDE, x, y, i == 1)
                                          : TerrainPaint::Sky(TEXTURE_SIDE, x, y));
                }
            }
        if (!image.Encode(textures[i], error))
            return false;
    }
    return true;
}

void TerrainSection::WriteHeightMap(StreamWriter& out) const
{
    out.Int(4 + 4 * heightMap.width * heightMap.height);
    out.UInt16((uint16_t)heightMap.width);
    out.UInt16((uint16_t)heightMap.height);
    for (float sample : heightMap.samples)
        out.Float(sample);
}

void TerrainSection::WriteParams(StreamWriter& out) const
{
    for (float v : params.colour)
        out.Float(v);
    for (float v : params.sunDirection)
        out.Float(v);
    for (const Material* m : {&params.sun, &params.land, &params.water})
        for (float v : m->values)
            out.Float(v);
    for (float v : params.clearColour)
        out.Float(v);
}

bool TerrainSection::Write(Windows::XStream* stream) const
{
    StreamWriter out(stream);
    out.Int(columns);
    out.Int(halfRows);
    out.Float(columnStep);
    out.Float(halfRowStep);
    out.Float(waterLevel);
    out.Int(patchesAcross);
    out.Int(patchesDown);
    WritePatches(out);
    WriteHeightMap(out);
    for (const std::vector<unsigned char>& texture : textures)
        out.SizedBlock(texture);
    WriteParams(out);
    out.Int(0);     // forest placements
    WriteCoast(out);
    return out.Ok();
}

} // namespace MapGen
