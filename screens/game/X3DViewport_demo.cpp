// The view's menu demo battle and its effects editor.
#include <algorithm>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/effects/enCamera.h"
#include "engine/scene/enEditor.h"
#include "engine/scene/enPlayer.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/X3DViewport.h"

namespace Windows {

namespace {

// The setting is read anew at each call, with 1 given as the default. Both the start and the end
// of the demo ask it, so with the intro off neither touches the scene.
bool showsIntro()
{
    return enVuzazuProfile::GetInt("Misc", "ShowIntro", 1) != 0;
}

} // namespace

void X3DViewport::beginMenuDemoMode()
{
    if (!showsIntro())
        return;
    Cleanup();
    char name[] = "intro.map";
    Load(name);
    enEngine* engine = enEngine::theEngine;
    if (enCamera* camera = enEngine::currentMainCamera()) {
        // Land following is switched off while the fixed view is set, then its old value is
        // written back to the field.
        const int following = camera->LandFollowing;
        camera->setLandFollowingMode(0);
        D3DXMATRIX m;
        D3DXMatrixRotationYawPitchRoll(&m, DEMO_YAW, DEMO_PITCH, 0.0f);
        // The rotation call fills the whole matrix, so the position in the fourth row has to be
        // written after it.
        m._41 = DEMO_X, m._42 = DEMO_Y, m._43 = DEMO_Z;
        camera->pureSetLocalTransform(&m);
        camera->LandFollowing = following;
    }
    createPlayer();
    if (engine && engine->pSoundController) {
        engine->pSoundController->flushPlayList();
        engine->pSoundController->addPlayListEntry("intro.ogg 1000000 0 0");
    }
    if (engine) {
        engine->Params.DrawFireArrows = 0;
        engine->Params.DrawHitpoints = 0;
    }
}

void X3DViewport::createPlayer()
{
    delete pPlayer;
    pPlayer = new enPlayer();
    pPlayer->Initialize();
}

void X3DViewport::endMenuDemoMode()
{
    if (!showsIntro())
        return;
    // The player goes before the scene it plays in is cleaned up.
    delete pPlayer;
    pPlayer = nullptr;
    Cleanup();
    if (enEngine* engine = enEngine::theEngine)
        engine->restoreGamePlaySettings();
}

void X3DViewport::createEditor()
{
    // Drops an earlier editor first, so a second call does not leak one.
    destroyEditor();
    pEditor = new enEditor();
    pEditor->Initialize();
}

void X3DViewport::destroyEditor()
{
    delete pEditor;
    pEditor = nullptr;
}

void X3DViewport::updateDemoAndEditor()
{
    if (pEditor) {
        pEditor->ProcessInput();
        pEditor->Draw();
    }
    if (pPlayer) {
        const enEngine* engine = enEngine::theEngine;
        const float cap = engine && engine->pTimer ? engine->pTimer->fMaxDelta : 0.2f;
        // The scaled frame time is capped so that a slow frame cannot make the battle jump: with a
        // cap of 0.2, a frame of 0.5 at scale 1 advances it by 0.2.
        pPlayer->apiUpdate(std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap));
    }
}

} // namespace Windows
