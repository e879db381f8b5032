#include "screens/game/X3DViewport.h"

#include <memory>

#include "engine/core/enMap.h"
#include "engine/core/enWorld.h"
#include "game/rules/XMap.h"
#include "include/XSmartLog.h"
#include "include/stream.h"

namespace Windows {

X3DViewport* X3DViewport::World = nullptr;

X3DViewport::X3DViewport() = default;

X3DViewport::~X3DViewport()
{
    if (World == this)
        World = nullptr;
    delete pWorld;
    delete pMap;
}

bool X3DViewport::InitializeMap()
{
    delete pWorld;
    pWorld = nullptr;
    delete pMap;
    pMap = nullptr;
    XMap file;
    if (!file.Assign(szMapName.c_str()))
        return false;
    std::unique_ptr<XFileStream> stream(file.GetPhysicMapStream());
    if (!stream)
        return false;
    std::unique_ptr<enMap> map(new enMap());
    if (map->Load(stream.get()) != 0) {
        XSmartLog::WriteError("Map '%s' is shown without terrain", szMapName.c_str());
        return false;
    }
    pMap = map.release();
    return true;
}

void X3DViewport::InitializePatchedWorld()
{
    delete pWorld;
    pWorld = nullptr;
    if (!pMap)
        return;
    pWorld = new enWorld();
    pWorld->initializeTree(pMap);
}

void X3DViewport::Load(char* map_name)
{
    szMapName = map_name ? map_name : "";
    pLogicMap = nullptr;
    if (InitializeMap())
        InitializePatchedWorld();
    bLoaded = 1;
}

void X3DViewport::Unload()
{
    bLoaded = 0;
    szMapName.clear();
    pLogicMap = nullptr;
    delete pWorld;
    pWorld = nullptr;
    delete pMap;
    pMap = nullptr;
}

void X3DViewport::ConnectToLogic(XLogicMap* logic, XCountryList* countries, bool)
{
    pLogicMap = logic;
    pCountryList = countries;
}

void X3DViewport::DoCommand(COMMAND_DATA*)
{
    // Nothing to animate: the view holds no models.
}

void X3DViewport::ForceMouseMove()
{
    // No mouse hover to report: the view shows no hexes.
}

} // namespace Windows
