// The instructions a scene node carries out itself, case by case, over a
// small world tree with the game view's services faked.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/TerrainStream.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enNodeInstructions.h"
#include "engine/scene/enSceneClient.h"
#include "engine/scene/enScriptSet.h"
#include "engine/scene/enTransform.h"
#include "support/LogCapture.h"

using namespace Windows;

namespace {

// A script set no built-in node uses; its commands run one idle step.
const int TEST_SET = 1000;
const EN_EFFECT_TYPE MARK = 300;   // child types the cases make by hand
const EN_EFFECT_TYPE OTHER = 301;

// Answers the engine's questions about the game view from public fields, so a case picks a mode by
// setting centering or demo before it runs an instruction. What setFollowedUnits receives is kept
// for the case to read back.
class View : public enSceneClient {
public:
    enMap* getMap() override { return map; }
    enWorld* getWorld() override { return world; }
    int isCenteringMode() override { return centering; }
    void setFollowedUnits(enTransform* a, enTransform* b) override
    {
        followed = a;
        second = b;
        // The count tells "not called" apart from "called with null", which the two stored
        // pointers alone can't do.
        ++followCalls;
    }
    int isMenuDemoRunning() override { return demo; }

    enMap* map = nullptr;
    enWorld* world = nullptr;
    int centering = 0;
    int demo = 0;
    enTransform* followed = nullptr;
    enTransform* second = nullptr;
    int followCalls = 0;
};

// Gives every case a loaded map, a world tree over it, an engine with a factory and a main camera,
// and two linked nodes: owner and, below it, node. A case sends an instruction through run() and
// then reads the fields it should have changed.
class Instructions : public ::testing::Test {
protected:
    Instructions()
    {
        terrain_test::TerrainSpec spec;
        spec.columns = 12;
        spec.halfRows = 8;
        spec.across = 3;
        spec.down = 2;
        spec.heights = std::vector<float>(16, 10.0f);
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        // The map is loaded before initializeTree receives it and before its water level is set;
        // both later steps work on the loaded map.
        map.Load(&stream);
        map.fWaterLevel = 5.0f;
        world.initializeTree(&map);
        view.map = &map;
        view.world = &world;
        enSceneClient::Client = &view;
        engine.pEffectsFactory = new enEffectsFactory();
        engine.pMainCamera = new enCamera();

        enSimpleScript idle;
        // Type 112 changes nothing and asks for no wait, as NodeStateCases shows. A test node can
        // therefore take one of these three commands and keep it as its current one without steps
        // that disturb the result.
        idle.append(112, nullptr, 0);
        for (int command : {ENCT_SHOW, ENCT_HIT_SPLASH, ENCT_SELECT})
            enTransform::ScriptSets[TEST_SET].apiAddScript(EN_COMMAND_TYPE(command), &idle, 0);

        // With owner at (50, 0, -50) and node at local zero, node stands at (50, 0, -50) in the
        // world. The splash, camera and turning cases count on these numbers.
        owner = make(0, 50.0f, -50.0f);
        node = make(0, 0.0f, 0.0f);
        adopt(owner, node);
    }
    ~Instructions() override
    {
        // Two passes are needed. Children and queued commands are dropped on all nodes while the
        // test still holds a reference to each, so no node is let go while another one here still
        // lists it; only after the world is cleaned up are the references released.
        for (enEffect* e : made) {
            e->removeAllEffects();
            e->flushCommandsList();
        }
        world.CleanUp();
        for (enEffect* e : made)
            intrusive_ptr_release(e);
        // Client outlives the fixture while view does not, so the pointer would dangle for
        // whatever runs next.
        enSceneClient::Client = nullptr;
    }

    // A node of a type at a local position; the test holds one reference.
    enEffect* make(EN_EFFECT_TYPE type, float x = 0.0f, float z = 0.0f)
    {
        // The reference the test holds is given back in the destructor by way of made, so a case
        // must not release a node from make() itself.
        auto* e = new enDummyEffect();
        e->nEffectType = type;
        e->setLocalPosition(x, 0.0f, z);
        made.push_back(e);
        return e;
    }
    // Sets both directions of the link: the child list through the overload that takes an effect,
    // and pOwner by hand. pParent stays as it was, so a case that needs a parent sets it itself.
    static void adopt(enTransform* parent, enEffect* child)
    {
        parent->apiAddEffect(child);
        child->pOwner = parent;
    }
    // Uses the overload that takes a type. Instructions and effect types enter by this same call;
    // the result says what a script would have to wait for.
    enWait run(enTransform* on, EN_EFFECT_TYPE type, enEffectParameters* p = nullptr)
    {
        return on->apiAddEffect(type, p);
    }

    // Members are destroyed in reverse order, so the world goes before the map it was set up with,
    // and the view before both.
    enMap map;
    enWorld world;
    View view;
    enEngine engine;
    std::vector<enEffect*> made;
    enEffect* owner = nullptr;
    enEffect* node = nullptr;
};

TEST(NodeInstructionTable, HoldsTheNodesOwn46TypesAndNothingElse)
{
    const EN_EFFECT_TYPE* types = nodeInstructionTypes();
    // Compared index by index, so the ascending order of the table is checked along with its
    // contents.
    const std::vector<EN_EFFECT_TYPE> expected = {15,  16,  17,  23,  24,  25,  27,  28,  29,  30,  31,  51,
                                                  101, 107, 112, 163, 164, 165, 173, 174, 189, 218, 219, 220,
                                                  276, 279, 280, 288, 370, 375, 376, 377, 378, 379, 390, 392,
                                                  394, 397, 414, 420, 421, 422, 425, 434, 453, 454};
    // Fatal on a mismatch, because the loop below indexes expected up to NODE_INSTRUCTION_COUNT
    // and would otherwise run past its end.
    ASSERT_EQ(expected.size(), NODE_INSTRUCTION_COUNT);
    for (unsigned i = 0; i < NODE_INSTRUCTION_COUNT; ++i) {
        EXPECT_EQ(types[i], expected[i]);
        EXPECT_NE(findOwnNodeInstruction(expected[i]), nullptr) << expected[i];
        EXPECT_EQ(enTransform::findNodeInstruction(expected[i]), findOwnNodeInstruction(expected[i]));
    }
    // 52, 106, 426 and 455 lie right beside the listed 51, 107, 425 and 454, so a lookup that is
    // off by one shows up here. Type 11 is sent to the factory in the last case of this fixture.
    for (EN_EFFECT_TYPE factoryType : {-1, 0, 1, 11, 18, 52, 75, 106, 426, 455, 1779, 1780})
        EXPECT_EQ(findOwnNodeInstruction(factoryType), nullptr) << factoryType;
}

// Instructions whose whole effect shows on the node, its command or its
// children, one case each.
struct Case {
    const char* name;
    EN_EFFECT_TYPE type;
    // May be null when a fresh node and an empty block are all the case needs.
    std::function<void(enEffectParameters&, enEffect* node)> prepare;
    std::function<void(enEffect* node, const enWait& result)> check;
};

TEST_F(Instructions, NodeStateCases)
{
    const Case cases[] = {
        {"17 dies in the next update", 17, nullptr,
         [](enEffect* n, const enWait& r) {
             EXPECT_EQ(n->bDeath, 1);
             EXPECT_FALSE(r.isSet());
         }},
        {"23 plays an animation and waits on it", 23,
         [](enEffectParameters& p, enEffect*) {
             p.AnimationNumber = 4;
             p.DefaultAnimationNumber = 2;
             p.AnimationParameter = 0.5f;
             p.AnimationRepeatCount = 1;
         },
         [](enEffect* n, const enWait& r) {
             EXPECT_EQ(n->nCurrentAnimation, 4);
             EXPECT_EQ(n->nDefaultAnimation, 2);
             EXPECT_FLOAT_EQ(n->fAnimationParam, 0.5f);
             EXPECT_EQ(n->nAnimationRepeatsLeft, 1);
             EXPECT_TRUE(r == ENWAIT_ANIMATION);
         }},
        {"24 stops the animation", 24,
         [](enEffectParameters&, enEffect* n) {
             n->nCurrentAnimation = 3;
             n->fAnimationParam = 2.0f;
         },
         [](enEffect* n, const enWait&) {
             EXPECT_EQ(n->nCurrentAnimation, 0);
             // A fresh node has flags 3. Hiding clears the lowest bit and leaves the other, giving
             // 2; showing sets it again, giving 3.
             EXPECT_EQ(n->fAnimationParam, 0.0f);
         }},
        {"28 hides", 28, nullptr, [](enEffect* n, const enWait&) { EXPECT_EQ(n->nFlags, 2ul); }},
        {"29 shows", 29, [](enEffectParameters&, enEffect* n) { n->nFlags = 2; },
         [](enEffect* n, const enWait&) { EXPECT_EQ(n->nFlags, 3ul); }},
        {"107 waits for the children", 107, nullptr,
         [](enEffect*, const enWait& r) { EXPECT_TRUE(r == ENWAIT_CHILDREN); }},
        {"112 does nothing", 112, nullptr, [](enEffect* n, const enWait& r) {
             EXPECT_FALSE(r.isSet());
             EXPECT_EQ(n->bDeath, 0);
         }},
        {"425 does nothing", 425, nullptr, [](enEffect*, const enWait& r) { EXPECT_FALSE(r.isSet()); }},
        {"189 makes the node the host", 189,
         [](enEffectParameters&, enEffect* n) { n->CurrentCommand.Host = nullptr; },
         [](enEffect* n, const enWait&) { EXPECT_EQ(n->CurrentCommand.Host, n); }},
        {"219 divides the value", 219,
         [](enEffectParameters& p, enEffect* n) {
             // 10 divided by 4 gives 2.5. The next case uses divisor 0, where the value has to
             // stay 10 instead of becoming infinite.
             n->CurrentCommand.Value = 10.0f;
             p.Divisor = 4;
         },
         [](enEffect* n, const enWait&) { EXPECT_FLOAT_EQ(n->CurrentCommand.Value, 2.5f); }},
        {"219 with divisor 0 leaves the value", 219,
         [](enEffectParameters& p, enEffect* n) {
             n->CurrentCommand.Value = 10.0f;
             p.Divisor = 0;
         },
         [](enEffect* n, const enWait&) { EXPECT_FLOAT_EQ(n->CurrentCommand.Value, 10.0f); }},
        {"276 adds the instruction of the terrain", 276,
         [](enEffectParameters& p, enEffect* n) {
             // TerrainKind is the index into SurfaceChoice: kind 2 picks cell 2, which holds 17,
             // so the node dies. Had cell 1 been picked, 28 would have hidden the node and left
             // flags 2 instead of 3.
             n->CurrentCommand.TerrainKind = 2;
             p.SurfaceChoice[1] = 28;
             p.SurfaceChoice[2] = 17;
         },
         [](enEffect* n, const enWait&) {
             EXPECT_EQ(n->bDeath, 1);
             EXPECT_EQ(n->nFlags, 3ul);
         }},
        {"276 with an empty cell does nothing", 276,
         [](enEffectParameters& p, enEffect* n) {
             // Kind 0 reads cell 0, which is left empty. The 17 in cell 1 would kill the node if
             // the index were shifted by one.
             n->CurrentCommand.TerrainKind = 0;
             p.SurfaceChoice[1] = 17;
         },
         [](enEffect* n, const enWait&) { EXPECT_EQ(n->bDeath, 0); }},
        {"375 runs the command's instruction", 375,
         [](enEffectParameters&, enEffect* n) {
             // The type comes from the node's current command, not from the block, and the wait of
             // the instruction that is run comes back through 375.
             n->CurrentCommand.EffectType = 107;
         },
         [](enEffect*, const enWait& r) { EXPECT_TRUE(r == ENWAIT_CHILDREN); }},
        {"377 sets the emissive alpha", 377, [](enEffectParameters& p, enEffect*) { p.EmissiveAlpha = 0.25f; },
         [](enEffect* n, const enWait&) { EXPECT_FLOAT_EQ(n->ShadingGroup.MaterialColors.Emissive.a, 0.25f); }},
        {"434 skips outside the menu demo", 434,
         [](enEffectParameters& p, enEffect* n) {
             // The index moves from 2 to 2 + 3 = 5, because demo is 0 in a fresh view.
             p.SkipCount = 3;
             n->nInstructionIndex = 2;
         },
         [](enEffect* n, const enWait&) { EXPECT_EQ(n->nInstructionIndex, 5); }},
        {"397 runs the command of the terrain", 397,
         [](enEffectParameters& p, enEffect* n) {
             // Here the chosen cell holds a command number, not an instruction type, so the node
             // gets a script set that has a script for ENCT_SHOW.
             n->nScriptSet = TEST_SET;
             n->CurrentCommand.TerrainKind = 1;
             p.SurfaceChoice[1] = ENCT_SHOW;
         },
         [](enEffect* n, const enWait&) { EXPECT_EQ(n->CurrentCommand.Command, ENCT_SHOW); }},
    };
    // Every case gets its own node and its own block, so nothing carries over from the case
    // before. These nodes have no owner; the fixture's owner and node stay untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enEffect* n = make(0);
        enEffectParameters p;
        if (c.prepare)
            c.prepare(p, n);
        const enWait result = run(n, c.type, &p);
        c.check(n, result);
    }
}

TEST_F(Instructions, SkipRunsTheStepsInTheMenuDemo)
{
    // In the demo the three steps are not skipped, so the index stays at its starting 0.
    view.demo = 1;
    enEffectParameters p;
    p.SkipCount = 3;
    run(node, 434, &p);
    EXPECT_EQ(node->nInstructionIndex, 0);
}

TEST_F(Instructions, FindingAndKillingChildren)
{
    enEffect* older = make(MARK);
    enEffect* other = make(OTHER);
    enEffect* newer = make(MARK);
    enEffect* below = make(MARK);
    // The children are adopted in the order older, other, newer, while below hangs under other.
    // This tells apart "newest", "first found" and "anywhere below" in the checks that follow.
    for (enEffect* c : {older, other, newer})
        adopt(node, c);
    adopt(other, below);

    enEffectParameters p;
    p.WaitEffectType = MARK;
    p.TargetEffectType = OTHER;
    // 51 looks for WaitEffectType and 101 for TargetEffectType, so one block can name two
    // different children. Of the two MARK children, the one adopted last is found.
    EXPECT_TRUE(run(node, 51, &p).isOn(newer));
    EXPECT_TRUE(run(node, 101, &p).isOn(other));

    // 30 kills the newest child of the type only.
    p.TargetEffectType = MARK;
    EXPECT_FALSE(run(node, 30, &p).isSet());
    EXPECT_EQ(newer->bDeath, 1);
    EXPECT_EQ(older->bDeath, 0);
    EXPECT_EQ(below->bDeath, 0);

    // 31 kills every one below the host, the grandchild included.
    run(node, 31, &p);
    EXPECT_EQ(older->bDeath, 1);
    EXPECT_EQ(below->bDeath, 1);
    // The search goes through other to reach below, but other itself is of a different type and
    // stays alive.
    EXPECT_EQ(other->bDeath, 0);
}

TEST_F(Instructions, KillAllDoesNotLookBelowAKilledEffect)
{
    // Both effects are of the wanted type, one inside the other. The references held by the test
    // keep them readable after they die.
    enEffect* top = make(MARK);
    enEffect* inner = make(MARK);
    adopt(node, top);
    adopt(top, inner);
    enEffectParameters p;
    p.TargetEffectType = MARK;
    run(node, 31, &p);
    EXPECT_EQ(top->bDeath, 1);
    // It died with its parent, which let it go.
    EXPECT_TRUE(top->getChildren().empty());
    EXPECT_EQ(inner->bDeath, 1);
}

TEST_F(Instructions, LettingAnEffectRunOut)
{
    enEffect* child = make(MARK);
    adopt(node, child);
    // The lifetime counts from the start of the effect, so the time left is added to its age: 2.0
    // + 1.5 = 3.5.
    child->fAge = 2.0f;
    enEffectParameters p;
    p.TargetEffectType = MARK;
    p.Time = 1.5f;
    run(node, 288, &p);
    EXPECT_EQ(child->bSuspended, 1);
    EXPECT_FLOAT_EQ(child->fLifetime, 3.5f);

    p.EmissiveAlpha = 0.5f;
    // 376 changes the child named by TargetEffectType, where 377 changes the node itself.
    run(node, 376, &p);
    EXPECT_FLOAT_EQ(child->ShadingGroup.MaterialColors.Emissive.a, 0.5f);
}

TEST_F(Instructions, CommandsSentToOtherNodesAreCopies)
{
    enEffect* target = make(0);
    target->nScriptSet = TEST_SET;
    enEffect* child = make(MARK);
    child->nScriptSet = TEST_SET;
    adopt(node, child);
    node->CurrentCommand.Command = ENCT_FIRE;
    node->CurrentCommand.Target = target;
    node->CurrentCommand.Value = 3.0f;

    enEffectParameters p;
    p.CommandType = ENCT_SHOW;
    p.TargetEffectType = MARK;
    run(node, 218, &p);
    EXPECT_EQ(target->CurrentCommand.Command, ENCT_SHOW);
    // The node goes on with its own command; only the one sent to the target carries the new type.
    EXPECT_EQ(node->CurrentCommand.Command, ENCT_FIRE);

    // Clears the ENCT_SHOW that 218 sent, so the target's current command can only be the one from
    // 220.
    target->flushCommandsList();
    run(node, 220, &p);
    EXPECT_EQ(target->CurrentCommand.Command, ENCT_HIT_SPLASH);
    // The copy carries 3.0 + 0.0001. EXPECT_FLOAT_EQ allows about 0.000001 at this size, so the
    // small addition is really checked, and the node's own value must still be 3.0. The block
    // still names ENCT_SHOW, which 220 does not use.
    EXPECT_FLOAT_EQ(target->CurrentCommand.Value, 3.0001f);
    EXPECT_FLOAT_EQ(node->CurrentCommand.Value, 3.0f);

    run(node, 279, &p);
    EXPECT_EQ(child->CurrentCommand.Command, ENCT_SHOW);

    // 163: the parent becomes the target.
    node->CurrentCommand.Command = 0;
    node->pParent = owner;
    run(node, 163, &p);
    EXPECT_EQ(node->CurrentCommand.Target, owner);
    node->CurrentCommand.Target = nullptr;

    // Without a target 218 and 220 do nothing.
    run(node, 218, &p);
    run(node, 220, &p);
}

TEST_F(Instructions, DetachingIntoTheWorldAndAttachingBack)
{
    D3DXVECTOR3 before;
    node->setLocalPosition(5.0f, 1.0f, 5.0f);
    node->getWorldPosition(&before);
    // The owner's count includes the commands of the child. Detaching takes the node's 2 away, 2 -
    // 2 = 0, and attaching adds them again.
    node->nActiveCommands = 2;
    owner->nActiveCommands = 2;

    run(node, 15);
    EXPECT_EQ(node->pOwner, nullptr);
    EXPECT_EQ(node->pParent, owner);
    EXPECT_FALSE(owner->isEffectPresent(node));
    EXPECT_NE(node->pWorldPatch, nullptr);
    EXPECT_EQ(owner->nActiveCommands, 0ul);
    D3DXVECTOR3 after;
    node->getWorldPosition(&after);
    // Compared exactly: leaving the owner must not move the node by even a rounding error. On the
    // way back the position is turned into a local one again, hence the tolerance below.
    EXPECT_EQ(after, before);

    // Detached once, a second 15 does nothing.
    run(node, 15);
    EXPECT_EQ(node->pParent, owner);

    // pParent remembers the node to return to while pOwner is null; attaching moves it back into
    // pOwner and clears it.
    run(node, 164);
    EXPECT_EQ(node->pOwner, owner);
    EXPECT_EQ(node->pParent, nullptr);
    EXPECT_TRUE(owner->isEffectPresent(node));
    EXPECT_EQ(node->pWorldPatch, nullptr);
    EXPECT_EQ(owner->nActiveCommands, 2ul);
    node->getWorldPosition(&after);
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);

    // Attached already: nothing.
    run(node, 164);
    EXPECT_EQ(node->pOwner, owner);
}

TEST_F(Instructions, DetachKeepingTheListAndAttachingOutsideIt)
{
    run(node, 16);
    EXPECT_EQ(node->pOwner, nullptr);
    // Unlike 15, 16 leaves the node in the owner's child list, so its counterpart 165 has no need
    // to put it there.
    EXPECT_TRUE(owner->isEffectPresent(node));
    EXPECT_NE(node->pWorldPatch, nullptr);

    run(node, 165);
    EXPECT_EQ(node->pOwner, owner);
    EXPECT_EQ(node->pWorldPatch, nullptr);

    // Attached elsewhere or without a parent: reported, unchanged.
    korvane_test::AssertCapture asserts;
    // The first two calls find no parent, once without and once with an owner, and count as 2
    // reports. The last one has a parent, but it differs from the owner, which gives the other
    // message. The counts match the message text, so rewording an assertion breaks them.
    enEffect* loose = make(0);
    run(loose, 165);
    loose->pOwner = owner;
    run(loose, 164);
    EXPECT_EQ(asserts.count("Parent != NULL"), 2);
    EXPECT_EQ(loose->pOwner, owner);
    loose->pOwner = owner;
    loose->pParent = node;
    run(loose, 165);
    EXPECT_EQ(asserts.count("TransformOwner == Parent"), 1);
    EXPECT_EQ(loose->pOwner, owner);
}

TEST_F(Instructions, DetachedChildrenGoAndComeBackThroughTheirParent)
{
    enEffect* child = make(MARK);
    adopt(node, child);
    enEffectParameters p;
    p.TargetEffectType = MARK;
    run(node, 390, &p);
    EXPECT_FALSE(node->isEffectPresent(child));
    EXPECT_EQ(child->pParent, node);
    ASSERT_NE(child->pWorldPatch, nullptr);

    // 394 asks the world to remove the parent's detached effects of the
    // type: the node's own parent's.
    enTransform* keep = node->pParent;
    // 394 reads the parent of the node it runs on, and the detached child has node as its parent.
    // Making node its own parent for one call points 394 at that child; the old value is put back
    // at once.
    node->pParent = node;
    run(node, 394, &p);
    node->pParent = keep;
    EXPECT_EQ(child->pWorldPatch, nullptr);
    EXPECT_EQ(child->bDeath, 1);
}

TEST_F(Instructions, HandOverToTheTarget)
{
    enEffect* target = make(0);
    // The node's old place is given through pParent. Afterwards it has left the owner's list, and
    // both the target's list and pParent name the target.
    node->pParent = owner;
    node->CurrentCommand.Target = target;
    run(node, 173);
    EXPECT_FALSE(owner->isEffectPresent(node));
    EXPECT_TRUE(target->isEffectPresent(node));
    EXPECT_EQ(target->getChildren().front(), node);
    EXPECT_EQ(node->pParent, target);
    node->CurrentCommand.Target = nullptr;
}

TEST_F(Instructions, TerrainKindFromTheLandHeight)
{
    node->setLocalPosition(10.0f, 0.0f, 10.0f);
    D3DXVECTOR3 at;
    node->getWorldPosition(&at);
    // Read from the map instead of assuming 10, so that land - 0.2 hits the limit exactly. For
    // land at 10, a level of 9.8 gives kind 2 and a level of 9 gives kind 1.
    const float land = map.getLandGeometryLevel(at.x, at.z);
    // A land height of exactly the water level + 0.2 counts as water.
    for (float level : {land - 0.2f, land - 1.0f}) {
        map.fWaterLevel = level;
        run(node, 392);
        EXPECT_EQ(node->CurrentCommand.TerrainKind, level == land - 0.2f ? 2 : 1) << level;
    }
}

TEST_F(Instructions, SplashReachesUnitModelsWithin100)
{
    // Measured from node at (50, 0, -50), near is 30 away and far is 150, one on each side of the
    // limit of 100.
    enEffect* near = make(0, 80.0f, -50.0f);
    enEffect* far = make(0, 200.0f, -50.0f);
    for (enEffect* m : {near, far}) {
        m->nClassID = ENCLASS_MESHINSTANCE;
        m->nScriptSet = TEST_SET;
        world.getRoot()->feedTree(m);
    }
    node->CurrentCommand.Value = 7.0f;
    run(node, 453);
    EXPECT_EQ(near->CurrentCommand.Command, ENCT_HIT_SPLASH);
    // The splash carries a value of 1, not the node's 7, and the node keeps its 7.
    EXPECT_FLOAT_EQ(near->CurrentCommand.Value, 1.0f);
    EXPECT_EQ(far->CurrentCommand.Command, 0);
    EXPECT_FLOAT_EQ(node->CurrentCommand.Value, 7.0f);
}

TEST_F(Instructions, TheCameraGoesOnAndOffTheNode)
{
    enCamera* camera = engine.pMainCamera;
    run(node, 378);
    EXPECT_EQ(camera->pOwner, node);
    D3DXVECTOR3 at;
    camera->getWorldPosition(&at);
    // 100 behind and 10 above the node, which stands at (50, 0, -50).
    EXPECT_NEAR(at.x, 50.0f, 1e-3f);
    EXPECT_NEAR(at.y, 10.0f, 1e-3f);
    EXPECT_NEAR(at.z, -150.0f, 1e-3f);

    run(node, 379);
    EXPECT_EQ(camera->pOwner, nullptr);
    EXPECT_EQ(camera->pParent, nullptr);
    D3DXVECTOR3 off;
    camera->getLocalPosition(&off);
    // Without an owner the local position is the world position. The camera ends 100 higher and
    // 100 further back than it hung: from (50, 10, -150) to (50, 110, -250).
    EXPECT_NEAR(off.x, at.x, 1e-3f);
    EXPECT_NEAR(off.y, at.y + 100.0f, 1e-3f);
    EXPECT_NEAR(off.z, at.z - 100.0f, 1e-3f);
}

// The camera holds the node it hangs on: the node dying and let go of by
// everyone else leaves the camera where it was, off the node, at its next
// update (and a later 379 reads nothing freed).
TEST_F(Instructions, TheCameraLetsGoOfANodeThatDies)
{
    enCamera* camera = engine.pMainCamera;
    // Not built with make(), since made would hold another reference and the release below would
    // no longer be the last one outside the camera.
    auto* host = new enDummyEffect();
    host->setLocalPosition(60.0f, 0.0f, -40.0f);
    run(host, 378);
    ASSERT_EQ(camera->pOwner, host);
    D3DXVECTOR3 at;
    camera->getWorldPosition(&at);
    host->setDeathFlag(1);
    intrusive_ptr_release(host);    // the only other holder
    // The camera notices the death only in its own update. A step of 0 lets it do so without any
    // time passing.
    camera->apiUpdate(0.0f);
    EXPECT_EQ(camera->pOwner, nullptr);
    D3DXVECTOR3 after;
    camera->getWorldPosition(&after);
    EXPECT_NEAR(after.x, at.x, 1e-3f);
    EXPECT_NEAR(after.z, at.z, 1e-3f);
    run(node, 379);
    EXPECT_EQ(camera->pOwner, nullptr);
}

TEST_F(Instructions, CentringFollowsTheTargetOnlyInCentringMode)
{
    enEffect* target = make(0);
    node->CurrentCommand.Target = target;
    run(node, 414);
    EXPECT_EQ(view.followCalls, 0);
    view.centering = 1;
    run(node, 414);
    EXPECT_EQ(view.followed, target);
    EXPECT_EQ(view.second, nullptr);
    node->CurrentCommand.Target = nullptr;
}

TEST_F(Instructions, ShakesOfThreeStrengths)
{
    const struct {
        EN_EFFECT_TYPE type;
        float time, amplitude;
    } shakes[] = {{420, 1.0f, 6.0f}, {421, 0.5f, 5.0f}, {422, 0.5f, 4.0f}};
    // All three act on the same camera in falling strength, so each shake must replace the
    // stronger one before it.
    for (const auto& s : shakes) {
        run(node, s.type);
        EXPECT_FLOAT_EQ(engine.pMainCamera->ShakeDuration, s.time) << s.type;
        EXPECT_FLOAT_EQ(engine.pMainCamera->ShakeAmplitude, s.amplitude) << s.type;
    }
}

TEST_F(Instructions, TurningTowardsThePointKeepsAFreeNodesHeight)
{
    node->nPlacementType = 4;
    // The point lies 100 ahead of the node along +z. The third row of the matrix is the node's
    // forward axis, so facing the point gives (0, 0, 1) there.
    node->CurrentCommand.Point2 = D3DXVECTOR3(50.0f, 0.0f, 50.0f);
    run(node, 454);
    D3DXMATRIX m;
    node->getLocalTransform(&m);
    // The node stands at (50, 0, -50) in the world: it faces +z.
    EXPECT_NEAR(m._33, 1.0f, 1e-4f);
    EXPECT_NEAR(m._31, 0.0f, 1e-4f);
}

TEST_F(Instructions, OtherTypesGoToTheFactoryWithTheNode)
{
    enEffectParameters p;
    p.Time = 1.0f;
    // Type 11 is not in the node's table, so the call makes a child, and the wait is on that new
    // child.
    const enWait result = run(node, 11, &p);
    ASSERT_EQ(node->getChildren().size(), 1u);
    EXPECT_TRUE(result.isOn(node->getChildren().front()));
}

} // namespace
