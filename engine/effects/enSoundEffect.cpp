#include "engine/effects/enSoundEffect.h"

#include "engine/core/sound/enSoundBuffer.h"
#include "include/helpers.h"

namespace Windows {

enSoundEffect::~enSoundEffect()
{
    if (pSound && pSound->IsSoundPlaying(nHandle))
        pSound->Stop(nHandle);
    SAFE_RELEASE(pSound);
}

void enSoundEffect::Initialize(enSoundBuffer* sound, int, int loop)
{
    if (sound)
        intrusive_ptr_add_ref(sound);
    SAFE_RELEASE(pSound);
    pSound = sound;
    if (!pSound)
        return;
    bPlaying = pSound->Play(&nHandle, 0, (loop & 1) ? DSBPLAY_LOOPING : 0) == 0;
}

bool enSoundEffect::isPlayed()
{
    if (!pSound)
        return false;
    if (pSound->getSoundType() == EN_SOUND_TYPE_INTERFACE)
        return pSound->IsSoundPlaying(nHandle);
    return bPlaying != 0;
}

void enSoundEffect::handleStreamingNotification()
{
    if (pSound)
        pSound->handleStreamingNotification(nHandle);
}

void enSoundEffect::setFadeEffect(float target, float seconds)
{
    if (pSound)
        pSound->setFadeEffect(nHandle, target, seconds);
}

} // namespace Windows
