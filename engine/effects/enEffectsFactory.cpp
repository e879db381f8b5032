#include "engine/effects/enEffectsFactory.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/effects/enSoundEffect.h"

namespace Windows {

namespace {

// The type a sound made from a caller's record carries.
const int SCRATCH_TYPE = 780;

} // namespace

enEffectsFactory::enEffectsFactory()
{
    FillEffectDefinitions(Table);
    addGeometryRecords();
}

bool enEffectsFactory::getEffectDescription(int type, enEffectsCreationParameters* record) const
{
    const enEffectsCreationParameters* found = Table.get(type);
    if (!found || !record)
        return false;
    *record = *found;
    return true;
}

enTransform* enEffectsFactory::apiAddEffect(int type, enTransform*, enEffectParameters*)
{
    auto geometry = GeometryRecords.find(type);
    if (geometry != GeometryRecords.end())
        return CreateGeometryEffect(geometry->second);
    const enEffectsCreationParameters* record = Table.get(type);
    if (!record || record->ClassType != EN_EFFECTCLASS_SOUND)
        return nullptr;
    return createSound(type, *record);
}

enTransform* enEffectsFactory::CreateEffect(enEffectsCreationParameters* record, enTransform*,
                                            enEffectParameters*)
{
    return record ? createSound(SCRATCH_TYPE, *record) : nullptr;
}

enTransform* enEffectsFactory::createSound(int type, const enEffectsCreationParameters& record)
{
    enEngine* engine = enEngine::theEngine;
    if (record.ResourceName.empty() || !engine || !engine->pResourceManager)
        return nullptr;
    enResource* resource = nullptr;
    if (engine->pResourceManager->GetResource(record.ResourceName.c_str(), &resource,
                                              (unsigned long)record.SoundResourceKind, true) != 0)
        return nullptr;
    auto* sound = static_cast<enSoundBuffer*>(resource);
    auto* effect = new enSoundEffect();
    effect->nEffectType = type;
    // The effect takes the cache's reference on the sound.
    effect->Initialize(sound, 0, record.Looped);
    return effect;
}

} // namespace Windows
