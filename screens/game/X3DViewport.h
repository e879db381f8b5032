#pragma once
// The 3-D view of the planet. The game screen reaches the one view through
// World to load a map for display and to hand it the rules' hex map and
// countries; the terrain on show is the engine's (enEngine::pMap).

#include <string>

#include "ui/XWin.h"

namespace Windows {

class XCountryList;
class XLogicMap;
struct COMMAND_DATA;

class X3DViewport : public XWin {
public:
    X3DViewport();
    ~X3DViewport() override;

    // The one view; none while no game view exists.
    static X3DViewport* World;

    // Loads the named map for display and marks the view loaded.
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

    // Empty when no map is shown.
    const char* getCurrentMapName() const { return szMapName.c_str(); }
    bool IsLoaded() const { return bLoaded != 0; }

    int bLoaded = 0;
    std::string szMapName;
    XLogicMap* pLogicMap = nullptr;
    XCountryList* pCountryList = nullptr;
};

} // namespace Windows
