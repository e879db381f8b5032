#include "engine/effects/enEffectsFactory.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/effects/enSoundEffect.h"

namespace Windows {

enEffectsFactory::enEffectsFactory()
{
    Records[776] = {776, "gui_button_click.wav", EN_SOUND_TYPE_INTERFACE, 0};
    Records[SOUND_RECORD] = {SOUND_RECORD, "help_changed_mind.wav", EN_SOUND_TYPE_INTERFACE, 0};
    Records[MUSIC_RECORD] = {MUSIC_RECORD, "antarcticus.ogg", EN_SOUND_TYPE_MUSIC, 1};
    addGeometryRecords();
}

bool enEffectsFactory::getEffectDescription(int type, enEffectsCreationParameters* record) const
{
    auto it = Records.find(type);
    if (it == Records.end() || !record)
        return false;
    *record = it->second;
    return true;
}

enTransform* enEffectsFactory::apiAddEffect(int type, enTransform* owner, enEffectParameters* params)
{
    auto geometry = GeometryRecords.find(type);
    if (geometry != GeometryRecords.end())
        return CreateGeometryEffect(geometry->second);
    enEffectsCreationParameters record;
    if (!getEffectDescription(type, &record))
        return nullptr;
    return CreateEffect(&record, owner, params);
}

enTransform* enEffectsFactory::CreateEffect(enEffectsCreationParameters* record, enTransform*,
                                            enEffectParameters*)
{
    enEngine* engine = enEngine::theEngine;
    if (!record || record->FileName.empty() || !engine || !engine->pResourceManager)
        return nullptr;
    enResource* resource = nullptr;
    if (engine->pResourceManager->GetResource(record->FileName.c_str(), &resource,
                                              (unsigned long)record->SoundType, true) != 0)
        return nullptr;
    auto* sound = static_cast<enSoundBuffer*>(resource);
    auto* effect = new enSoundEffect();
    effect->nEffectType = record->EffectType;
    // The effect takes the cache's reference on the sound.
    effect->Initialize(sound, 0, record->Loop);
    return effect;
}

} // namespace Windows
