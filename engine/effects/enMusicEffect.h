#pragma once
// Plays a music segment for as long as it lives; stops it when destroyed.
// Nothing in the game makes one.

#include "engine/effects/enEffect.h"

namespace Windows {

class enMusicSegment;

class enMusicEffect : public enEffect {
public:
    enMusicEffect() = default;
    // Stops the segment and lets it go.
    ~enMusicEffect() override;

    // Takes the caller's reference on the segment and plays it; the play
    // result.
    int Initialize(enMusicSegment* segment);
    // The node's update (the engine has no music performance to advance).
    int apiUpdate(float dt) override;

    enMusicSegment* getSegment() const { return pSegment; }

private:
    enMusicSegment* pSegment = nullptr;
};

} // namespace Windows
