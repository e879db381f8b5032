// The factory's static geometry effects.
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "include/helpers.h"

namespace Windows {

void enEffectsFactory::addGeometryRecords()
{
    GeometryRecords[SKY_RECORD] = {SKY_RECORD, "sky.smd", 22, 0.4f};
}

enTransform* enEffectsFactory::CreateGeometryEffect(const enGeometryCreationParameters& record)
{
    enEngine* engine = enEngine::theEngine;
    if (!engine || !engine->pResourceManager || record.ResourceName.empty())
        return nullptr;
    enResource* resource = nullptr;
    if (engine->pResourceManager->GetResource(record.ResourceName.c_str(), &resource, 0, true) < 0)
        return nullptr;
    auto* mesh = dynamic_cast<enStaticMesh*>(resource);
    if (!mesh) {
        SAFE_RELEASE(resource);
        return nullptr;
    }
    auto* effect = new enGeometryEffect();
    effect->nEffectType = record.EffectType;
    effect->apiSetMesh(mesh);
    intrusive_ptr_release(mesh);
    enShadingGroup& g = effect->ShadingGroup;
    g.Material = record.RenderQueue;
    const float e = record.Emissive;
    g.MaterialColors = D3DMATERIAL8{};
    g.MaterialColors.Emissive = D3DCOLORVALUE{e, e, e, 1.0f};
    return effect;
}

} // namespace Windows
