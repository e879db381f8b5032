#pragma once
// The definition record of one effect type: what the effects factory needs
// to build an effect of that type. The fields of every effect family stand
// side by side; ClassType says which family's fields are read, the others
// keep their defaults. A plain value: copying it copies everything it owns.

#include <cstdint>
#include <list>
#include <string>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/effects/enInterpolatorDescription.h"
#include "engine/effects/enLightDescription.h"
#include "engine/effects/enParticleEmitter.h"
#include "engine/effects/enSharedDescription.h"
#include "engine/effects/enTimedBehaviorKey.h"
#include "engine/effects/enTrajectoryDescription.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enTransform.h"

namespace Windows {

// ClassType: which kind of effect the factory builds.
enum EN_EFFECT_CLASS_TYPE : int32_t {
    EN_EFFECTCLASS_NONE = 0,
    EN_EFFECTCLASS_ORIENTED_SPRITE = 1,
    EN_EFFECTCLASS_GEOMETRY = 2,
    EN_EFFECTCLASS_PARTICLE_SYSTEM = 3,
    EN_EFFECTCLASS_LIGHT_SOURCE = 4,
    EN_EFFECTCLASS_TRAJECTORY = 5,
    EN_EFFECTCLASS_SOUND = 8,
    EN_EFFECTCLASS_EFFECTS_EMITTER = 9,
};

// GeometryKind of a geometry record (ClassType 2).
enum EN_GEOMETRY_KIND : int32_t {
    EN_GEOMETRY_UNIT_MODEL = 2,
    EN_GEOMETRY_ANIMATED = 4,
    EN_GEOMETRY_STATIC = 5,       // a mesh, or a ring when IsRing is set
    EN_GEOMETRY_DUMMY = 6,
    EN_GEOMETRY_STEP_EMITTER = 8,
};

enum EN_EFFECTUSAGE_TYPE : int32_t {
    EN_EFFECTUSAGE_NONE = 0,
    EN_EFFECTUSAGE_PROJECTILE = 1,
    EN_EFFECTUSAGE_DECORATION = 2,
    EN_EFFECTUSAGE_ANY = 3,       // a world-tree search's wildcard
};

struct enOrientedSpriteEffectCreationParameters {
    D3DXVECTOR3 OrientAxis{};   // the quad's up axis
    D3DXVECTOR3 BindAxis{};     // the quad's forward axis
    int32_t AxisMode = 0;       // 0 faces the camera, 1 OrientAxis given, 2 both axes
    float Width = 0.0f;
    float Height = 0.0f;
    int32_t Centering = 0;      // EN_CENTERING_TYPE
    int32_t AimAtTarget = 0;    // the quad reaches to a point of the command's target
    int32_t AimPointType = 0;   // that point of the target's box (EN_LOCALPOSITION_TYPE)
    int32_t AxesInOwnerSpace = 0;

    void setOrientAxis(float x, float y, float z) { OrientAxis = D3DXVECTOR3(x, y, z); }
    void setBindAxis(float x, float y, float z) { BindAxis = D3DXVECTOR3(x, y, z); }
};

// A child effect every new effect of the type adds to itself.
struct AdditionalEffectsInfo_tag {
    int32_t EffectType = 0;
    enEffectParameters Parameters;
};

// An interpolator attached to every new effect of the type, and the float
// of the effect it drives.
struct InterpolatorInfo_tag {
    enInterpolatorDescription Interpolator;
    EN_INTERPOLATOR_TARGET Target = ENIT_SCALE_X;
};

struct enEffectsCreationParameters {
    static const unsigned STEP_KEYS = 10;
    static const unsigned STEP_FRAMES = 10;

    // A new record: empty strings and lists, the light's interpolators as
    // constructed (no keys), every other field zero. The table's defaults are set by
    // InitializeDefaultEffectsCreationParameters.
    enEffectsCreationParameters() = default;

    void setLocalPosition(float x, float y, float z) { LocalPosition = D3DXVECTOR3(x, y, z); }
    // The alpha comes first and is stored last: (r, g, b, a).
    void setMaterialDiffuseColor(float a, float r, float g, float b) { Material.Diffuse = {r, g, b, a}; }
    void setMaterialAmbientColor(float a, float r, float g, float b) { Material.Ambient = {r, g, b, a}; }
    void setMaterialEmissiveColor(float a, float r, float g, float b) { Material.Emissive = {r, g, b, a}; }

    int32_t AnimateTexture = 0;
    int32_t RenderType = 0;
    int32_t RenderQueue = 0;
    D3DXVECTOR3 LocalPosition{};
    int32_t LocalPositionType = 0;   // EN_LOCALPOSITION_TYPE
    D3DMATERIAL8 Material{};
    std::string ResourceName;
    int32_t ScriptSet = 0;           // EN_SCRIPTSET_TYPE
    int32_t PlacementType = 0;
    float Lifetime = 0.0f;           // seconds
    int32_t GeometryKind = 0;        // EN_GEOMETRY_KIND
    int32_t ClassType = 0;           // EN_EFFECT_CLASS_TYPE
    int32_t ActivityType = 0;
    int32_t UsageType = 0;           // EN_EFFECTUSAGE_TYPE

    // Effects emitters.
    int32_t EmittedEffectType = 0;
    float EmissionRate = 0.0f;       // effects per second

    // Particle systems. About 10 kB: records with equal emitters share one
    // block; write through ParticleEmitter.edit().
    enSharedDescription<enParticleEmitter> ParticleEmitter;
    enTrajectoryDescription Trajectory;

    // Unit models.
    int32_t GunFireEffectType = 0;
    int32_t SecondGunFireEffectType = 0;
    int32_t ScriptSetBoneType3 = 0;
    int32_t ScriptSetBoneType4 = 0;
    int32_t BoneScriptSet = 0;
    int32_t DamageFireEffectType = 0;
    int32_t Pickable = 0;

    // Geometry.
    std::string SecondResourceName;  // texture of a ring or of track marks
    int32_t GeometryPlacementType = 0;
    int32_t CreationCommand = 0;     // EN_COMMAND_TYPE
    int32_t IsRing = 0;
    float RingParam1 = 0.0f;
    float RingParam2 = 0.0f;

    // Track-mark emitters.
    float StepLength = 0.0f;
    float StepWidth = 0.0f;
    float StepSpacing = 0.0f;
    float StepLifetime = 0.0f;
    enTimedBehaviorKey StepKeys[STEP_KEYS];
    uint32_t StepKeyCount = 0;
    int32_t SyncToAnimation = 0;
    float StepFrames[STEP_FRAMES] = {};
    uint32_t StepFrameCount = 0;
    int32_t Centred = 0;

    enOrientedSpriteEffectCreationParameters OrientedSprite;
    // Light sources; shared while equal like the emitter, written through
    // Light.edit().
    enSharedDescription<enLightDescription> Light;

    // Sounds.
    int32_t StopOnDestroy = 0;
    int32_t Looped = 0;
    uint32_t SoundResourceKind = 0;  // EN_SOUND_TYPE

    std::list<AdditionalEffectsInfo_tag> AdditionalEffects;
    std::list<InterpolatorInfo_tag> Interpolators;
};

// Sets the default record: the value of every field that a type record
// starts from.
void InitializeDefaultEffectsCreationParameters(enEffectsCreationParameters& record);

} // namespace Windows
