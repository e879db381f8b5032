// The view's life: the engine's one view, reloading the shown map's
// textures and dropping the map.
#include <cstring>
#include <memory>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/terrain/enMap.h"
#include "game/rules/XMap.h"
#include "include/XSmartLog.h"
#include "include/stream.h"
#include "screens/game/X3DViewport.h"

namespace Windows {

// Keeps a single view in World and manages its map: Initialize retires the old view before making
// a new one, Reload rereads textures into the existing terrain, and Cleanup drops the map but
// keeps the view.
void X3DViewport::Initialize()
{
    Uninitialize();
    World = new X3DViewport();
}

void X3DViewport::Uninitialize()
{
    X3DViewport* view = World;
    if (!view)
        return;
    // Cleared first, so code run by Invalidate no longer finds the departing view.
    World = nullptr;
    view->Invalidate();
}

void X3DViewport::Reload()
{
    if (!pMap)
        return;
    if (szMapName.empty()) {
        QV_assert_failed("strlen(getCurrentMapName())", __FILE__, __LINE__);
        return;
    }
    XMap file;
    if (!file.Assign(szMapName.c_str())) {
        XSmartLog::WriteError("Map '%s' cannot be read again", szMapName.c_str());
        return;
    }
    std::unique_ptr<XFileStream> stream(file.GetPhysicMapStream());
    if (!stream || pMap->reLoad(stream.get()) != 0)
        XSmartLog::WriteError("Map '%s': its textures were not read again", szMapName.c_str());
}

void X3DViewport::Cleanup()
{
    bLoaded = 0;
    // Only forgotten here, whereas DropMap deletes the terrain and world.
    pLogicMap = nullptr;
    DropMap();
}

} // namespace Windows
