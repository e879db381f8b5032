// The factory's routines per effect class, and the steps they share:
// placement, interpolators and additional effects.
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/effects/enInterpolator.h"
#include "engine/effects/enSoundEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

using namespace factory_detail;

// Looks up the sound named by the record and wraps it in a new effect. The parameter block is
// ignored. Every failure returns null before an effect is allocated, so nothing is left attached
// to the owner.
enEffect* enEffectsFactory::CreateSoundEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters*)
{
    const enEffectsCreationParameters* record = getRecord(type);
    enEngine* engine = enEngine::theEngine;
    if (!record || !engine || !engine->pResourceManager)
        return nullptr;
    enResource* resource = nullptr;
    if (engine->pResourceManager->GetResource(record->ResourceName.c_str(), &resource,
                                              (unsigned long)record->SoundResourceKind, true) < 0 ||
        !resource) {
        XSmartLog::WriteWarning("Sound effect %d: '%s' cannot be had", type, record->ResourceName.c_str());
        // The lookup can report failure and still have set the pointer, so it is released on this
        // path too.
        SAFE_RELEASE(resource);
        return nullptr;
    }
    // The name may resolve to a resource that is not a sound buffer; that one is given back and no
    // effect is made.
    auto* sound = dynamic_cast<enSoundBuffer*>(resource);
    if (!sound) {
        SAFE_RELEASE(resource);
        return nullptr;
    }
    auto* effect = new enSoundEffect();
    attach(effect, owner);
    // The effect takes the lookup's reference.
    effect->Initialize(sound, record->StopOnDestroy, record->Looped);
    // The shared steps below find the record through this field, so it must be set before any of
    // them is called on an effect.
    effect->nEffectType = type;
    effect->nID = int(0xFFFF00FFu);
    return effect;
}

// Places the effect in one of three ways, chosen by the record's LocalPositionType: the record's
// offset alone, the position in the caller's block alone, or a point of a bounding box plus the
// offset. Without a record the effect stays where it is.
void enEffectsFactory::SetEffectPositionByLocalPositionType(enEffect* effect, const enEffectParameters* params)
{
    const enEffectsCreationParameters* record = getRecord(effect->nEffectType);
    if (!record)
        return;
    const D3DXVECTOR3& offset = record->LocalPosition;
    const int kind = record->LocalPositionType;
    enTransform* owner = effect->pOwner;
    if (kind == ENLOCALPOS_ORIGIN) {
        effect->setLocalPosition(offset.x, offset.y, offset.z);
        return;
    }
    if (kind == ENLOCALPOS_FACTORY) {
        // Without a caller's block a newly constructed one supplies the position. The record's
        // offset is not added in this case.
        const enEffectParameters zero;
        const float* p = (params ? *params : zero).Position;
        effect->setLocalPosition(p[0], p[1], p[2]);
        return;
    }
    // Stays zero when there is no owner or no box to ask, so the effect then lands on the record's
    // offset alone.
    D3DXVECTOR3 point(0, 0, 0);
    // This kind uses the box of the command's target, with the owner's world position as the
    // starting point. If the target or its box is missing, the owner's box is not tried instead.
    if (owner && kind == ENLOCALPOS_POLYGON_HIT_TARGETTING) {
        enTransform* target = owner->CurrentCommand.Target;
        D3DXVECTOR3 from;
        owner->getWorldPosition(&from);
        if (target && target->getBoundingBox())
            target->getBoundingBox()->getPositionByLocalPositionTypeLocal(&point, ENLOCALPOS_POLYGON_HIT_TARGETTING,
                                                                          &from);
    } else if (owner && owner->getBoundingBox()) {
        owner->getBoundingBox()->getPositionByLocalPositionTypeLocal(&point, EN_LOCALPOSITION_TYPE(kind));
    }
    // A box point of (0, 2, 0) with an offset of (0, 0.5, 0) places the effect at (0, 2.5, 0).
    effect->setLocalPosition(point.x + offset.x, point.y + offset.y, point.z + offset.z);
}

void enEffectsFactory::AddInterpolantsToEffect(enEffect* effect, float start)
{
    const enEffectsCreationParameters* record = getRecord(effect->nEffectType);
    if (!record)
        return;
    for (const InterpolatorInfo_tag& entry : record->Interpolators) {
        const enInterpolatorDescription& d = entry.Interpolator;
        enInterpolator running;
        running.Mode = d.Mode;
        running.Relaunch = d.Relaunch;
        // The description's key count is cut to the running interpolator's capacity, which keeps
        // the loop below inside its Keys array; surplus keys are dropped.
        running.KeyCount = d.KeyCount < enInterpolator::MAX_KEYS ? d.KeyCount : unsigned(enInterpolator::MAX_KEYS);
        for (unsigned k = 0; k < running.KeyCount; ++k) {
            running.Keys[k][0] = d.Keys[k].time;
            running.Keys[k][1] = d.Keys[k].value;
        }
        effect->AddInterpolatorInstance(&running, (unsigned long)entry.Target, start);
    }
}

// Gives the effect its record's additional effects in list order, each as an instruction to the
// effect itself. Results are not checked, so one that fails does not stop the rest.
void enEffectsFactory::AddAdditionalEffectsToEffect(enEffect* effect)
{
    const enEffectsCreationParameters* record = getRecord(effect->nEffectType);
    if (!record)
        return;
    // The instruction may read or write its block: each gets its own copy.
    for (const AdditionalEffectsInfo_tag& entry : record->AdditionalEffects) {
        enEffectParameters block = entry.Parameters;
        effect->apiAddEffect(entry.EffectType, &block);
    }
}

} // namespace Windows
