// A battle on the small sample map, driven by engine commands alone as the
// game screen drives it: a human and an alien light tank are set up (11),
// the human one is selected (6), moves three hexes (1) and fires (2) at the
// alien one, which explodes (12) and dies (16). Frames at fixed times are
// compared with checked-in reference pictures; afterwards the world tree
// must report no running animation within a bounded number of frames, and
// no assertion may have been reported. The land is lit (shadows and the
// lights' glow) and sounds play on a mixer the test pulls. Run with
// KORVANE_UPDATE_REFERENCE=1 to write the reference pictures again.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <list>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Shared/Host/HostAudio.h"
#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enAnimatedGeometryEffect.h"
#include "engine/effects/enBoneTransform.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enDirectFireEffect.h"
#include "engine/effects/enDynamicGeometryEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enLightSource.h"
#include "engine/effects/enOrientedSpriteEffect.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "engine/effects/enSoundEffect.h"
#include "engine/effects/enSpriteEffect.h"
#include "engine/effects/enTrajectoryEffect.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/scene/enEffectsEmitter.h"
#include "engine/scene/enMover.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enSceneClient.h"
#include "include/helpers.h"
#include "support/EngineGL.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int WINDOW = 512;        // the window
const int SIDE = 256;          // the compared frame
const float FRAME = 1.0f / 30.0f;
// The light tanks' definitions.
const int HUMAN_TANK = 84;
const int ALIEN_TANK = 138;
// A light robot, a bomber and a destroyer of the human side.
const int HUMAN_ROBOT = 81;
const int HUMAN_AIRCRAFT = 91;
const int HUMAN_SHIP = 90;
const int MUSHROOM_CLOUD = 69;
// Frames a command may take before the scene must be at rest.
const int MAX_COMMAND_FRAMES = 30 * 20;

// The folder of the reference pictures, taken before the test moves into
// the resources folder.
std::filesystem::path dataFolder()
{
    return std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data");
}

// The 3-D view's map and world tree, as the game screen offers them.
class BattleView : public enSceneClient {
public:
    BattleView(enMap* m, enWorld* w) : map(m), world(w)
    {
        previous = Client;
        Client = this;
    }
    ~BattleView() override { Client = previous; }
    enMap* getMap() override { return map; }
    enWorld* getWorld() override { return world; }

private:
    enMap* map;
    enWorld* world;
    enSceneClient* previous = nullptr;
};

class SceneBattleGL : public EngineRendererGL {
protected:
    SceneBattleGL()
    {
        windowWidth = WINDOW;
        windowHeight = WINDOW;
    }
    void Prepare() override
    {
        EngineRendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        enTexture::InitializeUsageSpecifiers();
        data = dataFolder();
        cwd = std::make_unique<ScopedChdir>(resourcesDir());
        engine->pTimer = new enTimer();
        // Sounds play on the platform's mixer, pulled a frame's worth at a
        // time by the test.
        Quorvel::Host::HostAudioOutput::setPulledByCaller(true);
        Quorvel::IDirectSoundBufferImp::resetGlobalsForTest();
        engine->pSoundManager = new enSoundManager();
        ASSERT_EQ(engine->pSoundManager->Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), 0);
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine->pSun = new enSceneDescription{};
        LoadTerrain("miravel.map");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(map->GetSun(engine->pSun));
        world = std::make_unique<enWorld>();
        world->initializeTree(map.get());
        view = std::make_unique<BattleView>(map.get(), world.get());
        enTransform::InitializeScriptSets();
        engine->pEffectsFactory = new enEffectsFactory();
        engine->pSecondCamera = new enCamera();
        // Land lighting on: shadows and the lights' patches of land.
        renderer->setShadowsLevel(4, 1);
        std::srand(31);
        enTimer::TimeScale = 1.0f;
        enTimer::m_lastFrameDelta = FRAME;
        enTimer::m_lastFrameTime = 0.0f;
    }
    void CleanUp() override
    {
        for (enMeshInstance* unit : units) {
            unit->removeAllEffects();
            intrusive_ptr_release(unit);
        }
        units.clear();
        view.reset();
        if (world)
            world->CleanUp();
        world.reset();
        if (engine) {
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_RELEASE(engine->pSecondCamera);
            SAFE_DELETE(engine->pFileSystemManager);
            SAFE_DELETE(engine->pTimer);
        }
        cwd.reset();
        EngineRendererGL::CleanUp();
    }
    // The mixer's buses go only after the engine: its resource manager
    // still holds sound buffers that give their buses back.
    void TearDown() override
    {
        EngineRendererGL::TearDown();
        Quorvel::IDirectSoundBufferImp::resetGlobalsForTest();
        Quorvel::Host::HostAudioOutput::setPulledByCaller(false);
    }

    D3DXVECTOR3 hex(int x, int y) const
    {
        D3DXVECTOR3 p;
        map->LogicToWorld(p, XPOS{x, y});
        p.y = map->getLandLevel(p.x, p.z);
        return p;
    }

    // Looking at the battle ground from the south, above, far enough back
    // for `width` to fill most of the view.
    void placeCamera(const D3DXVECTOR3& at, float width)
    {
        const D3DXVECTOR3 eye(at.x, at.y + 0.6f * width, at.z - 0.7f * width);
        SAFE_RELEASE(engine->pMainCamera);
        engine->pMainCamera = fixedCamera(eye, at, WINDOW);
    }

    // What the game screen's set-up does: the unit model of the type made
    // by the factory, filed in the world at a hex facing another, its set-up
    // command with its life and hit points.
    enMeshInstance* setUp(int type, unsigned long id, const D3DXVECTOR3& at, const D3DXVECTOR3& facing)
    {
        enEffect* made = engine->pEffectsFactory->apiAddEffect(type, nullptr, nullptr);
        auto* unit = dynamic_cast<enMeshInstance*>(made);
        EXPECT_NE(unit, nullptr) << "type " << type;
        if (!unit) {
            SAFE_RELEASE(made);
            return nullptr;
        }
        units.push_back(unit);
        unit->nID = int(id);
        unit->setLocalPosition(&at);
        unit->setLocalOrientationLandRelative(&facing, nullptr);
        world->addObject(unit);
        enCommandData c;
        c.Command = ENCT_SETUP;
        c.Point = at;
        c.Point2 = facing;
        c.Value = 1.0f;
        c.IntValue = 10;
        unit->apiExecuteCommand(&c, 0);
        return unit;
    }

    void command(enMeshInstance* unit, enCommandData& c) { unit->apiExecuteCommand(&c, 0); }

    // One frame of the engine's loop: the clock, the world's update and
    // drawing, the queues.
    void step(float dt = FRAME)
    {
        enTimer::m_lastFrameTime += FRAME;
        owner->apiBeginScene();
        owner->apiClear();
        world->Draw(1, dt);
        renderer->apiDrawScene(0);
        ++frames;
        record();
        if (auto* mixer = Quorvel::IDirectSoundBufferImp::mixer()) {
            const auto samples = uint32_t(mixer->inputFormat().mSampleRate * FRAME);
            std::vector<float> out(size_t(samples) * 2);
            mixer->render(out.data(), samples);
        }
    }
    // The effect classes and sounds alive after the frame's update.
    void record()
    {
        std::list<enTransform*> nodes;
        std::set<const void*> now;
        world->getRoot()->getEffects(&nodes, 3);
        for (enTransform* t : world->getOuterObjects())
            nodes.push_back(t);
        while (!nodes.empty()) {
            enTransform* t = nodes.front();
            nodes.pop_front();
            for (enEffect* child : t->getChildren())
                nodes.push_back(child);
            const char* kind = classOf(t);
            if (kind)
                ++seen[kind];
            if (auto* sound = dynamic_cast<enSoundEffect*>(t)) {
                now.insert(sound);
                if (!heard.count(sound)) {
                    sounds.insert(sound->nEffectType);
                    if (!sound->getSoundBuffer() || !sound->getSoundBuffer()->IsSoundPlaying(sound->getHandle()))
                        silent.insert(sound->nEffectType);
                }
            }
        }
        heard.swap(now);
    }
    static const char* classOf(const enTransform* t)
    {
        if (dynamic_cast<const enOrientedSpriteEffect*>(t) || dynamic_cast<const enSpriteEffect*>(t) ||
            dynamic_cast<const enDirectFireEffect*>(t))
            return "sprite";
        if (dynamic_cast<const enSimpleParticleSystemEffect*>(t))
            return "particle system";
        if (dynamic_cast<const enLightSource*>(t))
            return "light";
        if (dynamic_cast<const enDynamicGeometryEffect*>(t))
            return "track marks";
        if (dynamic_cast<const enAnimatedGeometryEffect*>(t))
            return "animated geometry";
        if (dynamic_cast<const enEffectsEmitter*>(t))
            return "emitter";
        if (dynamic_cast<const enSoundEffect*>(t))
            return "sound";
        if (dynamic_cast<const enTrajectoryEffect*>(t))
            return "trajectory";
        if (dynamic_cast<const enMover*>(t))
            return "mover";
        return nullptr;
    }
    void run(int n)
    {
        for (int i = 0; i < n; ++i)
            step();
    }
    // Frames until no filed node runs a command; the count, or -1 when the
    // bound is passed.
    int settle(int bound = MAX_COMMAND_FRAMES)
    {
        for (int i = 0; i < bound; ++i) {
            if (!world->isAnyEffectActive())
                return i;
            step();
        }
        return world->isAnyEffectActive() ? -1 : bound;
    }
    void expectFrame(const char* name)
    {
        const SmallFrame frame = readSmallFrame(WINDOW, SIDE);
        std::set<uint32_t> colours(frame.pixels.begin(), frame.pixels.end());
        EXPECT_GT(colours.size(), 100u) << name;
        expectMatchesReference(frame, (data / name).string());
    }

    std::filesystem::path data;
    std::unique_ptr<ScopedChdir> cwd;
    std::unique_ptr<enWorld> world;
    std::unique_ptr<BattleView> view;
    std::vector<enMeshInstance*> units;
    int frames = 0;
    std::map<std::string, int> seen;
    // The sounds alive after the last frame.
    std::set<const void*> heard;
    std::set<int> sounds, silent;
};

} // namespace

TEST_F(SceneBattleGL, TwoLightTanksMoveFireExplodeAndDieThroughEngineCommands)
{
    AssertCapture asserts;
    const D3DXVECTOR3 start = hex(10, 16), target = hex(18, 16);
    placeCamera(hex(14, 16), target.x - start.x);
    enMeshInstance* human = setUp(HUMAN_TANK, 1, start, target);
    enMeshInstance* alien = setUp(ALIEN_TANK, 2, target, start);
    ASSERT_TRUE(human && alien);
    ASSERT_GE(settle(), 0);
    run(2);
    expectFrame("battle_setup.png");

    enCommandData select;
    select.Command = ENCT_SELECT;
    select.Point = start;
    command(human, select);
    ASSERT_GE(settle(), 0);

    // Three hexes east, along its row.
    const D3DXVECTOR3 path[3] = {hex(12, 16), hex(14, 16), hex(16, 16)};
    enCommandData move;
    move.Command = ENCT_MOVE;
    move.setPath(path, nullptr, 3);
    move.Point = move.Point2 = path[0];
    command(human, move);
    run(30);
    expectFrame("battle_moving.png");
    ASSERT_GE(settle(), 0);
    D3DXVECTOR3 at;
    human->getWorldPosition(&at);
    EXPECT_NEAR(at.x, path[2].x, 1.0f);
    EXPECT_NEAR(at.z, path[2].z, 1.0f);

    // Closer, for the shot and the explosion.
    placeCamera((path[2] + target) * 0.5f, 110.0f);
    enCommandData fire;
    fire.Command = ENCT_FIRE;
    fire.Target = alien;
    fire.Point = target;
    fire.Value = 0.3f;
    command(human, fire);
    // The shot is on its way once it has left its fire spot.
    const enBoneTransform* spot = human->apiGetBone(ENBT_FIRE_SPOT_FIRST, 0);
    ASSERT_NE(spot, nullptr);
    const int shot = engine->pEffectsFactory->getRecord(HUMAN_TANK)->GunFireEffectType;
    ASSERT_NE(const_cast<enBoneTransform*>(spot)->apiFindEffect(shot, 0), nullptr);
    int waited = 0;
    while (const_cast<enBoneTransform*>(spot)->apiFindEffect(shot, 0) && waited < 300) {
        step();
        ++waited;
    }
    EXPECT_LT(waited, 300);
    // The shell flies fast: one frame on it is half way.
    run(1);
    expectFrame("battle_firing.png");
    ASSERT_GE(settle(), 0);

    enCommandData explode;
    explode.Command = ENCT_EXPLODE;
    explode.Point = target;
    command(alien, explode);
    run(45);
    expectFrame("battle_explosion.png");
    ASSERT_GE(settle(), 0);

    enCommandData die;
    die.Command = ENCT_DIE;
    command(alien, die);
    // The scene comes to rest within a bounded number of frames.
    const int rest = settle(120);
    EXPECT_GE(rest, 0);
    EXPECT_EQ(world->isAnyEffectActive(), 0);
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// Beside the tanks a robot, an aircraft and a ship move and fire at the
// alien tank, which then explodes and dies: every effect class is made on
// the way, and every sound the scripts ask for is there and starts.
TEST_F(SceneBattleGL, ShipRobotAndAircraftJoinTheTanksWithEveryEffectClassAndSound)
{
    AssertCapture asserts;
    LogCapture missing("cannot be had");
    const D3DXVECTOR3 start = hex(10, 16), target = hex(18, 16);
    // The sea hex nearest the battle, with a sea neighbour to sail to.
    XPOS sea{-1, -1};
    float best = 1e30f;
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x) {
            const D3DXVECTOR3 p = hex(x, y), q = hex(x + 1, y);
            const D3DXVECTOR3 d = p - target;
            const float deep = map->fWaterLevel - 4;
            if (map->getLandGeometryLevel(p.x, p.z) < deep && map->getLandGeometryLevel(q.x, q.z) < deep &&
                D3DXVec3Length(&d) < best) {
                best = D3DXVec3Length(&d);
                sea = XPOS{x, y};
            }
        }
    ASSERT_GE(sea.x, 0) << "no sea near the battle";
    D3DXVECTOR3 shipAt = hex(sea.x, sea.y), shipTo = hex(sea.x + 1, sea.y);
    shipAt.y = shipTo.y = map->fWaterLevel;
    placeCamera(hex(14, 16), 2.5f * (target.x - start.x));

    enMeshInstance* tank = setUp(HUMAN_TANK, 1, start, target);
    enMeshInstance* alien = setUp(ALIEN_TANK, 2, target, start);
    enMeshInstance* robot = setUp(HUMAN_ROBOT, 3, hex(12, 18), target);
    enMeshInstance* plane = setUp(HUMAN_AIRCRAFT, 4, hex(12, 14), target);
    enMeshInstance* ship = setUp(HUMAN_SHIP, 5, shipAt, target);
    ASSERT_TRUE(tank && alien && robot && plane && ship);
    ASSERT_GE(settle(), 0);

    // All four move at once.
    struct Leg {
        enMeshInstance* unit;
        std::vector<D3DXVECTOR3> path;
    } legs[] = {{tank, {hex(12, 16), hex(14, 16)}},
                {robot, {hex(13, 18), hex(14, 18)}},
                {plane, {hex(13, 14), hex(15, 14)}},
                {ship, {shipTo}}};
    for (Leg& leg : legs) {
        enCommandData move;
        move.Command = ENCT_MOVE;
        move.setPath(leg.path.data(), nullptr, int(leg.path.size()));
        move.Point = move.Point2 = leg.path.front();
        command(leg.unit, move);
    }
    ASSERT_GE(settle(), 0);

    // Each fires at the alien tank in turn.
    for (enMeshInstance* gun : {tank, robot, plane, ship}) {
        enCommandData fire;
        fire.Command = ENCT_FIRE;
        fire.Target = alien;
        fire.Point = target;
        fire.Value = 0.1f;
        command(gun, fire);
        ASSERT_GE(settle(), 0) << gun->nID;
    }
    enCommandData explode;
    explode.Command = ENCT_EXPLODE;
    explode.Point = target;
    command(alien, explode);
    // No script of these units names an animated mesh: the mushroom cloud
    // joins the explosion from the factory.
    ASSERT_NE(engine->pEffectsFactory->apiAddEffect(MUSHROOM_CLOUD, alien, nullptr), nullptr);
    ASSERT_GE(settle(), 0);
    enCommandData die;
    die.Command = ENCT_DIE;
    command(alien, die);
    EXPECT_GE(settle(), 0);

    for (const char* kind : {"sprite", "particle system", "light", "track marks", "animated geometry", "emitter",
                             "sound", "trajectory", "mover"})
        EXPECT_GT(seen[kind], 0) << kind;
    EXPECT_GE(sounds.size(), 8u);
    for (int type : silent)
        ADD_FAILURE() << "sound " << type << " did not start";
    EXPECT_TRUE(missing.lines.empty()) << missing.lines.front();
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

// A ship standing at sea throws out its standing wake twice a second, and
// each wake ends with its keys: over half a minute the wakes alive stay a
// handful, in the tree, and nothing is reported.
TEST_F(SceneBattleGL, AStandingShipKeepsOnlyItsRecentWakes)
{
    AssertCapture asserts;
    const int ALIEN_BATTLESHIP = 147, STANDING_WAKE = 289;
    XPOS sea{-1, -1};
    for (int y = 4; y < 30 && sea.x < 0; ++y)
        for (int x = 2; x < 30; ++x) {
            const D3DXVECTOR3 p = hex(x, y);
            if (map->getLandGeometryLevel(p.x, p.z) < map->fWaterLevel - 4) {
                sea = XPOS{x, y};
                break;
            }
        }
    ASSERT_GE(sea.x, 0) << "no sea";
    D3DXVECTOR3 at = hex(sea.x, sea.y);
    at.y = map->fWaterLevel;
    placeCamera(at, 200);
    ASSERT_TRUE(setUp(ALIEN_BATTLESHIP, 1, at, hex(sea.x + 1, sea.y)));
    ASSERT_GE(settle(), 0);
    auto wakes = [&] {
        std::list<enTransform*> found;
        world->getRoot()->findEffects(&found, STANDING_WAKE);
        return found.size();
    };
    size_t most = 0;
    for (int second = 0; second < 30; ++second) {
        // Five frames a second, as on a busy machine.
        for (int i = 0; i < 5; ++i) {
            enTimer::m_lastFrameTime += 0.2f - FRAME;
            step(0.2f);
        }
        most = std::max(most, wakes());
    }
    EXPECT_GT(most, 0u) << "the ship made no standing wake";
    EXPECT_LE(most, 10u);
    EXPECT_EQ(world->getOuterObjects().size(), 0u);
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}

namespace {

// The mean brightness of a pixel, 0 to 255.
int brightness(const BlockFrame& f, int i)
{
    return (f.channel(i, 0) + f.channel(i, 1) + f.channel(i, 2)) / 3;
}

} // namespace

// A tank standing north of its patch's middle and one standing south of
// another's: each one's shadow darkens the land beside it, and none falls
// where the tank would stand mirrored north to south across its patch.
TEST_F(SceneBattleGL, ShadowsFallBesideTheirUnitsNotMirroredAcrossThePatch)
{
    const float sizeX = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float sizeZ = map->GetWorldDepth() / float(map->GetPatchesDown());
    auto onLand = [&](const D3DXVECTOR3& p) { return map->getLandGeometryLevel(p.x, p.z) > map->fWaterLevel + 2; };
    // The patch row's middle; the place mirrored across it.
    auto mirrored = [&](const D3DXVECTOR3& p) {
        const float row = std::floor(-p.z / sizeZ), middle = -(row + 0.5f) * sizeZ;
        D3DXVECTOR3 m(p.x, 0, 2 * middle - p.z);
        m.y = map->getLandLevel(m.x, m.z);
        return m;
    };
    // A land hex a quarter to 0.45 of its patch's depth north (+1) or south
    // (-1) of the middle, inside its patch's columns, with land around its
    // mirror place; in another patch than `other`.
    auto find = [&](float side, const D3DXVECTOR3* other) {
        for (int y = 2; y + 2 < int(map->nHeight); ++y)
            for (int x = 2; x + 2 < int(map->nWidth); ++x) {
                const D3DXVECTOR3 p = hex(x, y);
                const float row = std::floor(-p.z / sizeZ), across = p.x / sizeX - std::floor(p.x / sizeX);
                const float north = (-p.z / sizeZ - row - 0.5f) * -1.0f;
                if (north * side < 0.25f || north * side > 0.45f || across < 0.25f || across > 0.75f)
                    continue;
                if (other && std::fabs(other->x - p.x) < sizeX && std::fabs(other->z - p.z) < sizeZ)
                    continue;
                const D3DXVECTOR3 m = mirrored(p);
                bool land = onLand(p) && onLand(m);
                for (float dx : {-40.0f, 40.0f})
                    for (float dz : {-40.0f, 40.0f})
                        land = land && onLand(p + D3DXVECTOR3(dx, 0, dz)) && onLand(m + D3DXVECTOR3(dx, 0, dz));
                if (land)
                    return XPOS{x, y};
            }
        return XPOS{-1, -1};
    };
    const XPOS north = find(1.0f, nullptr);
    ASSERT_GE(north.x, 0) << "no land hex north of a patch's middle";
    const D3DXVECTOR3 northAt = hex(north.x, north.y);
    const XPOS south = find(-1.0f, &northAt);
    ASSERT_GE(south.x, 0) << "no land hex south of a patch's middle";
    for (const XPOS& h : {north, south})
        ASSERT_TRUE(setUp(HUMAN_TANK, units.size() + 1, hex(h.x, h.y), hex(h.x + 1, h.y)));
    ASSERT_GE(settle(), 0);
    // Their set-up sounds end (the fixture's mixer goes before the sounds'
    // cache).
    run(200);

    for (const XPOS& h : {north, south}) {
        const D3DXVECTOR3 at = hex(h.x, h.y), mirror = mirrored(at);
        SCOPED_TRACE(testing::Message() << "hex " << h.x << ", " << h.y << " at " << at.x << ", " << at.z
                                        << "; mirrored " << mirror.z);
        placeCamera((at + mirror) * 0.5f, 2.5f * std::fabs(at.z - mirror.z));
        renderer->setShadowsLevel(4, 0);
        run(1);
        const BlockFrame bare = readBlockFrame(WINDOW, WINDOW, 1);
        renderer->setShadowsLevel(4, 1);
        run(1);
        const BlockFrame shaded = readBlockFrame(WINDOW, WINDOW, 1);
        // Pixels darkened by the shadows within 25 of a place on the land.
        auto darkened = [&](const D3DXVECTOR3& p) {
            D3DXMATRIX m;
            D3DXMatrixMultiply(&m, &engine->pMainCamera->ViewMatrix, &engine->pMainCamera->ProjectionMatrix);
            D3DXVECTOR3 c, e;
            D3DXVec3TransformCoord(&c, &p, &m);
            const D3DXVECTOR3 edge = p + D3DXVECTOR3(25, 0, 0);
            D3DXVec3TransformCoord(&e, &edge, &m);
            const float cx = (c.x + 1) * 0.5f * WINDOW, cy = (1 - c.y) * 0.5f * WINDOW;
            const float r = std::fabs(e.x - c.x) * 0.5f * WINDOW;
            int n = 0;
            for (int y = 0; y < WINDOW; ++y)
                for (int x = 0; x < WINDOW; ++x) {
                    const int i = y * WINDOW + x;
                    if (std::hypot(float(x) - cx, float(y) - cy) <= r && brightness(bare, i) - brightness(shaded, i) > 12)
                        ++n;
                }
            return n;
        };
        const int beside = darkened(at), across = darkened(mirror);
        EXPECT_GT(beside, 30) << "no shadow beside the tank";
        EXPECT_LT(across, 5) << "a shadow across the patch (" << beside << " pixels beside the tank)";
    }
}
