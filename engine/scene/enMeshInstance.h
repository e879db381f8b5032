#pragma once
// The 3-D model of one unit, or of a unit's shadow: a rigidly skinned,
// bone-animated mesh drawn with the texture pair its skin gives for the
// unit's damage state and an environment map. Every bone of the mesh is a
// bone node that scripts turn, detach and hang effects on. The model runs
// the node's scripts with instructions of its own, tracks the unit's life
// (damaged skins, the burning effect, the hit-point label) and finds its
// fire spots. A shadow (render type 1) hangs on its unit's model, takes its
// pose and draws it into the land regions under it.

#include <vector>

#include "engine/effects/enEffect.h"

namespace Windows {

class enBoneTransform;
class enMap;
class enRigidSkinnedMesh;
class enTexture;
struct enEffectsCreationParameters;

// Bone types of unit-model bones.
enum EN_BONE_TYPE : int {
    ENBT_SPIN_FIRST = 2,       // spun by instructions 213 and 214
    ENBT_ASSEMBLY_FIRST = 3,   // turrets: their own script set, forwarded commands
    ENBT_ASSEMBLY_SECOND = 4,
    ENBT_FIRE_SPOT_FIRST = 5,  // carries the first weapon's loaded shot
    ENBT_FIRE_SPOT_SECOND = 6,
    ENBT_SHADOW_MARGIN = 7,    // script set 92; decides the shadow's region margin
    ENBT_GUN_FIRST = 8,        // 8 to 10: gun bones found under a bone
    ENBT_GUN_SECOND = 9,
    ENBT_GUN_THIRD = 10,
    ENBT_CARRIER = 11,         // carries effect 72
    ENBT_SPIN_SECOND = 12,
    ENBT_CONTACT_FIRST = 13,   // contact bones for standing on the land
    ENBT_CONTACT_SECOND = 14,
    ENBT_ANY = 0xFFFF,         // any type, in child-bone searches
};

class enMeshInstance : public enEffect {
public:
    // False while the reflection is submitted and a box (a model's, a
    // particle layer's) cannot show in the water; true without a box.
    static bool BoxMayShowInWater(const enRenderer& renderer, const enBoundingBox* box);
    static constexpr const char* ENVIRONMENT_MAP = "environment_map.dds";
    // The far model stands in for the model in the frame where its stray
    // (enRigidSkinnedMesh::GetFarStray) shows as at most this many pixels.
    static constexpr float FAR_PIXELS = 1.0f;
    // The pixels `stray` model units span under the world transform (its
    // largest axis) at the nearest corner of the world box [lo, hi], seen
    // through view and projection in a viewport width x height; infinite
    // where the box reaches the eye's plane or a value is not finite.
    static float StrayPixels(float stray, const D3DXMATRIX& world, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi,
                             const D3DXMATRIX& view, const D3DXMATRIX& projection, float width, float height);
    // The effect type of the hit-point label.
    static constexpr int HIT_POINTS_LABEL = 78;

    // A model of the mesh file; `map` and `direction` are not read. A mesh
    // that cannot be had is logged and leaves the model without bones
    // (isValid() false): the factory refuses such a model.
    enMeshInstance(const enMap* map, const char* meshName, const D3DXVECTOR3* position,
                   const D3DXVECTOR3* direction, unsigned long uid, int effectType);
    // Removes from the world what the model detached there, lets go of the
    // bones, the mesh and the environment map.
    ~enMeshInstance() override;

    static void InitializeUnitDescriptions() {}
    // The instruction types the model carries out itself (32), ascending.
    static const EN_EFFECT_TYPE* ownInstructionTypes(unsigned* count);

    bool isValid() const { return RigidMesh != nullptr; }
    enRigidSkinnedMesh* getMesh() const { return RigidMesh; }
    unsigned long getBoneCount() const { return (unsigned long)Bones.size(); }
    // Bone types by bone number; -1 for a number the mesh does not have.
    int getBoneType(unsigned long i) const;

    // The per-frame skeleton step: the bones' own updates and turns, the
    // animation, the skin matrices; a shadow takes its owner's instead.
    void recalculateSkelet(float dt);
    // A shadow's bone palette for land region (x, y), into `group`.
    void CompleteBonesTransforms(enShadingGroup* group, unsigned long x, unsigned long y);
    // The mesh's buffers and counts into the shading group.
    void apiFillShadingGroup();

    // Bone number i; null, with a log line, for a number out of range.
    enBoneTransform* getBone(unsigned long i) const;
    // The n-th bone (from 0, in bone order) of a type; null when fewer.
    enBoneTransform* apiGetBone(int type, unsigned long n) const;
    enBoneTransform* findBone(int type, int n) const;
    enTransform* lua_getBone(int type, int n) override;
    // The first type-5 bone carrying the first weapon's shot; null when none.
    enBoneTransform* apiFindLoadedFireSpot1() const;
    // The first type-5 bone without a projectile; null when none.
    enBoneTransform* apiFindFreeFireSpot1() const;

    float getCurrentAnimationFrame() const { return fAnimationFrame; }
    // The current frame into *frame (when given) and the mesh's first and
    // last frame of the current animation: 1, or 0 with 1e10 in both.
    int getCurrentAnimationInfo(float* frame, float* first, float* last) const;

    // Life: the damage class and the skin.
    void setLifeAmount(float life);
    // The burning effect: stopped at 0.4 and above and at 0 and below,
    // started below 0.4, burning harder as the life drops.
    void setFireEffectParams(float life);
    // The burning effect's intensity for a life.
    static float FireIntensity(float life);
    // The hit-point label's text from MaxLife x LifeAmount.
    void updateHitPointsIndicator();
    void lua_setLifeParams(float hitPoints, float life) override;
    void lua_applyDamage(float damage) override;
    // The definition of the model's type; null without a factory.
    const enEffectsCreationParameters* getRecord() const;
    // The first and second weapon's shot types of the definition.
    int getGunFireType() const;
    int getSecondGunFireType() const;

    // Overrides of the node.
    void recalculateMergedBBox() override;
    void setCameraSpaceFlag(int on) override;
    int isParentOfEffect(enEffect* effect) override;
    void flushCommandsList() override;
    const char* getResFileName(unsigned long) override;
    D3DXVECTOR3* getWorldTargettingPosition(D3DXVECTOR3* out) const override;
    D3DXMATRIX* getWorldTargettingTransform(D3DXMATRIX* out) const override;
    int IsAllProgramsStopped() override;
    int IsChildrenProgramsStopped() override;
    int IsFiringProgramsStopped() override;
    int Draw() override;
    using enTransform::apiAddEffect;
    enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params) override;
    void removeAllEffects() override;
    int reSetup(enCommandData* data) override;
    int apiUpdate(float dt) override;
    using enTransform::apiRemoveEffect;
    void apiRemoveEffect(enEffect* effect) override;
    enEffect* apiFindEffect(EN_EFFECT_TYPE type, unsigned long n) override;
    enEffect* apiFindEffectDepthSearch(EN_EFFECT_TYPE type, unsigned long& n) override;
    enTransform* apiFindEffectDepthSearchByUID(unsigned long uid) override;
    enEffect* apiFindBulletEffect(unsigned long* n) override;
    int apiApplyEffect() override { return 0; }
    int apiRenderEffect() override { return Draw(); }
    int getPolygonIntersectionPoint(D3DXVECTOR3* hit, const D3DXVECTOR3* from,
                                    const D3DXVECTOR3* to) const override;

    int SkinNationality = 1;
    int DamageAmount = 0;
    float LifeAmount = 1.0f;
    unsigned long MaxLife = 1;
    // Per bone: the model-space pose (a detached bone's world transform),
    // and the mesh's inverse rest matrix times it.
    std::vector<D3DXMATRIX> BoneMatrices;
    std::vector<D3DXMATRIX> SkinMatrices;

protected:
    int getContactPoints(D3DXVECTOR3 out[4]) const override;

private:
    void Initialize(const char* meshName, const D3DXVECTOR3* position, unsigned long uid, int effectType);
    void makeBones(const enEffectsCreationParameters* record);
    void makeBoundingBox();
    // The skin's textures for the nationality and damage into slots 0 and 1.
    void applySkin();
    // Draws a shadow into the land regions under it.
    void drawShadow();
    // The coarser model the mesh names for afar, when it has one of the same bones.
    void loadFarMesh();
    // The far model stands in for the mesh in the reflection, and in the
    // frame where its stray shows as at most FAR_PIXELS.
    bool showsFar(const enRenderer& renderer, const D3DXMATRIX& world) const;
    // The far group: the shading group's state over the far model's buffers.
    void fillFarGroup();
    // The palette of an active bone as a writable matrix of a group.
    static D3DXMATRIX* paletteEntry(enShadingGroup* group, unsigned long i);
    int activeBoneCount() const;

    enRigidSkinnedMesh* RigidMesh = nullptr;   // one reference held
    enRigidSkinnedMesh* FarMesh = nullptr;     // one reference held; null when the mesh names none
    enShadingGroup FarGroup;                   // its effect list is always empty
    std::vector<enBoneTransform*> Bones;       // one reference each
    std::vector<D3DXMATRIX> Palette;           // the shading group's bone matrices
    enTexture* pEnvironmentMap = nullptr;      // one reference held
    bool bMissingMarginBoneLogged = false;
};

// The nearest integer, halves away from zero.
int vRound(float x);

} // namespace Windows
