/*
 * Owns the engine's subsystems and is the single point through which the rest reaches them, by way
 * of theEngine. It tears them down in a fixed order, counts pauses, and hands input focus to and
 * from the mouse and keyboard. Device loss and re-creation are forwarded to the resource manager,
 * resolution changes to the GUI. The free functions at the end route quit requests and window
 * messages to the current engine.
 */
#include "engine/core/framework/enEngine.h"

#include <cstdio>
#include <cstdlib>

#include "Shared/WindowsCompat/Shell/DirectInput.h"
#include "Shared/WindowsCompat/Shell/WinMessages.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/framework/enGUI.h"
#include "engine/core/input/enInput.h"
#include "engine/core/framework/enProfiler.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/core/framework/enTimer.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"

namespace Windows {

enEngine* enEngine::theEngine = nullptr;
int enEngine::ProfilerStatus = 0;
int enEngine::something_wrong_happen_count = 0;
enGUI* enEngine::pGUI = nullptr;

namespace {

// Ends the process at once from the game thread: the other threads are not
// wound down, so no static destructor may run under them.
void endProcess(int status)
{
    // _Exit does not flush stdio buffers, so buffered output would be lost without this call.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

void (*enEngine::ExitProcess)(int status) = &endProcess;

enEngine::enEngine()
{
    theEngine = this;
    Params.FeatureTransparency = 1;
    // An existing profiler is kept; the destructor deletes it together with the current engine.
    if (!enProfiler::Profiler)
        enProfiler::Profiler = new enProfiler();
}

// The order matters: users go before what they use, so the resource manager is deleted before the
// renderer and the device. The cursor sprite and the cameras are reference counted and only
// released, as others may still hold them; the managers are deleted outright.
enEngine::~enEngine()
{
    Quorvel::IDirectSoundBufferImp::cleanupGlobals();
    SAFE_RELEASE(pCursorSprite);
    releaseStatStrings();
    SAFE_DELETE(pSun);
    // Effects it still holds may reach the timer and the resources.
    SAFE_DELETE(pEffectsFactory);
    SAFE_DELETE(pTimer);
    SAFE_DELETE(pResourceManager);
    SAFE_DELETE(pFileSystemManager);
    SAFE_DELETE(pRenderer);
    SAFE_DELETE(pDevice);
    SAFE_DELETE(pInput);
    SAFE_RELEASE(pMainCamera);
    SAFE_RELEASE(pSecondCamera);
    SAFE_DELETE(pSoundController);
    SAFE_DELETE(pSoundManager);
    // An engine that has since been replaced by a newer one must not clear the global or delete
    // the profiler still in use.
    if (theEngine == this) {
        theEngine = nullptr;
        // Logs the statistics and clears the global.
        delete enProfiler::Profiler;
    }
    cleanupWindowMessages();
    CoUninitialize();
}

int enEngine::Run()
{
    MainLoop();
    return 0;
}

void enEngine::Pause(int pause)
{
    // Pauses nest: after Pause(1) twice, one Pause(0) leaves the count at 1 and the engine
    // stopped; the second one starts it again. A surplus Pause(0) is held at 0, so it cannot
    // cancel a later pause.
    nPausedCount += pause ? 1 : -1;
    if (nPausedCount < 0)
        nPausedCount = 0;
    bRunning = nPausedCount == 0 ? 1 : 0;
    if (bRunning)
        enTimer::apiStartTimer();
    else
        enTimer::apiPauseTimer();
}

int enEngine::IsFullScreen() const
{
    return pDevice && pDevice->GetParams().FullScreen == 1 ? 1 : 0;
}

void enEngine::SetAcquire(int acquire)
{
    if (!pInput)
        return;
    for (enInputDevice* device : {static_cast<enInputDevice*>(&pInput->Mouse),
                                  static_cast<enInputDevice*>(&pInput->Keyboard)}) {
        if (!device->pDevice)
            continue;
        if (acquire) {
            // Cleared before acquiring, so that input left from before the loss of focus is not
            // replayed.
            device->ClearBuffer();
            device->pDevice->Acquire();
        } else {
            device->pDevice->Unacquire();
        }
    }
    if (IsWindowed()) {
        // In a window the system cursor moves on while the mouse is unacquired, so its position is
        // taken over here. Starting pt at the current position means a failed GetCursorPos changes
        // nothing.
        POINT pt{pInput->Mouse.x, pInput->Mouse.y};
        GetCursorPos(&pt);
        pInput->Mouse.prevX = pInput->Mouse.x;
        pInput->Mouse.prevY = pInput->Mouse.y;
        pInput->Mouse.x = pt.x;
        pInput->Mouse.y = pt.y;
    }
    pInput->flushBuffers();
}

void enEngine::grSetCursor(int cursor)
{
    if (pDevice)
        pDevice->apiSetCursor(static_cast<STD_CURSOR>(cursor));
}

// This and the three methods below pass the device's life cycle on to the cached resources. They
// return 0 whatever the manager reports, and also when there is none.
int enEngine::grReleaseDeviceObjects()
{
    if (pResourceManager)
        pResourceManager->grReleaseDeviceObjects();
    return 0;
}

int enEngine::grRestoreDeviceObjects()
{
    if (pResourceManager)
        pResourceManager->grRestoreDeviceObjects();
    return 0;
}

int enEngine::grDestroyDeviceObjects(int arg)
{
    if (pResourceManager)
        pResourceManager->grDestroyDeviceObjects(arg);
    return 0;
}

int enEngine::grCreateDeviceObjects(int arg)
{
    if (pResourceManager)
        pResourceManager->grCreateDeviceObjects(arg);
    return 0;
}

void enEngine::grCleanup()
{
    // Both flags are cleared before the 3-D environment goes, so they never claim a ready device
    // during the teardown.
    bRunning = 0;
    b3DReady = 0;
    if (pDevice)
        pDevice->Cleanup3DEnvironment();
}

void enEngine::onChangeResolution(int width, int height)
{
    if (pGUI)
        pGUI->onChangeResolution(width, height);
}

void engine_quitRequested()
{
    if (enEngine::theEngine)
        enEngine::theEngine->quitRequested();
}

long WndProc(HWND hWnd, unsigned message, unsigned wParam, long lParam)
{
    // Messages that arrive before an engine exists or after it is gone are answered with 0.
    return enEngine::theEngine ? enEngine::theEngine->MsgProc(hWnd, message, wParam, lParam) : 0;
}

} // namespace Windows
