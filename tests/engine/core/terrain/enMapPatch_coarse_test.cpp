// The terrain patch's coarse triangle list: every second sample of a
// regular grid, edges kept whole, facing as the patch's strip.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/render/enVertexShader.h"
#include "engine/core/terrain/enMapPatch.h"

using namespace Windows;

namespace {

// A grid of across x rows samples, 2 units apart, as the map files store
// it: row by row from the north, one strip down the rows.
enMapPatchGeometry StripGrid(unsigned across, unsigned rows, float bumpAt = -1.0f)
{
    enMapPatchGeometry g;
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < across; ++c) {
            const float y = (r == 1 && c == 1 && bumpAt > 0.0f) ? bumpAt : 0.1f * float(c);
            g.vertices.insert(g.vertices.end(), {2.0f * float(c), y, -2.0f * float(r), 0, 1, 0});
        }
    for (unsigned r = 0; r + 1 < rows; ++r) {
        if (r > 0)
            g.indices.push_back(uint16_t((r + 1) * across));
        for (unsigned c = 0; c < across; ++c) {
            g.indices.push_back(uint16_t((r + 1) * across + c));
            g.indices.push_back(uint16_t(r * across + c));
        }
        if (r + 2 < rows)
            g.indices.push_back(g.indices.back());
    }
    return g;
}

float FacingOf(const enMapPatchGeometry& g, uint16_t a, uint16_t b, uint16_t c)
{
    auto x = [&](uint16_t i) { return g.vertices[size_t(i) * 6]; };
    auto z = [&](uint16_t i) { return g.vertices[size_t(i) * 6 + 2]; };
    return (x(b) - x(a)) * (z(c) - z(a)) - (z(b) - z(a)) * (x(c) - x(a));
}

} // namespace

TEST(PatchCoarse, HalvesAGridCoversItAndKeepsEveryEdgeSample)
{
    const unsigned across = 9, rows = 7;
    const enMapPatchGeometry grid = StripGrid(across, rows);
    myVector<enTexture*> textures(1);
    enMapPatch* patch = new enMapPatch(StripGrid(across, rows), textures, 0, 0, nullptr);
    const std::vector<uint16_t>& list = patch->GetCoarseIndices();
    ASSERT_EQ(list.size() % 3, 0u);
    ASSERT_FALSE(list.empty());
    // Far fewer triangles than the strip's 2 x 8 x 6, and the same area.
    EXPECT_LT(list.size() / 3, size_t(2 * (across - 1) * (rows - 1)) / 2);
    const bool facing = FacingOf(grid, grid.indices[0], grid.indices[1], grid.indices[2]) > 0.0f;
    float area = 0.0f;
    std::set<uint16_t> used;
    for (size_t t = 0; t < list.size(); t += 3) {
        const float turn = FacingOf(grid, list[t], list[t + 1], list[t + 2]);
        EXPECT_EQ(turn > 0.0f, facing) << "triangle " << t / 3;
        area += 0.5f * std::fabs(turn);
        used.insert({list[t], list[t + 1], list[t + 2]});
    }
    EXPECT_FLOAT_EQ(area, 2.0f * float(across - 1) * 2.0f * float(rows - 1));
    // Every sample on the patch's edge is a corner, so a neighbour drawn
    // whole meets it without a gap; inside, only the even samples.
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned c = 0; c < across; ++c) {
            const bool edge = r == 0 || c == 0 || r == rows - 1 || c == across - 1;
            const bool kept = edge || (r % 2 == 0 && c % 2 == 0);
            EXPECT_EQ(used.count(uint16_t(r * across + c)) == 1, kept) << r << "," << c;
        }
    // A plane sloping along the rows loses nothing.
    EXPECT_NEAR(patch->GetCoarseError(), 0.0f, 1e-5f);
    intrusive_ptr_release(patch);
}

TEST(PatchCoarse, MeasuresTheHeightItMissesAndRefusesGridsItCannotHalve)
{
    myVector<enTexture*> textures(1);
    enMapPatch* bumped = new enMapPatch(StripGrid(5, 5, 3.0f), textures, 0, 0, nullptr);
    // The sample at (1, 1) stands 3 over the diagonal through its kept neighbours (0 and 0.2).
    EXPECT_NEAR(bumped->GetCoarseError(), 3.0f - 0.1f, 1e-5f);
    intrusive_ptr_release(bumped);

    const struct {
        unsigned across, rows;
    } odd[] = {{4, 5}, {5, 4}, {2, 2}};
    for (const auto& size : odd) {
        enMapPatch* patch = new enMapPatch(StripGrid(size.across, size.rows), textures, 0, 0, nullptr);
        EXPECT_TRUE(patch->GetCoarseIndices().empty()) << size.across << " x " << size.rows;
        intrusive_ptr_release(patch);
    }
}

// The triangles drawn near the camera: the strip's, less those wholly on the
// faded sea floor, facing as the strip draws them.
TEST(PatchShown, LeavesOutOnlyTheTrianglesOnTheFadedFloor)
{
    const unsigned across = 5, rows = 4;
    // Rows 0 and 1 on the floor, rows 2 and 3 standing out of it.
    auto grid = [&](float floor) {
        enMapPatchGeometry g = StripGrid(across, rows);
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned c = 0; c < across; ++c)
                g.vertices[size_t(r * across + c) * 6 + 1] = r < 2 ? floor : MAP_FADE_START + 10.0f;
        return g;
    };
    const enMapPatchGeometry g = grid(MAP_FADE_START);
    myVector<enTexture*> textures(1);
    enMapPatch* patch = new enMapPatch(grid(MAP_FADE_START), textures, 0, 0, nullptr);
    const std::vector<uint16_t>& list = patch->GetShownIndices();
    ASSERT_EQ(list.size() % 3, 0u);
    // The first row of cells lies on the floor; the other two are kept whole.
    EXPECT_EQ(list.size() / 3, size_t(2 * (across - 1) * (rows - 2)));
    const bool facing = FacingOf(g, g.indices[0], g.indices[1], g.indices[2]) > 0.0f;
    float area = 0.0f;
    for (size_t t = 0; t < list.size(); t += 3) {
        const float turn = FacingOf(g, list[t], list[t + 1], list[t + 2]);
        EXPECT_EQ(turn > 0.0f, facing) << "triangle " << t / 3;
        area += 0.5f * std::fabs(turn);
        const bool shows = g.vertices[size_t(list[t]) * 6 + 1] > MAP_FADE_START ||
                           g.vertices[size_t(list[t + 1]) * 6 + 1] > MAP_FADE_START ||
                           g.vertices[size_t(list[t + 2]) * 6 + 1] > MAP_FADE_START;
        EXPECT_TRUE(shows) << "triangle " << t / 3;
    }
    EXPECT_FLOAT_EQ(area, 2.0f * float(across - 1) * 2.0f * float(rows - 2));
    intrusive_ptr_release(patch);

    // Floor just over the fade, or land everywhere: the strip is drawn as it is.
    for (const float floor : {MAP_FADE_START + 0.01f, MAP_FADE_START + 10.0f}) {
        enMapPatch* whole = new enMapPatch(grid(floor), textures, 0, 0, nullptr);
        EXPECT_TRUE(whole->GetShownIndices().empty()) << floor;
        intrusive_ptr_release(whole);
    }
}
