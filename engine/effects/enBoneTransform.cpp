/*
 * Places one bone of a model in the world and passes weapon instructions on to its child bones.
 * While isAttached holds, both transforms are read from the model's BoneMatrices; otherwise they
 * come from LocalTransform or the node's own rule. apiAddEffect picks children by bone type,
 * through eachChild or FindChildren, and either starts an effect on them or has an effect already
 * there execute this bone's CurrentCommand. The model has to be set and the children added first,
 * since without them these instructions find nothing to act on.
 */
#include "engine/effects/enBoneTransform.h"

#include "engine/core/framework/enEngine.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enMeshInstance.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

const enEffectParameters& cells(const enEffectParameters* p)
{
    // One shared default block stands in for null parameters, so the instructions can read
    // BoneNumber without a test of their own.
    static const enEffectParameters zero;
    return p ? *p : zero;
}

// The effect executes the bone's running command.
void runCommand(enTransform* effect, enBoneTransform& bone)
{
    // A null effect is skipped, so callers can pass the result of a search straight in.
    if (effect)
        effect->apiExecuteCommand(&bone.CurrentCommand, 0);
}

// Has to list the same types as the case labels in apiAddEffect. The switch alone decides what is
// carried out, so a case added there needs its number here too, in ascending order.
const EN_EFFECT_TYPE OWN_TYPES[] = {14, 19, 20, 62, 63, 68, 169, 171, 190, 191, 198, 199, 362, 363};

} // namespace

const EN_EFFECT_TYPE* enBoneTransform::ownInstructionTypes(unsigned* count)
{
    *count = unsigned(sizeof OWN_TYPES / sizeof OWN_TYPES[0]);
    return OWN_TYPES;
}

enBoneTransform::enBoneTransform()
{
    nClassID = ENCLASS_BONE;
    nActivityType = 1;
}

enBoneTransform::~enBoneTransform()
{
    // The children aren't owned: the pointers are cleared and nothing is released.
    for (enBoneTransform*& child : ChildBones)
        child = nullptr;
    ChildBoneCount = 0;
}

bool enBoneTransform::addChildBone(enBoneTransform* child)
{
    if (ChildBoneCount >= MAX_CHILD_BONES) {
        XSmartLog::WriteWarning("Bone %d has more than %u child bones: bone %d is left out", BoneIndex,
                                MAX_CHILD_BONES, child ? child->BoneIndex : -1);
        return false;
    }
    // A null child would take up a slot as well, which is why the searches test each entry before
    // using it.
    ChildBones[ChildBoneCount++] = child;
    return true;
}

int enBoneTransform::getBoneType() const
{
    return pModel && BoneIndex != NO_INDEX ? pModel->getBoneType((unsigned long)BoneIndex) : -1;
}

bool enBoneTransform::isAttached() const
{
    // The owner test tells an attached bone from a detached one, as pModel stays set after
    // detaching. The index test is what allows both transform getters to index BoneMatrices
    // unchecked.
    return pModel && pOwner == pModel && BoneIndex != NO_INDEX &&
           (size_t)BoneIndex < pModel->BoneMatrices.size();
}

D3DXMATRIX* enBoneTransform::getLocalTransform(D3DXMATRIX* out) const
{
    *out = isAttached() ? pModel->BoneMatrices[size_t(BoneIndex)] : LocalTransform;
    return out;
}

D3DXMATRIX* enBoneTransform::getWorldTransform(D3DXMATRIX* out) const
{
    if (!isAttached()) {
        // A bone hung on anything but its model keeps the node's rule.
        return pOwner ? enTransform::getWorldTransform(out) : (*out = LocalTransform, out);
    }
    D3DXMATRIX model;
    pModel->getWorldTransform(&model);
    // Row-vector order: the pose takes a point from the bone to model space, then the model's
    // matrix takes it to the world. Swapped, the model's rotation and position would be applied
    // before the pose.
    D3DXMatrixMultiply(out, &pModel->BoneMatrices[size_t(BoneIndex)], &model);
    return out;
}

enBoneTransform* enBoneTransform::FindChildren(int type, unsigned long n) const
{
    for (unsigned long i = 0; i < ChildBoneCount; ++i) {
        enBoneTransform* child = ChildBones[i];
        if (!child || child->getBoneType() != type)
            continue;
        if (n == 0)
            return child;
        // Only children of the wanted type count down n: with types A, B, A, asking for A with n =
        // 1 passes the first A and returns the third child.
        --n;
    }
    return nullptr;
}

enTransform* enBoneTransform::lua_getBone(int type, int n)
{
    return n < 0 ? nullptr : FindChildren(type, (unsigned long)n);
}

int enBoneTransform::apiRenderEffect()
{
    if (enRenderer* renderer = enEngine::currentRenderer())
        renderer->apiAddShadingGroup(&ShadingGroup, 0, 1);
    return 0;
}

enWait enBoneTransform::apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params)
{
    // Without a model both fire types are 0, and the instructions that add an effect to each fire
    // spot then do nothing.
    const int g1 = pModel ? pModel->getGunFireType() : 0;
    const int g2 = pModel ? pModel->getSecondGunFireType() : 0;
    const enEffectParameters& c = cells(params);
    auto eachChild = [this](int boneType, auto&& fn) {
        for (unsigned long i = 0; i < ChildBoneCount; ++i)
            if (ChildBones[i] && ChildBones[i]->getBoneType() == boneType)
                fn(*ChildBones[i]);
    };
    auto numbered = [this](int boneType, int n) { return n < 0 ? nullptr : FindChildren(boneType, (unsigned long)n); };

    switch (type) {
    case 19:
        // The child runs this same switch on the fire type, so a type that isn't among the cases
        // ends up in the node's apiAddEffect.
        if (g1)
            eachChild(ENBT_FIRE_SPOT_FIRST, [&](enBoneTransform& b) { b.apiAddEffect(g1, params); });
        return {};
    case 68:
        if (g2)
            eachChild(ENBT_FIRE_SPOT_SECOND, [&](enBoneTransform& b) { b.apiAddEffect(g2, params); });
        return {};
    case 169:
        if (enBoneTransform* b = numbered(ENBT_FIRE_SPOT_FIRST, c.BoneNumber))
            b->apiAddEffect(g1, params);
        return {};
    case 171:
        if (enBoneTransform* b = numbered(ENBT_FIRE_SPOT_SECOND, c.BoneNumber))
            b->apiAddEffect(g2, params);
        return {};
    case 198:
        if (g1)
            eachChild(ENBT_FIRE_SPOT_FIRST, [&](enBoneTransform& b) {
                // Adds the effect only where it isn't found yet: with three fire spots of which
                // one already has it, two are added, and repeating the instruction adds none while
                // they remain.
                if (!b.apiFindEffect(g1, 0))
                    b.apiAddEffect(g1, params);
            });
        return {};
    case 199:
        if (g2)
            eachChild(ENBT_FIRE_SPOT_SECOND, [&](enBoneTransform& b) {
                if (!b.apiFindEffect(g2, 0))
                    b.apiAddEffect(g2, params);
            });
        return {};
    case 20:
        // The command executed is the one running on this bone, not one of the child's.
        eachChild(ENBT_FIRE_SPOT_FIRST, [&](enBoneTransform& b) { runCommand(b.apiFindEffect(g1, 0), *this); });
        return {};
    case 14:
        eachChild(ENBT_FIRE_SPOT_SECOND, [&](enBoneTransform& b) { runCommand(b.apiFindEffect(g2, 0), *this); });
        return {};
    case 62:
    case 362: {
        // The two types differ only in where the number comes from: the parameters for 62, the
        // running command's HexX for 362.
        const int n = type == 62 ? c.BoneNumber : CurrentCommand.HexX;
        if (enBoneTransform* b = numbered(ENBT_FIRE_SPOT_FIRST, n))
            runCommand(b->apiFindBulletEffect(nullptr), *this);
        return {};
    }
    case 63:
        if (enBoneTransform* b = numbered(ENBT_FIRE_SPOT_SECOND, c.BoneNumber))
            runCommand(b->apiFindEffect(g2, 0), *this);
        return {};
    case 363:
        if (enBoneTransform* b = numbered(ENBT_FIRE_SPOT_SECOND, CurrentCommand.HexX))
            runCommand(b->apiFindBulletEffect(nullptr), *this);
        return {};
    case 190:
    case 191:
        if (enBoneTransform* b =
                numbered(type == 190 ? ENBT_FIRE_SPOT_FIRST : ENBT_FIRE_SPOT_SECOND, c.BoneNumber))
            CurrentCommand.Host = b;
        return {};
    default:
        return enTransform::apiAddEffect(type, params);
    }
}

} // namespace Windows
