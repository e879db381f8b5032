// The menu demo battle: its 44 steps reach the view through a recording
// DoCommand at their times, one player record a frame, waits for the
// animation and the camera, the restart, and the snow with
// its gamma ramp on 25 December (put back when the demo ends).

#include <cmath>
#include <ctime>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "engine/scene/enPlayer.h"
#include "engine/scene/enSceneClient.h"
#include "game/rules/XMap.h"
#include "game/rules/XUnitTypes.h"
#include "include/stream.h"
#include "support/TinyMapFile.h"
#include "engine/core/device/RecordingDevice.h"

using namespace Windows;

namespace {

std::time_t g_now = 0;

std::time_t fixedClock(std::time_t* out)
{
    if (out)
        *out = g_now;
    return g_now;
}

std::time_t localDate(int month, int day)
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

struct Played {
    int frame;
    double time;
    COMMAND_DATA record;
};

class RecordingView : public enSceneClient {
public:
    void DoCommand(COMMAND_DATA* data) override { played.push_back({frame, time, *data}); }
    int isAnyAnimationActive() override { return busy; }

    std::vector<Played> played;
    int frame = 0;
    double time = 0.0;
    int busy = 0;
};

class RecordingCamera : public enCamera {
public:
    enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params) override
    {
        added.push_back(type);
        return enCamera::apiAddEffect(type, params);
    }
    std::vector<EN_EFFECT_TYPE> added;
};

// Keeps the ramp it is given and hands out a dim one as the ramp before.
class GammaDevice : public korvane_test::RecordingDevice {
public:
    void SetGammaRamp(DWORD, const D3DGAMMARAMP* ramp) override { ramps.push_back(*ramp); }
    void GetGammaRamp(D3DGAMMARAMP* ramp) override
    {
        for (int i = 0; i < 256; ++i)
            ramp->red[i] = ramp->green[i] = ramp->blue[i] = WORD(i * 100);
    }
    std::vector<D3DGAMMARAMP> ramps;
};

class MenuDemo : public ::testing::Test {
protected:
    MenuDemo()
    {
        engine.pMainCamera = camera = new RecordingCamera();
        engine.pDevice = new enDevice();
        engine.pDevice->AttachDevice(&device, 800, 600);
        enSceneClient::Client = &view;
        enPlayer::Clock = &fixedClock;
        g_now = localDate(6, 14);
        enTimer::TimeScale = 3.0f;
    }
    ~MenuDemo() override
    {
        player.reset();
        enSceneClient::Client = nullptr;
        enPlayer::Clock = &std::time;
        enTimer::TimeScale = 1.0f;
    }

    void frame(float dt)
    {
        ++view.frame;
        view.time += dt;
        player->apiUpdate(dt);
    }

    GammaDevice device;
    enEngine engine;
    RecordingCamera* camera = nullptr;
    RecordingView view;
    std::unique_ptr<enPlayer> player = std::make_unique<enPlayer>();
};

unsigned modelOf(UNIT_TYPE type)
{
    return GetUnitTypeRecord(type)->unit_res_id;
}

} // namespace

TEST_F(MenuDemo, PlaysTheFortyFourStepsAtTheirTimes)
{
    player->Initialize();
    const float dt = 0.01f;
    while (view.time < 121.0)
        frame(dt);
    EXPECT_EQ(1.0f, enTimer::TimeScale);
    EXPECT_EQ(664.0f, camera->LocalTransform._41); // placed, not lifted
    EXPECT_EQ(236.0f, camera->LocalTransform._42);
    EXPECT_EQ(0.753887f, camera->LocalTransform._33);

    // Group the records by the frame that handed them over: one batch a step.
    std::vector<std::vector<const Played*>> steps;
    for (const Played& p : view.played) {
        if (steps.empty() || steps.back().front()->frame != p.frame)
            steps.emplace_back();
        steps.back().push_back(&p);
    }
    // Step 1 holds only the player's own records; steps 2 to 44 reach the view.
    const size_t sizes[] = {4, 6, 5, 1, 1, 15, 2, 1, 1, 1, 6, 2, 1, 6, 1, 1, 6, 3, 1, 3, 7, 2,
                            2, 1, 1, 1, 1, 1, 3, 1, 3, 1, 1, 1, 1, 1, 1, 2, 1, 2, 1, 1, 35};
    const double at[] = {5,    10,   12,    14,    16,   18,   20,   20.5, 21.3, 21.9, 22.6,
                         27.6, 28.1, 28.6,  28.9,  29.2, 29.5, 32.5, 32.7, 33,   33.2, 38.2,
                         41.2, 47.2, 47.5,  47.7,  47.9, 48.4, 48.9, 53.9, 54.9, 60.9, 61.2,
                         61.4, 61.7, 61.9,  62.15, 72.15, 72.45, 72.65, 72.95, 73.95, 118.95};
    ASSERT_EQ(43u, steps.size());
    for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k + 2);
        EXPECT_EQ(sizes[k], steps[k].size());
        // Each pause record and each player record costs one frame on top.
        const double start = steps[k].front()->time;
        EXPECT_GE(start, at[k]);
        EXPECT_LE(start, at[k] + 0.03 * (k + 2));
        if (k > 0) {
            const double gap = start - steps[k - 1].front()->time;
            EXPECT_NEAR(at[k] - at[k - 1] + 0.015, gap, 0.016);
        }
    }

    // Telling rows: a landing transport, a weaker mortar, an arcing shot,
    // the battleship leaving the map along two hexes off it.
    const COMMAND_DATA& transport = steps[0][0]->record;
    EXPECT_EQ(enPlayer::SETUP, transport.nCommand);
    EXPECT_EQ(37u, transport.nExecutor);
    EXPECT_EQ(unsigned(RED), transport.nTarget);
    EXPECT_EQ(XPOS(5, 26), transport.pos);
    EXPECT_EQ(XPOS(0, 0), transport.pos2);
    EXPECT_EQ(int(modelOf(U_NTRANSP_A)), transport.nParam);
    EXPECT_EQ(1.0f, transport.fParam);
    EXPECT_EQ(7, transport.nParam2);
    const COMMAND_DATA& move = steps[0][2]->record;
    EXPECT_EQ(enPlayer::MOVE, move.nCommand);
    EXPECT_EQ(37u, move.nExecutor);
    EXPECT_EQ((std::list<XPOS>{{6, 20}}), move.lstPath);
    EXPECT_EQ(4, steps[2][0]->record.nParam2);
    EXPECT_EQ(int(modelOf(U_MORTAR_A)), steps[2][0]->record.nParam);
    const COMMAND_DATA& arc = steps[13][3]->record;
    EXPECT_EQ(enPlayer::FIRE_ARC, arc.nCommand);
    EXPECT_EQ(11u, arc.nExecutor);
    EXPECT_EQ(7u, arc.nTarget);
    EXPECT_EQ(1.0f, arc.fParam);
    const COMMAND_DATA& leave = steps[37][1]->record;
    EXPECT_EQ(24u, leave.nExecutor);
    EXPECT_EQ((std::list<XPOS>{{-1, 16}, {-1, 22}}), leave.lstPath);

    // Kinds over the whole battle, and the final clearing of the stage.
    std::map<int, int> kinds;
    std::set<unsigned> setUp;
    for (const Played& p : view.played) {
        ++kinds[p.record.nCommand];
        if (p.record.nCommand == enPlayer::SETUP)
            setUp.insert(p.record.nExecutor);
    }
    EXPECT_EQ(37, kinds[enPlayer::SETUP]);
    EXPECT_EQ(37u, setUp.size());
    EXPECT_EQ(0u, setUp.count(36));
    EXPECT_EQ(38, kinds[enPlayer::REMOVE]);
    EXPECT_EQ(32, kinds[enPlayer::MOVE]);
    std::set<unsigned> removed;
    for (const Played* p : steps.back()) {
        EXPECT_EQ(enPlayer::REMOVE, p->record.nCommand);
        removed.insert(p->record.nExecutor);
    }
    EXPECT_EQ(35u, removed.size());
    EXPECT_EQ(1u, removed.count(36));
    EXPECT_EQ(0u, removed.count(31));
}

TEST_F(MenuDemo, OnePlayerRecordAFrameAndWaitsHoldTheQueue)
{
    player->Fire(1, 2, enPlayer::FIRE, 1.0f);
    player->Pause(enPlayer::PLAYER_PAUSE, 0.0f);      // still ends the batch
    player->Fire(3, 4, enPlayer::FIRE, 1.0f);
    player->Pause(enPlayer::PLAYER_CAMERA_SET, 0.0f); // inside a batch: the view's
    player->Pause(enPlayer::PLAYER_PAUSE, 0.0f);
    player->Pause(enPlayer::PLAYER_WAIT_ANIMATION, 0.0f);
    player->Fire(5, 6, enPlayer::FIRE_ARC, 1.0f);
    player->Pause(enPlayer::PLAYER_PAUSE, 0.0f);
    player->Pause(enPlayer::PLAYER_WAIT_CAMERA, 0.0f);
    player->Pause(enPlayer::PLAYER_PLAY_SPEED, 0.5f);
    player->Kill(6);
    player->Reset();

    auto framesOf = [this] {
        std::vector<int> frames;
        for (const Played& p : view.played)
            frames.push_back(p.frame);
        return frames;
    };
    frame(0.01f); // 1: the first batch
    frame(0.01f); // 2: the pause of 0
    frame(0.01f); // 3: the second batch, with the camera record
    EXPECT_EQ((std::vector<int>{1, 3, 3}), framesOf());
    EXPECT_EQ(enPlayer::PLAYER_CAMERA_SET, view.played.back().record.nCommand);
    view.busy = 1;
    for (int i = 0; i < 5; ++i)
        frame(0.01f); // 4: the pause; then the animation is awaited
    EXPECT_EQ(3u, view.played.size());
    view.busy = 0;
    frame(0.01f); // 9: the wait ends
    frame(0.01f); // 10: the third batch
    EXPECT_EQ(10, view.played.back().frame);
    camera->CurrentCommand.Command = ENCT_MOVE;
    for (int i = 0; i < 4; ++i)
        frame(0.01f); // 11: the pause; then the camera is awaited
    camera->CurrentCommand.Command = ENCT_NONE;
    frame(0.01f); // 15: the wait ends
    frame(0.01f); // 16: the play speed
    EXPECT_EQ(0.5f, enTimer::TimeScale);
    EXPECT_EQ(4u, view.played.size());
    frame(0.01f); // 17: the last batch
    EXPECT_EQ(5u, view.played.size());

    // The queue run out: the demo starts again in the same frame.
    frame(0.01f);
    EXPECT_EQ(5u, view.played.size());
    EXPECT_FALSE(player->PlayQueue.empty());
    EXPECT_EQ(player->Script.size(), player->PlayQueue.size());
    EXPECT_EQ(enPlayer::PLAYER_PLAY_SPEED, player->PlayQueue.front().nCommand);
}

TEST_F(MenuDemo, SnowAndABrighterGammaOnlyOnChristmasDay)
{
    g_now = localDate(12, 24);
    player->Initialize();
    EXPECT_TRUE(camera->added.empty());
    EXPECT_TRUE(device.ramps.empty());

    g_now = localDate(12, 25);
    player->Initialize();
    EXPECT_EQ((std::vector<EN_EFFECT_TYPE>{enPlayer::SNOW_EFFECT}), camera->added);
    ASSERT_EQ(1u, device.ramps.size());
    const D3DGAMMARAMP& snow = device.ramps[0];
    for (int i : {0, 64, 128, 255}) {
        const double v = i / 255.0;
        const double g = 0.25 * v + 0.75 * std::sqrt(1.0 - (1.0 - v) * (1.0 - v));
        EXPECT_EQ(WORD(g * 65535.0), snow.red[i]) << i;
        EXPECT_EQ(snow.red[i], snow.blue[i]);
    }
    // A restart while the snow still falls adds no second one (it would
    // thicken with every round); the end of the demo, the old ramp.
    if (!camera->apiFindEffect(enPlayer::SNOW_EFFECT, 0)) {
        auto* falling = new enEffect();
        falling->nEffectType = enPlayer::SNOW_EFFECT;
        static_cast<enTransform*>(camera)->apiAddEffect(falling);
        intrusive_ptr_release(falling);
    }
    player->Initialize();
    EXPECT_EQ(1u, camera->added.size());
    EXPECT_EQ(2u, device.ramps.size());
    player.reset();
    ASSERT_EQ(3u, device.ramps.size());
    EXPECT_EQ(WORD(25500), device.ramps[2].red[255]);
    EXPECT_EQ(WORD(100), device.ramps[2].green[1]);
    EXPECT_EQ(1, camera->SpecialMode);
}

// The scenario's hexes include some of mixed parity and some off the map:
// turned into world points over a real terrain they stay finite and near it.
class MenuDemoOnTerrain : public korvane_test::TinyMapFile {};

TEST_F(MenuDemoOnTerrain, ScenarioHexesBecomeWorldPointsOnly)
{
    std::unique_ptr<XFileStream> stream(map.GetPhysicMapStream());
    ASSERT_TRUE(stream);
    enMap terrain;
    ASSERT_EQ(0, terrain.Load(stream.get())) << terrain.GetLastError();
    enPlayer demo;
    demo.Init1();
    int mixed = 0, off = 0;
    for (const COMMAND_DATA& r : demo.Script) {
        std::vector<XPOS> hexes(r.lstPath.begin(), r.lstPath.end());
        if (r.nCommand == enPlayer::SETUP)
            hexes.push_back(r.pos);
        for (const XPOS& hex : hexes) {
            mixed += (hex.x + hex.y) % 2 != 0;
            off += hex.x < 0 || hex.x >= int(terrain.nWidth) || hex.y >= int(terrain.nHeight);
            D3DXVECTOR3 p;
            terrain.LogicToWorld(p, hex);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            EXPECT_GT(p.x, -2.0f * terrain.fHexWidth);
        }
    }
    EXPECT_GT(mixed, 0);
    EXPECT_GT(off, 0);
}
