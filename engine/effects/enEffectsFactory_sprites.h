#pragma once
// The factory's builders of track marks, animated meshes, beams and light
// maps, called from the geometry kinds and the types built in code.

#include "engine/scene/enSceneTypes.h"

namespace Windows {

class enEffect;
class enTransform;
struct enEffectsCreationParameters;

namespace factory_detail {

// Texture of the direct-fire beam.
extern const char* const BEAM_TEXTURE;

// Geometry kind 4: the ".fmd" mesh of the record; null when it cannot be had.
enEffect* makeAnimatedGeometry(EN_EFFECT_TYPE type, const enEffectsCreationParameters& record);
// Geometry kind 8: attached to the owner and set up from the record's track
// fields; null when the record's step frames are refused.
enEffect* makeStepEmitter(EN_EFFECT_TYPE type, const enEffectsCreationParameters& record, enTransform* owner);
// Type 5: the beam from the owner to its command's target, with script set 24.
enEffect* makeBeam(EN_EFFECT_TYPE type, enTransform* owner);
// Types 36 and 118: the large and the small light map.
enEffect* makeLightMap(EN_EFFECT_TYPE type, enTransform* owner);

} // namespace factory_detail
} // namespace Windows
