#pragma once
// The vertices and indices of the meshes that geometry effects build in
// code: coast surf and border strips, territory-marker squares, rings, the
// debug box and river ribbons, and the grid draped over the ground from a
// quad. Pure functions: the ground height comes from the caller, so they run
// without a map.

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/effects/enSimpleEffectsContainerData.h"

namespace Windows {

// Vertex-buffer layouts of the geometry effects.
const uint32_t EN_VB_BORDERMESH = 11;
const uint32_t EN_VB_SURF = 12;
// The largest vertex count 16-bit indices reach.
const unsigned long EN_MAX_INDEXED_VERTICES = 65536;

// Layout 11: borders, markers, rings, the debug box and rivers.
struct enBorderMeshVertex {
    D3DXVECTOR3 Position{0, 0, 0};
    float Colour[4] = {0, 0, 0, 0};
    D3DXVECTOR3 Normal{0, 1, 0};
    float u = 0, v = 0;
};
static_assert(sizeof(enBorderMeshVertex) == 48, "vertex layout 11");

// Layout 12: surf strips; the surf program reads the side vector, the edge
// flag and the edge direction.
struct enSurfVertex {
    D3DXVECTOR3 Position{0, 0, 0};
    float Reserved[4] = {0, 0, 0, 0};
    D3DXVECTOR3 Side{0, 0, 0};
    float u = 0, v = 0;
    float Edge = 0;
    D3DXVECTOR3 EdgeDirection{0, 0, 0};
};
static_assert(sizeof(enSurfVertex) == 64, "vertex layout 12");

// A mesh as built: vertices of one layout and triangle-list indices (kept
// wide until the mesh is made, which refuses counts 16 bits cannot index).
template <class Vertex>
struct enBuiltMesh {
    std::vector<Vertex> Vertices;
    std::vector<uint32_t> Indices;
    // Set, with nothing built, where the count alone is past what 16-bit
    // indices reach.
    bool TooLarge = false;
};

// The height of the ground under (x, z).
typedef std::function<float(float x, float z)> enGroundLevel;

typedef std::list<std::list<D3DXVECTOR3>> enOutlines;

// One strip per outline, four vertices and six indices a segment; an
// outline of fewer than two points adds nothing. With followLand the
// heights come from the ground, else from the outline's points.
enBuiltMesh<enBorderMeshVertex> enBuildBorderStrips(const enOutlines& outlines, float innerOffset, float width,
                                                    bool followLand, float heightOffset,
                                                    const enGroundLevel& ground);
// A surf strip is one band along its outline: each point carries the side
// its segments share (the surf program moves the band off the coast along
// it), v runs 0 to 1 along the whole outline and only its two ends carry an
// edge direction. Each round cuts the band's corners once more (a point
// becomes two).
enBuiltMesh<enSurfVertex> enBuildSurfStrips(const enOutlines& outlines, float innerOffset, float width,
                                            bool followLand, float heightOffset, const enGroundLevel& ground,
                                            int rounds = 2);

// The surf bands of the outlines in one mesh, by level of detail: level 0
// cut twice, 1 once, 2 not at all; each level's vertices and indices
// follow the one before, its indices into the whole mesh.
struct enSurfLevels {
    static const int COUNT = 3;
    struct Range {
        uint32_t FirstVertex = 0, Vertices = 0, FirstIndex = 0, Indices = 0;
    };
    enBuiltMesh<enSurfVertex> Mesh;
    Range Levels[COUNT];
};
enSurfLevels enBuildSurfLevels(const enOutlines& outlines, float innerOffset, float width, bool followLand,
                               float heightOffset, const enGroundLevel& ground);

// One size x size square per entry, in the entry's colour.
enBuiltMesh<enBorderMeshVertex> enBuildTerritoryMarkers(const std::list<enSimpleEffectsContainerData>& entries,
                                                        float size, bool followLand, float heightOffset,
                                                        const enGroundLevel& ground);

// A flat ring of floor(2 pi radius / segmentLength) segments; none when the
// segment length is not positive.
enBuiltMesh<enBorderMeshVertex> enBuildRing(float radius, float width, float segmentLength, const float colour[4]);

// The eight corners of the box from lo to hi, in the bounding box's corner
// order: the top face (y = hi) from (hi.x, hi.z) round by (hi.x, lo.z),
// (lo.x, lo.z) and (lo.x, hi.z), then the bottom face in the same order.
void enBoxCorners(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, D3DXVECTOR3 out[8]);
enBuiltMesh<enBorderMeshVertex> enBuildBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi);

// A ribbon of m - 1 quads between two banks of m points; nothing for banks
// of fewer than three points or of different lengths.
enBuiltMesh<enBorderMeshVertex> enBuildRiver(const std::vector<D3DXVECTOR3>& left,
                                             const std::vector<D3DXVECTOR3>& right, const enGroundLevel& ground);

// Writes (rows + 1) x (columns + 1) vertices of the layout, interpolated
// from the quad's four corners (only position and texture coordinate, each
// position draped at the ground + 1.0), and rows x columns x 6 16-bit
// indices from baseIndex. The index type is not consulted. Without a ground
// function the engine's map is asked (its fall level).
void generateGridFromQuad(const void* quad, void* vertices, EN_VB_TYPE vertexType, void* indices,
                          EN_IB_TYPE indexType, unsigned long baseIndex, unsigned long rows, unsigned long columns);
void generateGridFromQuad(const void* quad, void* vertices, EN_VB_TYPE vertexType, void* indices,
                          EN_IB_TYPE indexType, unsigned long baseIndex, unsigned long rows, unsigned long columns,
                          const enGroundLevel& ground);

// The colour of a side (0 none, 1 red, 2 green) on borders and markers;
// second none takes the first's.
void enSideColour(int side, float out[4]);

} // namespace Windows
