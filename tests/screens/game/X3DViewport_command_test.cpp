// The 3-D view turns game records into engine commands on the scene's
// nodes, holds the camera's focus by unit id and is the engine's scene
// client while it lives. The scene here is a world of plain nodes whose
// script set has a script for every command, so each node keeps the
// commands it is given: the first as its current command, the rest queued.

#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/TerrainStream.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/text/enFont.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/effects/enLightDescription.h"
#include "engine/effects/enLightSource.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enSceneClient.h"
#include "engine/scene/enScriptSet.h"
#include "game/rules/XCommands_message.h"
#include "game/rules/XGameData.h"
#include "include/stream.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XInvisibleAnimationDialog.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using korvane_test::LogCapture;

namespace {

// Slot in the static enTransform::ScriptSets that the whole file shares. RecordingScripts fills
// it, Scene points its camera and units at it through nScriptSet, and Given reads back what those
// nodes collected. A node that is to be checked through Given needs this set before a record is
// sent to it.
constexpr int RECORDING_SET = 1095;
// ACTOR and TARGET are the ids Scene files in its tree and the defaults of Scene::record. MISSING
// is filed nowhere, so looking it up fails. Zero serves as "no unit" in the records and in the
// view's focus ids.
constexpr unsigned ACTOR = 7, TARGET = 8, MISSING = 99;

// Every command of the recording set has a script of one skipped step.
struct RecordingScripts {
    // The loop starts at 1 because code 0 stands for no command in these tests. A command type
    // without a script here would not be recorded in the same way as the rest.
    RecordingScripts()
    {
        enSimpleScript script;
        script.append(0, nullptr, 0);
        for (int c = 1; c < EN_COMMAND_TYPES; ++c)
            enTransform::ScriptSets[RECORDING_SET].apiAddScript((EN_COMMAND_TYPE)c, &script, 0);
    }
    // The set is static and would otherwise outlast the scene. Scenes that live side by side share
    // it, as in SetupOfAnExistingModel, and the first one destroyed empties it for the others, so
    // finish all checks before any of them goes.
    ~RecordingScripts() { enTransform::ScriptSets[RECORDING_SET].clear(); }
};

// The commands a node was given, in order.
std::vector<enCommandData> Given(const enTransform* node)
{
    // The current command comes first because it arrived before the queued ones. After three
    // commands, index 0 is the current one and indexes 1 and 2 are the queue. An idle node with an
    // empty queue gives an empty vector.
    std::vector<enCommandData> out;
    if (node->CurrentCommand.Command != ENCT_NONE)
        out.push_back(node->CurrentCommand);
    for (const enCommandData& c : node->lstCommandQueue)
        out.push_back(c);
    return out;
}

std::vector<int> Codes(const enTransform* node)
{
    std::vector<int> codes;
    for (const enCommandData& c : Given(node))
        codes.push_back(c.Command);
    return codes;
}

// A headless engine with a main camera, and a view whose world holds two
// recording units, ACTOR and TARGET.
class Scene {
public:
    // The steps depend on one another: the world must exist before addUnit can file nodes in its
    // tree. The camera gets the recording set too, so its commands can be read back like a unit's.
    // A fancy of 0 turns the following camera off.
    explicit Scene(int fancy = 1)
    {
        engine.bRunning = 1;
        engine.Params.FancyCamera = fancy;
        engine.pMainCamera = new enCamera();
        engine.pMainCamera->nScriptSet = RECORDING_SET;
        makeWorld();
        // The pointer is static, so a Scene made later takes it over from one that is still alive.
        X3DViewport::World = &view;
        actor = addUnit(ACTOR, 12, 20.0f);
        target = addUnit(TARGET, 13, 40.0f);
    }
    // This body runs before the members are destroyed, so the engine is still whole when its
    // camera is released.
    ~Scene() { SAFE_RELEASE(engine.pMainCamera); }

    // A world tree over a small flat terrain, both the view's.
    void makeWorld()
    {
        // Every height is 10, the same y that addUnit gives its nodes, so the units stand level
        // with the ground.
        terrain_test::TerrainSpec spec;
        spec.columns = 12;
        spec.halfRows = 8;
        spec.across = 3;
        spec.down = 2;
        spec.heights = std::vector<float>(16, 10.0f);
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        view.pMap = new enMap();
        view.pMap->Load(&stream);
        view.pWorld = new enWorld();
        // The tree is laid out from the map, so the map has to be loaded first.
        view.pWorld->initializeTree(view.pMap);
    }

    // A unit's node filed in the tree; the tree holds it.
    enEffect* addUnit(unsigned id, int type, float x)
    {
        auto* node = new enDummyEffect();
        node->nID = (int)id;
        node->nEffectType = type;
        node->nScriptSet = RECORDING_SET;
        node->setLocalPosition(x, 10.0f, -20.0f);
        // A result of 1 means the tree took the node. This has to hold before the release below,
        // because the tree's reference is then the one that keeps the node alive.
        EXPECT_EQ(view.pWorld->getRoot()->feedTree(node), 1);
        // Drops the reference that came with new. The pointer returned is therefore borrowed and
        // may dangle once the unit is removed from the tree.
        intrusive_ptr_release(node);
        return node;
    }

    void send(COMMAND_DATA& data) { view.DoCommand(&data); }
    // Fills in the kind and the two ids and leaves the other fields as COMMAND_DATA sets them, so
    // a test adds the parameters its kind reads. The second id goes into nTarget, which some kinds
    // read as a plain number, so pass 0 or the number wanted there.
    static COMMAND_DATA record(int kind, unsigned executor = ACTOR, unsigned second = TARGET)
    {
        COMMAND_DATA data;
        data.nCommand = kind;
        data.nExecutor = executor;
        data.nTarget = second;
        return data;
    }

    // The order of these members matters. They are destroyed from the bottom up: the view with its
    // nodes goes first, then the engine, and the script set is cleared last. The actor and target
    // pointers own nothing.
    RecordingScripts scripts;
    enEngine engine;
    X3DViewport view;
    enEffect* actor = nullptr;
    enEffect* target = nullptr;
};

} // namespace

TEST(ViewCommands, EachKindGivesItsEngineCommandAndCameraCommand)
{
    // Each row is one record and what must come of it. For example, kind 128 picks its command by
    // nParam: 0 gives ENCT_SELECT, 1 gives ENCT_SELECT_SECOND and 5 gives ENCT_SELECT_THIRD. A row
    // with code 0 expects the actor to stay idle, though the camera may still be given something,
    // as with kind 165.
    const struct Case {
        int kind;
        int nParam;
        // Goes into nTarget and is not always a unit id. For CD_PLANE with nParam 0 it is a plain
        // value: 1 gives the side word 158 and 0 gives 159, with no target set on the command.
        unsigned second;
        int code;               // the actor's command, 0: none
        int effect;             // its effect type
        int targetWord;         // the parameter block's target-type word
        int sideWord;
        int cameraCode;         // the camera's command, 0: none
        bool targetSet;         // the command's target is the second unit
    } cases[] = {
        {CD_MOVE, 0, 0, ENCT_MOVE, 0, 0, 0, ENCT_SELECT, false},
        {CD_FIRE_ARROW, 0, TARGET, ENCT_RUN_EFFECT, 106, 0, 0, 0, true},
        {11, 0, 0, ENCT_RUN_EFFECT, 30, 229, 0, 0, false},
        {16, 0, 0, ENCT_HIDE, 0, 0, 0, 0, false},
        {17, 0, 0, ENCT_SHOW, 0, 0, 0, 0, false},
        {CD_CHANGE_BASE, 0, TARGET, ENCT_TRANSFER, 0, 0, 0, 0, true},
        {CD_PLANE, 0, 1, ENCT_RUN_EFFECT, 372, 0, 158, 0, false},
        {CD_PLANE, 0, 0, ENCT_RUN_EFFECT, 372, 0, 159, 0, false},
        {CD_PLANE, 1, 0, ENCT_RUN_EFFECT, 180, 0, 0, 0, false},
        {128, 0, 0, ENCT_SELECT, 0, 0, 0, 0, false},
        {128, 1, 0, ENCT_SELECT_SECOND, 0, 0, 0, 0, false},
        {128, 5, 0, ENCT_SELECT_THIRD, 0, 0, 0, 0, false},
        {CD_END_OF_STATE, 0, 0, ENCT_UNSELECT, 0, 0, 0, 0, false},
        {CD_DISCLOSURE, 0, 0, ENCT_DISCLOSE, 0, 0, 0, 0, false},
        {CD_SHOT, 0, TARGET, ENCT_FIRE, 0, 0, 0, ENCT_FIRE, true},
        {CD_BOMB, 0, TARGET, ENCT_FIRE_SHARED, 0, 0, 0, ENCT_FIRE, true},
        {166, 0, 0, ENCT_RUN_EFFECT, 227, 0, 0, 0, false},
        {167, 0, 0, ENCT_RUN_EFFECT, 30, 227, 0, 0, false},
        {168, 0, 0, ENCT_RUN_EFFECT, 280, 228, 0, 0, false},
        {163, 0, 0, 0, 0, 0, 0, 0, false},
        {170, 0, 0, 0, 0, 0, 0, 0, false},
        {CD_END_OF_PHASE, 0, 0, 0, 0, 0, 0, 0, false},
        {165, 0, 0, 0, 0, 0, 0, ENCT_MOVE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " param " << c.nParam);
        // A fresh scene for each row keeps earlier commands out of the queues, which the checks
        // for exactly one command rely on.
        Scene scene;
        COMMAND_DATA data = Scene::record(c.kind, ACTOR, c.second);
        data.nParam = c.nParam;
        // The position, fParam and nParam2 get values that differ from one another, so a field
        // copied to the wrong place shows up. They must arrive as HexX 3, HexY 4, Value 0.5 and
        // IntValue 6.
        data.pos = XPOS(3, 4);
        data.fParam = 0.5f;
        data.nParam2 = 6;
        if (c.kind == CD_MOVE)
            data.lstPath = {XPOS(1, 1), XPOS(2, 1)};
        scene.send(data);

        const std::vector<enCommandData> given = Given(scene.actor);
        if (c.code == 0) {
            EXPECT_TRUE(given.empty());
        } else {
            ASSERT_EQ(given.size(), 1u);
            const enCommandData& got = given[0];
            EXPECT_EQ(got.Command, c.code);
            EXPECT_EQ(got.EffectType, c.effect);
            EXPECT_EQ(got.Executor, scene.actor);
            EXPECT_EQ(got.Target, c.targetSet ? scene.target : nullptr);
            EXPECT_FLOAT_EQ(got.Value, 0.5f);
            EXPECT_EQ(got.IntValue, 6);
            EXPECT_EQ(got.HexX, 3);
            EXPECT_EQ(got.HexY, 4);
            // A command may come without a parameter block. That counts as both words being 0, so
            // a row with zeros accepts either a missing block or an empty one.
            EXPECT_EQ(got.Params ? got.Params->TargetEffectType : 0, c.targetWord);
            EXPECT_EQ(got.Params ? got.Params->BoneEffectType : 0, c.sideWord);
            if (c.kind == CD_MOVE) {
                EXPECT_EQ(got.PathCount, 2);
            }
            // The view keeps the command but none of the nodes.
            EXPECT_EQ(scene.view.getLastCommand().Command, c.code);
            EXPECT_EQ(scene.view.getLastCommand().Executor, nullptr);
        }
        EXPECT_TRUE(Given(scene.target).empty());

        const std::vector<enCommandData> camera = Given(scene.engine.pMainCamera);
        if (c.cameraCode == 0) {
            EXPECT_TRUE(camera.empty());
        } else {
            ASSERT_EQ(camera.size(), 1u);
            EXPECT_EQ(camera[0].Command, c.cameraCode);
            EXPECT_EQ(camera[0].Target, scene.actor);
            // The camera's fire command has the roles the other way round from the unit's: its
            // Target is the unit that shoots and its Executor the unit shot at.
            if (c.cameraCode == ENCT_FIRE) {
                EXPECT_EQ(camera[0].Executor, scene.target);
            }
        }
    }
}

TEST(ViewCommands, TheCameraFollowsOnlyWithTheFancyCameraAndWhenIdle)
{
    {
        Scene scene(0);
        COMMAND_DATA shot = Scene::record(CD_SHOT);
        scene.send(shot);
        // The unit fires whether or not the camera follows; the setting affects the camera alone.
        EXPECT_EQ(Codes(scene.actor), std::vector<int>{ENCT_FIRE});
        EXPECT_TRUE(Given(scene.engine.pMainCamera).empty());
    }
    {
        // A busy camera lets the unit move without following it.
        Scene scene;
        COMMAND_DATA to = Scene::record(165);
        scene.send(to);
        COMMAND_DATA move = Scene::record(CD_MOVE);
        move.lstPath = {XPOS(1, 1)};
        scene.send(move);
        EXPECT_EQ(Codes(scene.actor), std::vector<int>{ENCT_MOVE});
        // The single ENCT_MOVE is the camera's own, from kind 165. Had the camera followed the
        // unit's move, an ENCT_SELECT would be queued behind it.
        EXPECT_EQ(Codes(scene.engine.pMainCamera), std::vector<int>{ENCT_MOVE});
        EXPECT_FALSE(scene.view.isCameraStopped());
    }
    {
        // In a game the camera follows only while the moves are shown.
        Scene scene;
        // Declared before the screen, so the data is still there when the screen that points at it
        // is destroyed.
        korvane_test::UnitTestGame game;
        XGameMain screen;
        screen.pGameData = &game.data;
        game.data.game_phase = GPH_COMBAT;
        COMMAND_DATA shot = Scene::record(CD_SHOT);
        scene.send(shot);
        EXPECT_TRUE(Given(scene.engine.pMainCamera).empty());
        game.data.game_phase = GPH_SHOW_MOVEMENT;
        // The same shot is sent again. The actor now has two fire commands, but the camera has
        // one, because the shot sent during the combat phase gave it none.
        scene.send(shot);
        EXPECT_EQ(Codes(scene.engine.pMainCamera), std::vector<int>{ENCT_FIRE});
    }
}

TEST(ViewCommands, SetupOfAnExistingModel)
{
    Scene scene;
    COMMAND_DATA setup = Scene::record(3);
    // For kind 3, fParam decides the course. At 0 an existing model just runs effect 38; at 0.5 it
    // gets ENCT_RESETUP and then effect 380 twice.
    setup.fParam = 0.0f;
    scene.send(setup);
    ASSERT_EQ(Codes(scene.actor), std::vector<int>{ENCT_RUN_EFFECT});
    EXPECT_EQ(Given(scene.actor)[0].EffectType, 38);
    EXPECT_EQ(Given(scene.actor)[0].Target, nullptr);

    // With a life the model is set up afresh, then shown twice (the second
    // time by the stored command), except for type 91.
    Scene again;
    setup.fParam = 0.5f;
    again.send(setup);
    const std::vector<enCommandData> given = Given(again.actor);
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(given[0].Command, ENCT_RESETUP);
    EXPECT_EQ(given[1].EffectType, 380);
    EXPECT_EQ(given[2].EffectType, 380);

    Scene ninetyOne;
    ninetyOne.actor->nEffectType = 91;
    ninetyOne.send(setup);
    const std::vector<enCommandData> one = Given(ninetyOne.actor);
    ASSERT_EQ(one.size(), 2u);
    // For type 91 a single run-effect follows the ENCT_RESETUP, and its effect type is 0 instead
    // of 380.
    EXPECT_EQ(one[1].Command, ENCT_RUN_EFFECT);
    EXPECT_EQ(one[1].EffectType, 0);

    // A second set-up while the first still runs is skipped.
    Scene twice;
    COMMAND_DATA first = Scene::record(16);
    twice.send(first);
    // The first record is there to give the node a current command. Its code is then overwritten
    // by hand, so that the node looks as if it were in the middle of a set-up when the next record
    // arrives.
    twice.actor->CurrentCommand.Command = ENCT_SETUP;
    twice.send(setup);
    EXPECT_TRUE(twice.actor->lstCommandQueue.empty());
}

TEST(ViewCommands, SetupMakesTheMissingModel)
{
    // The data pattern below is a relative path, so the working folder has to change before the
    // file system manager is made.
    korvane_test::ScopedChdir here(korvane_test::resourcesDir());
    Scene scene;
    scene.engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
    scene.engine.pResourceManager = new enResourceManager();
    scene.engine.pEffectsFactory = new enEffectsFactory();

    // A type the factory cannot make is logged; nothing is filed.
    LogCapture log;
    COMMAND_DATA setup = Scene::record(3, 500, 0);
    // For kind 3, nParam is the type of the model to make when no node has the executor's id.
    setup.nParam = -1;
    setup.pos = XPOS(2, 2);
    setup.pos2 = XPOS(3, 2);
    setup.fParam = 1.0f;
    scene.send(setup);
    EXPECT_TRUE(log.contains("no model of type -1"));
    EXPECT_EQ(scene.view.findNode(500), nullptr);

    // A model of a type the factory makes takes the unit id, stands at the
    // hex, takes the focus and runs the set-up command.
    setup.nParam = X3DViewport::SKY_EFFECT_TYPE;
    // The same record goes out again with just the type changed. It works because the failed
    // attempt left id 500 free.
    scene.send(setup);
    enTransform* made = scene.view.findNode(500);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(scene.view.getFocusUnit(), made);
    EXPECT_EQ(scene.view.getLastCommand().Command, ENCT_SETUP);
    D3DXVECTOR3 expected, at;
    scene.view.pMap->LogicToWorld(expected, XPOS(2, 2));
    made->getWorldPosition(&at);
    // Compared with the map's own conversion of hex (2, 2), and on x and z alone; the height is
    // left open.
    EXPECT_FLOAT_EQ(at.x, expected.x);
    EXPECT_FLOAT_EQ(at.z, expected.z);

    // The view itself is destroyed with the scene, after the factory and managers are deleted
    // below. Its contents are unloaded here, while those still exist.
    scene.view.Unload();
    SAFE_DELETE(scene.engine.pEffectsFactory);
    SAFE_DELETE(scene.engine.pResourceManager);
    SAFE_DELETE(scene.engine.pFileSystemManager);
}

TEST(ViewCommands, UnknownUnitIdsAreLoggedAndPassedOver)
{
    Scene scene;
    const struct {
        int kind;
        unsigned executor, second;
        const char* line;
    } cases[] = {
        {CD_MOVE, MISSING, 0, "-------------MOVE :unit not found"},
        {CD_REMOVE, MISSING, 0, "-------------REMOVE :executor not found"},
        {CD_CHANGE_BASE, MISSING, TARGET, "-------------CHANGE_BASE :executor not found"},
        {CD_CHANGE_BASE, ACTOR, MISSING, "-------------CHANGE_BASE :target not found"},
        {CD_PLANE, MISSING, 0, "-------------BUY_PLANE :executor not found"},
        {CD_SHOT, MISSING, TARGET, "-------------FIRE :executor not found"},
        {CD_BOMB, ACTOR, MISSING, "-------------FIRE :target not found"},
        {163, MISSING, 0, "-------------CHANGE_STATE :executor not found"},
        {165, MISSING, 0, "Move camera failed."},
        {9, MISSING, 0, "not found"},
        {10, MISSING, 0, "not found"},
        {128, MISSING, 0, "not found"},
        {164, MISSING, 0, "not found"},
        {256, MISSING, TARGET, "[assert]"},
    };
    // One scene serves all rows, so commands pile up on the actor, while each row has its own log
    // capture and cannot match an earlier row's line. A missing executor stops the record. A
    // missing target does not: CD_CHANGE_BASE and CD_BOMB still reach the actor, which leaves the
    // two commands checked below.
    for (const auto& c : cases) {
        LogCapture log;
        COMMAND_DATA data = Scene::record(c.kind, c.executor, c.second);
        scene.send(data);
        EXPECT_TRUE(log.contains(c.line)) << c.kind;
    }
    // Only the records with the actor present ran on it, without a target.
    const std::vector<enCommandData> given = Given(scene.actor);
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0].Command, ENCT_TRANSFER);
    EXPECT_EQ(given[0].Target, nullptr);
    EXPECT_EQ(given[1].Command, ENCT_FIRE_SHARED);
    EXPECT_TRUE(Given(scene.target).empty());

    // Without a world every kind is passed over.
    enWorld* world = scene.view.pWorld;
    // The world is set aside, not deleted, and put back after the loop, so that the view still has
    // it at teardown. The actor and target nodes stay alive in it meanwhile.
    scene.view.pWorld = nullptr;
    LogCapture log;
    for (int kind : {1, 3, 4, 6, 7, 9, 10, 11, 16, 17, 18, 19, 128, 129, 144, 149, 150, 163, 164, 165, 166,
                     167, 168, 170, 256}) {
        COMMAND_DATA data = Scene::record(kind);
        scene.send(data);
    }
    EXPECT_FALSE(log.lines.empty());
    scene.view.pWorld = world;

    // Catches the assert that an unknown kind raises, so its text can be checked.
    korvane_test::AssertCapture asserts;
    COMMAND_DATA odd = Scene::record(42);
    scene.send(odd);
    EXPECT_TRUE(asserts.contains("Unknown unit command!!!"));
}

TEST(ViewCommands, RemoveTakesAUnitOutsideTheTreeOutOfTheScene)
{
    Scene scene;
    // A unit the tree had no room for stands among the outer objects.
    const unsigned outside = 21;
    auto* node = new enDummyEffect();
    node->nID = (int)outside;
    node->nScriptSet = RECORDING_SET;
    {
        // The capture covers the filing alone, so it does not swallow an assert raised later by
        // the removal.
        korvane_test::AssertCapture asserts;
        scene.view.pWorld->addOuterObject(node);
    }
    intrusive_ptr_release(node);
    // findNode looks among the outer objects as well as in the tree, which is what lets the remove
    // record reach this node.
    ASSERT_EQ(scene.view.findNode(outside), node);

    LogCapture log;
    COMMAND_DATA remove = Scene::record(CD_REMOVE, outside);
    scene.send(remove);
    EXPECT_FALSE(log.contains("not found"));
    EXPECT_EQ(scene.view.findNode(outside), nullptr);
    EXPECT_TRUE(scene.view.pWorld->getOuterObjects().empty());
    // The units in the tree stay.
    EXPECT_EQ(scene.view.findNode(ACTOR), scene.actor);
}

TEST(ViewCommands, FocusIsHeldByUnitIdAndNeverOutlivesTheNode)
{
    Scene scene;
    COMMAND_DATA shot = Scene::record(CD_SHOT);
    scene.send(shot);
    EXPECT_EQ(scene.view.nFocusUnit, ACTOR);
    EXPECT_EQ(scene.view.nFocusTarget, TARGET);
    EXPECT_EQ(scene.view.getFocusUnit(), scene.actor);
    EXPECT_EQ(scene.view.getFocusTarget(), scene.target);

    // A REMOVE drops the focus on its unit and the node.
    COMMAND_DATA remove = Scene::record(CD_REMOVE, TARGET);
    scene.send(remove);
    EXPECT_EQ(scene.view.nFocusTarget, 0u);
    EXPECT_EQ(scene.view.findNode(TARGET), nullptr);
    EXPECT_EQ(scene.view.nFocusUnit, ACTOR);
    // A node that goes otherwise leaves an id that finds nothing.
    scene.view.pWorld->getRoot()->removeTransform((unsigned long)ACTOR);
    EXPECT_EQ(scene.view.nFocusUnit, ACTOR);
    EXPECT_EQ(scene.view.getFocusUnit(), nullptr);

    // The old actor pointer may dangle now, so it is replaced by a new node under the same id.
    // Scene::target is not replaced and must not be used from here on.
    scene.actor = scene.addUnit(ACTOR, 12, 20.0f);
    COMMAND_DATA move = Scene::record(CD_MOVE);
    scene.send(move);
    EXPECT_EQ(scene.view.getFocusUnit(), scene.actor);
    EXPECT_EQ(scene.view.nFocusTarget, 0u);
    COMMAND_DATA off = Scene::record(CD_END_OF_STATE);
    scene.send(off);
    EXPECT_EQ(scene.view.nFocusUnit, 0u);

    // The engine's scripts set the followed units through the client.
    enSceneClient::Client->setFollowedUnits(scene.actor, nullptr);
    EXPECT_EQ(scene.view.nFocusUnit, ACTOR);
    // Switching to centering mode drops the followed unit.
    scene.view.setCenteringMode(1);
    EXPECT_EQ(scene.view.nFocusUnit, 0u);
    EXPECT_EQ(enSceneClient::Client->isCenteringMode(), 1);
    scene.view.bCenteringForbidden = 1;
    scene.view.setCenteringMode(1);
    // The mode was 1 a moment ago. Asking for it again while it is forbidden does not leave it on;
    // it reads 0 afterwards.
    EXPECT_EQ(scene.view.isCenteringMode(), 0);
}

TEST(ViewCommands, HoldKeepsTheAnimationActiveUntilItRunsOut)
{
    Scene scene;
    EXPECT_EQ(scene.view.isAnyAnimationActive(), 0);
    COMMAND_DATA hold = Scene::record(170);
    hold.fParam = 0.5f;
    scene.send(hold);
    hold.fParam = 0.1f;         // a shorter hold leaves the longer one
    scene.send(hold);
    EXPECT_FLOAT_EQ(scene.view.fHoldTime, 0.5f);
    EXPECT_EQ(scene.view.isAnyAnimationActive(), 1);
    EXPECT_FALSE(XInvisibleAnimationDialog::isOver());

    const float delta = enTimer::m_lastFrameDelta, scale = enTimer::TimeScale;
    // Each renderWorld(1) takes the frame time off the hold. With steps of 0.2, the 0.5 falls to
    // 0.3 and then 0.1, still active, and the third frame uses it up. Both timer values are
    // static, so they are saved above and restored below for the tests that follow.
    enTimer::m_lastFrameDelta = 0.2f;
    enTimer::TimeScale = 1.0f;
    scene.view.renderWorld(1);
    scene.view.renderWorld(1);
    EXPECT_EQ(scene.view.isAnyAnimationActive(), 1);
    scene.view.renderWorld(1);
    EXPECT_EQ(scene.view.isAnyAnimationActive(), 0);
    EXPECT_TRUE(XInvisibleAnimationDialog::isOver());
    enTimer::m_lastFrameDelta = delta;
    enTimer::TimeScale = scale;

    // A paused engine counts as animating.
    scene.engine.bRunning = 0;
    EXPECT_EQ(scene.view.isAnyAnimationActive(), 1);
}

TEST(ViewCommands, AnyRunningNodeCountsAsAnimation)
{
    Scene scene;
    EXPECT_EQ(enSceneClient::Client->isAnyAnimationActive(), 0);
    EXPECT_TRUE(XInvisibleCameraDialog::isOver());
    COMMAND_DATA to = Scene::record(165);
    scene.send(to);
    // Kind 165 gives its command to the camera and none to a unit, so it is the camera that this
    // dialog waits for.
    EXPECT_FALSE(XInvisibleCameraDialog::isOver());
}

TEST(ViewCommands, DelayDialogCountsFromItsConstruction)
{
    XInvisibleDelayDialog now(0);
    EXPECT_TRUE(now.isOver());
    // Large enough not to run out between this line and the next check.
    XInvisibleDelayDialog later(100000);
    EXPECT_FALSE(later.isOver());
}

namespace {

// A node that notes the world the client shows it when it is deleted.
class Witness : public enEffect {
public:
    explicit Witness(enWorld** seen) : seen(seen) {}
    // Writes through the pointer at the moment of deletion, so the caller's variable must outlive
    // the node.
    ~Witness() override { *seen = enSceneClient::currentWorld(); }
    enWorld** seen;
};

} // namespace

TEST(ViewCommands, TheViewIsTheSceneClientWhileItLives)
{
    // Holds only if each earlier test has destroyed its view by now.
    EXPECT_EQ(enSceneClient::Client, nullptr);
    // A marker that is neither null nor a real world and is never dereferenced. If the node were
    // not deleted, the value would stay and the null check at the end would fail.
    enWorld* seen = reinterpret_cast<enWorld*>(1);
    {
        X3DViewport view;
        EXPECT_EQ(enSceneClient::Client, &view);
        EXPECT_EQ(enSceneClient::currentWorld(), nullptr);
        EXPECT_EQ(enSceneClient::currentMap(), nullptr);
        view.pWorld = new enWorld();
        EXPECT_EQ(enSceneClient::currentWorld(), view.pWorld);
        auto* node = new Witness(&seen);
        view.pWorld->addOuterObject(node);
        intrusive_ptr_release(node);

        auto* light = new enEffect();
        enSceneClient::Client->addLightSource(light);
        EXPECT_EQ(view.lstLights.size(), 1u);
        enSceneClient::Client->removeLightSource(light);
        EXPECT_TRUE(view.lstLights.empty());
        intrusive_ptr_release(light);

        EXPECT_EQ(enSceneClient::Client->isMenuDemoRunning(), 0);
        EXPECT_EQ(view.getLastCommand().Command, X3DViewport::NO_COMMAND);
    }
    // The client was gone before the world's nodes were deleted.
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(enSceneClient::Client, nullptr);
}

TEST(ExecuteCommand, TimeOutsByKindAndTheHoldAfterASetup)
{
    korvane_test::UnitTestGame game;
    XUnit* artillery = game.place(U_ARTILLERY, 2, 2);
    const unsigned id = (unsigned)artillery->GetID();
    Scene scene;
    XGameMain screen;
    screen.pGameData = &game.data;
    // The last column is the timeout after the record, starting from 9, so 9 means it was left
    // alone. A move sets 0.7 for the artillery but changes nothing for an id the game does not
    // have, whereas CD_BOMB sets 5 even for a missing unit.
    const struct {
        int kind;
        unsigned executor;
        float after;
    } cases[] = {
        {CD_MOVE, id, 0.7f},   {CD_MOVE, MISSING, 9.0f}, {CD_SHOT, id, 5.0f},  {CD_BOMB, MISSING, 5.0f},
        {CD_CHANGE_BASE, id, 5.0f}, {CD_FIRE_ARROW, id, 9.0f}, {CD_REMOVE, MISSING, 0.3f}, {128, MISSING, 0.3f},
    };
    for (const auto& c : cases) {
        screen.fCommandTimeout = 9.0f;
        COMMAND_DATA data = Scene::record(c.kind, c.executor, 0);
        screen.ExecuteCommand(&data);
        EXPECT_FLOAT_EQ(screen.fCommandTimeout, c.after) << c.kind;
    }

    // None of the records above left a hold; the set-up below is the one that adds it, along with
    // its own timeout of 0.3.
    EXPECT_FLOAT_EQ(scene.view.fHoldTime, 0.0f);
    COMMAND_DATA setup = Scene::record(3);
    screen.ExecuteCommand(&setup);
    EXPECT_FLOAT_EQ(screen.fCommandTimeout, 0.3f);
    EXPECT_FLOAT_EQ(scene.view.fHoldTime, 0.3f);
}

TEST(ExecuteCommand, MessagesMoveTheCameraOnlyWhileMovesAreShown)
{
    korvane_test::UnitTestGame game;
    Scene scene;
    XGameMain screen;
    screen.pGameData = &game.data;
    XMessageCmd message;
    message.vPos = {10.0f, 300.0f, -30.0f};
    D3DXVECTOR3 before, at;

    const struct {
        GAME_PHASE phase;
        int type;
        bool moved;
    } cases[] = {
        {GPH_COMBAT, GT_SCENARIO, false},
        {GPH_SHOW_MOVEMENT, GT_SCENARIO | GT_REPLAY, false},
        {GPH_SHOW_MOVEMENT, GT_SCENARIO, true},
    };
    for (const auto& c : cases) {
        // The camera returns to the origin for each row, so a difference from this position means
        // that this row's message moved it. The scenario game moves it while moves are shown, but
        // not once the replay flag is added.
        scene.engine.pMainCamera->setLocalPosition(0.0f, 0.0f, 0.0f);
        scene.engine.pMainCamera->getLocalPosition(&before);
        game.data.game_phase = c.phase;
        game.data.game_type = (GAME_TYPE)c.type;
        message.ApplyCommand(true);
        scene.engine.pMainCamera->getLocalPosition(&at);
        EXPECT_EQ(at.x != before.x || at.y != before.y || at.z != before.z, c.moved) << c.phase << " " << c.type;
        if (c.moved) {
            // To the command's own stored position.
            EXPECT_FLOAT_EQ(at.x, 10.0f);
            EXPECT_FLOAT_EQ(at.y, 300.0f);
            EXPECT_FLOAT_EQ(at.z, -30.0f);
        }
    }
    EXPECT_EQ(scene.view.getLastCommand().Command, X3DViewport::NO_COMMAND);

    // A message with a camera takes its whole transform.
    COMMAND_DATA withCamera = Scene::record(CD_PLAYER_MESSAGE);
    D3DXMatrixIdentity(&withCamera.matCamera);
    // In Direct3D's row-vector matrices the fourth row holds the translation, so this identity
    // matrix places the camera at (5, 300, -5). The game is still in the last row's phase and
    // type, the pair in which the camera moves.
    withCamera.matCamera._41 = 5.0f;
    withCamera.matCamera._42 = 300.0f;
    withCamera.matCamera._43 = -5.0f;
    screen.ExecuteCommand(&withCamera);
    scene.engine.pMainCamera->getLocalPosition(&at);
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    EXPECT_FLOAT_EQ(at.z, -5.0f);
}

namespace {

// The recording scene with the effects factory, in the resources folder,
// and a city model set up as unit 500.
class CityScene : public Scene {
public:
    // The Scene base is built before the folder changes, as it needs no resource files. The member
    // here is set up before the body runs, so the managers find the relative data path.
    CityScene() : here(korvane_test::resourcesDir())
    {
        engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine.pResourceManager = new enResourceManager();
        engine.pEffectsFactory = new enEffectsFactory();
        COMMAND_DATA setup = Scene::record(3, CITY, 0);
        setup.nParam = 148;
        setup.pos = XPOS(2, 2);
        setup.pos2 = XPOS(3, 2);
        send(setup);
        // The cast gives null if the set-up made no node or one of another class, so tests check
        // city before using it.
        city = dynamic_cast<enMeshInstance*>(view.findNode(CITY));
    }
    ~CityScene()
    {
        // The folder is restored after this body, and the base's view is destroyed later still, so
        // unloading and deleting both happen with the resources in reach.
        view.Unload();
        SAFE_DELETE(engine.pEffectsFactory);
        SAFE_DELETE(engine.pResourceManager);
        SAFE_DELETE(engine.pFileSystemManager);
    }

    static constexpr unsigned CITY = 500;
    korvane_test::ScopedChdir here;
    enMeshInstance* city = nullptr;
};

} // namespace

TEST(ViewCommands, CapitalsAndFlagsTakeTheirSidesColours)
{
    CityScene scene;
    ASSERT_TRUE(scene.city);
    enTextureSkin2* skin = scene.city->getMesh() ? scene.city->getMesh()->GetSkin() : nullptr;
    ASSERT_TRUE(skin);
    // Side 1 comes after side 2, so a model that kept its first colour would fail on the second
    // round.
    for (int side : {2, 1}) {
        COMMAND_DATA colour = Scene::record(9, CityScene::CITY, 0);
        colour.nParam = side;
        scene.send(colour);
        EXPECT_EQ(scene.city->SkinNationality, side);
        enTexture *main = nullptr, *damage = nullptr;
        skin->GetTexture(&main, &damage, side, scene.city->DamageAmount, 0);
        EXPECT_EQ(scene.city->ShadingGroup.pTextures[0], main);
    }

    // A raised flag takes the colour it is raised in and keeps it.
    COMMAND_DATA raise = Scene::record(CD_RAISE_FLAG, CityScene::CITY, 0);
    raise.nParam = 2;
    scene.send(raise);
    enEffect* flag = scene.city->apiFindEffect((EN_EFFECT_TYPE)229, 0);
    ASSERT_TRUE(flag);
    auto* shape = dynamic_cast<enGeometryEffect*>(flag);
    const int first = shape ? shape->SkinNationality : 2;
    EXPECT_EQ(first, 2);
    raise.nParam = 1;
    scene.send(raise);
    EXPECT_EQ(scene.city->apiFindEffect((EN_EFFECT_TYPE)229, 0), flag);
    EXPECT_EQ(shape ? shape->SkinNationality : 2, 2);
}

TEST(ViewCommands, ThoughtsWriteTheLabelAndColourItBySide)
{
    Scene scene;
    auto* font = new enFont();
    auto* label = new enString();
    // The font is released right after this, while the label goes on being used, so the label has
    // to hold its own reference to it.
    ASSERT_EQ(label->Initialize(font, 1, 3, EN_TOPLEFT), 0);
    intrusive_ptr_release(font);
    // The record names the unit and not the label, so the label must be of this type and hang on
    // the actor before the record is sent.
    label->nEffectType = 75;
    scene.actor->apiAddEffect(label);
    intrusive_ptr_release(label);
    COMMAND_DATA thoughts = Scene::record(CD_THOUGHTS, ACTOR, 0);
    std::snprintf(thoughts.szText, sizeof thoughts.szText, "%s", "flank the ridge");
    scene.send(thoughts);
    EXPECT_STREQ(label->GetText(), "flank the ridge");
    // A reference into the label's material, so it shows the new colour after the second send
    // without being read again. With nTarget 0 the text is yellow (1, 1, 0); with nTarget 1 the
    // red goes to 0. Here nTarget is a side, not a unit id.
    const D3DCOLORVALUE& e = label->ShadingGroup.MaterialColors.Emissive;
    EXPECT_EQ(e.r, 1.0f);
    EXPECT_EQ(e.g, 1.0f);
    EXPECT_EQ(e.b, 0.0f);
    thoughts.nTarget = 1;
    scene.send(thoughts);
    EXPECT_EQ(e.r, 0.0f);
    EXPECT_EQ(e.g, 1.0f);
    EXPECT_TRUE(Given(scene.actor).empty());
}

TEST(ViewCommands, TheRunningUnitModelsAreListedByIdForTheUndo)
{
    CityScene scene;
    ASSERT_TRUE(scene.city);
    // Changed after the set-up, so that the next command is held by a recording script and the
    // model still counts as running when the list is made.
    scene.city->nScriptSet = RECORDING_SET;
    COMMAND_DATA load = Scene::record(16, CityScene::CITY, 0);
    scene.send(load);
    COMMAND_DATA other = Scene::record(16, ACTOR, 0);
    scene.send(other);
    ASSERT_FALSE(Given(scene.actor).empty());

    // Only unit models count; the plain node running a command does not.
    std::list<int> running{42};
    scene.view.getActiveUnitsList(&running);
    EXPECT_EQ(running, (std::list<int>{int(CityScene::CITY), 42}));
}

TEST(ViewCommands, SellingFromAStripWithoutAPlaneDoesNothing)
{
    Scene scene;
    COMMAND_DATA sell = Scene::record(CD_PLANE, ACTOR, 0);
    sell.nParam = 2;
    sell.pos = XPOS(3, 0);
    scene.send(sell);
    EXPECT_TRUE(Given(scene.actor).empty());
    EXPECT_EQ(scene.view.getLastCommand().Command, X3DViewport::NO_COMMAND);
    // The record still moves the focus to the strip, although no command comes of it.
    EXPECT_EQ(scene.view.nFocusUnit, ACTOR);
}

TEST(ViewCommands, ALightOnAUnitIsUpdatedOnceAFrame)
{
    Scene scene;
    // Borrowed from the view for the light's sake and set back to null at the end, so the engine
    // does not keep a pointer to a map the view owns.
    scene.engine.pMap = scene.view.pMap;
    enLightDescription d;
    for (enInterpolatorDescription* i :
         {&d.rangeInterpolator, &d.redInterpolator, &d.greenInterpolator, &d.blueInterpolator}) {
        // All four interpolators get the same two keys, 100 at time 0 and 300 at time 1, so the
        // expected range can be worked out by hand.
        i->Mode = 1;
        i->addKey(0, 100);
        i->addKey(1, 300);
    }
    // Its carrier is one the world updates every frame, with its children.
    auto* carrier = new enDummyEffect();
    scene.view.pWorld->addOuterObject(carrier);
    intrusive_ptr_release(carrier);
    auto* light = new enLightSource();
    light->Initialize(&d);
    carrier->apiAddEffect(light);
    intrusive_ptr_release(light);
    scene.view.addLightSource(light);

    const float delta = enTimer::m_lastFrameDelta, scale = enTimer::TimeScale;
    enTimer::m_lastFrameDelta = 0.1f;
    enTimer::TimeScale = 1.0f;
    scene.view.renderWorld(1);
    scene.view.renderWorld(1);
    // The light is reachable in two ways, as the carrier's child and through the view's own light
    // list. Two frames of 0.1 must give 0.2, and so a range of 100 + 0.2 * 200 = 140. Updating it
    // by both ways would give 0.4 and 180.
    EXPECT_FLOAT_EQ(light->LightClock, 0.2f);
    EXPECT_NEAR(light->Range, 140.0f, 0.01f);
    // The reflection pass draws the world without updating it.
    scene.view.renderWorld(0);
    EXPECT_FLOAT_EQ(light->LightClock, 0.2f);
    enTimer::m_lastFrameDelta = delta;
    enTimer::TimeScale = scale;
    scene.engine.pMap = nullptr;
}
