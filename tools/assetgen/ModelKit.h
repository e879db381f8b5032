#pragma once
// Building blocks of the procedural models: a painter that lays triangles
// (flat-shaded plates or smooth skins) into a mesh with one bone register
// and one palette swatch at a time, lofts (boxes, wedges, cylinders, cones,
// ellipsoids, hulls), and the skeleton of a skinned model with its keys.
// Models face +z with +y up and stand on y = 0.

#include <string>
#include <vector>

#include "tools/assetgen/AssetBytes.h"

namespace assetgen {

struct V3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
inline V3 v3(float x, float y, float z)
{
    return V3{x, y, z};
}

// Swatches of the 8 x 8 palette texture (palette_*.tga). Row 0 and row 7
// carry the side's colour (plates for humans, cells for aliens); the rest
// are the same in every palette.
namespace sw {
enum : int {
    TEAM_LIGHT = 0, TEAM = 1, TEAM_DARK = 2, STRIPE = 3,
    METAL_LIGHT = 8, METAL = 9, METAL_DARK = 10, TREAD = 11, GUNMETAL = 12, RUST = 13, BRASS = 14, WHITE = 15,
    GLASS = 16, GLOW = 17, RED_LIGHT = 18, GREEN_LIGHT = 19, BLUE = 20, YELLOW = 21, HULL_RED = 22, DECK = 23,
    FLESH = 24, IVORY = 25, CHITIN = 26, VEIN = 27, BIO_GLOW = 28, MEMBRANE = 29, TEAL = 30, PINK = 31,
    LEAF = 32, NEEDLE = 33, LEAF_LIGHT = 34, BARK = 35, BARK_DARK = 36, SNOW = 37, STONE = 38, SAND = 39,
    CACTUS = 40, FLOWER_RED = 41, FLOWER_YELLOW = 42, FLOWER_VIOLET = 43, DRY = 44, PALM = 45, BAMBOO = 46,
    CONCRETE = 47,
    ROOF = 48, ROOF_DARK = 49, WALL = 50, WALL_BEIGE = 51, WINDOW = 52, ASPHALT = 53, CONCRETE_LIGHT = 54,
    GRASS = 55,
    A_TEAM_LIGHT = 56, A_TEAM = 57, A_TEAM_DARK = 58, A_STRIPE = 59,
};
}

// A mesh being built: vertices of the skinned layout (position, normal, uv,
// bone register) or of the static one (without the register).
struct Mesh {
    bool skinned = true;
    std::vector<float> words;
    std::vector<uint16_t> indices;
    unsigned vertexCount() const { return unsigned(words.size() / (skinned ? 9 : 8)); }
    unsigned triangleCount() const { return unsigned(indices.size() / 3); }
};

// A cross-section of a loft: at t along the axis, half sizes w (across)
// and h (up), raised by dy.
struct Ring {
    float t, w, h, dy = 0.0f;
};

class Painter {
public:
    explicit Painter(Mesh& mesh) : m(mesh) {}

    int bone = 0;
    int swatch = sw::TEAM;
    // Lofts with more than this many sides are cut down to it (shadows).
    int maxSides = 64;
    // Every placed point is scaled by this about the model's origin.
    float scale = 1.0f;

    // Points are placed by the frame: turned by yaw (about y) after pitch
    // (about x), then moved by the origin.
    void frame(V3 origin, float yaw = 0.0f, float pitch = 0.0f, float roll = 0.0f);
    V3 place(V3 p) const;
    V3 turn(V3 n) const;

    // A flat triangle and quad facing `outward` (in frame space).
    void tri(V3 a, V3 b, V3 c, V3 outward);
    void quad(V3 a, V3 b, V3 c, V3 d, V3 outward);
    // Sections along axis 0 (x), 1 (y) or 2 (z) from `at`; `sides` corners
    // (4 with phase 0.25 is a rectangle of the half sizes); flat plates or a
    // smooth skin; capped ends.
    void loft(V3 at, int axis, const std::vector<Ring>& rings, int sides, bool smooth, float phase = 0.0f);

    void box(V3 centre, V3 half);
    // A box whose top (+y) face is narrowed to `top` of its width and length.
    void wedge(V3 centre, V3 half, float topWidth, float topLength);
    void cylinder(V3 base, int axis, float radius, float length, int sides, bool smooth = false);
    void cone(V3 base, int axis, float r0, float r1, float length, int sides, bool smooth = false);
    void ellipsoid(V3 centre, V3 radii, int sides = 10, int rings = 6);
    // A boat hull along z: flat deck at y = deck, keel below, pointed bow.
    void hull(float length, float beam, float deck, float keel, bool rounded);

private:
    void vertex(V3 p, V3 n, float u, float v);
    V3 o{};
    float r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Mesh& m;
};

// The mesh with its vertices of one bone merged within each cube of side
// `cell` (placed at their mean), and the triangles that fold flat or repeat
// left out: a coarser shape whose outline moves by less than a cell.
Mesh clustered(const Mesh& mesh, float cell);
// The same merge for a model seen from afar: corners keep apart by palette
// swatch and by facing (so the colours and the flat plates' shading stay),
// but all corners of one bone in a cell move to one place, so no crack opens.
Mesh reduced(const Mesh& mesh, float cell);

// How far the two meshes' surfaces stray apart: the farthest a corner of
// either lies from the other's triangles of the same bone (infinite where
// a bone has triangles in one only). Rigid poses keep it.
float strayBetween(const Mesh& a, const Mesh& b);

// The skeleton of a skinned model and its keys.
struct Bone {
    int parent;
    int type;
    V3 rest;   // model-space position at rest
};

struct BoneKey {
    V3 axis{1, 0, 0};
    float angle = 0.0f;
    V3 move{};   // added to the bone's rest offset from its parent
};

struct Skeleton {
    std::vector<Bone> bones;
    // keys[k][bone]
    std::vector<std::vector<BoneKey>> keys;
    // Listed animations: number, first key, last key.
    struct Animation {
        int number, first, last;
    };
    std::vector<Animation> animations;

    int add(int parent, int type, V3 rest);
    int count(int type) const;
};

// An "RM00" file of the skeleton and mesh: every bone in the palette (at
// most 22), rest offsets as inverse rest matrices, one key row per bone.
Bytes rigidMeshFile(const Skeleton& s, const Mesh& mesh);
// The parameter text of a skinned or static mesh: its skin for the two
// nations and neutral, and the animations.
std::string meshParameters(const std::string& nation0, const std::string& nation1, const std::string& neutral,
                           const Skeleton* s);
// An "SM00" file of one part.
Bytes staticMeshFile(const Mesh& mesh);
// An "FM00" file: animation 0 plays the frames (static meshes of equal
// vertex order) with the first frame's indices.
Bytes frameMeshFile(const std::vector<Mesh>& frames);

// The palette textures: 64 x 64, 8 x 8 swatches, in the side's colour.
Bytes paletteTexture(uint32_t team, bool alienCells);

} // namespace assetgen
