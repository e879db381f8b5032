// One frame: the frame itself, the screenshots and the statistics.

#include <cstdio>

#include "Shared/Elements/QVAssert.h"
#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enProfiler.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/framework/enTimer.h"

namespace Windows {

// Draws one frame, then applies a pending UI-only toggle and takes a pending screenshot.
// Exceptions are passed on after the clean-up, so that the guarded call in framePass can log and
// count them.
int enEngine::Render()
{
    if (bInsideRender)
        QV_assert_failed("!Inside && \"enEngine recursive Render() calls not allowed!!!\"", __FILE__, __LINE__);
    bInsideRender = true;
    try {
        renderFrame();
        // Applied after the frame, so the mode does not change while one is being drawn.
        if (bToggleUiOnly) {
            bUiOnly = bUiOnly == 1 ? 0 : 1;
            bToggleUiOnly = 0;
        }
        if (nScreenshots > 0)
            renderScreenshots();
    } catch (...) {
        // A frame that failed half way queues nothing into the next one,
        // which may render again.
        if (pRenderer)
            pRenderer->flushScene();
        // Must be cleared before the exception leaves, or the next Render would be taken for a
        // recursive call.
        bInsideRender = false;
        throw;
    }
    bInsideRender = false;
    return 0;
}

// The renderer's frame; without one, the clear colour and the overlay.
void enEngine::renderFrame()
{
    // With a renderer the whole frame is left to it; the timer call, the scene and the overlay
    // below belong to the path without one.
    if (pRenderer) {
        pRenderer->renderFrame();
        return;
    }
    // Comes before the device check, so frame times keep advancing while the device cannot draw.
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
    // A composed request is dropped as a whole: the count is zeroed too, so no plain shots are
    // taken in its place.
    if (bComposedShot) {
        nScreenshots = 0;
        bComposedShot = 0;
        Pause(0);
        return;
    }
    Pause(1);
    // One shot is taken per rendered frame, so a count of 3 is used up over three frames. It drops
    // even without a device, so a request cannot stay pending for good.
    --nScreenshots;
    if (pDevice && pDevice->GetDevice())
        pDevice->saveBackBufferToFile();
    Pause(0);
}

// The device's counters and the engine's own, one line each.
void enEngine::fillDeviceStats()
{
    const uint32_t* st = pDevice ? pDevice->Stats : nullptr;
    // Without a device every counter reads as 0, so the lines are still filled in.
    auto stat = [st](int counter) { return st ? long(st[counter]) : 0L; };
    // The first argument is the slot in Info and in InfoStrings, so each line needs its own. Slot
    // 0 is taken by the frame rate in drawStats.
    setInfo(1, 10, 20, "Polygons:%ld", stat(enDevice::STAT_PRIMITIVES));
    setInfo(2, 250, 20, "DPs:%ld", stat(enDevice::STAT_INDEXED_DRAWS));
    setInfo(3, 10, 30, "TexSw:%ld", stat(enDevice::STAT_TEXTURE_SWITCHES));
    setInfo(4, 10, 40, "TexSwAtt:%ld", stat(enDevice::STAT_TEXTURE_SKIPPED));
    setInfo(5, 10, 50, "VB:%ld", stat(enDevice::STAT_STREAMS));
    setInfo(6, 10, 60, "VBAtt:%ld", stat(enDevice::STAT_STREAMS_SKIPPED));
    setInfo(7, 10, 70, "TSS:%ld", stat(enDevice::STAT_STAGE_STATES));
    setInfo(8, 10, 80, "TSSAtt:%ld", stat(enDevice::STAT_STAGE_STATES_SKIPPED));
    setInfo(9, 10, 90, "RS:%ld", stat(enDevice::STAT_RENDER_STATES));
    setInfo(10, 10, 100, "RSAtt:%ld", stat(enDevice::STAT_RENDER_STATES_SKIPPED));
    setInfo(11, 10, 110, "RL[Shared] size:%ld", pResourceManager ? long(pResourceManager->GetNamedCount()) : 0L);
    setInfo(12, 10, 120, "RL[Private] size:%ld", pResourceManager ? long(pResourceManager->GetUnnamedCount()) : 0L);
    setInfo(13, 10, 160, "MeshInstances:%ld", nMeshInstances);
    setInfo(14, 10, 170, "Updated units count:%ld", nUpdatedUnits);
    setInfo(15, 10, 180, "Effects count:%ld", nEffects);
    setInfo(16, 10, 190, "Updated effects count:%ld", nUpdatedEffects);
    setInfo(17, 10, 200, "Land patches visible:%ld", nVisiblePatches);
    setInfo(18, 10, 210, "Updated surfs count:%ld", nUpdatedSurfaces);
    setInfo(19, 10, 220, "boxes:%ld", bMergedBoxes);
}

// Hides all lines first, then lets setInfo show again those that are filled this frame, so a line
// that is switched off disappears at once.
void enEngine::drawStats()
{
    enProfiler::Start("Render():DrawStats");
    for (enStatLine& line : Info)
        line.shown = false;
    if (bShowFps) {
        unsigned now = timeGetTime();
        // Unsigned subtraction gives the right interval even when the millisecond counter wraps
        // round to 0 in between.
        unsigned elapsed = now - nFpsStartTime;
        if (elapsed >= 1000) {
            // The rate is averaged over at least a second, so the divisor is never 0: 61 frames in
            // 1016 ms give 60. Between updates the overlay repeats the last result.
            nFPS = static_cast<int>(nFpsFrames * 1000u / elapsed);
            nFpsStartTime = now;
            nFpsFrames = 0;
        }
        ++nFpsFrames;
        setInfo(0, 10, 10, "%ld", nFPS);
    }
    if (ProfilerStatus) {
        fillDeviceStats();
        // Cleared after they have been read, so the counters start again from zero for the next
        // frame.
        if (pDevice)
            pDevice->ClearStats();
    }
    enProfiler::End("Render():DrawStats");
    // Called after End, because a point that is still open here would be marked with a warning.
    if (enProfiler::Profiler)
        enProfiler::Profiler->DrawStaticstics(10, 270);
}

} // namespace Windows
