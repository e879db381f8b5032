// The factory's light sources, light maps and effects emitters.
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/effects/enEffectsFactory_sprites.h"
#include "engine/effects/enLightSource.h"
#include "engine/scene/enEffectsEmitter.h"
#include "engine/scene/enSceneClient.h"

namespace Windows {

using namespace factory_detail;

namespace {

// Written to ShadingGroup.Material, the member that the geometry routines fill with the render
// queue.
const int LIGHT_MAP_RENDER_TYPE = 9;

} // namespace

// Creates a light from the record's light data, gives it a glow and registers it with the scene
// client. The parameter block is ignored.
enEffect* enEffectsFactory::CreateLightSourceEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters*)
{
    const enEffectsCreationParameters* record = getRecord(type);
    if (!record)
        return nullptr;
    auto* light = new enLightSource();
    light->Range = 0.0f;
    light->Initialize(&record->Light.get());
    light->nEffectType = type;
    attach(light, owner);
    // The qualified name calls enTransform's version directly and bypasses any override in the
    // light's own class.
    light->enTransform::apiAddEffect(EN_EFFECT_TYPE(enLightSource::GLOW_TYPE), nullptr);
    // Registration comes last, so the client receives a light that already has its type, owner and
    // glow. Without a client the light is still returned.
    if (enSceneClient::Client)
        enSceneClient::Client->addLightSource(light);
    return light;
}

// Copies the emitted type and rate from the record and starts with an empty accumulator and a
// neutral rate factor of 1. The parameter block is ignored, so the position is set without one.
enEffect* enEffectsFactory::CreateEffectsEmitter(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters*)
{
    const enEffectsCreationParameters* record = getRecord(type);
    if (!record)
        return nullptr;
    auto* emitter = new enEffectsEmitter();
    attach(emitter, owner);
    emitter->nEffectType = type;
    emitter->SpawnType = record->EmittedEffectType;
    emitter->Rate = record->EmissionRate;
    emitter->RateFactor = 1.0f;
    emitter->Accumulator = 0.0f;
    SetEffectPositionByLocalPositionType(emitter, nullptr);
    AddInterpolantsToEffect(emitter, 0.0f);
    // Runs after the spawn fields, position and interpolants are set, because with an owner it
    // already advances the emitter by 0.0001.
    firstUpdate(emitter);
    AddAdditionalEffectsToEffect(emitter);
    emitter->setActivityType(record->ActivityType);
    return emitter;
}

enEffect* factory_detail::makeLightMap(EN_EFFECT_TYPE type, enTransform* owner)
{
    const bool small = type == 118;
    // Type 118 gets 50 where type 36 gets 100, along with a different second value.
    auto* map = new enLigtMapEffect(small ? 50.0f : 100.0f, small ? 0x00A0A080u : 0x80804040u, 0);
    map->nEffectType = type;
    attach(map, owner);
    map->ShadingGroup.Material = LIGHT_MAP_RENDER_TYPE;
    if (map->ExtraShadingGroups)
        for (int i = 0; i < 3; ++i)
            map->ExtraShadingGroups[i].Material = LIGHT_MAP_RENDER_TYPE;
    return map;
}

} // namespace Windows
