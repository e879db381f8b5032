// The meshes geometry effects build in code: vertices and indices of strips,
// markers, rings, the debug box, rivers and the draped grid, and the
// resource manager's refusal of meshes 16-bit indices cannot reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <vector>

#include "engine/core/mesh/enMesh.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/effects/enGeometryBuilders.h"
#include "include/helpers.h"

using namespace Windows;

namespace {

void expectAt(const D3DXVECTOR3& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
    EXPECT_NEAR(p.z, z, 1e-4f);
}

const std::vector<uint32_t> QUAD = {1, 0, 2, 1, 2, 3};

enOutlines line(std::initializer_list<D3DXVECTOR3> points)
{
    return enOutlines{std::list<D3DXVECTOR3>(points)};
}

float slope(float x, float z)
{
    return 0.5f * x - z;
}

} // namespace

TEST(GeometryBuilders, StripsLayTheirVerticesAndSixIndicesPerSegment)
{
    // Border strips: four vertices a segment, none shared. Surf bands: two
    // a point (inner, outer), consecutive quads sharing them, over the
    // outline with its inner corners cut twice (2 + 2 (n - 1) points a
    // round).
    struct Case {
        enOutlines outlines;
        size_t borderVertices, surfPoints;
    } cases[] = {
        {line({{0, 0, 0}}), 0, 0},
        {line({{0, 0, 0}, {10, 0, 0}}), 4, 2},
        {line({{0, 0, 0}, {10, 0, 0}, {10, 0, -10}}), 8, 12},
        {enOutlines{{{0, 0, 0}, {5, 0, 0}}, {{9, 0, 9}}, {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}}}, 12, 2 + 12},
        {enOutlines{}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto border = enBuildBorderStrips(c.outlines, 1, 3, false, 2.5f, nullptr);
        const auto surf = enBuildSurfStrips(c.outlines, 0, 0, false, 1, nullptr);
        EXPECT_EQ(border.Vertices.size(), c.borderVertices);
        EXPECT_EQ(border.Indices.size(), c.borderVertices / 4 * 6);
        for (size_t i = 0; i < border.Indices.size(); ++i)
            EXPECT_EQ(border.Indices[i], QUAD[i % 6] + 4 * (i / 6));
        EXPECT_EQ(surf.Vertices.size(), 2 * c.surfPoints);
        const size_t outlines = c.surfPoints > 2 && c.outlines.size() > 1 ? 2 : (c.surfPoints > 0 ? 1 : 0);
        EXPECT_EQ(surf.Indices.size(), 6 * (c.surfPoints - outlines));
    }
    // One outline's quad k indexes from 2k.
    const auto surf = enBuildSurfStrips(line({{0, 0, 0}, {10, 0, 0}, {10, 0, -10}}), 0, 0, false, 1, nullptr);
    for (size_t i = 0; i < surf.Indices.size(); ++i)
        EXPECT_EQ(surf.Indices[i], QUAD[i % 6] + 2 * (i / 6));
}

TEST(GeometryBuilders, BorderStripKeepsItsWidthToTheLastPoint)
{
    const auto mesh = enBuildBorderStrips(line({{0, 7, 0}, {10, 7, 0}}), 1, 3, false, 2.5f, nullptr);
    ASSERT_EQ(mesh.Vertices.size(), 4u);
    // Heading +x, the side points to -z: inner at 1, outer 3 further.
    expectAt(mesh.Vertices[0].Position, 0, 9.5f, -1);
    expectAt(mesh.Vertices[1].Position, 0, 9.5f, -4);
    expectAt(mesh.Vertices[2].Position, 10, 9.5f, -1);
    expectAt(mesh.Vertices[3].Position, 10, 9.5f, -4);
    const float uv[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        const enBorderMeshVertex& v = mesh.Vertices[size_t(i)];
        EXPECT_EQ(v.u, uv[i][0]);
        EXPECT_EQ(v.v, uv[i][1]);
        EXPECT_EQ(v.Colour[0], 0.5f);
        EXPECT_EQ(v.Colour[3], 0.0f);
        expectAt(v.Normal, 0, 1, 0);
    }
}

TEST(GeometryBuilders, SurfStripNarrowsToTheLastPointAndCarriesItsShaderInputs)
{
    const auto mesh = enBuildSurfStrips(line({{0, 0, 0}, {10, 0, 0}}), 1, 3, false, 1, nullptr);
    ASSERT_EQ(mesh.Vertices.size(), 4u);
    expectAt(mesh.Vertices[0].Position, 0, 1, -1);
    expectAt(mesh.Vertices[1].Position, 0, 1, -4);
    // The forward difference leaves the last point without a side.
    expectAt(mesh.Vertices[2].Position, 10, 1, 0);
    expectAt(mesh.Vertices[3].Position, 10, 1, 0);
    const float edge[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        const enSurfVertex& v = mesh.Vertices[size_t(i)];
        expectAt(v.Side, 0, 0, -1);
        EXPECT_EQ(v.Edge, edge[i]);
        EXPECT_EQ(v.Reserved[0], 0.0f);
    }
    // Each end's edge direction points away from the other end.
    EXPECT_LT(mesh.Vertices[0].EdgeDirection.x, -0.99f);
    EXPECT_LT(mesh.Vertices[1].EdgeDirection.x, -0.99f);
    EXPECT_GT(mesh.Vertices[2].EdgeDirection.x, 0.99f);
    EXPECT_GT(mesh.Vertices[3].EdgeDirection.x, 0.99f);
}

namespace {

// Where the surf program puts a surf vertex at displacements k.
D3DXVECTOR3 movedSurf(const enSurfVertex& v, const float k[3])
{
    return v.Position + v.Side * (k[0] + v.Edge * k[1]) + v.EdgeDirection * k[2];
}

// The sharpest turn, in degrees, of the line through the band's inner
// vertices where the surf program puts them, but the `ends` points at
// either end.
float sharpestTurn(const enBuiltMesh<enSurfVertex>& mesh, const float k[3], size_t ends)
{
    std::vector<D3DXVECTOR3> p;
    for (size_t i = 0; i < mesh.Vertices.size(); i += 2)
        p.push_back(movedSurf(mesh.Vertices[i], k));
    float sharpest = 0.0f;
    for (size_t i = std::max<size_t>(ends, 1); i + 1 + ends < p.size(); ++i) {
        const D3DXVECTOR3 a = p[i] - p[i - 1], b = p[i + 1] - p[i];
        const float la = std::hypot(a.x, a.z), lb = std::hypot(b.x, b.z);
        if (la < 1e-4f || lb < 1e-4f)
            continue;
        const float cosine = std::clamp((a.x * b.x + a.z * b.z) / (la * lb), -1.0f, 1.0f);
        sharpest = std::max(sharpest, std::acos(cosine) * 180.0f / 3.14159265f);
    }
    return sharpest;
}

// Hex edges 17 long from (0, 68, 0), turning by the given degrees in turn.
enOutlines hexEdges(std::initializer_list<float> turns)
{
    std::list<D3DXVECTOR3> line{D3DXVECTOR3(0, 68, 0)};
    float heading = 0.0f;
    for (float t : turns) {
        heading += t * 3.14159265f / 180.0f;
        line.push_back(line.back() + D3DXVECTOR3(17.0f * std::cos(heading), 0, 17.0f * std::sin(heading)));
    }
    return enOutlines{line};
}

} // namespace

// The surf program moves each vertex by side * (k0 + edge * k1) + edge
// direction * k2. A coast along hexes' edges turns by 60 degrees at every
// corner; the band laid along it drew those corners as a zigzag of foam.
// Along the coast the band turns by at most 18 degrees from one segment to
// the next, its ends stay where the pieces meet, v runs 0 to 1 along it,
// and only its two ends are drawn out along the coast.
TEST(GeometryBuilders, SurfBandRoundsTheCoastsCorners)
{
    const float cycle[][3] = {{-36, 5, 10}, {-20, 18, 11}, {-16, 10, 11}};
    const enOutlines cases[] = {hexEdges({0, 60, -60, 60, -60}), hexEdges({0, -60, 60, -60}), hexEdges({0, 0})};
    for (const enOutlines& coast : cases) {
        const std::vector<D3DXVECTOR3> c(coast.front().begin(), coast.front().end());
        SCOPED_TRACE(c.size());
        const auto mesh = enBuildSurfStrips(coast, 0, 0, false, 0, nullptr);
        ASSERT_EQ(mesh.Vertices.size(), 2 * 4 * c.size()); // n points cut twice: 4n
        const float still[3] = {0, 0, 0};
        EXPECT_LE(sharpestTurn(mesh, still, 0), 18.0f);
        // Moved off the coast the band bends more at the corners' inner
        // side, but never turns back on itself between its ends.
        for (const auto& k : cycle)
            EXPECT_LT(sharpestTurn(mesh, k, 4), 90.0f) << "at " << k[0];
        expectAt(mesh.Vertices.front().Position, c.front().x, 68, c.front().z);
        expectAt(mesh.Vertices.back().Position, c.back().x, 68, c.back().z);
        float v = 0.0f;
        for (size_t i = 0; i < mesh.Vertices.size(); ++i) {
            const enSurfVertex& s = mesh.Vertices[i];
            EXPECT_GE(s.v, v);
            v = s.v;
            EXPECT_EQ(s.Edge, float(i % 2));
            EXPECT_NEAR(std::hypot(s.Side.x, s.Side.z), 1.0f, 0.16f) << i;
            if (i > 1 && i + 2 < mesh.Vertices.size())
                expectAt(s.EdgeDirection, 0, 0, 0);
        }
        EXPECT_EQ(mesh.Vertices.front().v, 0.0f);
        EXPECT_EQ(mesh.Vertices.back().v, 1.0f);
    }
}

// At a right angle the band is the rounded band of the mitred corner: the
// corner's point moved 36 off both segments' lines (to (56, 36)), the ends
// 36 off their own, cut twice.
TEST(GeometryBuilders, SurfBandIsTheMitredBandRounded)
{
    const auto mesh = enBuildSurfStrips(line({{0, 1, 0}, {20, 1, 0}, {20, 1, -20}}), 0, 0, false, 0, nullptr);
    ASSERT_EQ(mesh.Vertices.size(), 24u);
    const float k[3] = {-36, 0, 0};
    const float expected[][2] = {{0, 36}, {10.5f, 36}, {35, 36}, {45.5f, 32.5f}, {52.5f, 25.5f}, {56, 15}, {56, -20}};
    const size_t points[] = {0, 2, 4, 5, 6, 7, 11};
    for (size_t i = 0; i < std::size(points); ++i) {
        SCOPED_TRACE(points[i]);
        const D3DXVECTOR3 at = movedSurf(mesh.Vertices[2 * points[i]], k);
        EXPECT_NEAR(at.x, expected[i][0], 1e-3f);
        EXPECT_NEAR(at.z, expected[i][1], 1e-3f);
        EXPECT_NEAR(at.y, 1.0f, 1e-5f);
    }
}

// The surf's levels of detail in one mesh: the bands cut twice, once and
// not at all, one after the other, each level's indices moved past the
// levels before it.
TEST(GeometryBuilders, SurfLevelsAreTheBandsCutTwiceOnceAndNotAtAllInOneMesh)
{
    const enOutlines coast = hexEdges({0, 60, -60});
    const enSurfLevels levels = enBuildSurfLevels(coast, 0, 0, false, 1, nullptr);
    uint32_t vertices = 0, indices = 0;
    for (int level = 0; level < enSurfLevels::COUNT; ++level) {
        SCOPED_TRACE(level);
        const auto band = enBuildSurfStrips(coast, 0, 0, false, 1, nullptr, 2 - level);
        const enSurfLevels::Range& r = levels.Levels[level];
        EXPECT_EQ(r.FirstVertex, vertices);
        EXPECT_EQ(r.FirstIndex, indices);
        ASSERT_EQ(r.Vertices, band.Vertices.size());
        ASSERT_EQ(r.Indices, band.Indices.size());
        for (uint32_t i = 0; i < r.Vertices; ++i)
            EXPECT_EQ(std::memcmp(&levels.Mesh.Vertices[r.FirstVertex + i], &band.Vertices[i], sizeof band.Vertices[i]),
                      0);
        for (uint32_t i = 0; i < r.Indices; ++i)
            EXPECT_EQ(levels.Mesh.Indices[r.FirstIndex + i], r.FirstVertex + band.Indices[i]);
        vertices += r.Vertices;
        indices += r.Indices;
    }
    // Four points: 2 + 2 x 3 cut once, 2 + 2 x 7 twice.
    EXPECT_EQ(levels.Levels[0].Vertices, 2u * 16);
    EXPECT_EQ(levels.Levels[1].Vertices, 2u * 8);
    EXPECT_EQ(levels.Levels[2].Vertices, 2u * 4);
    EXPECT_EQ(levels.Mesh.Vertices.size(), vertices);
    EXPECT_EQ(levels.Mesh.Indices.size(), indices);
}

TEST(GeometryBuilders, StripsFollowTheLandWhenAsked)
{
    const auto mesh = enBuildBorderStrips(line({{0, 50, 0}, {10, 50, 0}}), 1, 3, true, 2.5f, slope);
    expectAt(mesh.Vertices[0].Position, 0, 2.5f + slope(0, -1), -1);
    expectAt(mesh.Vertices[3].Position, 10, 2.5f + slope(10, -4), -4);
}

TEST(GeometryBuilders, TerritoryMarkersAreOneColouredSquarePerEntry)
{
    std::list<enSimpleEffectsContainerData> entries(2);
    entries.front().Position = D3DXVECTOR3(100, 7, -50);
    entries.front().Colour[1] = 1;
    entries.back().Position = D3DXVECTOR3(0, 0, 0);
    entries.back().Colour[0] = 1;
    const auto flat = enBuildTerritoryMarkers(entries, 20, false, 1.5f, slope);
    ASSERT_EQ(flat.Vertices.size(), 8u);
    ASSERT_EQ(flat.Indices.size(), 12u);
    const float corners[4][4] = {{90, -40, 0.05f, 0.05f}, {90, -60, 0.05f, 0.95f},
                                 {110, -40, 0.95f, 0.05f}, {110, -60, 0.95f, 0.95f}};
    for (int i = 0; i < 4; ++i) {
        const enBorderMeshVertex& v = flat.Vertices[size_t(i)];
        expectAt(v.Position, corners[i][0], 8.5f, corners[i][1]);
        EXPECT_EQ(v.u, corners[i][2]);
        EXPECT_EQ(v.v, corners[i][3]);
        EXPECT_EQ(v.Colour[1], 1.0f);
    }
    EXPECT_EQ(flat.Vertices[4].Colour[0], 1.0f);
    for (size_t i = 0; i < flat.Indices.size(); ++i)
        EXPECT_EQ(flat.Indices[i], QUAD[i % 6] + 4 * (i / 6));
    const auto draped = enBuildTerritoryMarkers(entries, 20, true, 1.5f, slope);
    expectAt(draped.Vertices[1].Position, 90, 1.5f + slope(90, -60), -60);
    EXPECT_TRUE(enBuildTerritoryMarkers({}, 20, false, 1.5f, nullptr).Vertices.empty());
}

TEST(GeometryBuilders, RingSegmentsFollowTheCircle)
{
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1};
    struct Case {
        float radius, width, segmentLength;
        size_t segments;
    } cases[] = {
        {10, 2, 7, 8},                  // 62.8 / 7 = 8.97
        {10, 2, 62, 1},                 // just one segment fits
        {10, 2, 63, 0},                 // shorter than a segment: nothing
        {10, 2, 0, 0},                  // no length: no segments, no division
        {10, 2, -1, 0},
        {0, 2, 1, 0},
        {1000, 2, 0.5f, 12566},         // 50,264 vertices still fit
    };
    for (const Case& c : cases) {
        const auto ring = enBuildRing(c.radius, c.width, c.segmentLength, colour);
        EXPECT_FALSE(ring.TooLarge);
        EXPECT_EQ(ring.Vertices.size(), 4 * c.segments) << c.segmentLength;
        EXPECT_EQ(ring.Indices.size(), 6 * c.segments);
    }
    const auto ring = enBuildRing(10, 2, 7, colour);
    expectAt(ring.Vertices[0].Position, 10, 0, 0);
    expectAt(ring.Vertices[1].Position, 12, 0, 0);
    const float c = std::cos(float(M_PI) / 4), s = std::sin(float(M_PI) / 4);
    expectAt(ring.Vertices[2].Position, 12 * c, 0, 12 * s);
    expectAt(ring.Vertices[3].Position, 10 * c, 0, 10 * s);
    // The last segment closes the circle.
    expectAt(ring.Vertices[31].Position, 10, 0, 0);
    EXPECT_EQ(ring.Vertices[2].u, 1.0f);
    EXPECT_EQ(ring.Vertices[3].v, 1.0f);
    EXPECT_EQ(ring.Vertices[5].Colour[2], 0.75f);
    const std::vector<uint32_t> second(ring.Indices.begin() + 6, ring.Indices.begin() + 12);
    EXPECT_EQ(second, (std::vector<uint32_t>{4, 6, 5, 4, 7, 6}));
    // Past 16,384 segments 16-bit indices cannot reach the vertices.
    const auto huge = enBuildRing(1e6f, 2, 1, colour);
    EXPECT_TRUE(huge.TooLarge);
    EXPECT_TRUE(huge.Vertices.empty());
}

TEST(GeometryBuilders, BoxHasTheBoundingBoxCornersAndTwelveTriangles)
{
    const auto box = enBuildBox(D3DXVECTOR3(-1, -2, -3), D3DXVECTOR3(1, 2, 3));
    ASSERT_EQ(box.Vertices.size(), 8u);
    ASSERT_EQ(box.Indices.size(), 36u);
    expectAt(box.Vertices[0].Position, 1, 2, 3);
    expectAt(box.Vertices[2].Position, -1, 2, -3);
    expectAt(box.Vertices[5].Position, 1, -2, -3);
    expectAt(box.Vertices[7].Position, -1, -2, 3);
    EXPECT_EQ(box.Vertices[4].Colour[3], 0.5f);
    for (uint32_t i : box.Indices)
        EXPECT_LT(i, 8u);
}

TEST(GeometryBuilders, RiverFadesInAndOutOverTwoQuads)
{
    std::vector<D3DXVECTOR3> left, right;
    for (int i = 0; i < 5; ++i) {
        left.emplace_back(float(10 * i), 0, 0);
        right.emplace_back(float(10 * i), 0, -5);
    }
    const auto river = enBuildRiver(left, right, slope);
    ASSERT_EQ(river.Vertices.size(), 16u);
    ASSERT_EQ(river.Indices.size(), 24u);
    expectAt(river.Vertices[4].Position, 10, slope(10, 0) + 1, 0);
    expectAt(river.Vertices[7].Position, 20, slope(20, -5) + 1, -5);
    EXPECT_EQ(river.Vertices[7].u, 1.0f);
    EXPECT_EQ(river.Vertices[7].v, 1.0f);
    const float alpha[16] = {0, 0, 1, 1, 2, 2, 3, 3, 1, 1, 0, 0, -1, -1, -2, -2};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(river.Vertices[size_t(i)].Colour[3], alpha[i]) << i;
    // Quad 1 at vertex base 4.
    const std::vector<uint32_t> second(river.Indices.begin() + 6, river.Indices.begin() + 12);
    EXPECT_EQ(second, (std::vector<uint32_t>{4, 6, 7, 4, 7, 5}));
    // Two quads: the fade-in covers them all.
    left.resize(3);
    right.resize(3);
    const auto short_ = enBuildRiver(left, right, slope);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(short_.Vertices[size_t(i)].Colour[3], float(i / 2));
    EXPECT_TRUE(enBuildRiver(std::vector<D3DXVECTOR3>(2), std::vector<D3DXVECTOR3>(2), slope).Vertices.empty());
    EXPECT_TRUE(enBuildRiver(left, std::vector<D3DXVECTOR3>(4), slope).Vertices.empty());
}

TEST(GeometryBuilders, GridFromQuadInterpolatesAndDrapesItsVertices)
{
    enBorderMeshVertex quad[4];
    const float corners[4][4] = {{0, 0, 0, 0}, {30, 0, 1, 0}, {0, -20, 0, 1}, {30, -20, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        quad[i].Position = D3DXVECTOR3(corners[i][0], 99, corners[i][1]);
        quad[i].u = corners[i][2];
        quad[i].v = corners[i][3];
    }
    std::vector<enBorderMeshVertex> vertices(12);
    std::vector<uint16_t> indices(36, 0xFFFF);
    generateGridFromQuad(quad, vertices.data(), EN_VB_TYPE(EN_VB_BORDERMESH), indices.data(), EN_IB_TYPE(0), 100,
                         2, 3, slope);
    // Row 1, column 2: half way down, two thirds across.
    expectAt(vertices[6].Position, 20, slope(20, -10) + 1, -10);
    EXPECT_NEAR(vertices[6].u, 2.0f / 3, 1e-6f);
    EXPECT_NEAR(vertices[6].v, 0.5f, 1e-6f);
    // Only position and texture coordinate are written.
    EXPECT_EQ(vertices[6].Colour[0], 0.0f);
    const std::vector<uint16_t> first(indices.begin(), indices.begin() + 6);
    EXPECT_EQ(first, (std::vector<uint16_t>{100, 104, 105, 100, 105, 101}));
    // Cell 3 starts the second row.
    const std::vector<uint16_t> fourth(indices.begin() + 18, indices.begin() + 24);
    EXPECT_EQ(fourth, (std::vector<uint16_t>{104, 108, 109, 104, 109, 105}));
}

TEST(GeometryBuilders, SideColoursOfBordersAndMarkers)
{
    const struct {
        int side;
        float rgb[3];
    } cases[] = {{0, {0.4f, 0.4f, 0.4f}}, {1, {1, 0, 0}}, {2, {0, 1, 0}}};
    for (const auto& c : cases) {
        float out[4] = {9, 9, 9, 9};
        enSideColour(c.side, out);
        EXPECT_EQ(out[0], c.rgb[0]);
        EXPECT_EQ(out[1], c.rgb[1]);
        EXPECT_EQ(out[2], c.rgb[2]);
        EXPECT_EQ(out[3], 0.0f);
    }
}

TEST(GeometryBuilders, ResourceManagerRefusesMeshesPastSixteenBitIndices)
{
    enResourceManager cache;
    const size_t before = cache.GetUnnamedCount();
    const uint16_t indices[3] = {0, 1, 2};
    std::vector<enBorderMeshVertex> vertices(65537);
    enStaticMesh* mesh = reinterpret_cast<enStaticMesh*>(1);
    EXPECT_LT(cache.CreateResourceStaticMesh(&mesh, EN_VB_BORDERMESH, 65537, vertices.data(), 3, indices), 0);
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(cache.GetUnnamedCount(), before);
    // 65,536 vertices are the most 16-bit indices reach.
    ASSERT_EQ(cache.CreateResourceStaticMesh(&mesh, EN_VB_BORDERMESH, 65536, vertices.data(), 3, indices), 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertices().nCount, 65536u);
    EXPECT_EQ(cache.GetUnnamedCount(), before + 1);
    SAFE_RELEASE(mesh);
    // A layout without a row is refused too.
    EXPECT_LT(cache.CreateResourceStaticMesh(&mesh, 99, 3, vertices.data(), 3, indices), 0);
    EXPECT_EQ(mesh, nullptr);
}
