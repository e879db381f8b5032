// Walks over the caches that reach sounds, and the precache list.
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// The most used textures, meshes, sounds and fonts, loaded at start-up.
const char* const kPrecacheNames[] = {
#include "engine/core/resources/precache_names.inc"
    nullptr,
};

} // namespace

const char* const* enResourceManager::PrecacheNames = kPrecacheNames;
void (*enResourceManager::ProgressHook)(int value) = nullptr;

void enResourceManager::applySoundVolumes()
{
    for (auto& entry : named)
        if (entry.second->nType == EN_RT_SOUNDBUFFER)
            if (auto* sound = dynamic_cast<enSoundBuffer*>(entry.second.get()))
                sound->applyVolume();
}

void enResourceManager::reApplySoundVolumes()
{
    for (auto& entry : named)
        if (entry.second->nType == EN_RT_SOUNDBUFFER)
            if (auto* sound = dynamic_cast<enSoundBuffer*>(entry.second.get()))
                sound->reApplyVolume();
}

void enResourceManager::precacheResources()
{
    // The bar runs from 0 towards 90 over the list.
    size_t count = 0;
    for (const char* const* name = PrecacheNames; name && *name; ++name)
        ++count;
    const float step = 90.0f / float(count + 1);
    float progress = 0.0f;
    for (const char* const* name = PrecacheNames; name && *name; ++name) {
        enResource* resource = nullptr;
        if (GetResource(*name, &resource, 0, true) >= 0 && resource)
            precached.push_back(resource);
        if (ProgressHook)
            ProgressHook(int(progress));
        progress += step;
    }
}

void enResourceManager::freeprecachedResources()
{
    for (enResource*& r : precached)
        SAFE_RELEASE(r);
    precached.clear();
}

} // namespace Windows
