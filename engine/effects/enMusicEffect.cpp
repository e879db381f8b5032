#include "engine/effects/enMusicEffect.h"

#include "engine/core/sound/enMusicSegment.h"
#include "include/helpers.h"

namespace Windows {

enMusicEffect::~enMusicEffect()
{
    if (pSegment)
        pSegment->Stop(0);
    SAFE_RELEASE(pSegment);
}

int enMusicEffect::Initialize(enMusicSegment* segment)
{
    SAFE_RELEASE(pSegment);
    pSegment = segment;
    // 128: as a secondary segment, on the music audio path (none here).
    return pSegment ? pSegment->Play(128, nullptr) : EN_E_FAIL;
}

int enMusicEffect::apiUpdate(float dt)
{
    return enTransform::apiUpdate(dt);
}

} // namespace Windows
