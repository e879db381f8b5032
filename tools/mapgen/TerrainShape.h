#pragma once
// The shape of a planet's terrain from its description: a height map whose
// ground stands above the water on every land hex and below it on every sea
// hex, cut into patches of triangle strips, each with a picture of its
// terrain kinds, and the coast lines between land and sea.

#include <string>
#include <vector>

#include "tools/mapgen/MapDescription.h"
#include "tools/mapgen/TerrainSection.h"

namespace MapGen {

class TerrainShape {
public:
    // Height-map samples per hex column and per half-row.
    static constexpr int SAMPLES_PER_COLUMN = 4;
    static constexpr int SAMPLES_PER_HALF_ROW = 2;
    // Hex columns and half-rows one patch covers (the last ones may be narrower).
    static constexpr int PATCH_COLUMNS = 8;
    static constexpr int PATCH_HALF_ROWS = 8;
    // The terrain programs fade the ground in from height 30 (clear) to 70
    // (opaque): kinds stand on this base, the water just below it.
    static constexpr float GROUND_BASE = 70.0f;
    static constexpr float WATER_LEVEL = GROUND_BASE - 2.0f;
    // Ground heights: the least above the water on land, the sea floor.
    // The open sea's floor lies below the height at which the ground has
    // faded out (30, bumps included), so that the sea over it shows what
    // the open sea beyond the map shows; near the coast it rises into
    // shallows.
    static constexpr float LAND_MIN = 1.0f;
    static constexpr float SEA_FLOOR = GROUND_BASE - 46.0f;
    // The width of the shelf from the coast down to the open sea's floor.
    static constexpr float SHELF = 60.0f;
    // Along the terrain's edge the sea floor lies at its deepest and may
    // rise from there to the shallows EDGE_SHELF in; land there sinks into
    // the sea within about EDGE_DEEP of the edge.
    static constexpr float EDGE_DEEP = 20.0f;
    static constexpr float EDGE_SHELF = 35.0f;
    // Where land or the polar ice's floes stand near the terrain's edge the
    // sea floor falls from them toward the edge's depth by at most this
    // much a unit (about 52 degrees), so that it meets them as a slope.
    static constexpr float EDGE_FALL = 1.3f;
    static constexpr int PATCH_TEXTURE_SIDE = 64;
    // How far pack ice's outline strays from its hexes' edges.
    static constexpr float ICE_BREAK = 22.0f;
    // Pack ice rises from a rim just over the water at the terrain's edge
    // by this much a unit inward.
    static constexpr float ICE_RIM_RISE = 0.5f;
    // Land rises from the sea's edge at most this much a unit inward, so
    // that a coast meets the water as a slope, not a wall.
    static constexpr float COAST_RISE = 0.8f;

    // Fills the section's height map and patches; false with the reason.
    static bool Shape(const MapDescription& map, TerrainSection& section, std::string& error);

    // The highest a sea sample at world (x, -z) may lie.
    static float SeaCeiling(const TerrainSection& section, float x, float z);
    // Height of a terrain kind before smoothing.
    static float KindHeight(int kind);
    // The hex under a world point, NO_XPOS off the map.
    static Windows::XPOS HexAt(const MapDescription& map, const TerrainSection& section, float x,
                               float z);

    // The hex whose ground a sample at world (x, -z) shows: between pack
    // ice and the sea, the hex at a point shifted by noise.
    static Windows::XPOS IceOutline(const MapDescription& map, const TerrainSection& section, float x, float z);
    // Whether land at world (x, -z) lies within the broken band along the
    // terrain's edge where it goes down into the sea.
    static bool SunkAtEdge(const TerrainSection& section, float x, float z);

private:
    static void Heights(const MapDescription& map, TerrainSection& section);
    // Each sample's distance to the nearest sea sample (`land` marks the
    // others).
    static std::vector<float> SeaDistance(const TerrainSection& section, const std::vector<int>& land);
    // The sea samples' floor before softening (into raw) and the highest
    // each may lie after it; `land` marks the land samples.
    static std::vector<float> SeaFloor(const TerrainSection& section, const std::vector<int>& land,
                                       std::vector<float>& raw);
    static bool Patch(const MapDescription& map, TerrainSection& section, int px, int py,
                      std::string& error);
    // The edges between land and sea hexes, joined end to end into lines.
    static void Coast(const MapDescription& map, TerrainSection& section);
};

} // namespace MapGen
