#pragma once
// The 3-D view of the planet. The game screen reaches the one view through
// World to load a map for display and to hand it the rules' hex map and
// countries. Loading a map sets up its terrain and the world tree over it.

#include <string>

#include "ui/XWin.h"

namespace Windows {

class XCountryList;
class XLogicMap;
class enMap;
class enWorld;
struct COMMAND_DATA;

class X3DViewport : public XWin {
public:
    X3DViewport();
    // Drops the world and the terrain.
    ~X3DViewport() override;

    // The one view; none while no game view exists.
    static X3DViewport* World;

    // Loads the named map for display and marks the view loaded; a map
    // whose terrain cannot be read is shown without one (logged).
    virtual void Load(char* map_name);
    // Drops the shown map; the view then has none.
    virtual void Unload();
    // Keeps the rules' map and countries for drawing; with `rebuild` set the
    // country borders are built again.
    virtual void ConnectToLogic(XLogicMap* logic, XCountryList* countries, bool rebuild);
    // Animates one command record; the record stays the caller's. The view
    // draws no models and plays no animations: it ignores the record.
    virtual void DoCommand(COMMAND_DATA* data);
    // Reports the hex under the mouse again.
    virtual void ForceMouseMove();

    // Replaces the terrain by the current map's and makes it the engine's
    // when the engine shows none; false (logged) when the map file or its
    // terrain cannot be read, the view then has none.
    bool InitializeMap();
    // Replaces the world tree by one over the terrain; none without terrain.
    void InitializePatchedWorld();
    // The engine's sun from the terrain's lighting block.
    void InitializeLighting();
    // Submits the world tree's groups (updated unless update is 0) while the
    // engine shows this view's terrain.
    void renderWorld(int update);

    // Empty when no map is shown.
    const char* getCurrentMapName() const { return szMapName.c_str(); }
    bool IsLoaded() const { return bLoaded != 0; }

    int bLoaded = 0;
    std::string szMapName;
    XLogicMap* pLogicMap = nullptr;
    XCountryList* pCountryList = nullptr;
    // Owned; none while no terrain is loaded.
    enMap* pMap = nullptr;
    enWorld* pWorld = nullptr;

private:
    // Drops the world and the terrain, and the engine's hold on the terrain.
    void DropMap();
};

} // namespace Windows
