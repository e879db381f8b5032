#pragma once
// Materials: complete fixed sets of device states (render states, up to
// eight texture stages) and the render queue their shading groups go to.
// The records are device-independent and filled once.

#include <cstdint>

namespace Windows {

enum EN_MATERIAL_TYPE : int {
    EN_MATERIAL_COUNT = 42,
    EN_MATERIAL_NONE = 42,
};

struct enMaterialRecord {
    static const int STAGES = 8;
    static const int STAGE_STATES = 29;   // indexed by D3DTEXTURESTAGESTATETYPE
    static const int RENDER_STATES = 174; // indexed by D3DRENDERSTATETYPE

    uint32_t nStages;
    uint32_t stageStates[STAGES][STAGE_STATES];
    uint32_t renderStates[RENDER_STATES];
    uint32_t nQueue;
};

// The render states the device owner keeps and sends, in list order, and
// their default values.
const int EN_RENDER_STATE_COUNT = 76;
extern const uint32_t enRenderStateList[EN_RENDER_STATE_COUNT];
extern const uint32_t enRenderStateDefaults[EN_RENDER_STATE_COUNT];
// The stage states it keeps and sends (1 to 11 and 13 to 28).
const int EN_STAGE_STATE_COUNT = 27;
extern const uint32_t enStageStateList[EN_STAGE_STATE_COUNT];
// The default value of a stage state in a stage.
uint32_t enStageStateDefault(int stage, uint32_t state);

// Fills the 42 records: the device's defaults with each material's changes.
void InitializeMaterials(enMaterialRecord records[EN_MATERIAL_COUNT]);

} // namespace Windows
