/*
 * Loads a map into the 3-D view, serves the renderer as its client while one is shown, and draws
 * the world. Load builds the scene in order, each stage after the terrain and world it stands on,
 * and becomes the client last. ConnectToLogic has to follow Load, which clears the rules' map.
 * Drawing runs through renderWorld, where a full pass also advances the hold timer and the sound
 * listener; a pass with 0 leaves both alone.
 */
#include "screens/game/X3DViewport.h"

#include <algorithm>

#include "Shared/WindowsCompat/Sound/DSoundTypes.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/water/enWater.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enLightSource.h"
#include "engine/scene/enPlayer.h"
#include "include/helpers.h"
#include "screens/game/XGameMain.h"

namespace Windows {

X3DViewport* X3DViewport::World = nullptr;
std::list<enTransform*> X3DViewport::water;

namespace {

// The scene's time step: the frame delta at the game's speed, capped.
float sceneFrameTime()
{
    enEngine* engine = enEngine::theEngine;
    const float cap = engine && engine->pTimer ? engine->pTimer->fMaxDelta : 0.2f;
    // The game speed is applied before the cap: a delta of 0.15 at speed 2 is 0.3, cut to 0.2 when
    // no engine timer supplies another limit.
    return std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap);
}

// The 3-D sound listener follows the main camera.
void placeListener()
{
    enEngine* engine = enEngine::theEngine;
    IDirectSound3DListener* listener =
        engine && engine->pSoundManager ? engine->pSoundManager->GetListener() : nullptr;
    if (!listener || !engine->pMainCamera)
        return;
    // Row 4 of the world matrix is the camera's position, row 3 its forward and row 2 its up
    // direction. Both settings are deferred so that the commit applies them together.
    D3DXMATRIX m;
    engine->pMainCamera->getWorldTransform(&m);
    listener->SetPosition(m._41, m._42, m._43, DS3D_DEFERRED);
    listener->SetOrientation(m._31, m._32, m._33, m._21, m._22, m._23, DS3D_DEFERRED);
    listener->CommitDeferredSettings();
}

} // namespace

void X3DViewport::InstallClient()
{
    enRenderer::Client = this;
}

void X3DViewport::UninstallClient()
{
    // Clears the slot only if this view still holds it, so another client installed since is kept.
    if (enRenderer::Client == this)
        enRenderer::Client = nullptr;
}

bool X3DViewport::isGameRunning()
{
    return XGameMain::theGameMain != nullptr;
}

bool X3DViewport::isMapLoaded()
{
    return bLoaded != 0 && pMap != nullptr;
}

void X3DViewport::drawWindows()
{
    // In the window tree the view draws with it; outside it, first.
    if (!parent)
        onDraw();
    XWin::DrawGUI();
}

// The demo may delete units: it runs before the world queues their groups,
// which the renderer draws later in the frame.
int X3DViewport::onDraw()
{
    updateDemoAndEditor();
    renderWorld(1);
    return XWin::onDraw();
}

// Considers only lights whose own Range reaches the position. A light 50 away with Range 40 is
// passed over for one 70 away with Range 100. At equal distances the earlier in the list wins.
// With none in reach the result is null and distance, if wanted, receives 1e10.
enLightSource* X3DViewport::getNearestSource(const D3DXVECTOR3& position, float* distance)
{
    enLightSource* nearest = nullptr;
    float best = 1e10f;
    for (enEffect* e : lstLights) {
        auto* light = dynamic_cast<enLightSource*>(e);
        if (!light)
            continue;
        D3DXVECTOR3 at;
        light->getWorldPosition(&at);
        const D3DXVECTOR3 d = at - position;
        const float length = D3DXVec3Length(&d);
        if (length < light->Range && length < best) {
            best = length;
            nearest = light;
        }
    }
    if (distance)
        *distance = best;
    return nearest;
}

void X3DViewport::renderWorld(int full)
{
    enEngine* engine = enEngine::theEngine;
    const float dt = sceneFrameTime();
    if (full) {
        // Aged in the full pass only, so an extra pass within the same frame does not shorten the
        // hold. It may end slightly below 0.
        if (fHoldTime > 0.0f)
            fHoldTime -= dt;
        placeListener();
        // The lights are not updated here: each is a child of the node that
        // carries it, which the world's update below updates with its
        // children, once a frame.
    }
    // Nothing is drawn unless the engine's current map is the one this view owns.
    if (pWorld && engine && engine->pMap == pMap)
        pWorld->Draw(full, dt);
}

void X3DViewport::Load(char* map_name)
{
    enEngine* engine = enEngine::theEngine;
    if (engine && engine->pSoundController)
        engine->pSoundController->flushPlayList();
    szMapName = map_name ? map_name : "";
    pLogicMap = nullptr;
    // If the terrain cannot be read, the scene stages are skipped but the rest still runs. bLoaded
    // then becomes 1 while isMapLoaded stays false, because pMap is null.
    if (InitializeMap()) {
        InitializePatchedWorld();
        InitializeWater();
        InitializeSky();
        InitializeLighting();
        InitializeSurfs();
        InitializeForest();
    }
    if (engine && engine->pResourceManager)
        engine->pResourceManager->flushUnused();
    if (enCamera* camera = enEngine::currentMainCamera()) {
        camera->resetEffectsAndScripts();
        camera->resetTrackerData();
    }
    if (engine && engine->pRenderer)
        engine->pRenderer->initializeWaterSolver();
    if (engine && engine->pInput)
        engine->pInput->flushBuffers();
    if (engine && engine->pDevice && pMap) {
        const float* c = pMap->Params.ClearColour;
        engine->pDevice->setClearColor(D3DCOLORVALUE{c[0], c[1], c[2], c[3]});
    }
    bLoaded = 1;
    if (pMap)
        InstallClient();
}

void X3DViewport::Unload()
{
    // Cleared first, so isMapLoaded already answers false while the scene is taken down. The demo
    // player goes before Cleanup drops the world.
    bLoaded = 0;
    szMapName.clear();
    delete pPlayer;
    pPlayer = nullptr;
    Cleanup();
}

void X3DViewport::ConnectToLogic(XLogicMap* logic, XCountryList* countries, bool rebuild)
{
    // Both pointers are stored as given and not owned here. They are set before the borders are
    // rebuilt; without rebuild the existing borders stay.
    pLogicMap = logic;
    pCountryList = countries;
    if (rebuild)
        InitializeBorders();
}

} // namespace Windows
