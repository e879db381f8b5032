/*
 * Collects render and texture-stage states in fixed arrays and replays them through the engine's
 * device when the effect is applied. States go out in the order they were added, so of two entries
 * for one state the later wins. Nothing here puts the former values back afterwards.
 */
#include "engine/effects/enRenderModifierEffect.h"

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"

namespace Windows {

bool enRenderModifierEffect::addRenderState(D3DRENDERSTATETYPE type, uint32_t value)
{
    if (RenderStateCount >= MAX_STATES || uint32_t(type) >= uint32_t(enDevice::RENDER_STATES))
        return false;
    // Type and value share one index, and the count moves only after both are written.
    RenderStateTypes[RenderStateCount] = type;
    RenderStateValues[RenderStateCount++] = value;
    return true;
}

bool enRenderModifierEffect::addStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    if (stage >= MAX_STAGES || stage >= uint32_t(enDevice::STAGES) || StageStateCounts[stage] >= MAX_STATES ||
        uint32_t(type) >= uint32_t(enDevice::STAGE_STATES))
        return false;
    StageStateTypes[stage][StageStateCounts[stage]] = type;
    StageStateValues[stage][StageStateCounts[stage]++] = value;
    // One past the highest stage used: adding to stage 3 first makes it 4, and stages 0 to 2 send
    // nothing while their counts are 0.
    if (StageCount <= stage)
        StageCount = stage + 1;
    return true;
}

int enRenderModifierEffect::apiApplyEffect()
{
    enDevice* device = enEngine::currentDevice();
    if (!device || !device->GetDevice())
        return 0;
    // The device keeps the shadows and the counts of sent and skipped calls.
    for (uint32_t i = 0; i < RenderStateCount && i < MAX_STATES; ++i)
        if (uint32_t(RenderStateTypes[i]) < uint32_t(enDevice::RENDER_STATES))
            device->apiSetRenderState(RenderStateTypes[i], RenderStateValues[i]);
    for (uint32_t s = 0; s < StageCount && s < MAX_STAGES && s < uint32_t(enDevice::STAGES); ++s)
        for (uint32_t j = 0; j < StageStateCounts[s] && j < MAX_STATES; ++j)
            if (uint32_t(StageStateTypes[s][j]) < uint32_t(enDevice::STAGE_STATES))
                device->apiSetTextureStageState(s, StageStateTypes[s][j], StageStateValues[s][j]);
    return 0;
}

} // namespace Windows
