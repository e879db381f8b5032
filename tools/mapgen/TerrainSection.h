#pragma once
// The terrain stream of a map file, which the engine's terrain reads: the
// patches with their vertex and index chunks and pictures, the height map,
// the water, sky and detail textures and the lighting. TerrainShape
// gives a new section the planet's shape and patches.

#include <string>
#include <utility>
#include <vector>

#include "tools/mapgen/MapDescription.h"
#include "tools/mapgen/TerrainLegend.h"

namespace Windows {
class XStream;
}

namespace MapGen {

// One patch block: a "VB00" chunk, an "IB00" chunk and picture files.
struct TerrainPatch {
    std::vector<unsigned char> vertexChunk;
    std::vector<unsigned char> indexChunk;
    std::vector<std::vector<unsigned char>> textures;
};

struct HeightMap {
    int width = 2;                      // samples per row
    int height = 2;                     // rows
    std::vector<float> samples;         // row by row
};

// Diffuse, ambient, specular and emissive colours (RGBA each), then power.
struct Material {
    float values[17];
};

struct TerrainParams {
    float colour[4];
    float sunDirection[3];
    Material sun;
    Material land;
    Material water;
    float clearColour[4];
};

class TerrainSection {
public:
    // World units per hex column and per half-row.
    static constexpr float COLUMN_STEP = 30.0f;
    static constexpr float HALF_ROW_STEP = 17.0f;
    static constexpr int PARAM_BYTES = 248;

    // An empty terrain for a map of columns x halfRows hexes.
    TerrainSection(int columns, int halfRows);

    // The light's direction (from the sun to the ground) and its colour.
    void SetSun(const SunEntry& sun);
    // Makes the default textures; false with the reason in error.
    bool Prepare(std::string& error);
    // The whole stream; false when a write failed.
    bool Write(Windows::XStream* stream) const;

    int columns;
    int halfRows;
    float columnStep = COLUMN_STEP;
    float halfRowStep = HALF_ROW_STEP;
    float waterLevel = 0.0f;
    HeightMap heightMap;
    int patchesAcross = 0;
    int patchesDown = 0;
    std::vector<TerrainPatch> patches;      // column by column
    // Coast lines in world x and z, each point's height left to the reader.
    std::vector<std::vector<std::pair<float, float>>> coast;
    // Water, outer water, sky and detail, in stream order: picture files.
    std::vector<unsigned char> textures[4];
    TerrainParams params;

private:
    void WriteHeightMap(class StreamWriter& out) const;
    void WritePatches(class StreamWriter& out) const;
    void WriteCoast(class StreamWriter& out) const;
    void WriteParams(class StreamWriter& out) const;
};

} // namespace MapGen
