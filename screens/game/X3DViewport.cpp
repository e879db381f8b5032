#include "screens/game/X3DViewport.h"

namespace Windows {

X3DViewport* X3DViewport::World = nullptr;

X3DViewport::X3DViewport() = default;

X3DViewport::~X3DViewport()
{
    if (World == this)
        World = nullptr;
}

void X3DViewport::Load(char* map_name)
{
    szMapName = map_name ? map_name : "";
    pLogicMap = nullptr;
    bLoaded = 1;
}

void X3DViewport::Unload()
{
    bLoaded = 0;
    szMapName.clear();
    pLogicMap = nullptr;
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
