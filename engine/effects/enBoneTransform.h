#pragma once
// The scene node of one bone of a unit model. Its world transform follows
// the animated bone while it is attached to the model; effects hang on it
// (loaded shots, muzzle flashes, spinning parts, smoke); it runs its own
// scripts and can be detached into the world as wreckage and attached
// again. Its own instructions act on its child bones: the gun bones and
// fire spots below it.

#include "engine/effects/enEffect.h"

namespace Windows {

class enMeshInstance;

class enBoneTransform : public enEffect {
public:
    static constexpr int NO_INDEX = 0xFFFF;
    static constexpr unsigned MAX_CHILD_BONES = 40;

    // No index yet, class code 7, updated every frame while it runs commands.
    enBoneTransform();
    // Clears the child list; the node's destruction follows.
    ~enBoneTransform() override;

    // The instruction types the bone carries out itself (14), ascending.
    static const EN_EFFECT_TYPE* ownInstructionTypes(unsigned* count);
    // The bone's own instructions; every other type is the node's.
    using enTransform::apiAddEffect;
    enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params) override;
    // Attached: the model's animated pose of the bone, in model space;
    // detached: LocalTransform.
    D3DXMATRIX* getLocalTransform(D3DXMATRIX* out) const override;
    // Attached: the pose times the model's world transform; detached:
    // LocalTransform, which then holds the world transform.
    D3DXMATRIX* getWorldTransform(D3DXMATRIX* out) const override;
    enTransform* lua_getBone(int type, int n) override;
    // Nothing of its own to draw: the effects hanging on it are drawn.
    int apiRenderEffect() override;

    // The n-th child bone (from 0) of a bone type; null when fewer.
    enBoneTransform* FindChildren(int type, unsigned long n) const;
    // Appends a child bone; a bone past MAX_CHILD_BONES is refused with a
    // log line (false).
    bool addChildBone(enBoneTransform* child);
    // The bone type in the model's mesh; -1 without a model or an index.
    int getBoneType() const;
    // Whether the bone hangs on the model that made it.
    bool isAttached() const;
    // The model that made the bone, attached or not; null once the model
    // has let it go.
    enMeshInstance* getModel() const { return pModel; }
    void setModel(enMeshInstance* model) { pModel = model; }

    int BoneIndex = NO_INDEX;
    unsigned long ChildBoneCount = 0;
    enBoneTransform* ChildBones[MAX_CHILD_BONES] = {};   // not owned

private:
    // Kept apart from the transform owner, so a detached bone still knows
    // its bone type.
    enMeshInstance* pModel = nullptr;
};

} // namespace Windows
