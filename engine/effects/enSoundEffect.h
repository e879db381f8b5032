#pragma once
// A playing sound, placed at its owner node: a 3-D sound follows its owner
// once the owner has moved more than 20 units; the effect dies when its
// sound has stopped playing.

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/effects/enEffect.h"

namespace Windows {

class enSoundBuffer;

class enSoundEffect : public enEffect {
public:
    // How far the owner moves before the 3-D position follows it.
    static constexpr float FOLLOW_DISTANCE = 20.0f;

    enSoundEffect() = default;
    // A looped sound, or one asked to stop on destruction, that still plays
    // is stopped; then the sound is let go.
    ~enSoundEffect() override;

    // Takes the caller's reference on the sound and plays it (looping when
    // looped is odd). A 3-D sound is placed at the owner, or at the origin
    // when the effect has none. Set the owner first.
    void Initialize(enSoundBuffer* sound, int stopOnDestroy, int looped);
    // The node's update; the dead code once the sound no longer plays. The
    // 3-D position follows the owner: the SetPosition result, or
    // 0x800401F0 (alive) for a sound without a 3-D interface.
    int apiUpdate(float dt) override;
    // An interface sound: whether its buffer still plays; any other kind:
    // 1 until Stop.
    int isPlayed();
    void Stop();
    void lua_stopSound() override { Stop(); }
    int handleStreamingNotification();
    void setFadeEffect(float level, float seconds);

    enSoundBuffer* getSoundBuffer() const { return pSound; }
    unsigned long getHandle() const { return nHandle; }
    const D3DXVECTOR3& getLastPosition() const { return LastPosition; }

private:
    // Hands the position to the sound's 3-D interface; 0x800401F0 when it
    // has none.
    int place(const D3DXVECTOR3& p);

    enSoundBuffer* pSound = nullptr;
    int bStopOnDestroy = 0;
    int bLooped = 0;
    unsigned long nHandle = 0;
    // Where the sound was last placed; the origin until then.
    D3DXVECTOR3 LastPosition{0, 0, 0};
    int bPlaying = 0;
};

} // namespace Windows
