#pragma once
// Plays the interface sounds one at a time from a queue, and music from a
// play list: one track after another, each for a number of repeats, with a
// fade-out before each track ends.

namespace Windows {

class enSoundController {
public:
    enSoundController() = default;
    enSoundController(const enSoundController&) = delete;
    enSoundController& operator=(const enSoundController&) = delete;
    virtual ~enSoundController() = default;

    // 1: a new track fades in over one second and a flush fades the current
    // one out over four; 0: tracks start at full level and a flush ends the
    // current one at once.
    int bFadeMusic = 1;
};

} // namespace Windows
