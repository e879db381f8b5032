// The factory's oriented sprites, beams, track marks and animated meshes.
#include "engine/effects/enEffectsFactory_sprites.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enAnimatedGeometryEffect.h"
#include "engine/effects/enDirectFireEffect.h"
#include "engine/effects/enDynamicGeometryEffect.h"
#include "engine/effects/enEffectBuffers.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/effects/enOrientedSpriteEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

using namespace factory_detail;

// The header declares this extern, so the definition has external linkage although it is const.
const char* const factory_detail::BEAM_TEXTURE = "laser_beam.dds";

// Sets up the sprite from the record in a fixed order: owner and position first, then Initialize
// and the render settings, then interpolants, first update and additional effects. Returns null
// when the type has no record.
enEffect* enEffectsFactory::CreateOrientedSpriteEffect(EN_EFFECT_TYPE type, enTransform* owner,
                                                       enEffectParameters* params)
{
    const enEffectsCreationParameters* record = getRecord(type);
    if (!record)
        return nullptr;
    const enOrientedSpriteEffectCreationParameters& s = record->OrientedSprite;
    auto* sprite = new enOrientedSpriteEffect();
    attach(sprite, owner);
    sprite->nEffectType = type;
    // AxisMode decides which axes are passed: 1 gives the orientation axis alone, 2 gives both,
    // and any other value gives neither. A null pointer marks an axis as absent.
    const D3DXVECTOR3* orient = s.AxisMode == 1 || s.AxisMode == 2 ? &s.OrientAxis : nullptr;
    const D3DXVECTOR3* bind = s.AxisMode == 2 ? &s.BindAxis : nullptr;
    // The second attach finds the owner already set, so the owner also becomes the sprite's
    // parent.
    attach(sprite, owner);
    SetEffectPositionByLocalPositionType(sprite, params);
    // The target is taken from the owner's command, so a sprite without an owner has none even if
    // the record asks for aiming.
    enTransform* target = owner ? owner->CurrentCommand.Target : nullptr;
    sprite->Initialize(record->ResourceName.c_str(), s.Width, s.Height, &record->Material, orient, bind, s.Centering,
                       target, s.AimAtTarget, s.AimPointType, s.AxesInOwnerSpace);
    sprite->setRenderType(record->RenderType);
    sprite->ShadingGroup.Material = record->RenderQueue;
    // Runs after setRenderType and copies the colours from the sprite's own group, so the three
    // extra groups match what Initialize and setRenderType left there.
    if (sprite->ExtraShadingGroups)
        for (int i = 0; i < 3; ++i) {
            sprite->ExtraShadingGroups[i].Material = record->RenderQueue;
            sprite->ExtraShadingGroups[i].MaterialColors = sprite->ShadingGroup.MaterialColors;
        }
    AddInterpolantsToEffect(sprite, params ? params->InterpolatorTime : 0.0f);
    firstUpdate(sprite);
    AddAdditionalEffectsToEffect(sprite);
    // A record lifetime of 0 or less leaves the value the sprite already has.
    if (record->Lifetime > 0.0f)
        sprite->fLifetime = record->Lifetime;
    sprite->setActivityType(record->ActivityType);
    sprite->nEffectOption = record->AnimateTexture;
    sprite->nScriptSet = record->ScriptSet;
    sprite->nPlacementType = record->PlacementType;
    return sprite;
}

// Creates the effect once the mesh is known to be usable, so the failure paths have just the
// resource to release. Owner, groups and position are left to CreateGeometryEffect.
enEffect* factory_detail::makeAnimatedGeometry(EN_EFFECT_TYPE type, const enEffectsCreationParameters& record)
{
    enEngine* engine = enEngine::theEngine;
    enResource* resource = nullptr;
    if (!engine || !engine->pResourceManager ||
        engine->pResourceManager->GetResource(record.ResourceName.c_str(), &resource, 0, true) < 0) {
        XSmartLog::WriteWarning("Animated mesh %d: '%s' cannot be had", type, record.ResourceName.c_str());
        SAFE_RELEASE(resource);
        return nullptr;
    }
    // Null for a mesh of another kind and for a null resource, so both are reported by the same
    // warning.
    auto* mesh = dynamic_cast<enFrameAnimatedMesh*>(resource);
    if (!mesh) {
        XSmartLog::WriteWarning("Animated mesh %d: '%s' is no frame-animated mesh", type, record.ResourceName.c_str());
        SAFE_RELEASE(resource);
        return nullptr;
    }
    auto* effect = new enAnimatedGeometryEffect();
    effect->nEffectType = type;
    effect->apiSetMesh(mesh);
    // The lookup's reference is dropped after the mesh has been set; the other order could free
    // the mesh too early.
    intrusive_ptr_release(mesh);
    return effect;
}

// Sets up a track emitter from the record. It attaches before InitializeAsStepEmitter, so the
// owner is already in place during that call.
enEffect* factory_detail::makeStepEmitter(EN_EFFECT_TYPE type, const enEffectsCreationParameters& record,
                                          enTransform* owner)
{
    auto* effect = new enDynamicGeometryEffect();
    effect->nEffectType = type;
    attach(effect, owner);
    // Limits the count to the capacity of the key array, so a record that claims more cannot make
    // the emitter read past its end. The frame count is limited in the same way below.
    const unsigned long keys = record.StepKeyCount < enEffectsCreationParameters::STEP_KEYS
                                   ? record.StepKeyCount
                                   : enEffectsCreationParameters::STEP_KEYS;
    const unsigned long frames = record.StepFrameCount;
    if (effect->InitializeAsStepEmitter(record.SecondResourceName.c_str(), record.StepLength, record.StepSpacing,
                                        record.StepWidth, record.StepKeys, keys, record.StepLifetime,
                                        record.SyncToAnimation, record.StepFrames,
                                        frames < enEffectsCreationParameters::STEP_FRAMES
                                            ? frames
                                            : enEffectsCreationParameters::STEP_FRAMES,
                                        record.Centred) < 0) {
        // The effect was created before its data were tried, so a negative result must release it
        // here.
        intrusive_ptr_release(effect);
        return nullptr;
    }
    effect->setActivityType(record.ActivityType);
    return effect;
}

// Needs no record: the texture is fixed and the target comes from the owner's command. Without an
// owner the beam is initialized with a null target.
enEffect* factory_detail::makeBeam(EN_EFFECT_TYPE type, enTransform* owner)
{
    enTexture* texture = enLoadEffectTexture(BEAM_TEXTURE, "Beam");
    auto* beam = new enDirectFireEffect();
    beam->Initialize(texture, owner ? owner->CurrentCommand.Target : nullptr);
    // The local reference is dropped after Initialize has received the texture; the macro accepts
    // null, so a texture that failed to load needs no separate branch.
    SAFE_RELEASE(texture);
    beam->nEffectType = type;
    attach(beam, owner);
    beam->nScriptSet = enDirectFireEffect::SCRIPT_SET;
    return beam;
}

} // namespace Windows
