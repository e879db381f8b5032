// The game screen's side of loading a map: the 3-D view, the small map and
// the opening camera.

#include <cstring>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "game/rules/XGameData.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSmallMap.h"

namespace Windows {

namespace {

// The opening view over a newly loaded map: turned and tilted down, high
// over the middle of the terrain.
const float START_YAW = -0.645f;
const float START_PITCH = 0.96f;
const float START_HEIGHT = 450.0f;

void PlaceStartCamera(enCamera* camera, const enMap* terrain)
{
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, START_YAW, START_PITCH, 0.0f);
    m._41 = terrain ? terrain->GetWorldWidth() / 2.0f : 0.0f;
    m._42 = START_HEIGHT;
    m._43 = terrain ? -terrain->GetWorldDepth() / 2.0f : 0.0f;
    camera->setLandFollowingMode(0);
    camera->setLocalTransform(&m);
    camera->setLandFollowingMode(1);
}

} // namespace

void XGameMain::ShowMap(XGameData* data, bool reload)
{
    if (!data)
        return;
    char* map_name = data->map_name;
    if (X3DViewport* view = X3DViewport::World) {
        bool reloaded = false;
        if ((reload && std::strcmp(view->getCurrentMapName(), map_name) != 0) ||
            !view->IsLoaded()) {
            view->Unload();
            view->Load(map_name);
            reloaded = true;
        }
        view->ConnectToLogic(data->logic_map, data->country_list, reloaded);
    }
    XSmallMap* small = pSmallMap;
    if (small)
        small->HighlightCountries(myList<XCountry*>());
    enEngine* engine = enEngine::theEngine;
    if (engine && engine->pMainCamera)
        PlaceStartCamera(engine->pMainCamera, engine->pMap);
    if (small)
        small->Init(map_name);
}

} // namespace Windows
