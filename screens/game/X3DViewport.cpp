#include "screens/game/X3DViewport.h"

#include <memory>

#include "engine/core/enEngine.h"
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
    DropMap();
}

void X3DViewport::DropMap()
{
    enEngine* engine = enEngine::theEngine;
    if (engine && pMap && engine->pMap == pMap)
        engine->pMap = nullptr;
    delete pWorld;
    pWorld = nullptr;
    delete pMap;
    pMap = nullptr;
}

void X3DViewport::InitializeLighting()
{
    enEngine* engine = enEngine::theEngine;
    if (!engine || !pMap)
        return;
    if (!engine->pSun)
        engine->pSun = new enSceneDescription{};
    pMap->GetSun(engine->pSun);
}

void X3DViewport::renderWorld(int update)
{
    enEngine* engine = enEngine::theEngine;
    if (pWorld && engine && engine->pMap == pMap)
        pWorld->Draw(update, 0.0f);
}

bool X3DViewport::InitializeMap()
{
    DropMap();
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
    // The engine shows this terrain unless it was given another.
    if (enEngine::theEngine && !enEngine::theEngine->pMap)
        enEngine::theEngine->pMap = pMap;
    InitializeLighting();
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
    DropMap();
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
