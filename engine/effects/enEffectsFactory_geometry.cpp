// The factory's geometry: unit models (their own file), static meshes and
// rings, dummy nodes, animated meshes and track marks.
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/effects/enEffectsFactory_sprites.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enSceneClient.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

using namespace factory_detail;

namespace {

// A static mesh or a ring; null when the mesh cannot be had.
enEffect* makeStaticGeometry(EN_EFFECT_TYPE type, const enEffectsCreationParameters& record, int usage,
                             const enEffectParameters* params)
{
    // The effect is created before the mesh is looked up, so both failure paths below must drop it
    // with intrusive_ptr_release before returning null.
    auto* effect = new enGeometryEffect();
    effect->SkinNationality = 1;
    effect->LastProjectedPosition = D3DXVECTOR3(1000000.0f, 1000000.0f, 1000000.0f);
    effect->nEffectType = type;
    if (record.IsRing) {
        // A ring's radius comes from the caller's block, the rest of its shape from the record.
        // Without a block the radius is 0.
        const float radius = params ? params->Radius : 0.0f;
        const float emissive[4] = {record.Material.Emissive.r, record.Material.Emissive.g,
                                   record.Material.Emissive.b, record.Material.Emissive.a};
        effect->InitializeAsRing(radius, record.RingParam1, record.RingParam2, record.SecondResourceName.c_str(),
                                 emissive);
        effect->bGroundProjected = 1;
    } else {
        enEngine* engine = enEngine::theEngine;
        enResource* resource = nullptr;
        // The short-circuit keeps the manager from being used before it exists. On that path
        // resource is still null, which SAFE_RELEASE tolerates.
        if (!engine || !engine->pResourceManager ||
            engine->pResourceManager->GetResource(record.ResourceName.c_str(), &resource, 0, true) < 0) {
            XSmartLog::WriteWarning("Geometry effect %d: mesh '%s' cannot be had", type, record.ResourceName.c_str());
            SAFE_RELEASE(resource);
            intrusive_ptr_release(effect);
            return nullptr;
        }
        // The cast gives null for a resource of another class and for a null resource, so a lookup
        // that succeeds without an object also ends in the branch below.
        auto* mesh = dynamic_cast<enStaticMesh*>(resource);
        if (!mesh) {
            XSmartLog::WriteWarning("Geometry effect %d: '%s' is no static mesh", type, record.ResourceName.c_str());
            SAFE_RELEASE(resource);
            intrusive_ptr_release(effect);
            return nullptr;
        }
        effect->apiSetMesh(mesh);
        // Drops the reference that GetResource handed out. It must come after apiSetMesh, as
        // releasing first could free the mesh before the effect has it.
        intrusive_ptr_release(mesh);
        if (usage == EN_EFFECTUSAGE_DECORATION) {
            // One draw serves all the axes, so a decoration varies in size but keeps its
            // proportions. A fraction of 0 gives 0.85 and one of 0.5 gives 1.0.
            const float scale = 0.85f + 0.3f * random01();
            for (float& axis : effect->ShadingGroup.Extra)
                axis = scale;
        }
    }
    effect->setActivityType(record.ActivityType);
    return effect;
}

// The render queue and material of the node's groups.
void setGroups(enEffect* effect, int queue, const D3DMATERIAL8& material)
{
    // The member named Material holds the queue number, while the colours go to MaterialColors.
    // The extra groups, when there are any, are an array of three and must match the node's group.
    effect->ShadingGroup.Material = queue;
    effect->ShadingGroup.MaterialColors = material;
    if (effect->ExtraShadingGroups)
        for (int i = 0; i < 3; ++i) {
            effect->ExtraShadingGroups[i].Material = queue;
            effect->ExtraShadingGroups[i].MaterialColors = material;
        }
}

} // namespace

// Picks a builder by the record's geometry kind, then runs the steps the kinds share: groups,
// render type, owner, position, first update, additional effects and the creation command. Both
// owner and params may be null; without an owner the first update and the command are skipped.
enEffect* enEffectsFactory::CreateGeometryEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params)
{
    const enEffectsCreationParameters* record = getRecord(type);
    if (!record)
        return nullptr;
    enEffect* effect = nullptr;
    switch (record->GeometryKind) {
    case EN_GEOMETRY_UNIT_MODEL:
        // CreateUnitModel hands the current map straight to the mesh instance, so its presence is
        // checked before the call.
        if (!enSceneClient::currentMap()) {
            XSmartLog::WriteError("Unit model %d needs the game view's map: nothing is created", type);
            return nullptr;
        }
        effect = CreateUnitModel(type);
        break;
    case EN_GEOMETRY_STATIC:
        effect = makeStaticGeometry(type, *record, getEffectUsageType(type), params);
        break;
    case EN_GEOMETRY_DUMMY:
        effect = new enDummyEffect();
        break;
    case EN_GEOMETRY_ANIMATED:
        effect = makeAnimatedGeometry(type, *record);
        break;
    case EN_GEOMETRY_STEP_EMITTER:
        // This builder attaches the effect to the owner itself. The shared attach further down
        // then finds an owner already set and records it as the parent too.
        effect = makeStepEmitter(type, *record, owner);
        break;
    default:
        return nullptr;
    }
    // A builder that fails has already released its own object, so there is nothing to clean up
    // here.
    if (!effect)
        return nullptr;

    // The node's group must be filled before setRenderType, because extra groups created there
    // take their values from it.
    setGroups(effect, record->RenderQueue, record->Material);
    const bool unitModel = record->GeometryKind == EN_GEOMETRY_UNIT_MODEL;
    if (unitModel && record->RenderType != 1) {
        // Works on a copy, since the record is shared by later effects of the same type. Unit
        // models with a render type other than 1 keep this material: the second setGroups below
        // leaves them out.
        D3DMATERIAL8 lit = record->Material;
        InitializeMaterial(&lit, 0.4f, 0.4f, 0.4f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        setGroups(effect, record->RenderQueue, lit);
    }
    effect->setRenderType(record->RenderType);
    // Extra groups made just now copy the node's group.
    if (!unitModel || record->RenderType == 1)
        setGroups(effect, record->RenderQueue, record->Material);
    // Needed for the kinds whose builder does not set the type, such as the dummy.
    effect->nEffectType = type;
    attach(effect, owner);
    effect->nScriptSet = record->ScriptSet;
    if (!unitModel)
        effect->nPlacementType = record->GeometryPlacementType;
    SetEffectPositionByLocalPositionType(effect, params);
    firstUpdate(effect);
    AddAdditionalEffectsToEffect(effect);
    if (owner) {
        // Copying the owner's command overwrites every field, so the effect's own host is saved
        // first and put back. The effect thus keeps the owner's target and path but runs the
        // record's creation command.
        enTransform* host = effect->CurrentCommand.Host;
        effect->CurrentCommand = owner->CurrentCommand;
        effect->CurrentCommand.Host = host;
        effect->CurrentCommand.Command = record->CreationCommand;
        effect->apiExecuteCommand(&effect->CurrentCommand, 0);
    }
    // Comes after the builders, which may have stored the record's activity type; for projectiles
    // 1 replaces it.
    if (getEffectUsageType(type) == EN_EFFECTUSAGE_PROJECTILE)
        effect->setActivityType(1);
    return effect;
}

} // namespace Windows
