// Geometry effects without drawing: what each builder files in the resource
// cache and gives its effect, refused meshes, recolouring, a ring fitted to
// a sloping map, and what reaches the render queues (hidden nodes, copies
// in neighbouring land regions).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/TerrainStream.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enGeometryEffect.h"
#include "include/helpers.h"
#include "include/stream.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// An engine with a resource cache, the device owner's materials, a
// renderer, both cameras and a 240 x 136 map in 2 x 2 land regions of
// 120 x 68, rising to the east.
class GeometryEffects : public ::testing::Test {
protected:
    // Puts the services into the engine before a test builds an effect. The map is attached only
    // once it has loaded; if the load fails, the assertion ends SetUp and the test body is
    // skipped, but TearDown still runs.
    void SetUp() override
    {
        engine.pResourceManager = new enResourceManager();
        engine.pDevice = new enDevice();
        engine.pDevice->InitializeMaterials();
        engine.pRenderer = new enRenderer();
        engine.pMainCamera = new enCamera();
        engine.pSecondCamera = new enCamera();
        terrain_test::TerrainSpec spec;
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        ASSERT_EQ(0, map.Load(&stream)) << map.GetLastError();
        engine.pMap = &map;
    }
    // Undoes SetUp in reverse order. The map is a member of the fixture, so its pointer is only
    // cleared, while the cameras are reference counted and are released instead of deleted.
    void TearDown() override
    {
        // The effect goes first, so that it gives up its reference to the mesh while the resource
        // cache still exists.
        effect.reset();
        engine.pMap = nullptr;
        SAFE_RELEASE(engine.pSecondCamera);
        SAFE_RELEASE(engine.pMainCamera);
        SAFE_DELETE(engine.pRenderer);
        SAFE_DELETE(engine.pDevice);
        SAFE_DELETE(engine.pResourceManager);
    }

    // The effect counts its own references, so the shared pointer's deleter gives one back instead
    // of deleting. Each call also lets go of the previous effect: a reference from an earlier
    // make() must not be used after the next one.
    enGeometryEffect& make()
    {
        effect.reset(new enGeometryEffect(), [](enGeometryEffect* e) { intrusive_ptr_release(e); });
        return *effect;
    }
    // Adds up all queues, so the tests count groups without depending on which queue a builder
    // picked.
    int queued() const
    {
        int n = 0;
        for (int q = 0; q < enRenderer::QUEUES; ++q)
            n += int(engine.pRenderer->GetQueueCount(q));
        return n;
    }
    // Reads the raw vertex bytes as border vertices, with no check of type or index. It fits
    // meshes of vertex type 11, such as rings and markers, but not the surf, whose type is 12.
    const enBorderMeshVertex& vertex(unsigned i) const
    {
        return reinterpret_cast<const enBorderMeshVertex*>(effect->GetMesh()->GetVertices().bytes.data())[i];
    }

    enEngine engine;
    enMap map;
    std::shared_ptr<enGeometryEffect> effect;
    const float white[4] = {1, 1, 1, 1};
};

// One outline of three points with a right angle at (40, -10), giving two segments of 30 each.
enOutlines twoSegments()
{
    return enOutlines{{D3DXVECTOR3(10, 0, -10), D3DXVECTOR3(40, 0, -10), D3DXVECTOR3(40, 0, -40)}};
}

std::list<enSimpleEffectsContainerData> markers(int n)
{
    std::list<enSimpleEffectsContainerData> out;
    out.resize(size_t(n));
    int i = 0;
    // Positions start at x = 20 and step by 30, so three markers stand at 20, 50 and 80.
    for (enSimpleEffectsContainerData& e : out)
        e.Position = D3DXVECTOR3(float(20 + 30 * i++), 0, -20);
    return out;
}

} // namespace

// Runs the six builders against one engine and compares what each leaves in the cache and in its
// effect's shading group.
TEST_F(GeometryEffects, EachBuilderFilesItsMeshAndMarksItsEffect)
{
    const std::vector<D3DXVECTOR3> left = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    const std::vector<D3DXVECTOR3> right = {{0, 0, -5}, {10, 0, -5}, {20, 0, -5}};
    const D3DXVECTOR3 lo(-1, -1, -1), hi(1, 1, 1);
    const auto entries = markers(3);
    // The vertex counts follow from the inputs. Two border segments at four vertices each give 8,
    // and three markers give 12. The ring's circumference of 62.8 holds eight whole pieces of 7,
    // which gives 32. The surf keeps 12 + 6 + 3 points with two vertices each, which is 42.
    const struct Case {
        const char* what;
        std::function<void(enGeometryEffect&)> build;
        int type, shader, renderType;
        unsigned vertices, vertexType;
        float emissiveGreen;
    } cases[] = {
        {"border", [](enGeometryEffect& e) { e.InitializeAsBorder(twoSegments(), 1, 3, "border.txs", 0, 2.5f); },
         125, 9, 1, 8, 11, 1},
        {"surf", [](enGeometryEffect& e) { e.InitializeAsSurf(twoSegments(), 0, 0, "surf.txs", 0, 1, 3); }, 303, 11,
         1, 42, 12, 0.5f}, // three points rounded to twelve, to six, and as they are
        {"markers",
         [&](enGeometryEffect& e) { e.InitializeAsTerritoryMarker(&entries, 20, "territory_marker.txs", 1, 1.5f); },
         226, 9, 1, 12, 11, 1},
        {"ring", [&](enGeometryEffect& e) { e.InitializeAsRing(10, 2, 7, "ring.txs", white); }, 0, 9, 1, 32, 11, 0},
        {"box", [&](enGeometryEffect& e) { e.InitializeAsBox(&lo, &hi); }, 384, 9, 16, 8, 11, 1},
        {"river", [&](enGeometryEffect& e) { e.InitializeAsRiver(&left, &right, "river.txs"); }, 820, 9, 16, 8, 11,
         1},
    };
    for (const Case& c : cases) {
        // Taken before make() drops the previous effect. Growth by exactly one therefore also
        // shows that the cache keeps the earlier mesh after its effect has gone.
        const size_t before = engine.pResourceManager->GetUnnamedCount();
        enGeometryEffect& e = make();
        c.build(e);
        // Stops here on a null mesh, since the checks below dereference it.
        ASSERT_NE(e.GetMesh(), nullptr) << c.what;
        EXPECT_EQ(engine.pResourceManager->GetUnnamedCount(), before + 1) << c.what;
        EXPECT_EQ(e.GetMesh()->GetRefCount(), 2u) << c.what; // the cache's and the effect's
        EXPECT_EQ(e.GetMesh()->GetVertices().nCount, c.vertices) << c.what;
        EXPECT_EQ(e.GetMesh()->GetVertices().nType, c.vertexType) << c.what;
        EXPECT_EQ(e.getType(), c.type) << c.what;
        EXPECT_EQ(e.ShadingGroup.VertexShader, c.shader) << c.what;
        EXPECT_EQ(e.ShadingGroup.Material, c.renderType) << c.what;
        EXPECT_EQ(e.ShadingGroup.MaterialColors.Emissive.g, c.emissiveGreen) << c.what;
        EXPECT_EQ(e.ShadingGroup.PrimitiveType, D3DPT_TRIANGLELIST) << c.what;
    }
}

TEST_F(GeometryEffects, LocalBoxIsTheMeshBounds)
{
    enGeometryEffect& e = make();
    e.InitializeAsRing(10, 2, 7, "ring.txs", white);
    // The ring's radius of 10 plus its width of 2 puts the outer edge at 12 on either side of the
    // effect's own origin.
    EXPECT_NEAR(e.getBoundingBox()->MaxCorner.x, 12, 1e-4f);
    EXPECT_NEAR(e.getBoundingBox()->MinCorner.x, -12, 1e-3f);
    EXPECT_EQ(e.getBoundingBox()->getTransformOwner(), &e);
}

// Two different outcomes: a ring with too many vertices gets no mesh at all, while one with no
// pieces gets a mesh with zero vertices. Drawing either returns 0 and queues nothing.
TEST_F(GeometryEffects, RingsPastSixteenBitIndicesAreRefusedAndEmptyRingsDrawNothing)
{
    LogCapture log("65536");
    enGeometryEffect& huge = make();
    const size_t before = engine.pResourceManager->GetUnnamedCount();
    // A radius of a million in pieces of length 1 needs over six million pieces, far beyond the
    // 65536 vertices that a 16-bit index can tell apart.
    huge.InitializeAsRing(1e6f, 2, 1, "ring.txs", white);
    EXPECT_EQ(huge.GetMesh(), nullptr);
    EXPECT_EQ(engine.pResourceManager->GetUnnamedCount(), before);
    // Counted before the empty rings are built, so the one line belongs to the refused ring.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(huge.apiRenderEffect(), 0);
    EXPECT_EQ(queued(), 0);
    // A length of 0 must not end in a division by zero, and 100 is longer than the whole
    // circumference of 62.8, so not one piece fits.
    for (float segment : {0.0f, 100.0f}) {
        enGeometryEffect& empty = make();
        empty.InitializeAsRing(10, 2, segment, "ring.txs", white);
        ASSERT_NE(empty.GetMesh(), nullptr);
        EXPECT_EQ(empty.GetMesh()->GetVertices().nCount, 0u);
        EXPECT_EQ(empty.apiRenderEffect(), 0);
        EXPECT_EQ(queued(), 0);
    }
}

// An empty list is logged once but still yields a mesh, unlike the oversized ring, so callers get
// a valid object with nothing in it.
TEST_F(GeometryEffects, MarkersWithoutEntriesAreReportedAndEmpty)
{
    LogCapture log("PointsNumber != 0");
    const auto none = markers(0);
    enGeometryEffect& e = make();
    e.InitializeAsTerritoryMarker(&none, 20, "territory_marker.txs", 1, 1.5f);
    EXPECT_EQ(log.lines.size(), 1u);
    ASSERT_NE(e.GetMesh(), nullptr);
    EXPECT_EQ(e.GetMesh()->GetVertices().nCount, 0u);
}

TEST_F(GeometryEffects, RecolouringAlternatesSidesByGroupsOfFour)
{
    const auto entries = markers(3);
    enGeometryEffect& e = make();
    // Each marker is a group of four vertices. The second stands at x = 50 with a size of 20, so
    // its edge lies at 40, the value checked at the end to show that recolouring leaves positions
    // alone.
    e.InitializeAsTerritoryMarker(&entries, 20, "territory_marker.txs", 0, 1.5f);
    const float grey[4] = {0.4f, 0.4f, 0.4f, 0}, red[4] = {1, 0, 0, 0}, green[4] = {0, 1, 0, 0};
    // Side 1 is red, 2 is green and 0 is grey. The first side colours groups 0 and 2 and the
    // second side group 1, but a second side of 0 falls back to the first: (1, 0) is red
    // throughout.
    const struct {
        int first, second;
        const float* groups[3];
    } cases[] = {
        {1, 0, {red, red, red}}, {1, 2, {red, green, red}}, {0, 0, {grey, grey, grey}}, {2, 1, {green, red, green}}};
    // The calls repaint the same mesh one after another, so grey after red and green shows that
    // the neutral colour is really written and not just left in place.
    for (const auto& c : cases) {
        e.changeVertexMaterialColor(c.first, c.second);
        for (unsigned i = 0; i < 12; ++i)
            EXPECT_EQ(std::memcmp(vertex(i).Colour, c.groups[i / 4], 4 * sizeof(float)), 0)
                << c.first << c.second << " vertex " << i;
    }
    // Positions stay.
    EXPECT_EQ(vertex(4).Position.x, 40.0f);
}

TEST_F(GeometryEffects, RingFollowsTheGroundOnceItHasMovedMoreThanTwo)
{
    enGeometryEffect& e = make();
    e.bGroundProjected = 1;
    e.InitializeAsRing(10, 2, 7, "ring.txs", white);
    e.setLocalPosition(100, 50, -60);
    // Vertex heights are relative to the effect, so the fit is the ground under the vertex, plus
    // 1, minus the effect's height. Ground at 30 under an effect at 50 would give -19. The samples
    // include the first and the last of the ring's 32 vertices.
    auto expectFitted = [&](float x, float y, float z) {
        for (unsigned i : {0u, 5u, 31u}) {
            const D3DXVECTOR3 p = vertex(i).Position;
            EXPECT_NEAR(p.y, map.getLandLevel(p.x + x, p.z + z) + 1.0f - y, 1e-3f) << i;
        }
    };
    // The fit is made in the update; setting the position alone isn't expected to do it.
    EXPECT_EQ(e.apiUpdate(0.1f), 0);
    expectFitted(100, 50, -60);
    EXPECT_EQ(e.LastProjectedPosition, D3DXVECTOR3(100, 50, -60));
    const float lifted = vertex(0).Position.y;
    // The map rises to the east: a move of 2 east keeps the old fit.
    e.setLocalPosition(102, 50, -60);
    // The ring is now exactly 2 from its last fitted position, and the limit must be exceeded, so
    // the vertices stay as they were.
    e.apiUpdate(0.1f);
    EXPECT_EQ(vertex(0).Position.y, lifted);
    // Only 0.01 from the previous position but 2.01 from the last fitted one at x = 100. The
    // distance is measured from the latter, so slow movement adds up and still leads to a new fit.
    e.setLocalPosition(102.01f, 50, -60);
    e.apiUpdate(0.1f);
    expectFitted(102.01f, 50, -60);
    // This works because the ground slopes; on level ground a new fit would give the same height.
    EXPECT_NE(vertex(0).Position.y, lifted);
}

TEST_F(GeometryEffects, HiddenNodeQueuesNothingButItsChildrenAreDrawn)
{
    enGeometryEffect& e = make();
    e.InitializeAsBorder(twoSegments(), 1, 3, "border.txs", 0, 2.5f);
    auto* child = new enGeometryEffect();
    child->InitializeAsBorder(twoSegments(), 1, 3, "border.txs", 0, 2.5f);
    e.apiAddEffect(child);
    // Gives back the test's own reference; from here the child lives through the one its parent
    // holds.
    intrusive_ptr_release(child);
    // With this value the node leaves out its own group, but the walk still goes on to its
    // children.
    e.nFlags = 2;
    EXPECT_EQ(e.apiRenderEffect(), 0);
    EXPECT_EQ(queued(), 1); // the child's own group
    // The parent's group was never filled in for drawing.
    EXPECT_EQ(e.ShadingGroup.PrimCount, 0u);
}

// The ring reaches 6 from its centre, and half the diagonal of a 12 by 12 square is the 8.5 used
// here. At (121, -69) the circle extends back to x = 112.5 and z = -60.5, across the edges at 120
// and -68, so it is drawn in 2 x 2 regions. At z = -90 it stops at -81.5 and crosses only the
// column edge.
TEST_F(GeometryEffects, RenderTypeOneDrawsCopiesInTheRegionsItsCircleReaches)
{
    const struct {
        const char* what;
        D3DXVECTOR3 at;
        int groups;
        unsigned long column, row;
    } cases[] = {
        // The circle (radius 8.5) reaches back over both region edges.
        {"inside region (1, 1) at its corner", {121, 0, -69}, 4, 1, 1},
        {"past only the column edge", {121, 0, -90}, 2, 1, 1},
        {"in the middle of a region", {180, 0, -100}, 1, 1, 1},
        // Column 0 and row 0 have nothing before them to draw into.
        {"at the map's corner", {2, 0, -2}, 1, 0, 0},
        {"off the map's west edge", {-30, 0, -2}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // Empties the queues so that groups from the case before aren't counted again.
        engine.pRenderer->flushScene();
        enGeometryEffect& e = make();
        e.InitializeAsRing(5, 1, 1, "ring.txs", white);
        e.setRenderType(1);
        e.setLocalPosition(c.at.x, c.at.y, c.at.z);
        EXPECT_EQ(e.apiRenderEffect(), 0);
        EXPECT_EQ(queued(), c.groups) << c.what;
        // The region is the one holding the centre: 121 / 120 gives column 1 and 69 / 68 gives row
        // 1. A centre at x = -30 must give column 0, not a negative number wrapped round in an
        // unsigned type.
        EXPECT_EQ(e.getRegionColumn(), c.column) << c.what;
        EXPECT_EQ(e.getRegionRow(), c.row) << c.what;
    }
}

// The surf's corners are rounded where the eye is near; farther off a
// band of fewer points stands for it (cut once, then not at all), and the
// reflection pass draws none (the foam lies on the water, over its mirror
// image).
TEST_F(GeometryEffects, SurfIsRoundedNearTheEyeOnlyAndLeftOutOfTheReflection)
{
    // The three bands lie one after another in a single mesh. Each point has two vertices, and
    // each gap between points has two triangles with six indices. Twelve points use vertices 0 to
    // 23 and 66 indices, so the six-point band starts at vertex 24 and index 66, and the last band
    // at 24 + 12 = 36 and 66 + 30 = 96.
    const struct {
        float height;
        bool reflecting;
        int groups;
        unsigned first, vertices, startIndex, primitives;
    } cases[] = {
        {100, false, 1, 0, 24, 0, 22},  // twelve points, eleven quads
        {450, false, 1, 24, 12, 66, 10}, // six points
        {550, false, 1, 36, 6, 96, 4},   // the three of the line
        {1000, false, 1, 36, 6, 96, 4},
        {100, true, 0, 0, 0, 0, 0},
    };
    enGeometryEffect& e = make();
    e.InitializeAsSurf(twoSegments(), 0, 0, "surf.txs", 0, 1, 0);
    const enShadingGroup& g = e.ShadingGroup;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        engine.pRenderer->flushScene();
        // The eye is straight above the middle of the outline's 30 by 30 extent, so the height
        // alone decides the distance.
        engine.pMainCamera->setLocalPosition(25, 1 + c.height, -25);
        engine.pRenderer->bSubmittingReflection = c.reflecting;
        EXPECT_EQ(e.apiRenderEffect(), 0);
        EXPECT_EQ(queued(), c.groups);
        // When nothing is queued, the group's ranges say nothing about this case.
        if (c.groups == 0)
            continue;
        EXPECT_EQ(g.MinIndex, c.first);
        EXPECT_EQ(g.NumVertices, c.vertices);
        EXPECT_EQ(g.StartIndex, c.startIndex);
        EXPECT_EQ(g.PrimCount, c.primitives);
        const auto& indices = e.GetMesh()->GetIndices()->indices;
        // Guards the indexing below. The last band ends at 96 + 12 = 108, which is also the total
        // for 11 + 5 + 2 quads.
        ASSERT_LE(g.StartIndex + 3 * g.PrimCount, indices.size());
        // An indexed draw may only use vertices within the range it declares, so no index may
        // reach into a neighbouring band.
        for (unsigned i = g.StartIndex; i < g.StartIndex + 3 * g.PrimCount; ++i) {
            EXPECT_GE(indices[i], g.MinIndex);
            EXPECT_LT(indices[i], g.MinIndex + g.NumVertices);
        }
    }
    engine.pRenderer->bSubmittingReflection = false;
}

TEST_F(GeometryEffects, SurfRunsItsElevenSecondCycleFromItsPhase)
{
    enGeometryEffect& e = make();
    e.InitializeAsSurf(twoSegments(), 0, 0, "surf.txs", 0, 1, 1.5f);
    // One curve for each value compared below: three displacement scales and the emissive alpha.
    EXPECT_EQ(e.lstInterpolators.size(), 4u);
    EXPECT_EQ(e.nActivityType, 2);
    // 1.5 s in, then 0.5 s more: the curves at 2 s.
    EXPECT_EQ(e.apiUpdate(0.5f), 0);
    // Points into the effect's own shading group, so after the second update it reads the new
    // values without being fetched again.
    const float* d = e.ShadingGroup.DisplacementScales;
    EXPECT_NEAR(d[0], -24, 1e-3f);
    EXPECT_NEAR(d[1], 5, 1e-3f);
    EXPECT_NEAR(d[2], 11, 1e-3f);
    EXPECT_NEAR(e.ShadingGroup.MaterialColors.Emissive.a, 0.1f, 1e-4f);
    // A period later the same values.
    e.apiUpdate(11.0f);
    // 2 s + 11 s is 13 s, which is one full cycle later and so falls on the same point of the
    // curves.
    EXPECT_NEAR(d[0], -24, 1e-3f);
}
