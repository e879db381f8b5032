#pragma once
// An effect that plays one handle of a sound resource.

#include "engine/scene/enTransform.h"

namespace Windows {

class enSoundBuffer;

class enSoundEffect : public enTransform {
public:
    enSoundEffect() = default;
    // Stops the handle when it still plays and drops the sound.
    ~enSoundEffect() override;

    // Keeps a reference to the sound and plays it, looping when loop is odd.
    void Initialize(enSoundBuffer* sound, int, int loop);
    // An interface sound: whether its handle still plays; the others:
    // whether the play started.
    bool isPlayed();
    void handleStreamingNotification();
    void setFadeEffect(float target, float seconds);

    enSoundBuffer* getSoundBuffer() const { return pSound; }
    unsigned long getHandle() const { return nHandle; }

    // The effect type this effect was made for.
    int EffectType = 0;

private:
    enSoundBuffer* pSound = nullptr;
    unsigned long nHandle = 0;
    int bPlaying = 0;
};

} // namespace Windows
