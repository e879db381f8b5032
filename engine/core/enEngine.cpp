#include "engine/core/enEngine.h"

#include "engine/core/enFileSystemManager.h"
#include "engine/core/enResourceManager.h"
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
    SAFE_DELETE(pFileSystemManager);
    SAFE_DELETE(pTimer);
    SAFE_RELEASE(pMainCamera);
    if (theEngine == this)
        theEngine = nullptr;
}

} // namespace Windows
