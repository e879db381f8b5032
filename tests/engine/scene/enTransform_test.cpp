// The scene node: its update, children and finders, transforms, placement
// on the land and its filing in the world tree.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enInterpolator.h"
#include "support/LogCapture.h"
#include "SceneTestNodes.h"

using namespace Windows;
using namespace scene_test;

namespace {

// The tolerance is absolute and applies to each component. EXPECT_NEAR does not stop the test, so
// a failure reports every component that is off.
void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Takes the first three values of a row and drops the fourth column. The tests read rows 0, 1 and
// 2 as right, up and forward, and row 3 as the position.
D3DXVECTOR3 Row(const D3DXMATRIX& m, int r)
{
    return D3DXVECTOR3(m(r, 0), m(r, 1), m(r, 2));
}

// Probes write to the log through a pointer. Being a fixture member, it outlives the nodes a test
// holds as locals. TearDown also runs after those locals are gone, so the script sets are cleared
// when no held node needs them.
class SceneNode : public ::testing::Test {
protected:
    void TearDown() override { ClearTestSets(); }
    std::vector<std::string> log;
};

} // namespace

TEST_F(SceneNode, NewNodeHasTheDefaults)
{
    Held<enTransform> node;
    EXPECT_EQ(ENCLASS_TRANSFORM, node->getClassID());
    // A node dies when its age reaches its lifetime, so this large default keeps a new node from
    // expiring in ordinary use.
    EXPECT_EQ(1e10f, node->fLifetime);
    EXPECT_EQ(3u, node->nFlags);
    EXPECT_EQ(1, node->nEffectOption);
    EXPECT_EQ(3, node->nActivityType);
    EXPECT_EQ(1, node->bVisible);
    EXPECT_EQ(0, node->bGroundProjected);
    EXPECT_EQ(enTransform::NEW_NODE_REPEATS, node->nAnimationRepeatsLeft);
    // The command and the shading group are parts of the node that point back at it; both pointers
    // must be set from construction, before any command is given.
    EXPECT_EQ(node.get(), node->CurrentCommand.Host);
    EXPECT_EQ(node.get(), node->ShadingGroup.pOwner);
    EXPECT_EQ(0, node->CurrentCommand.Command);
}

// Children first, then the script's step, then the interpolators.
TEST_F(SceneNode, UpdateRunsChildrenThenTheScriptThenInterpolators)
{
    Held<> node(0, &log, "node");
    node->nScriptSet = FIRST_TEST_SET;
    StoreScript(FIRST_TEST_SET, ENCT_MOVE, Script({{7, 0}}));
    enCommandData move = Command(ENCT_MOVE);
    node->apiExecuteCommand(&move, 0);
    // AdoptNew hands back a borrowed pointer: the parent's child list holds the reference.
    AdoptNew(*node.node, 50, &log, "older");
    AdoptNew(*node.node, 51, &log, "newer");
    enInterpolator driver;
    driver.Keys[1][0] = 1.0f;
    driver.KeyCount = 2;
    node->AddInterpolatorInstance(&driver, ENIT_SCALE_X, 0.0f);

    EXPECT_EQ(0, node->apiUpdate(0.25f));
    // The newer child comes first because the walk starts at the newest. The script's line comes
    // last, after both children.
    const std::vector<std::string> expected = {"update node", "update newer", "update older", "node runs 7"};
    EXPECT_EQ(expected, log);
    // The interpolator writes nothing to the log, so its clock, started at 0 and moved on by 0.25,
    // is the sign that it ran.
    EXPECT_FLOAT_EQ(0.25f, node->lstInterpolators.front().Clock);
    EXPECT_EQ(1, node->bUpdated);
    EXPECT_FLOAT_EQ(0.25f, node->fAge);
}

TEST_F(SceneNode, ReachingTheLifetimeKillsAtOnceWithoutUpdatingChildren)
{
    Held<> node(0, &log, "node");
    node->fLifetime = 1.0f;
    Probe* child = AdoptNew(*node.node, 50, &log);
    // The extra reference keeps the child readable after the dying parent has let go of it. The
    // matching release is at the end of the test.
    intrusive_ptr_add_ref(child);
    EXPECT_EQ(0, node->apiUpdate(0.5f));
    log.clear();
    // Age 0.5 + 0.5 == lifetime: dies in this update.
    EXPECT_EQ(enTransform::EN_NODE_DIED, node->apiUpdate(0.5f));
    // The log was cleared after the first update, so a line from the child here would mean that
    // the dying node still updated its children.
    EXPECT_EQ(std::vector<std::string>{"update node"}, log);
    EXPECT_EQ(1, node->getDeathFlag());
    EXPECT_TRUE(node->getChildren().empty());
    EXPECT_EQ(1, child->getDeathFlag());
    intrusive_ptr_release(child);
}

TEST_F(SceneNode, DeadChildIsKilledAndLetGoWithItsChildren)
{
    Held<> node;
    Probe* child = AdoptNew(*node.node, 50);
    Probe* grandchild = AdoptNew(*child, 60);
    intrusive_ptr_add_ref(child);
    intrusive_ptr_add_ref(grandchild);
    // One reference belongs to the parent's list and one to this test. After the update only the
    // test's is left.
    EXPECT_EQ(2u, child->GetRefCount());
    child->diesNext = true;
    node->apiUpdate(0.1f);
    EXPECT_TRUE(node->getChildren().empty());
    EXPECT_EQ(1u, child->GetRefCount());
    EXPECT_EQ(1, child->getDeathFlag());
    EXPECT_TRUE(child->getChildren().empty());
    // Only the child was told to die; the grandchild's death flag shows that killing a node
    // reaches down to its own children.
    EXPECT_EQ(1, grandchild->getDeathFlag());
    intrusive_ptr_release(child);
    intrusive_ptr_release(grandchild);
}

// A child that takes itself out of its parent's list during its own update
// does not upset the walk over the others.
TEST_F(SceneNode, ChildLeavingDuringItsUpdateKeepsTheWalkGoing)
{
    // The update is logged first, while the node is still in the list, and only then does the node
    // remove itself.
    struct Leaver : Probe {
        using Probe::Probe;
        int apiUpdate(float dt) override
        {
            Probe::apiUpdate(dt);
            // The list's reference was the only one left from the setup, so nothing of this object
            // is touched after the call. The parent's walk has to get by without the entry it was
            // standing on.
            pParent->apiRemoveEffect(this);
            return 0;
        }
    };
    Held<> node;
    AdoptNew(*node.node, 50, &log, "first");
    Leaver* leaver = new Leaver(51, &log, "leaver");
    leaver->pParent = node.node;
    node->apiAddEffect(leaver);
    // A new node starts with one reference and the list takes its own, so the creator's is given
    // back here and the list alone keeps the node.
    intrusive_ptr_release(leaver);
    AdoptNew(*node.node, 52, &log, "last");

    node->apiUpdate(0.1f);
    const std::vector<std::string> expected = {"update last", "update leaver", "update first"};
    EXPECT_EQ(expected, log);
    EXPECT_EQ(2u, node->getChildren().size());
}

TEST_F(SceneNode, FindersCountFromTheNewestChild)
{
    Held<> node;
    Probe* oldA = AdoptNew(*node.node, 7);
    AdoptNew(*node.node, 8);
    Probe* newA = AdoptNew(*node.node, 7);
    // Newest first, the children have types 7, 8, 7. Index 0 is therefore the last one added,
    // index 1 the first one added, and index 2 runs past the matches and gives null.
    EXPECT_EQ(newA, node->apiFindEffect(7, 0));
    EXPECT_EQ(oldA, node->apiFindEffect(7, 1));
    EXPECT_EQ(nullptr, node->apiFindEffect(7, 2));
    EXPECT_EQ(nullptr, node->apiFindEffect(9, 0));

    newA->nID = 42;
    EXPECT_EQ(newA, node->apiFindEffectDepthSearchByUID(42));
    Probe* deep = AdoptNew(*oldA, 3);
    deep->nID = 43;
    // The search by nID goes below the direct children: this node is a grandchild, reached through
    // the older child of type 7.
    EXPECT_EQ(deep, node->apiFindEffectDepthSearchByUID(43));
    node->nID = 44;
    // The starting node itself counts as a candidate too.
    EXPECT_EQ(node.get(), node->apiFindEffectDepthSearchByUID(44));
    EXPECT_EQ(nullptr, node->apiFindEffectDepthSearchByUID(45));
}

// With n = 1 the search passes over the first match without looking below
// it: the second sibling match, or a match under a sibling of another type.
TEST_F(SceneNode, DepthSearchNeverDescendsIntoAPassedMatch)
{
    Held<> node;
    Probe* other = AdoptNew(*node.node, 2);
    Probe* underOther = AdoptNew(*other, 5);
    Probe* first = AdoptNew(*node.node, 5);
    AdoptNew(*first, 5);   // below the first match: never found

    unsigned long n = 1;
    // The walk meets the newest child first: it matches, so n drops from 1 to 0 and its own child
    // is skipped. The older sibling has type 2, so the search goes below it and returns the match
    // there. Had it gone below the first match, that child would have been returned instead.
    EXPECT_EQ(underOther, node->apiFindEffectDepthSearch(5, n));
    EXPECT_EQ(0u, n);
    n = 0;
    EXPECT_EQ(first, node->apiFindEffectDepthSearch(5, n));
    n = 2;
    // Only two matches can be reached, and each passed one takes 1 off n: 2, 1, 0. The walk then
    // ends without a result, so n at 0 does not by itself mean that something was found.
    EXPECT_EQ(nullptr, node->apiFindEffectDepthSearch(5, n));
    EXPECT_EQ(0u, n);
}

TEST_F(SceneNode, RemovingByTypeLetsGoWithoutKilling)
{
    Held<> node;
    Probe* a = AdoptNew(*node.node, 7);
    Probe* b = AdoptNew(*node.node, 7);
    AdoptNew(*node.node, 8);
    intrusive_ptr_add_ref(a);
    intrusive_ptr_add_ref(b);
    // With 0 one child goes, the newest of the type, and the older one stays.
    node->apiRemoveEffect(7, 0);
    EXPECT_EQ(2u, node->getChildren().size());
    EXPECT_FALSE(node->isEffectPresent(b));
    EXPECT_EQ(0, b->getDeathFlag());
    // The second argument is not an index like the finder's: only one child of type 7 is left, and
    // passing 1 still removes it.
    node->apiRemoveEffect(7, 1);
    EXPECT_EQ(1u, node->getChildren().size());
    EXPECT_EQ(0, a->getDeathFlag());
    // The list's reference is gone and the test's remains, so the node was let go of but not
    // killed.
    EXPECT_EQ(1u, a->GetRefCount());
    intrusive_ptr_release(a);
    intrusive_ptr_release(b);
}

TEST_F(SceneNode, WorldTransformChainsOwnersLocalFirst)
{
    Held<enTransform> root, middle, leaf;
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 1.5707963f);
    // D3DXMatrixRotationY fills the whole matrix, so the translation has to be written after it.
    turn._41 = 100.0f;
    root->setLocalTransform(&turn);
    middle->pOwner = root.get();
    // Leaf and middle add up to (10, 5, 0) in the root's space. The root's turn makes that (0, 5,
    // -10) and its translation (100, 5, -10). Multiplying in the opposite order would give (110,
    // 5, 0).
    middle->setLocalPosition(10.0f, 0.0f, 0.0f);
    leaf->pOwner = middle.get();
    leaf->setLocalPosition(0.0f, 5.0f, 0.0f);

    D3DXVECTOR3 p;
    // Local x of the root points along world -z after a quarter turn.
    ExpectNear(D3DXVECTOR3(100.0f, 5.0f, -10.0f), *leaf->getWorldPosition(&p));
    D3DXMATRIX world;
    leaf->getWorldTransform(&world);
    // Middle and leaf only translate, so the leaf's world axes must be the root's.
    ExpectNear(Row(turn, 0), Row(world, 0));
    // Without an owner the local position is the world position.
    ExpectNear(D3DXVECTOR3(100.0f, 0.0f, 0.0f), *root->getWorldPosition(&p));
}

TEST_F(SceneNode, OrientationStoresForwardAndUpAsGiven)
{
    Held<enTransform> node;
    node->setLocalPosition(1.0f, 2.0f, 3.0f);
    // Forward has length 2 and up is neither of unit length nor at right angles to forward, so any
    // normalising or straightening inside the call would show in the rows. Up x forward is (1*2 -
    // 1*0, 0, 0) = (2, 0, 0).
    node->setLocalOrientation(0.0f, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f);
    D3DXMATRIX m;
    node->getLocalTransform(&m);
    ExpectNear(D3DXVECTOR3(0.0f, 0.0f, 2.0f), Row(m, 2));
    ExpectNear(D3DXVECTOR3(0.0f, 1.0f, 1.0f), Row(m, 1));
    // right = up x forward
    ExpectNear(D3DXVECTOR3(2.0f, 0.0f, 0.0f), Row(m, 0));
    ExpectNear(D3DXVECTOR3(1.0f, 2.0f, 3.0f), Row(m, 3));
    EXPECT_EQ(1.0f, m._44);
}

TEST_F(SceneNode, VisualizationTransformUnrotatesAndScales)
{
    Held<enTransform> node;
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 0.7f);
    turn._41 = 5.0f;
    turn._42 = 6.0f;
    turn._43 = 7.0f;
    node->setLocalTransform(&turn);
    D3DXMATRIX out;
    node->getVisualizationTransform(&out, 0, 0, 0, 0, 1);
    D3DXMATRIX expected;
    D3DXMatrixTranslation(&expected, 5.0f, 6.0f, 7.0f);
    // The comparison is exact. The axes must come out as plain zeros and ones; turning back by an
    // inverse rotation could leave rounding errors and fail.
    EXPECT_TRUE(out == expected);

    node->ShadingGroup.Extra[0] = 2.0f;
    node->getVisualizationTransform(&out, 0, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(2.0f, out._11);
    // The scale touches the axes and not the position: x stays 5 and does not become 10.
    EXPECT_FLOAT_EQ(5.0f, out._41);
    node->getVisualizationTransform(&out, 1, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(2.0f, out._11);
    // With these flags the scale is still applied but the node's position is left out.
    EXPECT_FLOAT_EQ(0.0f, out._41);
}

TEST_F(SceneNode, SecondRenderTypeOneMakesNoSecondSetOfGroups)
{
    Held<enTransform> node;
    float bones[32] = {};
    // Two bones share 32 floats, 16 each, so index 17 lies in the second bone. A copy of the first
    // bone alone would miss the 3.
    bones[17] = 3.0f;
    node->ShadingGroup.pBones = bones;
    node->ShadingGroup.nBones = 2;
    node->setRenderType(1);
    enShadingGroup* groups = node->ExtraShadingGroups;
    ASSERT_TRUE(groups);
    // The groups must not share the node's bone array or each other's; each of those checked has
    // its own copy of the values.
    EXPECT_NE(bones, groups[0].pBones);
    EXPECT_NE(groups[0].pBones, groups[1].pBones);
    EXPECT_EQ(3.0f, groups[2].pBones[17]);
    node->setRenderType(0);
    node->setRenderType(1);
    EXPECT_EQ(groups, node->ExtraShadingGroups);
    // The array lives on the stack and ends before the node, which was declared earlier, so the
    // node must drop the pointer first.
    node->ShadingGroup.pBones = nullptr;
}

TEST_F(SceneNode, InterpolatorsRestoreTheirTargetWhenDestroyed)
{
    Held<enTransform> node;
    node->ShadingGroup.MaterialColors.Emissive.a = 0.75f;
    enInterpolator driver;
    driver.Keys[1][0] = 1.0f;
    driver.KeyCount = 2;
    EXPECT_EQ(0, node->AddInterpolatorInstance(&driver, ENIT_EMISSIVE_ALPHA, 0.5f));
    // An unknown type also returns 0 but adds no instance, so the return value does not tell
    // whether an interpolator was added; the list size does.
    EXPECT_EQ(0, node->AddInterpolatorInstance(&driver, 999, 0.0f));
    ASSERT_EQ(1u, node->lstInterpolators.size());
    EXPECT_EQ(node.get(), node->lstInterpolators.front().Node);
    EXPECT_FLOAT_EQ(0.5f, node->lstInterpolators.front().Clock);
    // Stands for a value the interpolator has driven. Destroying the interpolators must bring back
    // 0.75, the value found when the instance was added.
    node->ShadingGroup.MaterialColors.Emissive.a = 0.1f;
    node->destroyInterpolators();
    EXPECT_FLOAT_EQ(0.75f, node->ShadingGroup.MaterialColors.Emissive.a);
}

TEST(SceneNodeFree, EulerFromMatrixGivesPitchAndYaw)
{
    D3DXMATRIX m;
    // The function takes yaw, pitch, roll in that order, while the result has pitch in x and yaw
    // in y. Different angles make a swap visible.
    D3DXMatrixRotationYawPitchRoll(&m, 0.4f, 0.3f, 0.0f);
    D3DXVECTOR3 e;
    eulerFromMatrix(&m, &e);
    EXPECT_NEAR(0.3f, e.x, 1e-5f);
    EXPECT_NEAR(0.4f, e.y, 1e-5f);
    EXPECT_EQ(0.0f, e.z);
}

// ---------------------------------------------------------------------------
// On the land and in the world tree

namespace {

class OnTheLand : public SceneNode {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a world that
    // did not load.
    void SetUp() override { ASSERT_TRUE(scene.loaded); }
    SceneWorld scene;
};

// A unit model standing on the contact points it is given.
class Footed : public Probe {
public:
    Footed() { nClassID = ENCLASS_MESHINSTANCE; }
    std::vector<D3DXVECTOR3> feet;

protected:
    // The returned count decides how the node is placed, so feet left empty stands for a model
    // without contact points: it returns 0 and leaves out untouched.
    int getContactPoints(D3DXVECTOR3 out[4]) const override
    {
        for (size_t i = 0; i < feet.size() && i < 4; ++i)
            out[i] = feet[i];
        return (int)feet.size();
    }
};

} // namespace

TEST_F(OnTheLand, FreePlacementKeepsItsHeightAndPitch)
{
    for (int type : {4, 5}) {
        Held<enTransform> node;
        node->nPlacementType = type;
        node->setLocalPosition(50.0f, 300.0f, -40.0f);
        // The target is 100 higher and 100 further along z, so the unit forward is (0, 0.7071,
        // 0.7071): the pitch is kept.
        const D3DXVECTOR3 target(50.0f, 400.0f, 60.0f);
        node->setLocalOrientationLandRelative(&target, nullptr);
        D3DXMATRIX m;
        node->getLocalTransform(&m);
        EXPECT_FLOAT_EQ(300.0f, m._42) << type;
        ExpectNear(D3DXVECTOR3(0.0f, 0.7071068f, 0.7071068f), Row(m, 2));
    }
}

TEST_F(OnTheLand, UprightPlacementStandsOnTheFallLevel)
{
    Held<enTransform> node;
    node->setLocalPosition(50.0f, 300.0f, -40.0f);
    const D3DXVECTOR3 target(150.0f, 300.0f, -40.0f);
    node->setLocalOrientationLandRelative(&target, nullptr);
    D3DXMATRIX m;
    node->getLocalTransform(&m);
    // The height of 300 set above is replaced by the land's level under the node's x and z.
    EXPECT_FLOAT_EQ(scene.map.getFallLevel(50.0f, -40.0f, nullptr, &scene.world), m._42);
    ExpectNear(D3DXVECTOR3(0.0f, 1.0f, 0.0f), Row(m, 1));
    ExpectNear(D3DXVECTOR3(1.0f, 0.0f, 0.0f), Row(m, 2));
}

// Placement type 1 with fewer than three contact points stands on the land
// normal at the fall level; with three it stands on their plane.
TEST_F(OnTheLand, TerrainPlacementUsesTheLandNormalWithoutThreeContactPoints)
{
    const D3DXVECTOR3 at(50.0f, 0.0f, -40.0f), target(50.0f, 0.0f, 60.0f);
    D3DXVECTOR3 normal;
    scene.map.GetNormal(&normal, at.x, at.z);
    // On flat ground the land normal would point straight up and could not be told from an upright
    // placement.
    ASSERT_GT(std::fabs(normal.x), 0.001f) << "the test map slopes";
    for (size_t feet : {0u, 2u}) {
        Held<Footed> model;
        model->nPlacementType = 1;
        for (size_t i = 0; i < feet; ++i)
            model->feet.push_back(D3DXVECTOR3(at.x + 5.0f * i, 0.0f, at.z));
        model->setLocalPosition(&at);
        model->setLocalOrientationLandRelative(&target, nullptr);
        D3DXMATRIX m;
        model->getLocalTransform(&m);
        ExpectNear(normal, Row(m, 1));
        EXPECT_FLOAT_EQ(scene.map.getFallLevel(at.x, at.z, model.get(), &scene.world), m._42) << feet;
        const D3DXVECTOR3 forward = Row(m, 2);
        // The target lies straight along z, but forward must be tilted to lie in the slope, at
        // right angles to the normal.
        EXPECT_NEAR(0.0f, D3DXVec3Dot(&normal, &forward), 1e-5f);
    }

    // Three feet: the node stands on the plane through them, each foot at
    // its own fall level, at that plane's height under the node.
    Held<Footed> model;
    model->nPlacementType = 1;
    model->feet = {D3DXVECTOR3(40.0f, 0, -45.0f), D3DXVECTOR3(60.0f, 0, -45.0f), D3DXVECTOR3(50.0f, 0, -30.0f)};
    std::vector<D3DXVECTOR3> on = model->feet;
    for (D3DXVECTOR3& f : on)
        f.y = scene.map.getFallLevel(f.x, f.z, model.get(), &scene.world);
    D3DXVECTOR3 plane;
    const D3DXVECTOR3 a = on[1] - on[0], b = on[2] - on[1];
    D3DXVec3Cross(&plane, &a, &b);
    D3DXVec3Normalize(&plane, &plane);
    // The sign of the cross product depends on the order of the feet. Here the edges run (20, 0)
    // and (-10, 15) in x and z, which gives y = 0*(-10) - 20*15 = -300, so the normal is turned to
    // point up.
    if (plane.y < 0)
        plane = -plane;
    model->setLocalPosition(&at);
    model->setLocalOrientationLandRelative(&target, nullptr);
    D3DXMATRIX m;
    model->getLocalTransform(&m);
    ExpectNear(plane, Row(m, 1));
    // The plane's height under (50, -40): a third of the way from the
    // front pair's level towards the back foot's.
    const float front = (on[0].y + on[1].y) / 2;
    // x = 50 is midway between the front feet and level with the back one, so only z counts: from
    // -45 to -40 is 5 of the 15 units to -30.
    EXPECT_NEAR(front + (on[2].y - front) * (5.0f / 15.0f), m._42, 1e-3f);
}

TEST_F(OnTheLand, MovedNodeIsRefiledAndActivityMovesItsList)
{
    Held<Probe> node;
    node->setLocalPosition(20.0f, 0.0f, -20.0f);
    ASSERT_EQ(1, scene.world.getRoot()->feedTree(node.get()));
    enWorldPatch* first = node->pWorldPatch;
    ASSERT_TRUE(first);
    node->relocateInWorldTreeIfNeeded();
    // Without a move the node must stay in the patch it was filed in.
    EXPECT_EQ(first, node->pWorldPatch);

    node->setLocalPosition(330.0f, 0.0f, -20.0f);
    node->relocateInWorldTreeIfNeeded();
    ASSERT_TRUE(node->pWorldPatch);
    EXPECT_NE(first, node->pWorldPatch);
    D3DXVECTOR3 middle;
    node->getWorldPosition(&middle);
    EXPECT_TRUE(node->pWorldPatch->getBoundingBox()->IsPointInside_BoxXZ(&middle));
    // One reference is the test's and one the tree's; refiling must neither lose one nor leave one
    // behind in the old patch.
    EXPECT_EQ(2u, node->GetRefCount());

    enWorldPatch* patch = node->pWorldPatch;
    const int before = patch->NodeCount(0);
    node->setActivityType(0);
    EXPECT_EQ(patch, node->pWorldPatch);
    // A patch keeps its nodes in lists by activity type, so the change from 3 to 0 moves the node
    // to another list of the same patch.
    EXPECT_EQ(before + 1, patch->NodeCount(0));
    EXPECT_EQ(0, node->nActivityType);
}

namespace {

// A node counting the times it is drawn.
class DrawCountingProbe : public Probe {
public:
    int apiRenderEffect() override
    {
        ++draws;
        return 0;
    }
    int draws = 0;
};

} // namespace

// A unit driven off the terrain becomes an outer object; driven back it is
// filed again, found by the tree's searches and drawn by it, once a frame.
TEST_F(OnTheLand, NodeThatLeftTheTerrainIsFiledAgainWhenItComesBack)
{
    korvane_test::AssertCapture asserts;
    enWorld& world = scene.world;
    Held<DrawCountingProbe> unit;
    unit->setLocalPosition(20.0f, 0.0f, -20.0f);
    world.addObject(unit.get());
    ASSERT_TRUE(unit->pWorldPatch);

    unit->setLocalPosition(9000.0f, 0.0f, -20.0f);
    unit->relocateInWorldTreeIfNeeded();
    EXPECT_FALSE(unit->pWorldPatch);
    ASSERT_TRUE(world.isOuterObject(unit.get()));
    // Once outside, the unit can no longer be reached through the tree, not even by its nID.
    EXPECT_FALSE(world.getRoot()->findTransform((unsigned long)unit->nID));
    // Still outside: it stays where it is.
    unit->setLocalPosition(8000.0f, 0.0f, -20.0f);
    unit->relocateInWorldTreeIfNeeded();
    EXPECT_TRUE(world.isOuterObject(unit.get()));

    unit->setLocalPosition(330.0f, 0.0f, -20.0f);
    unit->relocateInWorldTreeIfNeeded();
    EXPECT_FALSE(world.isOuterObject(unit.get()));
    ASSERT_TRUE(unit->pWorldPatch);
    D3DXVECTOR3 middle;
    unit->getWorldPosition(&middle);
    EXPECT_TRUE(unit->pWorldPatch->getBoundingBox()->IsPointInside_BoxXZ(&middle));
    EXPECT_EQ(unit.get(), world.getRoot()->findTransform((unsigned long)unit->nID));
    // The test and the tree hold the unit; no reference may remain from its time as an outer
    // object.
    EXPECT_EQ(2u, unit->GetRefCount());
    world.Draw(1, 0.05f);
    EXPECT_EQ(1, unit->draws);

    // A node that was never an outer object is left alone.
    Held<DrawCountingProbe> loose;
    loose->setLocalPosition(20.0f, 0.0f, -20.0f);
    loose->relocateInWorldTreeIfNeeded();
    // Relocating does not file a node for the first time: it gets no patch and no new reference.
    // That takes addObject or feedTree.
    EXPECT_FALSE(loose->pWorldPatch);
    EXPECT_EQ(1u, loose->GetRefCount());
}

// Effects detached into the world die with the node that made them.
TEST_F(OnTheLand, RemovingAllEffectsKillsDetachedOnesInTheWorld)
{
    Held<Probe> maker;
    Held<Probe> detached(9);
    // The link runs only upwards: the maker's child list does not contain this node, so it has to
    // be found through the world. It is set before filing because filing marks the parent.
    detached->pParent = maker.get();
    detached->setLocalPosition(20.0f, 0.0f, -20.0f);
    EXPECT_EQ(0, maker->bParentOfFiled);
    ASSERT_EQ(1, scene.world.getRoot()->feedTree(detached.get()));
    EXPECT_EQ(1, maker->bParentOfFiled);
    Probe* child = AdoptNew(*maker.node, 3);
    intrusive_ptr_add_ref(child);

    maker->removeAllEffects();
    EXPECT_EQ(1, detached->getDeathFlag());
    EXPECT_FALSE(detached->pWorldPatch);
    // The tree has given up its reference along with the patch, leaving the test's own.
    EXPECT_EQ(1u, detached->GetRefCount());
    EXPECT_EQ(1, child->getDeathFlag());
    EXPECT_TRUE(maker->getChildren().empty());
    intrusive_ptr_release(child);
}
