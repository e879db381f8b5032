/*
 * Playing and stopping both report the missing performance through the assertion handler on every
 * call and return EN_E_FAIL; Play first stores the audio path without adding a reference.
 */
#include "engine/core/sound/enMusicSegment.h"

#include "Shared/Elements/QVAssert.h"

namespace Windows {

int enMusicSegment::Play(unsigned long, IUnknown* audioPath)
{
    pAudioPath = audioPath;
    QV_assert_failed("(m_pSegment != NULL) && (m_pPerformance != NULL) && (m_pAudioPath != NULL)", "enMusicSegment",
                     __LINE__);
    return EN_E_FAIL;
}

int enMusicSegment::Stop(unsigned long)
{
    QV_assert_failed("(m_pSegment != NULL) && (m_pPerformance != NULL)", "enMusicSegment", __LINE__);
    return EN_E_FAIL;
}

} // namespace Windows
