// The world tree: building over the patch grid, filing, the frame's
// updates, searches, removals, picking and collision.

#include <deque>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/TerrainStream.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "support/LogCapture.h"

using namespace Windows;

namespace {

// A node with a cube of half-side r around its position, whose polygons
// are its box, counting its updates.
class WorldNode : public enEffect {
public:
    WorldNode(float x, float z, float r = 1.0f, int activity = 3)
    {
        static int next = 1;
        nID = next++;
        nActivityType = activity;
        setLocalPosition(x, 0, z);
        pBBox->setCorners(D3DXVECTOR3(-r, -r, -r), D3DXVECTOR3(r, r, r));
    }
    int apiUpdate(float dt) override
    {
        ++updates;
        lastDt = dt;
        if (onUpdate)
            onUpdate();
        return dies ? EN_NODE_DIED : 0;
    }
    int getPolygonIntersectionPoint(D3DXVECTOR3* out, const D3DXVECTOR3* a,
                                    const D3DXVECTOR3* b) const override
    {
        return solid && pBBox->getBBoxIntersectionPointWorld(out, a, b);
    }
    int updates = 0;
    float lastDt = 0.0f;
    bool dies = false;
    std::function<void()> onUpdate;
    bool solid = true;
};

// Holds the test's reference to a node.
struct Hold {
    explicit Hold(WorldNode* n) : node(n) {}
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { intrusive_ptr_release(node); }
    WorldNode* operator->() const { return node; }
    WorldNode* node;
};

class WorldTree : public ::testing::Test {
protected:
    // 12 x 8 hexes of 30 x 17 in a 3 x 2 patch grid: 120 x 68 per patch.
    void Build(int across = 3, int down = 2)
    {
        terrain_test::TerrainSpec spec;
        spec.columns = 12;
        spec.halfRows = 8;
        spec.across = across;
        spec.down = down;
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        ASSERT_EQ(0, map.Load(&stream)) << map.GetLastError();
        world.initializeTree(&map);
        ASSERT_TRUE(world.getRoot());
    }
    enWorldPatch* LeafOf(int x, int y)
    {
        return Find(world.getRoot(), map.GetPatch(x, y));
    }
    static enWorldPatch* Find(enWorldPatch* p, enMapPatch* patch)
    {
        if (p->pLandPatch == patch)
            return p;
        for (enWorldPatch* c : p->children)
            if (enWorldPatch* f = c ? Find(c, patch) : nullptr)
                return f;
        return nullptr;
    }
    static void Leaves(enWorldPatch* p, std::multiset<enMapPatch*>& out)
    {
        if (p->IsLeaf())
            out.insert(p->pLandPatch);
        for (enWorldPatch* c : p->children)
            if (c)
                Leaves(c, out);
    }

    enMap map;
    enWorld world;
};

} // namespace

TEST_F(WorldTree, EveryPatchIsOneLeafForAnyGridSize)
{
    for (auto [across, down] : {std::pair{3, 2}, std::pair{2, 2}, std::pair{1, 3}, std::pair{5, 1}}) {
        Build(across, down);
        std::multiset<enMapPatch*> leaves;
        Leaves(world.getRoot(), leaves);
        ASSERT_EQ((size_t)(across * down), leaves.size()) << across << "x" << down;
        for (int x = 0; x < across; ++x)
            for (int y = 0; y < down; ++y)
                EXPECT_EQ(1u, leaves.count(map.GetPatch(x, y))) << x << ", " << y;
    }
    // Neighbours: east of the first patch is the second; nothing to the west.
    Build(2, 2);
    enWorldPatch* first = LeafOf(0, 0);
    EXPECT_EQ(LeafOf(1, 0), first->neighbours[2]);
    EXPECT_EQ(LeafOf(0, 1), first->neighbours[4]);
    EXPECT_EQ(LeafOf(1, 1), first->neighbours[3]);
    EXPECT_FALSE(first->neighbours[6]);
    EXPECT_FALSE(first->neighbours[0]);
}

TEST_F(WorldTree, FilesNodesBySizeAndPlace)
{
    Build();
    Hold small(new WorldNode(300, -100));            // in patch (2, 1)
    Hold large(new WorldNode(180, -68, 150));        // too large to descend
    Hold edge(new WorldNode(120, -30));              // on the line between patches 0 and 1
    Hold away(new WorldNode(5000, -100));
    EXPECT_EQ(1, world.getRoot()->feedTree(small.node));
    EXPECT_EQ(LeafOf(2, 1), small->pWorldPatch);
    EXPECT_EQ(1, world.getRoot()->feedTree(large.node));
    EXPECT_EQ(world.getRoot(), large->pWorldPatch);
    EXPECT_EQ(1, world.getRoot()->feedTree(edge.node));
    EXPECT_EQ(LeafOf(0, 0), edge->pWorldPatch);
    EXPECT_EQ(0, world.getRoot()->feedTree(away.node));
    world.addObject(away.node);
    EXPECT_EQ(1u, world.getOuterObjects().size());
    EXPECT_EQ(2u, away->GetRefCount());
}

TEST_F(WorldTree, FullListsRefuseInsteadOfOverflowing)
{
    Build();
    std::vector<WorldNode*> nodes;
    for (int i = 0; i < enWorldPatch::NodeList::CAPACITY + 20; ++i) {
        nodes.push_back(new WorldNode(300, -100));
        world.addObject(nodes.back());
    }
    EXPECT_EQ(enWorldPatch::NodeList::CAPACITY, LeafOf(2, 1)->NodeCount(3));
    EXPECT_EQ(20u, world.getOuterObjects().size());
    // A freed slot takes a node again once the list is compacted.
    world.getRoot()->removeTransform(nodes[5]);
    Hold extra(new WorldNode(300, -100));
    EXPECT_EQ(1, world.getRoot()->feedTree(extra.node));
    EXPECT_EQ(enWorldPatch::NodeList::CAPACITY, LeafOf(2, 1)->NodeCount(3));
    world.CleanUp();
    for (WorldNode* n : nodes)
        intrusive_ptr_release(n);
}

TEST_F(WorldTree, FrameUpdatesEachNodeOnceAndDropsTheDead)
{
    Build();
    enTimer::m_lastFrameTime = 10.0f;
    Hold always(new WorldNode(300, -100, 1, 0));
    Hold idle(new WorldNode(30, -30, 1, 3));
    Hold dying(new WorldNode(200, -30, 1, 0));
    for (WorldNode* n : {always.node, idle.node, dying.node})
        world.addObject(n);
    // A pass without the update (the reflection's) updates nothing, nor
    // runs the visibility pass.
    world.Draw(0, 0.05f);
    EXPECT_EQ(0, always->updates);
    EXPECT_EQ(0, idle->updates);

    // Filed this frame: the frame's update passes them, the visibility
    // pass (its first) updates the idle node by at most a second.
    dying->dies = true;
    world.Draw(1, 0.05f);
    EXPECT_EQ(1, always->updates);
    EXPECT_FLOAT_EQ(0.05f, always->lastDt);
    EXPECT_EQ(1, idle->updates);
    EXPECT_FLOAT_EQ(1.0f, idle->lastDt);
    EXPECT_FALSE(dying->pWorldPatch);
    EXPECT_EQ(1u, dying->GetRefCount());

    // The visibility pass runs a tenth of a second on, with the time since the last one.
    enTimer::m_lastFrameTime = 10.05f;
    world.Draw(1, 0.05f);
    EXPECT_EQ(1, idle->updates);
    enTimer::m_lastFrameTime = 10.5f;
    world.Draw(1, 0.05f);
    EXPECT_EQ(3, always->updates);
    EXPECT_EQ(2, idle->updates);
    EXPECT_FLOAT_EQ(0.5f, idle->lastDt);
    // Every visible leaf draws its patch each frame.
    EXPECT_EQ(4u, map.GetPatch(0, 0)->nDrawCount);
}

// Nodes outside every patch: one report for each kind however many come,
// and they leave the list when they die or their parent goes, also when
// an update in the same pass takes another out.
TEST_F(WorldTree, OuterObjectsAreReportedOnceAKindAndLeaveWhenTheyDieOrLoseTheirParent)
{
    Build();
    korvane_test::AssertCapture asserts;
    Hold parent(new WorldNode(30, -30));
    std::deque<Hold> outside;
    for (int i = 0; i < 6; ++i) {
        outside.emplace_back(new WorldNode(5000.0f + 10 * i, -100));
        outside.back()->nEffectType = i < 5 ? 289 : 7;
        world.addObject(outside.back().node);
    }
    ASSERT_EQ(6u, world.getOuterObjects().size());
    EXPECT_EQ(2u, asserts.lines.size());
    EXPECT_NE(std::string::npos, asserts.lines.front().find("enWorld:1324"));

    outside[0]->dies = true;
    outside[1]->onUpdate = [&] { world.removeOuterObject(outside[2].node); };
    world.Draw(1, 0.05f);
    EXPECT_FALSE(world.isOuterObject(outside[0].node));
    EXPECT_FALSE(world.isOuterObject(outside[2].node));
    EXPECT_EQ(0, outside[2]->updates);
    EXPECT_EQ(1u, outside[0]->GetRefCount());
    EXPECT_EQ(4u, world.getOuterObjects().size());

    // Those of another parent, or of none (the water, the sky), stay.
    outside[3]->pParent = parent.node;
    outside[4]->pParent = parent.node;
    outside[4]->nEffectType = 8;
    world.removeEffectsOfParent(parent.node, 289);
    EXPECT_FALSE(world.isOuterObject(outside[3].node));
    EXPECT_TRUE(outside[3]->getDeathFlag());
    world.removeEffectsOfParent(nullptr, 0);
    world.removeEffectsOfParent(parent.node, 0);
    EXPECT_EQ((std::list<enTransform*>{outside[1].node, outside[5].node}), world.getOuterObjects());
    EXPECT_EQ(2u, asserts.lines.size());
}

TEST_F(WorldTree, SearchesAndRemovals)
{
    Build();
    Hold parent(new WorldNode(10, -10));
    std::deque<Hold> children;
    for (int i = 0; i < 4; ++i) {
        children.emplace_back(new WorldNode(40.0f + 80 * i, -20));
        children.back()->pParent = parent.node;
        children.back()->nEffectType = i < 3 ? 7 : 8;
        world.addObject(children.back().node);
    }
    EXPECT_EQ(children[2].node, world.getRoot()->findTransform(children[2]->nID));
    EXPECT_FALSE(world.getRoot()->findTransform(999999));

    std::set<enTransform*> sevens = {children[0].node, children[1].node, children[2].node};
    unsigned long skip = 2;
    enTransform* third = world.getRoot()->findEffectOfParent(parent.node, 7, &skip);
    EXPECT_TRUE(sevens.count(third));
    EXPECT_EQ(0u, skip);
    skip = 5;
    EXPECT_FALSE(world.getRoot()->findEffectOfParent(parent.node, 7, &skip));
    EXPECT_EQ(2u, skip);

    // Distance filter: exactly 80 away stays; an older entry farther away goes.
    Hold far(new WorldNode(1000, -1000));
    std::list<enTransform*> out = {far.node};
    world.findEffectsByClassIDAndMaxDistance(&out, ENCLASS_TRANSFORM, children[0].node, 80.0f);
    EXPECT_EQ((std::set<enTransform*>{children[0].node, children[1].node}),
              std::set<enTransform*>(out.begin(), out.end()));

    EXPECT_EQ(0, world.getRoot()->removeTransform(999999ul));
    out.clear();
    world.getRoot()->findEffectsByClassID(&out, 0);
    EXPECT_EQ(4u, out.size());

    world.removeEffectsOfParent(parent.node, 8);
    EXPECT_FALSE(children[3]->pWorldPatch);
    EXPECT_TRUE(children[3]->getDeathFlag());
    world.removeAllEffectsOfType(7);
    out.clear();
    world.getRoot()->findEffectsByClassID(&out, 0);
    EXPECT_TRUE(out.empty());
}

// A unit that left the terrain keeps its effects and its attackers in
// the removals, as it would in the tree.
TEST_F(WorldTree, RemovalsReachTheOuterObjects)
{
    Build();
    korvane_test::AssertCapture asserts;
    Hold unit(new WorldNode(5000, -100));
    unit->nEffectType = 158;
    world.addObject(unit.node);
    ASSERT_TRUE(world.isOuterObject(unit.node));
    WorldNode* arrow = new WorldNode(5000, -100);
    arrow->nEffectType = 106;
    arrow->pParent = unit.node;
    unit->apiAddEffect(arrow);
    intrusive_ptr_release(arrow);
    Hold outerArrow(new WorldNode(6000, -100));
    outerArrow->nEffectType = 106;
    world.addObject(outerArrow.node);
    Hold keep(new WorldNode(7000, -100));
    keep->nEffectType = 7;
    world.addObject(keep.node);

    world.removeAllEffectsOfType(106);
    EXPECT_TRUE(unit->getChildren().empty());
    EXPECT_EQ((std::list<enTransform*>{unit.node, keep.node}), world.getOuterObjects());
    EXPECT_EQ(1u, outerArrow->GetRefCount());

    // Shots at the outer unit, filed in the tree and outside it, go; the
    // unit is found by its identifier though the tree does not hold it.
    Hold inTree(new WorldNode(40, -20));
    inTree->CurrentCommand.Target = unit.node;
    world.addObject(inTree.node);
    ASSERT_TRUE(inTree->pWorldPatch);
    keep->CurrentCommand.Target = unit.node;
    world.removeTargettingEffects((unsigned long)unit->nID);
    EXPECT_FALSE(inTree->pWorldPatch);
    EXPECT_TRUE(inTree->getDeathFlag());
    EXPECT_EQ((std::list<enTransform*>{unit.node}), world.getOuterObjects());
    EXPECT_TRUE(keep->getDeathFlag());

    // An outer unit model aiming at a filed node stays, as in the tree.
    unit->nEffectType = 0;
    unit->nClassID = ENCLASS_MESHINSTANCE;
    unit->CurrentCommand.Target = inTree.node;
    world.removeTargettingEffects(inTree.node);
    EXPECT_TRUE(world.isOuterObject(unit.node));
    unit->CurrentCommand.Target = nullptr;
}

TEST_F(WorldTree, PickingAndCollisionHitTheNearestNode)
{
    Build();
    Hold nearUnit(new WorldNode(100, -50, 5));
    Hold farUnit(new WorldNode(200, -50, 5));
    Hold hollow(new WorldNode(60, -50, 5));
    nearUnit->nClassID = farUnit->nClassID = hollow->nClassID = ENCLASS_MESHINSTANCE;
    hollow->solid = false;
    for (WorldNode* n : {nearUnit.node, farUnit.node, hollow.node})
        world.addObject(n);
    D3DXVECTOR3 start(0, 0, -50), end(300, 0, -50);
    enTransform* hit = nullptr;
    world.findNearestIntersectedTransform(&hit, &start, &end, ENCLASS_MESHINSTANCE);
    EXPECT_EQ(nearUnit.node, hit);
    world.findNearestIntersectedTransform(&hit, &start, &end, ENCLASS_WATERSURFACE);
    EXPECT_FALSE(hit);
    D3DXVECTOR3 aside(0, 0, -80), past(300, 0, -80);
    world.findNearestIntersectedTransform(&hit, &aside, &past, ENCLASS_ANY);
    EXPECT_FALSE(hit);

    // Something dropped onto a collidable node comes to rest on its top.
    farUnit->bCollision = 1;
    EXPECT_FLOAT_EQ(5.0f, map.getFallLevel(200, -50, nullptr, &world));
    EXPECT_FLOAT_EQ(map.getLandLevel(200, -50), map.getFallLevel(200, -50, farUnit.node, &world));
    EXPECT_FLOAT_EQ(map.getLandLevel(100, -50), map.getFallLevel(100, -50, nullptr, &world));
}

TEST(BoundingBox, SphereTestMeetsSegmentsThatPassThrough)
{
    enBoundingBox box(nullptr, D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 1, 1));
    struct Case {
        D3DXVECTOR3 a, b;
        bool hits;
    } cases[] = {
        {{-10, 0, 0}, {10, 0, 0}, true},        // straight through
        {{-10, 1.6f, 0}, {10, 1.6f, 0}, true},  // within the radius of sqrt(3)
        {{-10, 1.8f, 0}, {10, 1.8f, 0}, false}, // just outside it
        {{-10, 0, 0}, {-5, 0, 0}, false},       // ends before the sphere
        {{0.5f, 0, 0}, {0.5f, 0, 0}, true},     // a point inside
        {{5, 5, 5}, {5, 5, 5}, false},          // a point outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hits, box.IsSphereIntersected(&c.a, &c.b) != 0) << c.a.x << " " << c.a.y;
}

TEST_F(WorldTree, VegetationNearUnitsTurnsSeeThroughAndCityBasesTakeTheGhostLook)
{
    Build();
    enEngine engine;
    engine.pEffectsFactory = new enEffectsFactory();
    enTimer::m_lastFrameTime = 50.0f;
    const auto tree = [](float x, float z) {
        WorldNode* n = new WorldNode(x, z, 1, 3);
        n->nEffectType = 306;   // a vegetation mesh
        return n;
    };
    const auto cityBase = [](float x, float z, int type) {
        WorldNode* n = new WorldNode(x, z, 1, 1);
        n->nEffectType = type;
        n->nScriptSet = 65;
        return n;
    };
    Hold nearTree(tree(245, -130));
    Hold farTree(tree(10, -10));
    Hold unit(new WorldNode(320, -110, 1, 1));       // 78 from the near tree
    Hold busyBase(cityBase(355, -75, 148));     // 49 from the unit: within 100
    Hold quietBase(cityBase(130, -20, 148));
    for (WorldNode* n : {nearTree.node, farTree.node, unit.node, busyBase.node, quietBase.node})
        world.addObject(n);

    world.getRoot()->forceTransparencyUpdate(1, 0, nullptr);
    EXPECT_EQ(32, nearTree->ShadingGroup.Material);
    EXPECT_FLOAT_EQ(0.3f, nearTree->ShadingGroup.MaterialColors.Emissive.a);
    EXPECT_EQ(23, farTree->ShadingGroup.Material);
    EXPECT_FLOAT_EQ(1.0f, farTree->ShadingGroup.MaterialColors.Emissive.a);
    EXPECT_EQ(16, busyBase->ShadingGroup.Material);
    EXPECT_FLOAT_EQ(0.4f, busyBase->ShadingGroup.MaterialColors.Emissive.a);
    EXPECT_EQ(0, quietBase->ShadingGroup.Material) << "a city base alone is not its own neighbour";
    EXPECT_FLOAT_EQ(0.75f, quietBase->ShadingGroup.MaterialColors.Diffuse.r);

    // The unit drives away; the next update within a second changes nothing.
    unit->setLocalPosition(200, 0, -30);
    LeafOf(2, 1)->bTransparencyUpdate = 1;
    enTimer::m_lastFrameTime = 50.5f;
    LeafOf(2, 1)->updateTransparency();
    EXPECT_EQ(32, nearTree->ShadingGroup.Material);
    enTimer::m_lastFrameTime = 51.5f;
    LeafOf(2, 1)->updateTransparency();
    EXPECT_EQ(23, nearTree->ShadingGroup.Material);
    EXPECT_EQ(0, LeafOf(2, 1)->bTransparencyUpdate);

    // Forced: everything on the map (no hexes named) turns see-through.
    world.getRoot()->forceTransparencyUpdate(0, 1, nullptr);
    EXPECT_EQ(32, farTree->ShadingGroup.Material);
    EXPECT_EQ(16, quietBase->ShadingGroup.Material);

    std::list<enTransform*> vegetation, all;
    world.getRoot()->getEffects(&vegetation, 2);
    world.getRoot()->getEffects(&all, 3);
    EXPECT_EQ(2u, vegetation.size());
    EXPECT_EQ(5u, all.size());
    world.CleanUp();
}

// A tree node's box holds everything below it: the whole subtree is
// skipped when its box is out of view. A water surface above a deep sea
// floor must not be culled with the floor, also after the boxes are
// rebuilt by the transparency pass.
TEST_F(WorldTree, EveryAncestorsBoxHoldsWhatIsFiledBelowIt)
{
    Build(2, 2);
    Hold water(new WorldNode(60, -34, 1.0f, 2));
    water->setLocalPosition(60, 500, -34);
    ASSERT_EQ(1, world.getRoot()->feedWater(water.node));
    ASSERT_EQ(LeafOf(0, 0), water->pWorldPatch);
    Hold unit(new WorldNode(180, -100, 1.0f, 1));
    unit->setLocalPosition(180, 800, -100);
    ASSERT_EQ(1, world.getRoot()->feedTree(unit.node));

    const auto top = [](enWorldPatch* p) {
        D3DXVECTOR3 min, max;
        p->getMergedBoundingBox()->getWorldMinMax(&min, &max);
        return max.y;
    };
    EXPECT_GE(top(world.getRoot()), 800.0f);
    world.getRoot()->recalculateMergedBBox();
    EXPECT_GE(top(world.getRoot()), 500.0f);
    EXPECT_GE(top(LeafOf(0, 0)), 500.0f);

    // Every leaf's land lies inside the root's box.
    D3DXVECTOR3 rootMin, rootMax;
    world.getRoot()->getMergedBoundingBox()->getWorldMinMax(&rootMin, &rootMax);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) {
            D3DXVECTOR3 min, max;
            map.GetPatch(x, y)->getBoundingBox()->getWorldMinMax(&min, &max);
            EXPECT_LE(rootMin.y, min.y) << x << ", " << y;
            EXPECT_GE(rootMax.y, max.y) << x << ", " << y;
        }
}
