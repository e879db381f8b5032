/*
 * Builds the sample meshes word by word and gathers them, with the textures they use, into one
 * list of named files. The mast's boxes are piled up by addBox and its poses written by putKey,
 * both behind a bone header laid out by hand; the marker is a small table behind the shared static
 * header. The order of the writes is the format: no offsets are stored, so a word added, dropped
 * or moved shifts whatever follows it.
 */
#include "tools/assetgen/MeshGen.h"

#include <algorithm>
#include <cmath>

#include "tools/texgen/TexGen.h"

namespace assetgen {

namespace {

const uint32_t NONE = 0xFFFFFFFFu;
const int MAST_BONES = 3;

// A box of the skinned layout (position, normal, uv, bone register).
void addBox(std::vector<float>& v, std::vector<uint16_t>& idx, float hx, float y0, float y1, float hz,
            int bone)
{
    // Each face gets four corners of its own, so its normal stays flat and its uv runs from 0 to
    // 1: 24 vertices and 36 indices a box. The bone goes in as 4 * bone, so bone 2 is written as
    // 8.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            const uint16_t base = uint16_t(v.size() / 9);
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            for (int k = 0; k < 4; ++k) {
                float p[3], n[3] = {0.0f, 0.0f, 0.0f};
                p[axis] = sign;
                n[axis] = sign;
                p[ua] = (k & 1) ? 1.0f : -1.0f;
                p[va] = (k & 2) ? 1.0f : -1.0f;
                // The box is centred in x and z but runs from y0 to y1, so a part can stand on its
                // bone's origin.
                const float x = p[0] * hx, y = p[1] > 0.0f ? y1 : y0, z = p[2] * hz;
                for (float f : {x, y, z, n[0], n[1], n[2], (p[ua] + 1) * 0.5f, (p[va] + 1) * 0.5f,
                                float(4 * bone)})
                    v.push_back(f);
            }
            for (int k : {0, 1, 2, 2, 1, 3})
                idx.push_back(uint16_t(base + k));
        }
}

void putMatrixIdentity(Bytes& b)
{
    for (int i = 0; i < 16; ++i)
        putFloat(b, i % 5 == 0 ? 1.0f : 0.0f);
}

// One pose is twelve floats: the turn as a quaternion, four zeros, then the place and a closing
// zero. A turn of 90 degrees gives y = 0.707 and a stored w of -0.707.
void putKey(Bytes& b, float angle, float ty)
{
    // Turn about y; the file keeps w with the opposite sign.
    putFloat(b, 0.0f);
    putFloat(b, std::sin(angle * 0.5f));
    putFloat(b, 0.0f);
    putFloat(b, -std::cos(angle * 0.5f));
    for (int i = 0; i < 4; ++i)
        putFloat(b, 0.0f);
    putFloat(b, 0.0f);
    putFloat(b, ty);
    putFloat(b, 0.0f);
    putFloat(b, 0.0f);
}

// The damage texture that darkens a skin: white when unhurt; soot blotches
// that spread and darken with the damage class, scorched brown at 4.
uint32_t damageShade(int d, int x, int y)
{
    // Smooth noise of two octaves over an 8 x 8 lattice.
    auto lattice = [](int i, int j) {
        // The & 7 makes the noise tile: on a 32 texel texture, x = 32 would ask the coarse octave
        // for column 8, which is column 0 again. The fine octave goes round twice.
        uint32_t h = uint32_t(i & 7) * 374761393u + uint32_t(j & 7) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xFF) / 255.0f;
    };
    auto noise = [&](float u, float v) {
        // The cast cuts towards zero, so the fractions are right for coordinates of 0 and up.
        const int i = int(u), j = int(v);
        const float fu = u - float(i), fv = v - float(j);
        const float a = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * fu;
        const float b = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * fu;
        return a + (b - a) * fv;
    };
    const float n = 0.65f * noise(float(x) / 4.0f, float(y) / 4.0f) + 0.35f * noise(float(x) / 2.0f, float(y) / 2.0f);
    // The share of the surface that is sooted grows with the class.
    const float covers[5] = {0.0f, 0.32f, 0.45f, 0.6f, 0.95f};
    // d must be 0 to 4. Class 0 has no cover, so k stays 1. For d = 4 and n = 0.5, (0.95 - 0.5) *
    // 4 is held at 1, k = 1 - 0.85 = 0.15, and the colour is 38, 32, 26.
    const float cover = covers[d];
    float k = 1.0f;
    if (n < cover)
        k = 1.0f - std::min(1.0f, (cover - n) * 4.0f) * (0.45f + 0.1f * float(d));
    const uint32_t r = uint32_t(255.0f * k), g = uint32_t(255.0f * k * (d == 4 ? 0.85f : 1.0f)),
                   b = uint32_t(255.0f * k * (d == 4 ? 0.7f : 1.0f));
    return r << 16 | g << 8 | b;
}

uint32_t panel(uint32_t base, int x, int y)
{
    const bool seam = x % 8 == 0 || y % 8 == 0;
    // The shift halves the three channels at once; the mask clears the bit that slides from one
    // channel into the top of the next.
    return seam ? ((base >> 1) & 0x7F7F7F) | 0xFF000000u : base | 0xFF000000u;
}

} // namespace

// The count is written as given, so it must equal the words divided by the floats per vertex: 8
// for type 1, 9 for type 3.
void putVertexChunk(Bytes& b, uint32_t type, uint32_t count, const std::vector<float>& words)
{
    putTag(b, "VB00");
    put32(b, count);
    put32(b, type);
    for (float f : words)
        putFloat(b, f);
}

void putIndexChunk(Bytes& b, const std::vector<uint16_t>& indices)
{
    putTag(b, "IB00");
    put32(b, uint32_t(indices.size()));
    put32(b, 0);
    for (uint16_t i : indices)
        put16(b, i);
}

Bytes mastMesh()
{
    Bytes b;
    putTag(b, "RM00");
    put32(b, MAST_BONES);
    put32(b, MAST_KEYS);
    put32(b, MAST_BONES);
    // The table has 32 slots of first key, last key and an in-use flag; slot 0 alone is filled,
    // with 0, 7, 1.
    for (int a = 0; a < 32; ++a) {
        put32(b, 0);
        put32(b, a == 0 ? MAST_KEYS - 1 : 0);
        put32(b, a == 0 ? 1 : 0);
    }
    const float pi = 3.14159265f;
    for (int k = 0; k < MAST_KEYS; ++k) {
        putKey(b, 0.0f, 0.0f);                              // base
        putKey(b, 0.0f, 2.0f);                              // mast on the base
        // The step is 45 degrees, so key 7 stands at 315 and the loop goes on to key 0 without
        // showing one pose twice.
        putKey(b, 2.0f * pi * float(k) / MAST_KEYS, 6.0f);  // head turning on the mast
    }
    // Each row is first child, next sibling, parent, by bone number.
    const uint32_t links[MAST_BONES][3] = {{1, NONE, NONE}, {2, NONE, 0}, {NONE, NONE, 1}};
    for (int bone = 0; bone < MAST_BONES; ++bone) {
        for (uint32_t l : links[bone])
            put32(b, l);
        putMatrixIdentity(b);
        // The inverse rest matrix can be the identity because each box is modelled round its own
        // bone's origin.
        putMatrixIdentity(b);
        put32(b, bone == 2 ? 1 : 0);
    }
    std::vector<float> v;
    std::vector<uint16_t> idx;
    addBox(v, idx, 3.0f, 0.0f, 2.0f, 3.0f, 0);
    addBox(v, idx, 0.5f, 0.0f, 6.0f, 0.5f, 1);
    addBox(v, idx, 2.0f, 0.0f, 1.0f, 0.8f, 2);
    putVertexChunk(b, 3, uint32_t(v.size() / 9), v);
    putIndexChunk(b, idx);
    return b;
}

std::string mastParameters()
{
    // The 7 is typed in and must follow MAST_KEYS - 1; the skin names must match those meshFiles
    // writes.
    return "[skin]\r\n"
           "[[Nation0]]\r\nNotDamaged = mast_green.tga\r\n"
           "[[Nation1]]\r\nNotDamaged = mast_red.tga\r\n"
           "[[Neutral]]\r\nNotDamaged = mast_grey.tga\r\n"
           "[animations]\r\naddAnimation = 0 0 7\r\n";
}

void putStaticMeshHeader(Bytes& b, uint32_t vertices, uint32_t triangles)
{
    putTag(b, "SM00");
    put32(b, 0);
    put32(b, 1);
    // One part of one triangle list.
    put32(b, 0);
    put32(b, 0);
    put32(b, 1);
    put32(b, 0);
    for (uint32_t w : {0u, vertices, 0u, triangles, 4u})
        put32(b, w);
}

Bytes markerMesh()
{
    Bytes b;
    putStaticMeshHeader(b, 5, 6);
    const float p[5][3] = {{0, 4, 0}, {-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    std::vector<float> v;
    for (const auto& q : p) {
        // Normals point away from the origin, so the faces share five corners and shade smoothly.
        // No corner may lie at the origin, where len would be 0.
        const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        for (float f : {q[0], q[1], q[2], q[0] / len, q[1] / len, q[2] / len, q[0] / 4 + 0.5f, q[2] / 4 + 0.5f})
            v.push_back(f);
    }
    putVertexChunk(b, 1, 5, v);
    putIndexChunk(b, {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 1, 2, 3, 1, 3, 4});
    return b;
}

std::vector<NamedFile> meshFiles()
{
    std::vector<NamedFile> out;
    out.push_back({"mast.rmd", mastMesh()});
    out.push_back({"mast.rmd.ini", text(mastParameters())});
    out.push_back({"marker.smd", markerMesh()});
    out.push_back({"sky.smd", skyMesh()});
    const struct {
        const char* name;
        uint32_t colour;
    } skins[] = {{"mast_green.tga", 0x3C8C46}, {"mast_red.tga", 0xA8342C}, {"mast_grey.tga", 0x808890}};
    for (const auto& s : skins)
        out.push_back({s.name, texgen::tga(16, 16, 24, false, [&](int, int x, int y, int, int) {
                           return panel(s.colour, x, y);
                       })});
    // The position in this list is the damage class handed to damageShade, so the order matters.
    const char* damage[5] = {"not_damaged.dds", "low_damaged.dds", "medium_damaged.dds", "high_damaged.dds",
                             "destroyed.dds"};
    for (int d = 0; d < 5; ++d)
        out.push_back({damage[d], texgen::ddsRGB(32, 32, 1, [&](int, int x, int y, int, int) {
                           return 0xFF000000u | damageShade(d, x, y);
                       })});
    return out;
}

} // namespace assetgen
