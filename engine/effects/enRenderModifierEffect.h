#pragma once
// Sets a list of render states and texture-stage states on the device when
// applied; draws nothing. The device is sent only the values that differ
// from its shadow of the state; the rest are counted as redundant.

#include <cstdint>

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/effects/enEffect.h"

namespace Windows {

class enRenderModifierEffect : public enEffect {
public:
    static const uint32_t MAX_STATES = 20;
    static const uint32_t MAX_STAGES = 8;

    // Adds one render state, or one state of a texture stage; false when
    // the list is full.
    bool addRenderState(D3DRENDERSTATETYPE type, uint32_t value);
    bool addStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);

    // Sets the listed states through the engine's device; 0.
    int apiApplyEffect() override;

    uint32_t RenderStateValues[MAX_STATES] = {};
    D3DRENDERSTATETYPE RenderStateTypes[MAX_STATES] = {};
    uint32_t RenderStateCount = 0;
    uint32_t StageStateValues[MAX_STAGES][MAX_STATES] = {};
    D3DTEXTURESTAGESTATETYPE StageStateTypes[MAX_STAGES][MAX_STATES] = {};
    uint32_t StageStateCounts[MAX_STAGES] = {};
    uint32_t StageCount = 0;
};

} // namespace Windows
