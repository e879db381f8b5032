#pragma once
// The terrain stream of a map file, which the engine's terrain reads. For
// now it is an open sea with no patches, a flat height map below the water,
// plain one-colour textures and neutral lighting: valid, but empty. Each
// block has its own member, so real terrain can replace them one by one.

#include <string>
#include <vector>

#include "tools/mapgen/TerrainLegend.h"

namespace Windows {
class XStream;
}

namespace MapGen {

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
    // Water, outer water, sky and detail, in stream order: picture files.
    std::vector<unsigned char> textures[4];
    TerrainParams params;

private:
    void WriteHeightMap(class StreamWriter& out) const;
    void WriteParams(class StreamWriter& out) const;
};

} // namespace MapGen
