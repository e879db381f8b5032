/*
 * Turns the map file's vertex and index chunks into a terrain patch and works out in advance the
 * triangle lists it can be drawn from. ReadVertexChunk and ReadIndexChunk fill the geometry, and
 * Check must pass before it is handed to the constructor, because the builders look up vertices by
 * index without testing the range. The constructor then derives a coarse list, a near list or a
 * plain unrolled strip, and sorts the triangles of each into blocks with bounds. Within a list the
 * level triangles come first, so one count is enough to split it between two programs. The
 * destructor gives back the buffers and the texture references.
 */
#include "engine/core/terrain/enMapPatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "engine/core/texture/enTexture.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/effects/enBoundingBox.h"
#include "include/XByteReader.h"

namespace Windows {

namespace {

// Four bytes of tag and two 32-bit words, the count and the type.
const unsigned long CHUNK_HEAD = 12;
const float FAR_AWAY = 1e10f;

// The tag, the count and the type of a chunk, the count checked against
// the bytes after the head; in is left at the chunk's elements.
bool ReadHead(XByteReader& in, const char* tag, unsigned elementBytes, uint32_t& count,
              uint32_t& type, std::string& error)
{
    // The length is tested before anything is taken, so a block under 12 bytes leaves head null
    // and the memcmp is skipped.
    const unsigned char* head = in.Remaining() >= CHUNK_HEAD ? in.Take(4) : nullptr;
    if (!head || std::memcmp(head, tag, 4) != 0) {
        error = std::string("the block is no \"") + tag + "\" chunk";
        return false;
    }
    in.U32(count);
    in.U32(type);
    // The product is formed in 64 bits: a count of 0x20000000 times 24 would wrap to 0 in 32 bits
    // and pass for an empty chunk. Equality also turns down spare bytes after the elements.
    if (!in.Fits(count, elementBytes) || (uint64_t)count * elementBytes != in.Remaining()) {
        error = std::string("the \"") + tag + "\" chunk's count does not match its bytes";
        return false;
    }
    return true;
}

} // namespace

bool enMapPatchGeometry::ReadVertexChunk(const unsigned char* data, unsigned long size,
                                         std::string& error)
{
    uint32_t count = 0, type = 0;
    XByteReader in(data, size);
    if (!ReadHead(in, "VB00", VERTEX_BYTES, count, type, error))
        return false;
    if (type != VERTEX_TYPE) {
        error = "terrain vertices must be of type 5, not " + std::to_string(type);
        return false;
    }
    // ReadHead has matched count times 24 to the bytes left, so six four-byte floats per vertex
    // use them up exactly. The old vertices are untouched until this point, so a refused chunk
    // changes nothing.
    vertices.resize((size_t)count * VERTEX_FLOATS);
    for (float& f : vertices)
        in.Float(f);
    return true;
}

// Indices are not compared with the vertices here, so the two chunks can be read in either order;
// Check does that once both are in.
bool enMapPatchGeometry::ReadIndexChunk(const unsigned char* data, unsigned long size,
                                        std::string& error)
{
    uint32_t count = 0, type = 0;
    XByteReader in(data, size);
    if (!ReadHead(in, "IB00", 2, count, type, error))
        return false;
    if (type != 0) {
        error = "index chunks must be of type 0, not " + std::to_string(type);
        return false;
    }
    indices.resize(count);
    for (uint16_t& i : indices)
        in.U16(i);
    return true;
}

bool enMapPatchGeometry::Check(std::string& error) const
{
    if (indices.size() < 3) {
        error = "a patch needs at least three indices";
        return false;
    }
    // With no vertices n is 0 and the first index already fails. With 4 vertices the highest index
    // accepted is 3.
    const unsigned n = VertexCount();
    for (uint16_t i : indices) {
        if (i >= n) {
            error = "index " + std::to_string(i) + " names no vertex of " + std::to_string(n);
            return false;
        }
    }
    return true;
}

void enMapPatchGeometry::GetBoundingBox(D3DXVECTOR3* min, D3DXVECTOR3* max) const
{
    *min = D3DXVECTOR3(FAR_AWAY, FAR_AWAY, FAR_AWAY);
    *max = -*min;
    // Steps a whole vertex at a time and reads its first three floats. A coordinate that is not a
    // number leaves the bound as it was, since std::min and std::max then return their first
    // argument.
    for (size_t i = 0; i + 2 < vertices.size(); i += VERTEX_FLOATS) {
        const D3DXVECTOR3 p(vertices[i], vertices[i + 1], vertices[i + 2]);
        *min = D3DXVECTOR3(std::min(min->x, p.x), std::min(min->y, p.y), std::min(min->z, p.z));
        *max = D3DXVECTOR3(std::max(max->x, p.x), std::max(max->y, p.y), std::max(max->z, p.z));
    }
}

// The order of the steps matters: BuildShownIndices copies the nPrimitiveCount that
// apiFillShadingGroup sets, and BuildViewBlocks returns at once without pBBox.
enMapPatch::enMapPatch(enMapPatchGeometry&& inGeometry, const myVector<enTexture*>& inTextures,
                       unsigned long x, unsigned long y, enMap* map)
    : geometry(std::move(inGeometry)), textures(inTextures), pMap(map)
{
    nPatchX = x;
    nPatchY = y;
    apiFillShadingGroup();
    D3DXVECTOR3 min, max;
    geometry.GetBoundingBox(&min, &max);
    pBBox = new enBoundingBox(this, min, max);
    BuildCoarseIndices();
    nLevelCoarse = LevelFirst(coarseIndices);
    BuildShownIndices();
    // The blocks are built last because they note one block number per triangle by its place in
    // the list; reordering a list afterwards would pair triangles with the wrong blocks.
    BuildViewBlocks(stripIndices, stripBlocks);
    BuildViewBlocks(shownIndices, shownBlocks);
    BuildViewBlocks(coarseIndices, coarseBlocks);
}

// Float 4 is the normal's y, after three floats of position and the normal's x.
bool enMapPatch::IsLevelVertex(uint16_t i) const
{
    // The land's vertex program takes the normal as it is (the patch is in
    // world coordinates); a normal that is not a number counts as steep.
    return geometry.vertices[size_t(i) * enMapPatchGeometry::VERTEX_FLOATS + 4] >= LAND_STEEP_NORMAL_Y;
}

// A stable partition: level L1, steep S1, level L2, steep S2 becomes L1, L2, S1, S2 and returns 2.
// One steep corner makes the whole triangle steep.
unsigned enMapPatch::LevelFirst(std::vector<uint16_t>& list) const
{
    std::vector<uint16_t> steep;
    size_t kept = 0;
    // Writing into the list being read is fine because kept never runs ahead of t; the steep
    // triangles wait in their own vector until the end.
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
        const uint16_t a = list[t], b = list[t + 1], c = list[t + 2];
        if (IsLevelVertex(a) && IsLevelVertex(b) && IsLevelVertex(c)) {
            list[kept] = a;
            list[kept + 1] = b;
            list[kept + 2] = c;
            kept += 3;
        } else {
            steep.insert(steep.end(), {a, b, c});
        }
    }
    std::copy(steep.begin(), steep.end(), list.begin() + std::ptrdiff_t(kept));
    return unsigned(kept / 3);
}

// The group's index buffer tells which list is meant. The null tests keep a group without a buffer
// from matching a buffer not made yet; what matches neither gets the count for the strip or shown
// list.
unsigned enMapPatch::LevelTriangles(const enShadingGroup& g) const
{
    if (pViewIB && g.pIB == pViewIB)
        return nLevelView;
    return pCoarseIB && g.pIB == pCoarseIB ? nLevelCoarse : nLevelShown;
}

void enMapPatch::BuildViewBlocks(const std::vector<uint16_t>& list, ViewBlocks& out) const
{
    out = ViewBlocks{};
    const std::vector<float>& v = geometry.vertices;
    if (list.size() < 3 || !pBBox)
        return;
    const D3DXVECTOR3 &lo = pBBox->MinCorner, &hi = pBBox->MaxCorner;
    const float width = hi.x - lo.x, depth = hi.z - lo.z;
    // Written as negated comparisons so that a width that is not a number is refused too, along
    // with the zero that cell would divide by. The blocks then stay empty, with present at 0.
    if (!(width > 0.0f) || !(depth > 0.0f))
        return;
    for (D3DXVECTOR3& p : out.lo)
        p = D3DXVECTOR3(FAR_AWAY, FAR_AWAY, FAR_AWAY);
    for (D3DXVECTOR3& p : out.hi)
        p = D3DXVECTOR3(-FAR_AWAY, -FAR_AWAY, -FAR_AWAY);
    const auto cell = [](float at, float size) {
        const float f = at / size * float(VIEW_BLOCKS);
        // With a width of 80, 25 gives 2.5 and so column 2, while 80 itself gives 8 and is held to
        // 7. Negative values and those that are not numbers go to 0 before the cast, which is
        // undefined for them.
        return f >= 0.0f ? std::min(unsigned(f), VIEW_BLOCKS - 1) : 0u;
    };
    out.of.reserve(list.size() / 3);
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
        const float* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = &v[size_t(list[t + size_t(k)]) * enMapPatchGeometry::VERTEX_FLOATS];
        // The triangle's centre picks its block, so each triangle belongs to exactly one even when
        // it crosses a border.
        const float x = (p[0][0] + p[1][0] + p[2][0]) / 3.0f - lo.x, z = (p[0][2] + p[1][2] + p[2][2]) / 3.0f - lo.z;
        const unsigned b = cell(z, depth) * VIEW_BLOCKS + cell(x, width);
        out.of.push_back(uint8_t(b));
        // Row 2, column 3 is block 19 and sets bit 19. The one must be 64 bits wide, as block
        // numbers run up to 63.
        out.present |= uint64_t(1) << b;
        // The bounds take in the corners, not the centre, so they also cover what reaches past the
        // block's own square.
        for (int k = 0; k < 3; ++k) {
            const D3DXVECTOR3 q(p[k][0], p[k][1], p[k][2]);
            out.lo[b] = D3DXVECTOR3(std::min(out.lo[b].x, q.x), std::min(out.lo[b].y, q.y), std::min(out.lo[b].z, q.z));
            out.hi[b] = D3DXVECTOR3(std::max(out.hi[b].x, q.x), std::max(out.hi[b].y, q.y), std::max(out.hi[b].z, q.z));
        }
    }
}

void enMapPatch::BuildShownIndices()
{
    shownIndices.clear();
    const std::vector<float>& v = geometry.vertices;
    const std::vector<uint16_t>& strip = geometry.indices;
    auto clear = [&](uint16_t i) { return v[size_t(i) * enMapPatchGeometry::VERTEX_FLOATS + 1] <= MAP_FADE_START; };
    bool dropped = false;
    for (size_t k = 0; k + 2 < strip.size(); ++k) {
        uint16_t a = strip[k], b = strip[k + 1];
        const uint16_t c = strip[k + 2];
        // Triangles with a repeated index cover no area and are left out, but k still counts them,
        // which keeps the odd and even turns below in step with the strip.
        if (a == b || b == c || a == c)
            continue;
        if (clear(a) && clear(b) && clear(c)) {
            dropped = true;
            continue;
        }
        // Every second triangle of a strip runs the other way round.
        if (k % 2 == 1)
            std::swap(a, b);
        // For the strip 0, 1, 2, 3 this gives 0, 1, 2 and then 2, 1, 3, both facing the same way.
        shownIndices.insert(shownIndices.end(), {a, b, c});
    }
    if (shownIndices.empty()) {
        nLevelShown = 0;
        return;
    }
    // The strip is drawn as it is unless triangles were dropped or it holds
    // level and steep ones, which the list draws apart.
    nLevelShown = LevelFirst(shownIndices);
    if (!dropped && (nLevelShown == 0 || nLevelShown == shownIndices.size() / 3)) {
        // The strip is what gets drawn, so the count must include its empty triangles: 10 indices
        // with one doubled in the middle list 6 triangles, but the strip has 8.
        nLevelShown = nLevelShown == 0 ? 0 : nPrimitiveCount;
        stripIndices = std::move(shownIndices);
        // A moved-from vector holds nothing certain, and an empty shown list is the sign that the
        // strip is drawn.
        shownIndices.clear();
    }
}

void enMapPatch::BuildCoarseIndices()
{
    coarseIndices.clear();
    const std::vector<float>& v = geometry.vertices;
    const unsigned count = geometry.VertexCount();
    const std::vector<uint16_t>& strip = geometry.indices;
    // The first row: the vertices at the first vertex's depth.
    unsigned across = 0;
    // Exact comparison is meant: the row ends at the first vertex whose z differs at all. With no
    // vertices the loop stops before v[2] is read.
    while (across < count && v[size_t(across) * enMapPatchGeometry::VERTEX_FLOATS + 2] == v[2])
        ++across;
    if (across < 3 || count % across != 0 || strip.size() < 3)
        return;
    const unsigned rows = count / across;
    // Both directions need an even number of cells, since coarse squares span two. A 5 by 5 grid
    // has four cells each way and passes; 4 by 4 does not.
    if (rows < 3 || (across - 1) % 2 != 0 || (rows - 1) % 2 != 0)
        return;
    auto at = [&](unsigned r, unsigned c) { return r * across + c; };
    auto x = [&](unsigned i) { return v[size_t(i) * enMapPatchGeometry::VERTEX_FLOATS]; };
    auto z = [&](unsigned i) { return v[size_t(i) * enMapPatchGeometry::VERTEX_FLOATS + 2]; };
    // Rows keep their depth and columns their x, as a grid's do.
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < across; ++c)
            if (z(at(r, c)) != z(at(r, 0)) || x(at(r, c)) != x(at(0, c)))
                return;
    // A left-out sample lies on a coarse edge or diagonal between two kept ones.
    auto y = [&](unsigned r, unsigned c) { return v[size_t(at(r, c)) * enMapPatchGeometry::VERTEX_FLOATS + 1]; };
    float error = 0.0f;
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < across; ++c) {
            if (r % 2 == 0 && c % 2 == 0)
                continue;
            // Sample (1, 2) is measured between (0, 2) and (2, 2), sample (1, 1) between (0, 0)
            // and (2, 2). The latter is the diagonal the squares below are cut along, so the two
            // must change together.
            const unsigned r0 = r - r % 2, r1 = r + r % 2, c0 = c - c % 2, c1 = c + c % 2;
            error = std::max(error, std::fabs(y(r, c) - 0.5f * (y(r0, c0) + y(r1, c1))));
        }
    fCoarseError = error;
    // The strip's first triangle gives the facing the device draws.
    auto turn = [&](unsigned a, unsigned b, unsigned c) {
        // Twice the signed area in the x-z plane; its sign tells which way round the corners run,
        // and height plays no part.
        return (x(b) - x(a)) * (z(c) - z(a)) - (z(b) - z(a)) * (x(c) - x(a));
    };
    const bool positive = turn(strip[0], strip[1], strip[2]) > 0.0f;
    struct Point {
        unsigned r, c;
    };
    auto onEdge = [&](Point p, Point q) {
        return (p.r == q.r && (p.r == 0 || p.r == rows - 1)) || (p.c == q.c && (p.c == 0 || p.c == across - 1));
    };
    std::vector<uint16_t>& out = coarseIndices;
    // A triangle whose side runs along the patch's edge over two cells is
    // split at that side's middle vertex, which the neighbour draws too.
    auto emit = [&](auto&& self, Point a, Point b, Point c) -> void {
        const Point corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const Point p = corners[k], q = corners[(k + 1) % 3], o = corners[(k + 2) % 3];
            const unsigned dr = p.r > q.r ? p.r - q.r : q.r - p.r, dc = p.c > q.c ? p.c - q.c : q.c - p.c;
            // The split halves span one cell each, so the recursion ends. A 3 by 3 grid, one
            // coarse square with all four sides on the edge, comes out as 6 triangles instead of
            // 8.
            if (dr + dc == 2 && onEdge(p, q)) {
                const Point m{(p.r + q.r) / 2, (p.c + q.c) / 2};
                self(self, p, m, o);
                self(self, m, q, o);
                return;
            }
        }
        unsigned i0 = at(a.r, a.c), i1 = at(b.r, b.c), i2 = at(c.r, c.c);
        if ((turn(i0, i1, i2) > 0.0f) != positive)
            std::swap(i1, i2);
        out.insert(out.end(), {uint16_t(i0), uint16_t(i1), uint16_t(i2)});
    };
    for (unsigned r = 0; r + 2 < rows; r += 2)
        for (unsigned c = 0; c + 2 < across; c += 2) {
            // Both triangles share the diagonal from a to e.
            const Point a{r, c}, b{r, c + 2}, d{r + 2, c}, e{r + 2, c + 2};
            emit(emit, a, b, e);
            emit(emit, a, e, d);
        }
}

enMapPatch::~enMapPatch()
{
    // pStage[0] is not released below because it only repeats textures[0], whose reference goes
    // with the list; pStage[2] and pGround hold references of their own.
    grReleaseDeviceObjects();
    SAFE_RELEASE(pVB);
    SAFE_RELEASE(pIB);
    SAFE_RELEASE(pCoarseIB);
    SAFE_RELEASE(pShownIB);
    SAFE_RELEASE(pViewIB);
    SAFE_RELEASE(pOrderIB);
    for (int i = 0; i < textures.size(); ++i) {
        if (textures[i])
            intrusive_ptr_release(textures[i]);
    }
    if (pStage[2])
        intrusive_ptr_release(pStage[2]);
    if (pGround)
        intrusive_ptr_release(pGround);
}

void enMapPatch::apiFillShadingGroup()
{
    pStage[0] = textures.size() > 0 ? textures[0] : nullptr;
    // The renderer picks the three-stage material where the card has the stages.
    nMaterialType = MATERIAL_TWO_STAGES;
    nVertexShaderType = 1;
    nPrimitiveType = D3DPT_TRIANGLESTRIP;
    nVertexCount = geometry.VertexCount();
    // The subtraction is unsigned, so without the test a strip of one index would give a huge
    // count.
    nPrimitiveCount = geometry.indices.size() >= 2 ? (unsigned)geometry.indices.size() - 2 : 0;
    Material = D3DMATERIAL8{};
    Material.Ambient = {0.1f, 0.1f, 0.1f, 1.0f};
    Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Material.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
}


void enMapPatch::setDetailTexture(enTexture* t)
{
    // The new reference is taken before the old one is dropped, so setting the same texture again
    // cannot free it in between. Null just clears the stage.
    if (t)
        intrusive_ptr_add_ref(t);
    if (pStage[2])
        intrusive_ptr_release(pStage[2]);
    pStage[2] = t;
}

void enMapPatch::setGroundTexture(enTexture* t)
{
    // Add before release, for the same reason as in setDetailTexture.
    if (t)
        intrusive_ptr_add_ref(t);
    if (pGround)
        intrusive_ptr_release(pGround);
    pGround = t;
}

} // namespace Windows
