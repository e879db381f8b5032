// The view's menu demo battle and its effects editor.
#include <algorithm>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/scene/enEditor.h"
#include "engine/scene/enPlayer.h"
#include "screens/game/X3DViewport.h"

namespace Windows {

void X3DViewport::beginMenuDemoMode()
{
    createPlayer();
}

void X3DViewport::createPlayer()
{
    delete pPlayer;
    pPlayer = new enPlayer();
    pPlayer->Initialize();
}

void X3DViewport::endMenuDemoMode()
{
    delete pPlayer;
    pPlayer = nullptr;
}

void X3DViewport::createEditor()
{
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
        pPlayer->apiUpdate(std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap));
    }
}

} // namespace Windows
