// The view's map set-up: terrain, world tree, water, sky and sun.
#include <algorithm>
#include <memory>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enHMap.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/water/enWater.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/scene/enPlayer.h"
#include "game/rules/XMap.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/helpers.h"
#include "include/stream.h"
#include "screens/game/X3DViewport.h"

namespace Windows {

// The terrain under the water surfaces. Their grids take the patch size
// from the height map: its samples times their spacing over the patch count.
class X3DViewport::Ground : public enWaterGround {
public:
    explicit Ground(const enMap* m) : map(m) {}
    float seaLevel() const override { return map->fWaterLevel; }
    // Off the terrain lies the open sea, whatever land the terrain's edge
    // holds: the outer water drops no cell there.
    float landGeometryLevel(float x, float z) const override
    {
        if (x < 0.0f || z > 0.0f || x > map->GetWorldWidth() || z < -map->GetWorldDepth())
            return map->fWaterLevel - 1.0f;
        return map->getLandGeometryLevel(x, z);
    }
    int patchesX() const override { return map->GetPatchesAcross(); }
    int patchesZ() const override { return map->GetPatchesDown(); }
    float patchWidth() const override
    {
        const enHMap* h = map->GetHeightMap();
        return h && patchesX() > 0 ? float(h->GetWidth()) * h->fSpacingX / float(patchesX()) : 0.0f;
    }
    float patchDepth() const override
    {
        const enHMap* h = map->GetHeightMap();
        return h && patchesZ() > 0 ? float(h->GetHeight()) * h->fSpacingZ / float(patchesZ()) : 0.0f;
    }

private:
    const enMap* map;
};

X3DViewport::X3DViewport()
{
    Command.Command = NO_COMMAND;
    bCenteringForbidden = enVuzazuProfile::GetInt("misc", "CenteringIsNotAllowed", 0);
    enSceneClient::Client = this;
}

X3DViewport::~X3DViewport()
{
    if (World == this)
        World = nullptr;
    destroyEditor();
    delete pPlayer;
    pPlayer = nullptr;
    // Nodes deleted with the world must not find it through the client.
    if (enSceneClient::Client == this)
        enSceneClient::Client = nullptr;
    DropMap();
    lstLights.clear();
}

void X3DViewport::DropMap()
{
    UninstallClient();
    enEngine* engine = enEngine::theEngine;
    if (engine && pMap && engine->pMap == pMap)
        engine->pMap = nullptr;
    // Out of reach before it goes: its nodes ask the client for the world.
    enWorld* world = pWorld;
    pWorld = nullptr;
    delete world;
    if (pGround && enWaterSurface::Ground == pGround.get())
        enWaterSurface::Ground = nullptr;
    pGround.reset();
    delete pMap;
    pMap = nullptr;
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
    pGround = std::make_unique<Ground>(pMap);
    enWaterSurface::Ground = pGround.get();
    // The engine shows this terrain unless it was given another.
    if (enEngine::theEngine && !enEngine::theEngine->pMap)
        enEngine::theEngine->pMap = pMap;
    return true;
}

void X3DViewport::InitializePatchedWorld()
{
    enWorld* old = pWorld;
    pWorld = nullptr;
    delete old;
    if (!pMap)
        return;
    pWorld = new enWorld();
    pWorld->initializeTree(pMap);
    for (enTransform* t : water) {
        pWorld->addOuterObject(t);
        intrusive_ptr_release(t);
    }
    water.clear();
}

void X3DViewport::FileWater(enTransform* surface)
{
    enWorldPatch* root = pWorld->getRoot();
    if (!root || !root->feedWater(surface))
        pWorld->addOuterObject(surface);
    intrusive_ptr_release(surface);
}

void X3DViewport::InitializeWater()
{
    if (!pMap || !pWorld || !pGround)
        return;
    const int across = pMap->GetPatchesAcross(), down = pMap->GetPatchesDown();
    if (across <= 0 || down <= 0)
        return;
    const float width = pMap->GetWorldWidth() / float(across), depth = pMap->GetWorldDepth() / float(down);
    if (width <= 0.0f || depth <= 0.0f)
        return;
    for (int z = 0; z < down; ++z)
        for (int x = 0; x < across; ++x) {
            auto* surface = new enWaterSurface();
            if (surface->Initialize(pMap->fWaterLevel, width, depth, x, z, pMap->pWaterTexture) != 0) {
                intrusive_ptr_release(surface);
                continue;
            }
            surface->nEffectType = WATER_EFFECT_TYPE;
            surface->apiUpdate(0.0001f);
            FileWater(surface);
        }
    AddOuterWater(width, depth);
}

// Four bands (north, south, west, east) from the terrain's edges out to a
// whole number of patches past OUTER_WATER_REACH: each a band of the map's
// own grid over the first OUTER_WATER_FINE patches, and a coarser one beyond.
void X3DViewport::AddOuterWater(float patchWidth, float patchDepth)
{
    const float W = pMap->GetWorldWidth(), D = pMap->GetWorldDepth(), h = pMap->fWaterLevel;
    const float ex = (float(int(OUTER_WATER_REACH / patchWidth)) + 1.0f) * patchWidth;
    const float ez = (float(int(OUTER_WATER_REACH / patchDepth)) + 1.0f) * patchDepth;
    const float fx = std::min(OUTER_WATER_FINE * patchWidth, ex), fz = std::min(OUTER_WATER_FINE * patchDepth, ez);
    const int fine = enWaterSurface::CELLS_PER_PATCH, coarse = enWaterSurface::OUTER_CELLS_PER_PATCH;
    // First corner north-west, second south-east.
    const struct {
        D3DXVECTOR3 first, second;
        int cells;
    } bands[OUTER_WATER_SURFACES] = {
        {{-fx, h, fz}, {W + fx, h, 0.0f}, fine},
        {{-fx, h, -D}, {W + fx, h, -D - fz}, fine},
        {{-fx, h, 0.0f}, {0.0f, h, -D}, fine},
        {{W, h, 0.0f}, {W + fx, h, -D}, fine},
        {{-ex, h, ez}, {W + ex, h, fz}, coarse},
        {{-ex, h, -D - fz}, {W + ex, h, -D - ez}, coarse},
        {{-ex, h, fz}, {-fx, h, -D - fz}, coarse},
        {{W + fx, h, fz}, {W + ex, h, -D - fz}, coarse},
    };
    for (const auto& c : bands) {
        auto* surface = new enWaterSurface();
        surface->nMaterial = OUTER_WATER_MATERIAL;
        if (surface->Initialize(&c.first, &c.second, pMap->pOuterWaterTexture, c.cells) != 0) {
            intrusive_ptr_release(surface);
            continue;
        }
        surface->nEffectType = WATER_EFFECT_TYPE;
        surface->apiUpdate(0.0001f);
        // Outer objects, even where a near band's middle lies within the
        // tree's margin over the map's edge.
        pWorld->addOuterObject(surface);
        intrusive_ptr_release(surface);
    }
}

void X3DViewport::InitializeSky()
{
    enEngine* engine = enEngine::theEngine;
    if (!engine || !engine->pEffectsFactory || !pMap || !pWorld)
        return;
    enTransform* made = engine->pEffectsFactory->apiAddEffect(SKY_EFFECT_TYPE, nullptr, nullptr);
    auto* sky = dynamic_cast<enGeometryEffect*>(made);
    if (!sky) {
        SAFE_RELEASE(made);
        XSmartLog::WriteWarning("Map '%s' is shown without its sky", szMapName.c_str());
        return;
    }
    sky->ShadingGroup.pTextures[0] = pMap->pSkyTexture;
    // The sky's queue and its grey light are the view's own, whatever its
    // definition gives.
    sky->ShadingGroup.Material = SKY_MATERIAL;
    sky->ShadingGroup.MaterialColors = D3DMATERIAL8{};
    sky->ShadingGroup.MaterialColors.Emissive = D3DCOLORVALUE{SKY_EMISSIVE, SKY_EMISSIVE, SKY_EMISSIVE, 1.0f};
    sky->setLocalPosition(pMap->GetWorldWidth() * 0.5f, pMap->fWaterLevel - 1.0f, -pMap->GetWorldDepth() * 0.5f);
    pWorld->addOuterObject(sky);
    intrusive_ptr_release(sky);
    if (engine->pDevice)
        engine->pDevice->apiSetWorldFog(HAZE_COLOUR, HAZE_START, HAZE_END);
}

void X3DViewport::InitializeLighting()
{
    enEngine* engine = enEngine::theEngine;
    if (!engine || !pMap)
        return;
    if (!engine->pSun)
        engine->pSun = new enSceneDescription{};
    if (!pMap->GetSun(engine->pSun))
        return;
    for (int i = 0; i < 4; ++i)
        engine->pSun->Added[i] = pMap->Params.Colour[i];
    // The light camera stands towards the sun.
    if (engine->pSecondCamera) {
        // Placed as it is: the camera's own limits keep a view over the map.
        const D3DXVECTOR3 toSun = -pMap->Params.SunDirection;
        D3DXMATRIX m;
        engine->pSecondCamera->getLocalTransform(&m);
        m._41 = toSun.x, m._42 = toSun.y, m._43 = toSun.z;
        engine->pSecondCamera->pureSetLocalTransform(&m);
    }
}

} // namespace Windows
