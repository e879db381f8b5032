/*
 * Publishes the one engine object globally and tears down the services it owns.
 */
#include "engine/core/enEngine.h"

#include "engine/core/enFileSystemManager.h"
#include "engine/core/enProfiler.h"
#include "engine/core/enResourceManager.h"
#include "engine/core/enSoundController.h"
#include "engine/core/enSoundManager.h"
#include "engine/core/enTimer.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"

namespace Windows {

enEngine* enEngine::theEngine = nullptr;

enEngine::enEngine()
{
    theEngine = this;
    if (!enProfiler::Profiler)
        enProfiler::Profiler = new enProfiler();
}

enEngine::~enEngine()
{
    // The global still points here while the services go, so code run by their destructors can
    // reach the engine.
    SAFE_DELETE(pResourceManager);
    SAFE_DELETE(pFileSystemManager);
    SAFE_DELETE(pTimer);
    SAFE_RELEASE(pMainCamera);
    SAFE_DELETE(pSoundController);
    SAFE_DELETE(pSoundManager);
    // An engine the global no longer names leaves both the global and the profiler alone.
    if (theEngine == this) {
        theEngine = nullptr;
        // Logs the statistics and clears the global.
        delete enProfiler::Profiler;
    }
}

} // namespace Windows
