#include "tools/mapgen/TerrainSection.h"

#include "include/stream.h"
#include "tools/mapgen/PngImage.h"
#include "tools/mapgen/StreamWriter.h"

namespace MapGen {

namespace {

static_assert(sizeof(TerrainParams) == TerrainSection::PARAM_BYTES, "the parameter block is 62 floats");

const float SEA_FLOOR = -1.0f;
const int TEXTURE_SIDE = 4;

const Rgb TEXTURE_COLOURS[4] = {
    {38, 84, 150},      // water
    {30, 70, 130},      // outer water
    {150, 180, 220},    // sky
    {128, 128, 128},    // detail
};

Material MakeMaterial(float diffuse, float ambient, float power)
{
    return Material{{diffuse, diffuse, diffuse, 1.0f, ambient, ambient, ambient, 1.0f,
                     0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, power}};
}

} // namespace

TerrainSection::TerrainSection(int inColumns, int inHalfRows)
    : columns(inColumns), halfRows(inHalfRows)
{
    heightMap.samples.assign((size_t)heightMap.width * heightMap.height, SEA_FLOOR);
    params = TerrainParams{{1.0f, 1.0f, 1.0f, 1.0f},
                           {0.4f, -0.8f, 0.45f},
                           MakeMaterial(1.0f, 0.4f, 0.0f),
                           MakeMaterial(1.0f, 0.5f, 0.0f),
                           MakeMaterial(0.8f, 0.3f, 8.0f),
                           {0.1f, 0.2f, 0.35f, 1.0f}};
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
    for (int i = 0; i < 4; ++i) {
        const PngImage image(TEXTURE_SIDE, TEXTURE_SIDE, TEXTURE_COLOURS[i]);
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
