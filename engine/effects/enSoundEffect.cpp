/*
 * Plays one sound as an effect node that lives as long as the sound does and trails its owner's
 * world position. Initialize starts playback and keeps the handle that the later calls pass back
 * to the sound buffer.
 */
#include "engine/effects/enSoundEffect.h"

#include "engine/core/sound/enSoundBuffer.h"
#include "include/helpers.h"

namespace Windows {

enSoundEffect::~enSoundEffect()
{
    // A one-shot without the stop flag is left to play out after the node is gone.
    if (pSound && (bStopOnDestroy || bLooped) && isPlayed())
        pSound->Stop(nHandle);
    SAFE_RELEASE(pSound);
}

void enSoundEffect::Initialize(enSoundBuffer* sound, int stopOnDestroy, int looped)
{
    bStopOnDestroy = stopOnDestroy;
    bLooped = looped ? 1 : 0;
    SAFE_RELEASE(pSound);
    // No reference is added, yet the destructor releases one, so the caller's reference passes to
    // this object.
    pSound = sound;
    bPlaying = 1;
    if (!pSound)
        return;
    pSound->Play(&nHandle, 0, (unsigned long)looped & DSBPLAY_LOOPING);
    // An ownerless sound stays at the origin.
    if (pOwner)
        pOwner->getWorldPosition(&LastPosition);
    place(LastPosition);
}

int enSoundEffect::place(const D3DXVECTOR3& p)
{
    IDirectSound3DBuffer* buffer = pSound ? pSound->get3DBuffer(nHandle) : nullptr;
    if (!buffer)
        return enSoundBuffer::EN_NOT_INITIALIZED;
    // Deferred: the move is heard only once the listener commits its deferred settings.
    return buffer->SetPosition(p.x, p.y, p.z, DS3D_DEFERRED);
}

int enSoundEffect::apiUpdate(float dt)
{
    const int r = enEffect::apiUpdate(dt);
    if (r == EN_NODE_DIED)
        return r;
    if (!pSound || !pSound->IsSoundPlaying(nHandle))
        return EN_NODE_DIED;
    if (!pOwner)
        return 0;
    D3DXVECTOR3 q;
    pOwner->getWorldPosition(&q);
    const D3DXVECTOR3 d = q - LastPosition;
    // Squares are compared, sparing a root. LastPosition stays put on small moves, so slow drift
    // adds up until it passes the threshold.
    if (d.x * d.x + d.y * d.y + d.z * d.z <= FOLLOW_DISTANCE * FOLLOW_DISTANCE)
        return 0;
    LastPosition = q;
    return place(q);
}

int enSoundEffect::isPlayed()
{
    if (pSound && pSound->getSoundType() == EN_SOUND_TYPE_INTERFACE)
        return pSound->IsSoundPlaying(nHandle) ? 1 : 0;
    // For other types this stays 1 after the sound ends by itself, until Stop clears it.
    return bPlaying;
}

void enSoundEffect::Stop()
{
    bPlaying = 0;
    if (pSound)
        pSound->Stop(nHandle);
}

int enSoundEffect::handleStreamingNotification()
{
    return pSound ? pSound->handleStreamingNotification(nHandle) : 0;
}

void enSoundEffect::setFadeEffect(float level, float seconds)
{
    if (pSound)
        pSound->setFadeEffect(nHandle, level, seconds);
}

} // namespace Windows
