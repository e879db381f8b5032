#include "engine/core/enEngine.h"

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
}

enEngine::~enEngine()
{
    SAFE_DELETE(pResourceManager);
    SAFE_DELETE(pTimer);
    SAFE_RELEASE(pMainCamera);
    SAFE_DELETE(pSoundController);
    SAFE_DELETE(pSoundManager);
    if (theEngine == this)
        theEngine = nullptr;
}

} // namespace Windows
