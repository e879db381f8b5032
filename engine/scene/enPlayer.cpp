/*
 * Plays a scripted battle in an endless loop. Initialize rebuilds Script through Init1 and copies
 * it to PlayQueue, and apiUpdate drains that queue over successive frames. Records for the camera,
 * the timing and the waits are handled there, one per call, while the others go to the scene
 * client in a batch. An empty queue starts the whole round again. Script survives the playing, so
 * the queue can be refilled from it.
 */
#include "engine/scene/enPlayer.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/effects/enCamera.h"
#include "engine/scene/enCommandData.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enSceneClient.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"

namespace Windows {

std::time_t (*enPlayer::Clock)(std::time_t*) = &std::time;

namespace {

const EN_EFFECT_TYPE CAMERA_FLIGHT = 64;

IDirect3DDevice8* gammaDevice()
{
    enEngine* engine = enEngine::theEngine;
    return engine && engine->pDevice ? engine->pDevice->GetDevice() : nullptr;
}

bool isChristmas()
{
    std::time_t now = enPlayer::Clock(nullptr);
    std::tm local{};
    // A failed conversion counts as an ordinary day. Months are counted from 0, so 11 below is
    // December.
    if (!localtime_r(&now, &local))
        return false;
    return local.tm_mon == 11 && local.tm_mday == 25;
}

} // namespace

enPlayer::~enPlayer()
{
    if (enCamera* camera = enEngine::currentMainCamera())
        camera->setSpecialCameraMode(1);
    if (bGammaSaved)
        if (IDirect3DDevice8* device = gammaDevice())
            device->SetGammaRamp(0, &SavedGamma);
}

void enPlayer::Initialize()
{
    if (enCamera* camera = enEngine::currentMainCamera())
        camera->setSpecialCameraMode(1);
    if (isChristmas())
        letItSnow();
    // The builders append, so without this each restart would lengthen the scenario by a full
    // copy.
    Script.clear();
    std::rand(); // both parities build the same scenario
    Init1();
    PlayQueue = Script;
}

void enPlayer::letItSnow()
{
    // Every round of the demo starts here: one snow at a time.
    if (enCamera* camera = enEngine::currentMainCamera(); camera && !camera->apiFindEffect(SNOW_EFFECT, 0)) {
        enEffectParameters none;
        camera->apiAddEffect(SNOW_EFFECT, &none);
    }
    IDirect3DDevice8* device = gammaDevice();
    if (!device)
        return;
    // The ramp the demo found is kept once, so every restart's snow ramp
    // still gives way to it at the end.
    if (!bGammaSaved) {
        device->GetGammaRamp(&SavedGamma);
        bGammaSaved = true;
    }
    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        // Lifts the middle tones and keeps both ends: step 51 is v = 0.2 and gives 0.05 + 0.75 *
        // 0.6 = 0.5, while 0 stays 0 and 255 stays full.
        const double g = 0.25 * v + 0.75 * std::sqrt(1.0 - (1.0 - v) * (1.0 - v));
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(g * 65535.0);
    }
    device->SetGammaRamp(0, &ramp);
}

int enPlayer::apiUpdate(float dt)
{
    // Keeps falling below zero while other records wait; a pause assigns the timer rather than
    // adding to it, so the excess is lost.
    WaitTimer -= dt;
    // Tested before the timer, so a pause that ends the script is not waited out. The new round
    // starts playing on the next call.
    if (PlayQueue.empty()) {
        // The engine keeps no allocation counters: they read 0.
        XSmartLog::WriteInfo("memory statistics");
        XSmartLog::WriteInfo("\t\tallocations count:%i", 0);
        XSmartLog::WriteInfo("\t\tallocations amount:%i", 0);
        XSmartLog::WriteInfo("\t\tunknown pointers:%i", 0);
        enResourceManager* resources = enEngine::theEngine ? enEngine::theEngine->pResourceManager : nullptr;
        XSmartLog::WriteInfo("\t\tRL[Shared] size:%d", resources ? int(resources->GetNamedCount()) : 0);
        XSmartLog::WriteInfo("\t\tRL[Private] size:%d", resources ? int(resources->GetUnnamedCount()) : 0);
        Initialize();
        return 0;
    }
    if (WaitTimer > 0.0f)
        return 0;
    COMMAND_DATA& front = PlayQueue.front();
    enCamera* camera = enEngine::currentMainCamera();
    switch (front.nCommand) {
    case PLAYER_PAUSE:
        WaitTimer = front.fParam;
        break;
    case PLAYER_CAMERA_FLY:
        if (camera) {
            enCommandData flight;
            flight.Command = ENCT_RUN_EFFECT;
            // The flight's goal is the matrix's translation row, and its rotation travels as Euler
            // angles in Point2.
            flight.Point = D3DXVECTOR3(front.matCamera._41, front.matCamera._42, front.matCamera._43);
            eulerFromMatrix(&front.matCamera, &flight.Point2);
            flight.EffectType = CAMERA_FLIGHT;
            const enEffectParameters none;
            flight.setParams(&none);
            camera->apiExecuteCommand(&flight, 0);
        }
        break;
    case PLAYER_CAMERA_SET:
        if (camera)
            camera->setLocalTransform(&front.matCamera);
        break;
    case PLAYER_WAIT_ANIMATION:
        // Returning without popping keeps the record in front, so it is tested again next frame.
        // With no client there is nothing to wait for.
        if (enSceneClient::Client && enSceneClient::Client->isAnyAnimationActive())
            return 0;
        break;
    case PLAYER_WAIT_CAMERA:
        if (camera && camera->CurrentCommand.Command != ENCT_NONE)
            return 0;
        break;
    case PLAYER_PLAY_SPEED:
        enTimer::TimeScale = front.fParam;
        break;
    default:
        // Returns instead of breaking, because playBatch has already popped its records and the
        // pop below would lose one more.
        playBatch();
        return 0;
    }
    PlayQueue.pop_front();
    return 0;
}

void enPlayer::playBatch()
{
    // Only PLAYER_PAUSE ends a batch. Another player record queued behind a view record with no
    // pause between them goes to the view and is not handled by apiUpdate. Without a client the
    // records are dropped.
    while (!PlayQueue.empty() && PlayQueue.front().nCommand != PLAYER_PAUSE) {
        if (enSceneClient::Client)
            enSceneClient::Client->DoCommand(&PlayQueue.front());
        PlayQueue.pop_front();
    }
}

// The colour travels in nTarget, which Fire uses for the target unit. An unknown unit type gives
// resource id 0, and hitPoints loses its fraction: 12.9 becomes 12.
void enPlayer::Setup(int id, COLOR color, UNIT_TYPE type, int x, int y, float life, float hitPoints)
{
    COMMAND_DATA& r = Script.emplace_back();
    r.nCommand = SETUP;
    r.nExecutor = unsigned(id);
    r.nTarget = unsigned(color);
    r.pos = XPOS(x, y);
    const UNIT* unit = GetUnitTypeRecord(type);
    r.nParam = unit ? int(unit->unit_res_id) : 0;
    r.fParam = life;
    r.nParam2 = int(hitPoints);
}

void enPlayer::Setup2(int id, COLOR color, UNIT_TYPE type, int x, int y, float life, float hitPoints, int x2,
                      int y2)
{
    Setup(id, color, type, x, y, life, hitPoints);
    // Relies on Setup having just appended its record at the back.
    Script.back().pos2 = XPOS(x2, y2);
}

void enPlayer::Fire(int attacker, int target, int kind, float speed)
{
    COMMAND_DATA& r = Script.emplace_back();
    r.nCommand = kind;
    r.nExecutor = unsigned(attacker);
    r.nTarget = unsigned(target);
    r.fParam = speed;
}

void enPlayer::Pause(int kind, float value)
{
    COMMAND_DATA& r = Script.emplace_back();
    r.nCommand = kind;
    r.fParam = value;
}

void enPlayer::PlaySpeed(float scale)
{
    Pause(PLAYER_PLAY_SPEED, scale);
}

void enPlayer::Kill(int id)
{
    COMMAND_DATA& r = Script.emplace_back();
    r.nCommand = REMOVE;
    r.nExecutor = unsigned(id);
}

} // namespace Windows
