// The factory's particle systems.
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "include/helpers.h"

namespace Windows {

using namespace factory_detail;

// Nothing at a cap of 0.
enEffect* enEffectsFactory::CreateParticleSystemEffect(EN_EFFECT_TYPE type, enTransform* owner,
                                                       enEffectParameters* params)
{
    const enEffectsCreationParameters* record = getRecord(type);
    // The negated comparison turns away a cap of 0, a negative one and NaN alike. It is tested
    // before anything is allocated.
    if (!record || !(enSimpleParticleSystemEffect::intensityCap > 0.0f))
        return nullptr;
    auto* effect = new enSimpleParticleSystemEffect();
    attach(effect, owner);
    effect->nEffectType = type;
    // Without buffers (no device) the system still runs and draws nothing.
    effect->Initialize(&record->ParticleEmitter.get());
    SetEffectPositionByLocalPositionType(effect, params);
    // Comes after the positioning and before the first update, so the reset sees the effect at its
    // starting place.
    effect->resetLastFrameMotion();
    // Clears this one bit and leaves the other emitter flags as they are; it must happen before
    // the first update.
    effect->EmitterFlags &= ~enSimpleParticleSystemEffect::STOP_EMISSION;
    AddInterpolantsToEffect(effect, 0.0f);
    firstUpdate(effect);
    AddAdditionalEffectsToEffect(effect);
    effect->setActivityType(record->ActivityType);
    // Assigned without a test, so a record lifetime of 0 is stored as 0, unlike for oriented
    // sprites.
    effect->fLifetime = record->Lifetime;
    effect->nScriptSet = record->ScriptSet;
    effect->nPlacementType = record->PlacementType;
    return effect;
}

} // namespace Windows
