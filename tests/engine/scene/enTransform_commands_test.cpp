// Node commands: starting and queueing, stepping, every wait, the running
// command counts up the owner chain, fire-target references and the
// animation queue.

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enEffectsFactory.h"
#include "support/LogCapture.h"
#include "SceneTestNodes.h"

using namespace Windows;
using namespace scene_test;

namespace {

const int SET = FIRST_TEST_SET;
// Test instruction types: the Probe answers them as each test says.
const int STEP = 7;
// A step holds the script when it returns a wait and its own flag is 1, so tests pair this type
// with an answer that returns one.
const int WAITER = 8;

// Gives each test a node that looks its scripts up in SET. Other nodes a test creates start
// without that set number and must be given it before they can run a stored script.
class NodeCommands : public ::testing::Test {
protected:
    void SetUp() override { node->nScriptSet = SET; }
    void TearDown() override { ClearTestSets(); }

    // Starts a command of that kind on the node.
    void Execute(int kind, enTransform* target = nullptr)
    {
        // The record is a local that ends with this call, yet a queued command starts updates
        // later, so the node cannot rely on a pointer to it.
        enCommandData c = Command(kind, target);
        // The result is 1 whether the command starts, is queued or finds no script; tests that
        // care check the node's state afterwards.
        EXPECT_EQ(1, node->apiExecuteCommand(&c, 0));
    }

    Held<> node{0, nullptr, "node"};
};

} // namespace

TEST_F(NodeCommands, CommandStartsAndItsFirstStepRunsInTheNextUpdate)
{
    StoreScript(SET, ENCT_MOVE, Script({{STEP, 0}, {STEP, 0}}));
    Execute(ENCT_MOVE);
    EXPECT_EQ(1u, node->nActiveCommands);
    // Starting a command counts it at once but runs no step; that is left to apiUpdate.
    EXPECT_TRUE(node->ran.empty());
    EXPECT_EQ(ENCT_MOVE, node->CurrentCommand.Command);
    EXPECT_EQ(node.get(), node->CurrentCommand.Host);

    // Steps without a wait all run in one pass, and the script ends there.
    node->apiUpdate(0.1f);
    EXPECT_EQ((std::vector<int>{STEP, STEP}), node->ran);
    EXPECT_EQ(0u, node->nActiveCommands);
    EXPECT_EQ(ENCT_NONE, node->CurrentCommand.Command);
    EXPECT_FALSE(node->pRunningScript);
}

TEST_F(NodeCommands, CommandWithoutAScriptLeavesNoTrace)
{
    StoreScript(SET, ENCT_MOVE, Script({{STEP, 0}}));
    Held<> target;
    Execute(ENCT_FIRE, target.get());
    EXPECT_EQ(0u, node->nActiveCommands);
    EXPECT_EQ(ENCT_NONE, node->CurrentCommand.Command);
    // Only the test's own reference remains, so a command that finds no script must not keep a
    // hold on its target.
    EXPECT_EQ(1u, target->GetRefCount());
    // MOVE is stored in SET, but the node now looks in set 0, where it finds no such script.
    node->nScriptSet = 0;
    Execute(ENCT_MOVE);
    EXPECT_EQ(0u, node->nActiveCommands);
}

// Two commands in one frame: the second waits in the queue and starts in
// the pass in which the first script ends; its first step runs one update
// later.
TEST_F(NodeCommands, CommandsGivenWhileAScriptRunsAreQueued)
{
    StoreScript(SET, ENCT_MOVE, Script({{STEP, 0}, {WAITER, 1}, {STEP, 0}}));
    StoreScript(SET, ENCT_HIDE, Script({{28, 0}}));
    bool waiting = true;
    node->answer = [&](int type, enEffectParameters*) {
        return type == WAITER && waiting ? enWait(ENWAIT_CHILDREN) : enWait();
    };
    AdoptNew(*node.node, 3)->CurrentCommand.Command = ENCT_MOVE; // a busy child holds the wait
    Execute(ENCT_MOVE);
    Execute(ENCT_HIDE);
    // The queue holds just HIDE: the running command sits in CurrentCommand and is not listed
    // here.
    ASSERT_EQ(1u, node->lstCommandQueue.size());
    EXPECT_EQ(ENCT_MOVE, node->CurrentCommand.Command);

    node->apiUpdate(0.1f);
    // STEP has no wait flag, so WAITER runs in the same pass, and its wait then stops the script
    // before the third step.
    EXPECT_EQ((std::vector<int>{STEP, WAITER}), node->ran);
    EXPECT_EQ(ENWAIT_CHILDREN, node->WaitState.Code);
    node->apiUpdate(0.1f);
    EXPECT_EQ(2u, node->ran.size());

    node->apiFindEffect(3, 0)->CurrentCommand.Command = ENCT_NONE;
    node->apiUpdate(0.1f);  // the wait ends; the next step runs next time
    EXPECT_EQ(2u, node->ran.size());
    node->apiUpdate(0.1f);  // the rest of MOVE; HIDE starts
    EXPECT_EQ((std::vector<int>{STEP, WAITER, STEP}), node->ran);
    EXPECT_EQ(ENCT_HIDE, node->CurrentCommand.Command);
    EXPECT_TRUE(node->lstCommandQueue.empty());
    EXPECT_EQ(1u, node->nActiveCommands);
    node->apiUpdate(0.1f);
    // Type 28 appears only in the HIDE script, so it proves which command's step ran last.
    EXPECT_EQ(28, node->ran.back());
    EXPECT_EQ(0u, node->nActiveCommands);
}

// Each wait code and what ends it.
TEST_F(NodeCommands, EveryWaitKindEndsOnItsOwnCondition)
{
    // start runs inside the WAITER step, sets up the condition and returns the wait to hold on.
    // release later makes that condition end.
    struct Case {
        const char* name;
        std::function<enWait(enTransform& node, enTransform& other)> start;
        std::function<void(enTransform& node, enTransform& other)> release;
    };
    // The last four cases wait on one particular child. Its death and each way of removing it must
    // end the wait, or the script would stay held by a child that is no longer there.
    const Case cases[] = {
        {"children",
         [](enTransform& n, enTransform&) {
             AdoptNew(n, 3)->CurrentCommand.Command = ENCT_FIRE;
             return enWait(ENWAIT_CHILDREN);
         },
         [](enTransform& n, enTransform&) { n.apiFindEffect(3, 0)->CurrentCommand.Command = 0; }},
        {"target",
         [](enTransform&, enTransform& o) {
             o.nActiveCommands = 2;
             return enWait(ENWAIT_TARGET);
         },
         [](enTransform&, enTransform& o) { o.nActiveCommands = 0; }},
        {"animation",
         [](enTransform& n, enTransform&) {
             n.nCurrentAnimation = 4;
             n.nAnimationRepeatsLeft = 1;
             return enWait(ENWAIT_ANIMATION);
         },
         [](enTransform& n, enTransform&) {
             // Setting the count to 0 is not the whole release: updateAnimationQueue clears the
             // wait when it finds no repeats left.
             n.nAnimationRepeatsLeft = 0;
             n.updateAnimationQueue();
         }},
        {"effect dies",
         [](enTransform& n, enTransform&) { return enWait(AdoptNew(n, 3)); },
         [](enTransform& n, enTransform&) { static_cast<Probe*>(n.apiFindEffect(3, 0))->diesNext = true; }},
        {"effect removed by type",
         [](enTransform& n, enTransform&) { return enWait(AdoptNew(n, 3)); },
         [](enTransform& n, enTransform&) { n.apiRemoveEffect(3, 0); }},
        {"effect removed by pointer",
         [](enTransform& n, enTransform&) { return enWait(AdoptNew(n, 3)); },
         [](enTransform& n, enTransform&) { n.apiRemoveEffect(n.apiFindEffect(3, 0)); }},
        {"effect removed with all children",
         [](enTransform& n, enTransform&) { return enWait(AdoptNew(n, 3)); },
         [](enTransform& n, enTransform&) { n.removeAllEffects(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New nodes for each case keep children, counts and waits of one case out of the next.
        Held<> n(0, nullptr, "n");
        Held<> other;
        n->nScriptSet = SET;
        StoreScript(SET, ENCT_MOVE, Script({{WAITER, 1}, {STEP, 0}}));
        n->answer = [&](int type, enEffectParameters*) {
            return type == WAITER ? c.start(*n.node, *other.node) : enWait();
        };
        // The second node is the command's target, which is where a target wait looks for active
        // commands.
        enCommandData move = Command(ENCT_MOVE, other.get());
        n->apiExecuteCommand(&move, 0);
        n->apiUpdate(0.1f);
        ASSERT_TRUE(n->WaitState.isSet());
        // Two further updates with the condition unchanged show that the wait holds and that
        // WAITER is not run again.
        n->apiUpdate(0.1f);
        n->apiUpdate(0.1f);
        EXPECT_EQ(1u, n->ran.size()) << "still waiting";
        c.release(*n.node, *other.node);
        // Two updates cover both kinds of ending: a child's death lets the script step at once,
        // while a wait on a code uses one update to end and steps in the next.
        n->apiUpdate(0.1f);
        n->apiUpdate(0.1f);
        EXPECT_EQ((std::vector<int>{WAITER, STEP}), n->ran);
        EXPECT_FALSE(n->pRunningScript);
    }
}

// A child that dies while the script waits for it ends the wait in the
// same walk, and the script steps on in that same update.
TEST_F(NodeCommands, AwaitedChildsDeathLetsTheScriptStepInTheSameUpdate)
{
    StoreScript(SET, ENCT_MOVE, Script({{WAITER, 1}, {STEP, 0}}));
    Probe* awaited = nullptr;
    node->answer = [&](int type, enEffectParameters*) {
        if (type != WAITER)
            return enWait();
        awaited = AdoptNew(*node.node, 3);
        return enWait(awaited);
    };
    Execute(ENCT_MOVE);
    node->apiUpdate(0.1f);
    EXPECT_TRUE(node->WaitState.isOn(awaited));
    EXPECT_EQ(ENWAIT_EFFECT, node->WaitState.Code);
    awaited->diesNext = true;
    // One update is enough because the children are walked before the script steps. In the other
    // order STEP would not run until the next update.
    node->apiUpdate(0.1f);
    EXPECT_EQ((std::vector<int>{WAITER, STEP}), node->ran);
}

// An awaited effect lives in its own field: no code ever reads as an
// effect and no effect as a code.
TEST_F(NodeCommands, EffectWaitIsKeptApartFromTheCodes)
{
    Held<> effect;
    const enWait onEffect(effect.get());
    EXPECT_EQ(ENWAIT_EFFECT, onEffect.Code);
    EXPECT_TRUE(onEffect.isOn(effect.get()));
    // With a code the Effect field stays null, so isOn cannot match a real effect by accident.
    for (EN_WAIT_CODE code : {ENWAIT_CHILDREN, ENWAIT_TARGET, ENWAIT_SHOT, ENWAIT_ANIMATION}) {
        const enWait w(code);
        EXPECT_FALSE(w.isOn(effect.get()));
        EXPECT_EQ(nullptr, w.Effect);
    }
    // A null effect gives no wait at all, so a step that failed to create its child does not hold
    // the script for ever.
    EXPECT_FALSE(enWait(static_cast<enTransform*>(nullptr)).isSet());
    EXPECT_FALSE(enWait().isSet());
}

TEST_F(NodeCommands, WaitsOnAMissingTargetEndAtOnce)
{
    for (EN_WAIT_CODE code : {ENWAIT_TARGET, ENWAIT_SHOT}) {
        Held<> n;
        n->nScriptSet = SET;
        StoreScript(SET, ENCT_MOVE, Script({{WAITER, 1}, {STEP, 0}}));
        n->answer = [code](int type, enEffectParameters*) { return type == WAITER ? enWait(code) : enWait(); };
        // The command has no target. The wait is still set by the first update, and the second
        // finds nothing to wait for and clears it.
        enCommandData move = Command(ENCT_MOVE);
        n->apiExecuteCommand(&move, 0);
        n->apiUpdate(0.1f);
        n->apiUpdate(0.1f);  // the check ends the wait
        n->apiUpdate(0.1f);
        EXPECT_EQ((std::vector<int>{WAITER, STEP}), n->ran) << code;
    }
}

TEST_F(NodeCommands, ShotWaitHoldsWhileTheTargetHasNoShot)
{
    StoreScript(SET, ENCT_FIRE, Script({{WAITER, 1}, {STEP, 0}}));
    node->answer = [](int type, enEffectParameters*) { return type == WAITER ? enWait(ENWAIT_SHOT) : enWait(); };
    Held<> shooter;
    // This child does not end the wait: the target needs a shot, and having some child is not
    // enough.
    AdoptNew(*shooter.node, 5);
    Execute(ENCT_FIRE, shooter.get());
    for (int i = 0; i < 4; ++i)
        node->apiUpdate(0.1f);
    EXPECT_EQ(ENWAIT_SHOT, node->WaitState.Code);
    // The waiting command holds a reference to shooter, a local that is destroyed before the
    // fixture's node. The flush gives the reference back while both still exist.
    node->flushCommandsList();
}

// With the engine's factory, the usage types say which children are shots:
// the finder counts them from the newest, and a shot wait ends once the
// target has one.
TEST_F(NodeCommands, ShotWaitEndsWhenTheTargetHasAShot)
{
    enEngine engine;
    engine.pEffectsFactory = new enEffectsFactory();
    const int ROCKET = 95, DECORATION = 3;
    // The rest of the test rests on usage type 1 for this effect, so it stops here if the factory
    // says otherwise.
    ASSERT_EQ(1, engine.pEffectsFactory->getEffectUsageType(ROCKET));
    StoreScript(SET, ENCT_FIRE, Script({{WAITER, 1}, {STEP, 0}}));
    node->answer = [](int type, enEffectParameters*) { return type == WAITER ? enWait(ENWAIT_SHOT) : enWait(); };
    Held<> shooter;
    Probe* older = AdoptNew(*shooter.node, ROCKET);
    // Added after the rocket, so the search from the newest child meets the decoration first and
    // has to pass over it.
    AdoptNew(*shooter.node, DECORATION);
    unsigned long skip = 0;
    EXPECT_EQ(older, shooter->apiFindBulletEffect(&skip));
    // skip counts shots, not children: 0 finds the rocket, and 1 passes it and finds nothing,
    // although the target has two children.
    skip = 1;
    EXPECT_EQ(nullptr, shooter->apiFindBulletEffect(&skip));
    // Takes the rocket away so that the wait begins with no shot on the target; the decoration
    // stays.
    shooter->apiRemoveEffect(ROCKET, 1);

    Execute(ENCT_FIRE, shooter.get());
    node->apiUpdate(0.1f);
    node->apiUpdate(0.1f);
    EXPECT_EQ(ENWAIT_SHOT, node->WaitState.Code);
    Probe* shot = AdoptNew(*shooter.node, ROCKET);
    EXPECT_EQ(shot, shooter->apiFindBulletEffect(nullptr));
    // The first update sees the new shot and ends the wait, and the second runs STEP.
    node->apiUpdate(0.1f);
    node->apiUpdate(0.1f);
    EXPECT_EQ((std::vector<int>{WAITER, STEP}), node->ran);
}

// A zero result never waits, even with the wait flag; a skip that lands
// past the end ends the script, and the flag of the step it lands on counts.
TEST_F(NodeCommands, ZeroResultsAndSkipsFollowTheLandingStep)
{
    // Both steps carry the wait flag but return no wait, so they run in a single update and the
    // script ends.
    StoreScript(SET, ENCT_MOVE, Script({{STEP, 1}, {STEP, 1}}));
    Execute(ENCT_MOVE);
    node->apiUpdate(0.1f);
    EXPECT_EQ(2u, node->ran.size());
    EXPECT_FALSE(node->pRunningScript);

    const int SKIP = 434;
    node->ran.clear();
    // The step moves nInstructionIndex itself, by SkipCount, before the updater looks at the
    // result. As each answer here is a wait, the landing step alone decides whether the script
    // holds.
    node->answer = [&](int type, enEffectParameters* p) {
        if (type == SKIP)
            node->nInstructionIndex += p ? p->SkipCount : 0;
        return enWait(ENWAIT_CHILDREN);
    };
    // A busy child keeps the children wait from ending, so the state can be checked after the
    // update.
    AdoptNew(*node.node, 3)->CurrentCommand.Command = ENCT_MOVE;
    enSimpleScript script;
    enEffectParameters skipTwo;
    skipTwo.SkipCount = 2;
    script.append(SKIP, &skipTwo, 0);   // lands on the second step below, which waits
    script.append(STEP, nullptr, 0);
    script.append(STEP, nullptr, 1);
    script.append(STEP, nullptr, 0);
    enSimpleScript pastEnd;
    // The same block is changed after the first script took it. That script must still skip 2, so
    // append has to copy the block and not keep the pointer.
    skipTwo.SkipCount = 5;
    pastEnd.append(SKIP, &skipTwo, 1);
    pastEnd.append(STEP, nullptr, 1);
    StoreScript(SET, ENCT_HIDE, script);
    StoreScript(SET, ENCT_SHOW, pastEnd);

    Execute(ENCT_HIDE);
    node->apiUpdate(0.1f);
    EXPECT_EQ(std::vector<int>{SKIP}, node->ran);
    EXPECT_EQ(ENWAIT_CHILDREN, node->WaitState.Code);
    // SKIP runs at index 0 and adds 2, landing on index 2. That step's flag is 1, so the script
    // waits and the index moves on to 3; the steps at 1 and 2 never run.
    EXPECT_EQ(3, node->nInstructionIndex);
    // Without the flush HIDE would still be waiting, and SHOW would go into the queue instead of
    // starting.
    node->flushCommandsList();

    node->ran.clear();
    Execute(ENCT_SHOW);
    node->apiUpdate(0.1f);
    EXPECT_EQ(std::vector<int>{SKIP}, node->ran);
    // The skip goes from 0 to 5 in a script of 2 steps. There is no landing step whose flag could
    // count, so the returned wait is ignored and the script ends.
    EXPECT_FALSE(node->pRunningScript);
    EXPECT_EQ(0u, node->nActiveCommands);
}

TEST_F(NodeCommands, RunningCommandsCountUpTheOwnerChain)
{
    // Builds the chain node, middle, top. Top runs no command, so its count shows purely what is
    // passed up to it.
    Held<> middle, top;
    node->pOwner = middle.get();
    middle->pOwner = top.get();
    middle->nScriptSet = SET;
    StoreScript(SET, ENCT_MOVE, Script({{WAITER, 1}}));
    node->answer = [](int, enEffectParameters*) { return enWait(ENWAIT_TARGET); };
    middle->answer = node->answer;
    Held<> busy;
    busy->nActiveCommands = 1;

    Execute(ENCT_MOVE, busy.get());
    enCommandData move = Command(ENCT_MOVE, busy.get());
    middle->apiExecuteCommand(&move, 0);
    EXPECT_EQ(1u, node->nActiveCommands);
    // Middle counts its own command and the one of node below it, 1 + 1 = 2, and top receives the
    // same 2.
    EXPECT_EQ(2u, middle->nActiveCommands);
    EXPECT_EQ(2u, top->nActiveCommands);

    busy->nActiveCommands = 0;
    // No step has run yet, so three updates are needed: one to run WAITER and set the wait, one to
    // find busy idle, and one to end the script.
    for (int i = 0; i < 3; ++i) {
        node->apiUpdate(0.1f);
        middle->apiUpdate(0.1f);
    }
    EXPECT_EQ(0u, node->nActiveCommands);
    EXPECT_EQ(0u, middle->nActiveCommands);
    EXPECT_EQ(0u, top->nActiveCommands);

    korvane_test::AssertCapture asserts;
    // The count is unsigned, so taking 1 from 0 would wrap to a huge number; it is reported and
    // stays at 0.
    EXPECT_EQ(0u, top->decActiveCommandsCount(1));
    EXPECT_TRUE(asserts.contains("ActiveCommandsCount >= decBy"));
}

TEST_F(NodeCommands, ProgramStatesLookAtTheNodeAndItsChildren)
{
    StoreScript(SET, ENCT_FIRE, Script({{WAITER, 1}}));
    node->answer = [](int, enEffectParameters*) { return enWait(ENWAIT_ANIMATION); };
    EXPECT_EQ(1, node->IsChildrenProgramsStopped());
    EXPECT_EQ(1, node->IsAllProgramsStopped());
    Execute(ENCT_FIRE);
    // The node's own command does not count for the children query but does for the other two. No
    // update has run, so the current command alone makes the node busy.
    EXPECT_EQ(1, node->IsChildrenProgramsStopped());
    EXPECT_EQ(0, node->IsAllProgramsStopped());
    EXPECT_EQ(0, node->IsFiringProgramsStopped());
    // Ends the node's own command so that the answers below depend on the child alone.
    node->flushCommandsList();

    Probe* child = AdoptNew(*node.node, 3);
    child->CurrentCommand.Command = ENCT_FIRE_SHARED;
    EXPECT_EQ(0, node->IsChildrenProgramsStopped());
    EXPECT_EQ(0, node->IsFiringProgramsStopped());
    // A moving child still counts as a running program but not as a firing one, so the two queries
    // now differ.
    child->CurrentCommand.Command = ENCT_MOVE;
    EXPECT_EQ(1, node->IsFiringProgramsStopped());
    EXPECT_EQ(0, node->IsAllProgramsStopped());
}

// A fire command holds its target from the call until its script ends, or
// until a flush drops it with the queue.
TEST_F(NodeCommands, FireTargetsAreHeldWhileQueuedAndRunning)
{
    StoreScript(SET, ENCT_FIRE, Script({{WAITER, 1}}));
    node->answer = [](int, enEffectParameters*) { return enWait(ENWAIT_ANIMATION); };
    Held<> first, second;
    Execute(ENCT_FIRE, first.get());
    Execute(ENCT_FIRE, second.get());
    // One reference belongs to the test and one to the command. The second target is held as well,
    // although its command is still in the queue.
    EXPECT_EQ(2u, first->GetRefCount());
    EXPECT_EQ(2u, second->GetRefCount());

    node->apiUpdate(0.1f);
    node->nAnimationRepeatsLeft = 0;
    // Clears the animation wait by hand, so the next update can go straight to the end of the
    // script and start the queued command.
    node->updateAnimationQueue();
    node->apiUpdate(0.1f);  // the first ends; the second starts
    EXPECT_EQ(1u, first->GetRefCount());
    EXPECT_EQ(2u, second->GetRefCount());
    EXPECT_EQ(second.get(), node->CurrentCommand.Target);

    // Now one target belongs to the running command and the other to a queued one, so the flush
    // has to release both kinds.
    Execute(ENCT_FIRE, first.get());
    node->flushCommandsList();
    EXPECT_EQ(1u, first->GetRefCount());
    EXPECT_EQ(1u, second->GetRefCount());
    EXPECT_EQ(nullptr, node->CurrentCommand.Target);
    EXPECT_EQ(0u, node->nActiveCommands);
    EXPECT_TRUE(node->lstCommandQueue.empty());
}

TEST_F(NodeCommands, ReSetupWithoutAScriptLeavesTheNodeIdleWithTheRecord)
{
    StoreScript(SET, ENCT_MOVE, Script({{WAITER, 1}}));
    node->answer = [](int, enEffectParameters*) { return enWait(ENWAIT_ANIMATION); };
    Execute(ENCT_MOVE);
    AdoptNew(*node.node, 3);
    enCommandData setup = Command(ENCT_RESETUP);
    setup.Value = 3.5f;
    // Drops the children and the running MOVE. No script is found for the new command, yet its
    // record stays in CurrentCommand, unlike apiExecuteCommand, which leaves ENCT_NONE in that
    // case.
    EXPECT_EQ(1, node->reSetup(&setup));
    EXPECT_TRUE(node->getChildren().empty());
    EXPECT_FALSE(node->pRunningScript);
    EXPECT_EQ(ENCT_RESETUP, node->CurrentCommand.Command);
    EXPECT_EQ(3.5f, node->CurrentCommand.Value);
    EXPECT_EQ(node.get(), node->CurrentCommand.Host);
    EXPECT_EQ(0u, node->nActiveCommands);
}

TEST_F(NodeCommands, ScriptNameIsReportedAndRunsNothing)
{
    // Registers a name for the command instead of a script; executing it ends in a report and
    // leaves the count at 0.
    enTransform::lua_registerCommand(SET, ENCT_MOVE, "walk");
    korvane_test::AssertCapture asserts;
    Execute(ENCT_MOVE);
    EXPECT_TRUE(asserts.contains("No LUA support yet!"));
    EXPECT_FALSE(node->pRunningScript);
    EXPECT_EQ(0u, node->nActiveCommands);
}

TEST_F(NodeCommands, AnimationQueueFallsBackToTheDefault)
{
    node->nDefaultAnimation = 9;
    // Nothing is playing, so 4 starts at once with its 2 repeats and does not enter the queue. The
    // next one is queued behind it.
    node->lua_addAnimationToQueue(4, 2);
    EXPECT_EQ(4, node->lua_getCurrentAnimation());
    EXPECT_EQ(2, node->nAnimationRepeatsLeft);
    node->lua_addAnimationToQueue(5, 1);
    EXPECT_EQ(1u, node->lstAnimationQueue.size());

    node->WaitState = enWait(ENWAIT_ANIMATION);
    // With 2 repeats left the call keeps both the animation and the wait; it moves on once the
    // count is 0.
    node->updateAnimationQueue();
    EXPECT_EQ(ENWAIT_ANIMATION, node->WaitState.Code) << "repeats left";
    node->nAnimationRepeatsLeft = 0;
    node->updateAnimationQueue();
    EXPECT_FALSE(node->WaitState.isSet());
    EXPECT_EQ(5, node->nCurrentAnimation);
    EXPECT_EQ(0, node->nDefaultAnimation);

    // The default had gone to 0 by the time 5 was playing, so it is set again. With the queue
    // empty it is what plays next, with endless repeats.
    node->nDefaultAnimation = 9;
    node->nAnimationRepeatsLeft = 0;
    node->updateAnimationQueue();
    EXPECT_EQ(9, node->nCurrentAnimation);
    EXPECT_EQ(enTransform::ENDLESS_REPEATS, node->nAnimationRepeatsLeft);

    node->lua_resetAnimations();
    EXPECT_EQ(0, node->nCurrentAnimation);
    EXPECT_EQ(0, node->nDefaultAnimation);
}

TEST_F(NodeCommands, DyingNodeStillTakesCommandsAndFlushesThemAtDeath)
{
    StoreScript(SET, ENCT_MOVE, Script({{WAITER, 1}}));
    node->answer = [](int, enEffectParameters*) { return enWait(ENWAIT_ANIMATION); };
    node->bDeath = 1;
    Execute(ENCT_MOVE);
    EXPECT_EQ(1u, node->nActiveCommands);
    // The flag is already 1 here, so setDeathFlag has to flush the commands even when the value
    // does not change. Setting the field directly flushed nothing, as MOVE could still start.
    node->setDeathFlag(1);
    EXPECT_EQ(0u, node->nActiveCommands);
    EXPECT_FALSE(node->pRunningScript);
}
