// One frame: the frame itself, the screenshots and the statistics.

#include "Shared/Elements/QVAssert.h"
#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "engine/core/enDevice.h"
#include "engine/core/enRenderer.h"
#include "engine/core/enEngine.h"
#include "engine/core/enProfiler.h"
#include "engine/core/enTimer.h"

namespace Windows {

int enEngine::Render()
{
    if (bInsideRender)
        QV_assert_failed("!Inside && \"enEngine recursive Render() calls not allowed!!!\"", __FILE__, __LINE__);
    bInsideRender = true;
    renderFrame();
    if (bToggleUiOnly) {
        bUiOnly = bUiOnly == 1 ? 0 : 1;
        bToggleUiOnly = 0;
    }
    if (nScreenshots > 0)
        renderScreenshots();
    bInsideRender = false;
    return 0;
}

// The renderer's frame; without one, the clear colour and the overlay.
void enEngine::renderFrame()
{
    if (pRenderer) {
        pRenderer->renderFrame();
        return;
    }
    if (pTimer)
        pTimer->inBeginFrame();
    // A lost device draws nothing until it can be reset.
    if (!pDevice || pDevice->IsDeviceReady() != 0)
        return;
    IDirect3DDevice8* device = pDevice->GetDevice();
    pDevice->apiBeginScene();
    pDevice->apiClear();
    drawStats();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

// Composed panoramas need surface copies this platform does not offer; only
// plain screenshots are taken.
void enEngine::renderScreenshots()
{
    if (bComposedShot) {
        nScreenshots = 0;
        bComposedShot = 0;
        Pause(0);
        return;
    }
    Pause(1);
    --nScreenshots;
    if (pDevice && pDevice->GetDevice())
        pDevice->saveBackBufferToFile();
    Pause(0);
}

void enEngine::drawStats()
{
    enProfiler::Start("Render():DrawStats");
    if (bShowFps) {
        unsigned now = timeGetTime();
        unsigned elapsed = now - nFpsStartTime;
        if (elapsed >= 1000) {
            nFPS = static_cast<int>(nFpsFrames * 1000u / elapsed);
            nFpsStartTime = now;
            nFpsFrames = 0;
        }
        ++nFpsFrames;
    }
    if (ProfilerStatus && pDevice)
        pDevice->ClearStats();
    enProfiler::End("Render():DrawStats");
    if (enProfiler::Profiler)
        enProfiler::Profiler->DrawStaticstics(10, 270);
}

} // namespace Windows
