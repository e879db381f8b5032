#pragma once
// The engine's wrapper of a DirectMusic segment. DirectMusic plays nothing
// on this platform and the engine has no music performance, so nothing
// makes one in play: each operation that needs the performance reports the
// missing interface through the assertion handler and fails.

#include "Shared/WindowsCompat/Sound/DirectMusicImp.h"
#include "engine/core/resources/enResource.h"

namespace Windows {

class enMusicSegment : public enPlainResource {
public:
    // Keeps the segment (not released: the platform's segments are inert).
    explicit enMusicSegment(IDirectMusicSegment8* segment) : pSegment(segment) {}

    // Plays the segment on the performance's audio path; EN_E_FAIL without
    // a performance.
    int Play(unsigned long flags, IUnknown* audioPath);
    int Stop(unsigned long flags);
    // 0: nothing plays.
    int IsPlaying() const { return 0; }

private:
    IDirectMusicSegment8* pSegment = nullptr;
    IUnknown* pAudioPath = nullptr;
};

} // namespace Windows
