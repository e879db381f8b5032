// The land drawn by blocks of a patch: each block is drawn whole, or from
// every second sample where that misses less than a pixel at its distance.
// The patch's own edges are always whole, so it meets its neighbours
// without gaps; a coarse block's side next to a whole block is split at
// the middle samples the whole one draws.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"

namespace Windows {

namespace {

const unsigned VF = enMapPatchGeometry::VERTEX_FLOATS;

// A sample by row and column; its vertex index is r times gridAcross plus c.
struct Point {
    unsigned r, c;
};

} // namespace

// Cuts a regular grid into blocks, measures each and hands it its full-detail triangles. It reads
// shownIndices, so that list must be built first. Geometry that is no grid of even cell counts
// leaves blocks empty and the error at 0.
void enMapPatch::BuildBlocks()
{
    blocks.clear();
    fCoarseError = 0.0f;
    const std::vector<float>& v = geometry.vertices;
    const unsigned count = geometry.VertexCount();
    const std::vector<uint16_t>& strip = geometry.indices;
    // The first row: the vertices at the first vertex's depth.
    unsigned across = 0;
    while (across < count && v[size_t(across) * VF + 2] == v[2])
        ++across;
    if (across < 3 || count % across != 0 || strip.size() < 3)
        return;
    const unsigned rows = count / across;
    if (rows < 3 || (across - 1) % 2 != 0 || (rows - 1) % 2 != 0)
        return;
    auto x = [&](unsigned i) { return v[size_t(i) * VF]; };
    auto z = [&](unsigned i) { return v[size_t(i) * VF + 2]; };
    // Rows keep their depth and columns their x, as a grid's do.
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < across; ++c)
            if (z(r * across + c) != z(r * across) || x(r * across + c) != x(c))
                return;
    // Set only once the grid has passed every test, and before MeasureBlock, which finds its
    // samples through gridAcross.
    gridAcross = across;
    gridRows = rows;
    // The strip's first triangle gives the facing the device draws.
    const uint16_t s0 = strip[0], s1 = strip[1], s2 = strip[2];
    gridFacing = (x(s1) - x(s0)) * (z(s2) - z(s0)) - (z(s1) - z(s0)) * (x(s2) - x(s0)) > 0.0f;

    // The division rounds up so that a remainder gets a block of its own: were BLOCK_CELLS 8, 20
    // cells would make 27 / 8 = 3 blocks, the last with 4 cells.
    blocksAcross = (across - 1 + BLOCK_CELLS - 1) / BLOCK_CELLS;
    const unsigned blocksDown = (rows - 1 + BLOCK_CELLS - 1) / BLOCK_CELLS;
    blocks.resize(size_t(blocksAcross) * blocksDown);
    for (unsigned br = 0; br < blocksDown; ++br)
        for (unsigned bc = 0; bc < blocksAcross; ++bc) {
            Block& b = blocks[size_t(br) * blocksAcross + bc];
            b.r0 = br * BLOCK_CELLS;
            // The bounds are inclusive, and one block's last row is the next one's first, so
            // neighbours share their border samples.
            b.r1 = std::min(b.r0 + BLOCK_CELLS, rows - 1);
            b.c0 = bc * BLOCK_CELLS;
            b.c1 = std::min(b.c0 + BLOCK_CELLS, across - 1);
            MeasureBlock(b);
            fCoarseError = std::max(fCoarseError, b.error);
        }
    // Each of the strip's triangles goes to the block of its cell; the shown
    // list, where the patch has one, already leaves out the faded floor.
    std::vector<uint16_t> list = shownIndices;
    // An empty shown list means the strip is unrolled here, by the same rules for repeated indices
    // and alternate turns as in BuildShownIndices.
    if (list.empty())
        for (size_t k = 0; k + 2 < strip.size(); ++k) {
            uint16_t a = strip[k], b = strip[k + 1];
            const uint16_t c = strip[k + 2];
            if (a == b || b == c || a == c)
                continue;
            if (k % 2 == 1)
                std::swap(a, b);
            list.insert(list.end(), {a, b, c});
        }
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
        // The smallest row and column of the corners name the cell: in a grid 5 across, the
        // triangle 6, 7, 11 has rows 1, 1, 2 and columns 1, 2, 1, so it lies in cell (1, 1).
        const unsigned r = std::min({list[t] / across, list[t + 1] / across, list[t + 2] / across});
        const unsigned c = std::min({list[t] % across, list[t + 1] % across, list[t + 2] % across});
        const unsigned br = std::min(r / BLOCK_CELLS, blocksDown - 1);
        const unsigned bc = std::min(c / BLOCK_CELLS, blocksAcross - 1);
        std::vector<uint16_t>& whole = blocks[size_t(br) * blocksAcross + bc].whole;
        whole.insert(whole.end(), list.begin() + long(t), list.begin() + long(t) + 3);
    }
}

// Finds a block's bounds and how much its coarse form would lose in height and in normal
// direction. Border samples count for the blocks on both sides.
void enMapPatch::MeasureBlock(Block& b) const
{
    const std::vector<float>& v = geometry.vertices;
    auto at = [&](unsigned r, unsigned c) { return &v[size_t(r * gridAcross + c) * VF]; };
    b.lo = D3DXVECTOR3(1e10f, 1e10f, 1e10f);
    b.hi = -b.lo;
    b.error = 0.0f;
    b.turn = 0.0f;
    for (unsigned r = b.r0; r <= b.r1; ++r)
        for (unsigned c = b.c0; c <= b.c1; ++c) {
            const float* p = at(r, c);
            b.lo = D3DXVECTOR3(std::min(b.lo.x, p[0]), std::min(b.lo.y, p[1]), std::min(b.lo.z, p[2]));
            b.hi = D3DXVECTOR3(std::max(b.hi.x, p[0]), std::max(b.hi.y, p[1]), std::max(b.hi.z, p[2]));
            // Samples on even rows and columns survive in the coarse form, so they only widen the
            // bounds.
            if (r % 2 == 0 && c % 2 == 0)
                continue;
            // A left-out sample lies on a coarse edge or diagonal between two kept ones.
            const float* p0 = at(r - r % 2, c - c % 2);
            const float* p1 = at(r + r % 2, c + c % 2);
            // Between kept heights 10 and 14 the coarse surface passes at 12, so a sample at 13
            // adds an error of 1.
            b.error = std::max(b.error, std::fabs(p[1] - 0.5f * (p0[1] + p1[1])));
            float n[3], length = 0.0f;
            for (int k = 0; k < 3; ++k) {
                n[k] = p0[3 + k] + p1[3 + k];
                length += n[k] * n[k];
            }
            // The sum of the two kept normals is brought to unit length for the comparison.
            // Opposite normals cancel to zero, and dividing by 1 instead avoids a division by
            // zero.
            length = length > 0.0f ? std::sqrt(length) : 1.0f;
            float turn = 0.0f;
            for (int k = 0; k < 3; ++k)
                turn += (p[3 + k] - n[k] / length) * (p[3 + k] - n[k] / length);
            // The turn is the length of the difference between the normals: 0 where they agree,
            // about 1.41 for unit normals at right angles.
            b.turn = std::max(b.turn, std::sqrt(turn));
        }
}

// Needs a flag for every block, not just this one, because the neighbours' flags decide which
// border sides are split.
void enMapPatch::ListCoarseBlock(size_t index, const std::vector<uint8_t>& coarse, std::vector<uint16_t>& out) const
{
    const Block& block = blocks[index];
    const size_t br = index / blocksAcross, bc = index % blocksAcross;
    const size_t blocksDown = blocks.size() / blocksAcross;
    const std::vector<float>& v = geometry.vertices;
    auto at = [&](Point p) { return p.r * gridAcross + p.c; };
    auto x = [&](unsigned i) { return v[size_t(i) * VF]; };
    auto z = [&](unsigned i) { return v[size_t(i) * VF + 2]; };
    auto turn = [&](unsigned a, unsigned b, unsigned c) {
        return (x(b) - x(a)) * (z(c) - z(a)) - (z(b) - z(a)) * (x(c) - x(a));
    };
    auto whole = [&](size_t r, size_t c) { return !coarse[r * blocksAcross + c]; };
    // A side along the patch's edge, or along a whole block, keeps its middle sample.
    auto keepsMiddle = [&](Point p, Point q) {
        // A diagonal lies inside the block, where no neighbour draws its middle sample.
        if (p.r != q.r && p.c != q.c)
            return false;
        if (p.r == q.r) {
            if (p.r == 0 || p.r == gridRows - 1)
                return true;
            // The tests on br come first and keep the neighbour's row in range; without them br -
            // 1 would wrap at the top row of blocks.
            return (p.r == block.r0 && br > 0 && whole(br - 1, bc)) ||
                   (p.r == block.r1 && br + 1 < blocksDown && whole(br + 1, bc));
        }
        if (p.c == 0 || p.c == gridAcross - 1)
            return true;
        return (p.c == block.c0 && bc > 0 && whole(br, bc - 1)) ||
               (p.c == block.c1 && bc + 1 < blocksAcross && whole(br, bc + 1));
    };
    auto emit = [&](auto&& self, Point a, Point b, Point c) -> void {
        const Point corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const Point p = corners[k], q = corners[(k + 1) % 3], o = corners[(k + 2) % 3];
            const unsigned dr = p.r > q.r ? p.r - q.r : q.r - p.r, dc = p.c > q.c ? p.c - q.c : q.c - p.c;
            // Where the block to the right is whole, the side from (0, c1) to (2, c1) is split at
            // (1, c1), the sample that block draws. Left unsplit, the two surfaces could part
            // there by the sample's height error.
            if (dr + dc == 2 && keepsMiddle(p, q)) {
                const Point m{(p.r + q.r) / 2, (p.c + q.c) / 2};
                self(self, p, m, o);
                self(self, m, q, o);
                return;
            }
        }
        unsigned i0 = at(a), i1 = at(b), i2 = at(c);
        // Splitting does not keep track of the order of the corners, so each triangle is turned to
        // the strip's facing at the end.
        if ((turn(i0, i1, i2) > 0.0f) != gridFacing)
            std::swap(i1, i2);
        out.insert(out.end(), {uint16_t(i0), uint16_t(i1), uint16_t(i2)});
    };
    // r1 and c1 are inclusive, hence the <= where BuildCoarseIndices compares with a count.
    for (unsigned r = block.r0; r + 2 <= block.r1; r += 2)
        for (unsigned c = block.c0; c + 2 <= block.c1; c += 2) {
            const Point a{r, c}, b{r, c + 2}, d{r + 2, c}, e{r + 2, c + 2};
            emit(emit, a, b, e);
            emit(emit, a, e, d);
        }
}

void enMapPatch::ListBlocks(const std::vector<uint8_t>& coarse, std::vector<uint16_t>& out) const
{
    out.clear();
    // Too few flags means none are used and every block is listed whole; this also guards the
    // neighbour lookups in ListCoarseBlock.
    const bool flagged = coarse.size() >= blocks.size();
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (flagged && coarse[i])
            ListCoarseBlock(i, coarse, out);
        else
            out.insert(out.end(), blocks[i].whole.begin(), blocks[i].whole.end());
    }
}

// Flags the blocks whose loss in height is small enough for their distance from the eye. False
// means that no block is coarse, which is also the answer without a map, since the water level
// comes from there.
bool enMapPatch::ChooseBlocks(const D3DXVECTOR3& eye, std::vector<uint8_t>& coarse) const
{
    coarse.assign(blocks.size(), 0);
    if (!pMap)
        return false;
    bool any = false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        // The coast keeps every sample.
        if (b.lo.y <= pMap->fWaterLevel || b.turn > MAX_COARSE_TURN)
            continue;
        // Clamping the eye to the box gives the box's nearest point. An eye inside it has distance
        // 0, and then only a block with no error at all can be coarse.
        const D3DXVECTOR3 near(std::clamp(eye.x, b.lo.x, b.hi.x), std::clamp(eye.y, b.lo.y, b.hi.y),
                               std::clamp(eye.z, b.lo.z, b.hi.z));
        const D3DXVECTOR3 away = near - eye;
        const float distance = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
        // At a distance of 400 the limit is 400 * 0.0015 = 0.6 units of height.
        if (b.error <= distance * COARSE_ERROR_PER_UNIT) {
            coarse[i] = 1;
            any = true;
        }
    }
    return any;
}

// Points the group at the block list for these flags, writing the buffer only when they differ
// from those last written. pBlockIB must have been made before the call.
void enMapPatch::UseBlocks(const std::vector<uint8_t>& coarse)
{
    if (coarse != listedCoarse) {
        std::vector<uint16_t> list;
        ListBlocks(coarse, list);
        void* out = nullptr;
        // A list too long for the buffer or a failed lock leaves the group as it was.
        if (list.size() > pBlockIB->GetSize() || pBlockIB->apiLock(&out) != 0 || !out)
            return;
        std::copy(list.begin(), list.end(), static_cast<uint16_t*>(out));
        pBlockIB->apiUnlock(1);
        // Noted only after the copy, so a failed attempt is tried again on the next call with the
        // same flags.
        listedCoarse = coarse;
        listedCount = unsigned(list.size());
    }
    Group.pIB = pBlockIB;
    Group.PrimitiveType = D3DPT_TRIANGLELIST;
    Group.PrimCount = listedCount / 3;
}

} // namespace Windows
