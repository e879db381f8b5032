/*
 * Runs a unit model: a skinned mesh from the resource cache with one bone node for each mesh bone.
 * Initialize gets the mesh first and builds the skin, shading group, bones, box and palette from
 * it; without a mesh it stops early, so later methods test RigidMesh. Each update runs the base
 * node, then refreshes the bone matrices and, while animating, the skin matrices that ray tests
 * use. The bones live in their own list beside the node's ordinary children, so many overrides
 * call the base and then repeat the request for every bone. Life drives the damage skin, fire and
 * hit-point label.
 */
#include "engine/scene/enMeshInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enBoneTransform.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enSceneClient.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// The script set of bones of type 7.
const int SHADOW_MARGIN_BONE_SET = 92;
// Stops the emission of a child (the node's instruction).
const EN_EFFECT_TYPE STOP_EMISSION = 27;
// The character the hit-point bar repeats.
const char BAR_CHARACTER[2] = {char(127), 0};

} // namespace

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. The cast alone would cut towards
// zero.
int vRound(float x)
{
    return x > 0.0f ? int(x + 0.5f) : int(x - 0.5f);
}

enMeshInstance::enMeshInstance(const enMap*, const char* meshName, const D3DXVECTOR3* position,
                               const D3DXVECTOR3*, unsigned long uid, int effectType)
{
    // Has to be set before Initialize, whose applySkin call chooses the textures by it.
    DamageAmount = 0;
    Initialize(meshName, position, uid, effectType);
    D3DXMatrixIdentity(&LocalTransform);
    enResourceManager* cache = enEngine::currentResourceManager();
    enResource* map = nullptr;
    // The reference that GetResource hands out stays with pEnvironmentMap until the destructor. If
    // the resource is not a texture the cast gives null and the reference is given back below.
    if (cache && cache->GetResource(ENVIRONMENT_MAP, &map, 0, true) >= 0)
        pEnvironmentMap = dynamic_cast<enTexture*>(map);
    if (!pEnvironmentMap)
        SAFE_RELEASE(map);
    ShadingGroup.pTextures[2] = pEnvironmentMap;
}

enMeshInstance::~enMeshInstance()
{
    // Done while the bones and meshes still exist, before anything the effects may refer to is
    // taken apart.
    if (enWorld* world = enSceneClient::currentWorld())
        world->removeEffectsOfParent(this, 0);
    // Each bone first drops its commands and effects while it is still linked to the model, and
    // only then loses its links. The release comes last because it may destroy the bone.
    for (auto it = Bones.rbegin(); it != Bones.rend(); ++it) {
        enBoneTransform* bone = *it;
        bone->flushCommandsList();
        bone->removeAllEffects();
        // A bone that someone still holds keeps no pointer into the model.
        bone->setModel(nullptr);
        for (enBoneTransform*& child : bone->ChildBones)
            child = nullptr;
        bone->ChildBoneCount = 0;
        bone->pOwner = nullptr;
        bone->pParent = nullptr;
        intrusive_ptr_release(bone);
    }
    Bones.clear();
    SAFE_RELEASE(RigidMesh);
    SAFE_RELEASE(FarMesh);
    SAFE_RELEASE(pEnvironmentMap);
    // The group points into Palette, whose storage goes away with this object.
    ShadingGroup.pBones = nullptr;
    ShadingGroup.nBones = 0;
}

// ---------------------------------------------------------------------------
// Set-up

void enMeshInstance::Initialize(const char* meshName, const D3DXVECTOR3* position, unsigned long uid,
                                int effectType)
{
    nClassID = ENCLASS_MESHINSTANCE;
    enResourceManager* cache = enEngine::currentResourceManager();
    enResource* resource = nullptr;
    if (cache && meshName)
        cache->GetResource(meshName, &resource, 0, true);
    // The cast keeps the reference from the cache, so RigidMesh owns it. A resource of another
    // class gives null, is released and is reported like a missing one.
    RigidMesh = dynamic_cast<enRigidSkinnedMesh*>(resource);
    if (!RigidMesh) {
        SAFE_RELEASE(resource);
        XSmartLog::WriteError("Unit model %d: model '%s' cannot be had", effectType, meshName ? meshName : "");
    }

    // Must be set before getRecord, which looks the record up by this type.
    nEffectType = effectType;
    const enEffectsCreationParameters* record = getRecord();
    if (record) {
        nPlacementType = record->PlacementType;
        nScriptSet = record->ScriptSet;
    }
    SkinNationality = 1;
    nID = int(uid);
    if (!RigidMesh)
        return;

    // The order matters from here on: the bones need the mesh, and the palette's size comes from
    // activeBoneCount, which counts Bones and would give 0 before makeBones.
    applySkin();
    apiFillShadingGroup();
    loadFarMesh();
    nCurrentAnimation = 0;
    fAnimationParam = 0.0f;
    makeBones(record);
    makeBoundingBox();
    Palette.assign(size_t(activeBoneCount()), D3DXMATRIX());
    for (D3DXMATRIX& m : Palette)
        D3DXMatrixIdentity(&m);
    // Taken only after Palette has its final size, since resizing a vector can move its storage.
    ShadingGroup.pBones = Palette.empty() ? nullptr : &Palette[0]._11;
    ShadingGroup.nBones = uint32_t(Palette.size());
    if (position)
        setLocalPosition(position);
    // A step of zero fills the bone matrices before the first frame without moving time on for the
    // bones.
    recalculateSkelet(0.0f);
    nActivityType = 1;
    LifeAmount = 1.0f;
    MaxLife = 1;
}

void enMeshInstance::makeBones(const enEffectsCreationParameters* record)
{
    const unsigned count = RigidMesh->GetBoneCount();
    BoneMatrices.assign(count, D3DXMATRIX());
    Bones.reserve(count);
    // All bones are made before any are linked, because a bone's children may come later in the
    // list. The reference from new belongs to Bones and is released in the destructor.
    for (unsigned i = 0; i < count; ++i) {
        auto* bone = new enBoneTransform();
        Bones.push_back(bone);
    }
    // Scratch space for child indices, sized for the worst case of every bone being a child. It is
    // reused for each bone, so only the first found entries count.
    std::vector<unsigned long> children(count);
    for (unsigned i = 0; i < count; ++i) {
        D3DXMatrixIdentity(&BoneMatrices[i]);
        enBoneTransform* bone = Bones[i];
        bone->BoneIndex = int(i);
        bone->setModel(this);
        unsigned long found = 0;
        RigidMesh->FindChildBones(i, EN_ANY_BONE_TYPE, children.data(), &found);
        for (unsigned long c = 0; c < found && c < count; ++c)
            if (!bone->addChildBone(Bones[children[c]]))
                break;
        // Every bone has the model itself as parent, even one that is another bone's child; the
        // tree between bones is kept only in ChildBones.
        bone->pParent = this;
        bone->pOwner = this;
        bone->setCameraSpaceFlag(bCameraSpace);
    }
    SkinMatrices.assign(count, D3DXMATRIX());
    for (unsigned i = 0; i < count; ++i) {
        D3DXMatrixIdentity(&SkinMatrices[i]);
        enBoneTransform* bone = Bones[i];
        bone->nPlacementType = 4;
        // The script set depends on the bone's type. Without a creation record it is 0, except for
        // shadow margin bones, whose set is fixed.
        switch (getBoneType(i)) {
        case ENBT_ASSEMBLY_FIRST:
            bone->nScriptSet = record ? record->ScriptSetBoneType3 : 0;
            break;
        case ENBT_ASSEMBLY_SECOND:
            bone->nScriptSet = record ? record->ScriptSetBoneType4 : 0;
            break;
        case ENBT_SHADOW_MARGIN:
            bone->nScriptSet = SHADOW_MARGIN_BONE_SET;
            break;
        default:
            bone->nScriptSet = record ? record->BoneScriptSet : 0;
            break;
        }
    }
}

void enMeshInstance::makeBoundingBox()
{
    const enMeshVertices& v = RigidMesh->GetVertices();
    D3DXVECTOR3 lo(0, 0, 0), hi(0, 0, 0);
    for (unsigned i = 0; i < v.nCount; ++i) {
        const D3DXVECTOR3 p(v.floatAt(i, 0), v.floatAt(i, 4), v.floatAt(i, 8));
        // Starting from the first vertex rather than from zero keeps the origin out of the box
        // unless the model reaches it. A mesh with no vertices gets a box of zero size.
        if (i == 0) {
            lo = hi = p;
            continue;
        }
        lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // Releasing the old box first lets this method run again without losing a reference.
    SAFE_RELEASE(pBBox);
    pBBox = new enBoundingBox(this, lo, hi);
    pBBox->setCameraSpaceFlag(bCameraSpace);
}

void enMeshInstance::loadFarMesh()
{
    const std::string& name = RigidMesh->GetFarName();
    enResourceManager* cache = enEngine::currentResourceManager();
    // A model without a far name is normal and is not reported as an error.
    if (name.empty() || !cache)
        return;
    enResource* resource = nullptr;
    cache->GetResource(name.c_str(), &resource, 0, true);
    auto* far = dynamic_cast<enRigidSkinnedMesh*>(resource);
    // Bones, SkinMatrices and Palette are sized for the near mesh, so a far mesh is accepted only
    // when both of its bone counts agree.
    if (!far || far->GetBoneCount() != RigidMesh->GetBoneCount() ||
        far->GetDrawnBoneCount() != RigidMesh->GetDrawnBoneCount()) {
        SAFE_RELEASE(resource);
        XSmartLog::WriteError("Unit model '%s': its far model '%s' cannot be had or has other bones",
                              RigidMesh->GetName(), name.c_str());
        return;
    }
    FarMesh = far;
}

void enMeshInstance::applySkin()
{
    enTextureSkin2* skin = RigidMesh ? RigidMesh->GetSkin() : nullptr;
    enTexture* main = nullptr;
    enTexture* damage = nullptr;
    // On failure the textures chosen earlier stay in place. The call depends on SkinNationality
    // and DamageAmount, so it must be repeated when either one changes.
    if (!skin || skin->GetTexture(&main, &damage, SkinNationality, DamageAmount, 0) < 0)
        return;
    ShadingGroup.pTextures[0] = main;
    ShadingGroup.pTextures[1] = damage;
}

void enMeshInstance::apiFillShadingGroup()
{
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    if (!RigidMesh)
        return;
    // The group borrows these buffers from the mesh, which the RigidMesh reference keeps alive
    // until the destructor.
    g.pVB = RigidMesh->GetVertexBuffer();
    g.pIB = RigidMesh->GetIndexBuffer();
    g.MinIndex = 0;
    g.NumVertices = RigidMesh->GetVertices().nCount;
    g.StartIndex = 0;
    g.PrimitiveType = D3DPT_TRIANGLELIST;
    // Three indices make a triangle, so 36 indices give 12 primitives.
    g.PrimCount = uint32_t(RigidMesh->GetIndices().indices.size() / 3);
    g.VertexShader = 0;   // the rigid-skinning program
}

int enMeshInstance::activeBoneCount() const
{
    // The smaller of the two counts is taken, so a palette of this size never has more entries
    // than there are bones.
    return RigidMesh ? int(std::min<size_t>(RigidMesh->GetDrawnBoneCount(), Bones.size())) : 0;
}

// ---------------------------------------------------------------------------
// Skeleton

void enMeshInstance::recalculateSkelet(float dt)
{
    if (nRenderType == 1 || !RigidMesh)
        return;
    const size_t count = Bones.size();
    for (size_t i = 0; i < count; ++i) {
        enBoneTransform* bone = Bones[i];
        // A bone that has lost its index or belongs to another owner is not updated from here, but
        // its local matrix is still copied below.
        if (bone->BoneIndex != enBoneTransform::NO_INDEX && bone->pOwner == this)
            bone->apiUpdate(dt);
        BoneMatrices[i] = bone->LocalTransform;
    }
    // Without this flag the work ends with the local matrices: SkinMatrices keep their last values
    // and the animation clock stands still.
    if (!(nFlags & 1))
        return;

    const enTimer* timer = enEngine::theEngine ? enEngine::theEngine->pTimer : nullptr;
    // The cap stops a long frame from jumping the animation ahead. With no timer and a scale of 1,
    // a frame of 0.5 adds only 0.2. The clock follows the timer's frame, not dt, which reaches
    // only the bones.
    const float cap = timer ? timer->fMaxDelta : 0.2f;
    fAnimationParam += std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap);

    // UpdateBones works on a copy of the animation fields and may change time, loops and frame, so
    // all three are written back afterwards.
    enAnimationState state;
    state.nAnimation = nCurrentAnimation;
    state.fTime = fAnimationParam;
    state.nLoopCount = nAnimationRepeatsLeft;
    state.fCurrentFrame = fAnimationFrame;
    RigidMesh->UpdateBones(&state, BoneMatrices.data());
    fAnimationParam = state.fTime;
    nAnimationRepeatsLeft = state.nLoopCount;
    fAnimationFrame = state.fCurrentFrame;

    for (size_t i = 0; i < count; ++i) {
        // A bone without an owner no longer follows the animation, so its world transform replaces
        // whatever UpdateBones left in its slot. This must come before the skin matrix is built
        // from it.
        if (!Bones[i]->pOwner)
            Bones[i]->getWorldTransform(&BoneMatrices[i]);
        // With row vectors the left matrix acts first: the offset takes a vertex into the bone's
        // space, then the bone matrix puts it in its current pose.
        D3DXMatrixMultiply(&SkinMatrices[i], &RigidMesh->GetBone(unsigned(i)).offset, &BoneMatrices[i]);
    }
    updateAnimationQueue();
}

// Returns how many points were found, at most 4, in bone order. Entries of out beyond that count
// are left untouched.
int enMeshInstance::getContactPoints(D3DXVECTOR3 out[4]) const
{
    D3DXMATRIX world;
    getWorldTransform(&world);
    int n = 0;
    for (size_t i = 0; i < Bones.size() && n < 4; ++i) {
        const int type = getBoneType((unsigned long)i);
        if (type != ENBT_CONTACT_FIRST && type != ENBT_CONTACT_SECOND)
            continue;
        D3DXMATRIX at;
        // Bone matrices are relative to the model, so the world matrix is applied after them; the
        // position is then in the fourth row.
        D3DXMatrixMultiply(&at, &BoneMatrices[i], &world);
        out[n++] = D3DXVECTOR3(at._41, at._42, at._43);
    }
    return n;
}

// ---------------------------------------------------------------------------
// Bones

int enMeshInstance::getBoneType(unsigned long i) const
{
    // An index out of range or a missing mesh gives -1 without an error, which lets the searches
    // compare types directly.
    if (!RigidMesh || i >= RigidMesh->GetBoneCount())
        return -1;
    return int(RigidMesh->GetBone(unsigned(i)).nType);
}

enBoneTransform* enMeshInstance::getBone(unsigned long i) const
{
    if (i >= Bones.size()) {
        XSmartLog::WriteError("Unit model %d has no bone %lu (it has %zu)", nEffectType, i, Bones.size());
        return nullptr;
    }
    return Bones[i];
}

// Here n counts from 0 among bones of the type only. With bone types 5, 3, 5, asking for type 5
// and n = 1 gives the third bone. Unlike getBone, a miss is silent.
enBoneTransform* enMeshInstance::apiGetBone(int type, unsigned long n) const
{
    for (size_t i = 0; i < Bones.size(); ++i) {
        if (getBoneType((unsigned long)i) != type)
            continue;
        if (n == 0)
            return Bones[i];
        --n;
    }
    return nullptr;
}

enBoneTransform* enMeshInstance::findBone(int type, int n) const
{
    // A negative number is refused before the cast, which would turn it into a huge index.
    return n < 0 ? nullptr : apiGetBone(type, (unsigned long)n);
}

enTransform* enMeshInstance::lua_getBone(int type, int n)
{
    return findBone(type, n);
}

enBoneTransform* enMeshInstance::apiFindLoadedFireSpot1() const
{
    // Loaded means that the spot holds an effect of the gun's own fire type, taken from the
    // creation record.
    const int shot = getGunFireType();
    for (size_t i = 0; i < Bones.size(); ++i)
        if (getBoneType((unsigned long)i) == ENBT_FIRE_SPOT_FIRST && Bones[i]->apiFindEffect(shot, 0))
            return Bones[i];
    return nullptr;
}

enBoneTransform* enMeshInstance::apiFindFreeFireSpot1() const
{
    // Free is tested by looking for a bullet effect without naming a type, so it is not simply the
    // opposite of the loaded test.
    for (size_t i = 0; i < Bones.size(); ++i)
        if (getBoneType((unsigned long)i) == ENBT_FIRE_SPOT_FIRST && !Bones[i]->apiFindBulletEffect(nullptr))
            return Bones[i];
    return nullptr;
}

// The frame pointer may be null, but first and last must be valid. Without a mesh both are set to
// 1e10 and the result is 0.
int enMeshInstance::getCurrentAnimationInfo(float* frame, float* first, float* last) const
{
    if (frame)
        *frame = fAnimationFrame;
    if (!RigidMesh) {
        *first = *last = 1e10f;
        return 0;
    }
    return RigidMesh->getAnimationInfo(nCurrentAnimation, first, last);
}

const enEffectsCreationParameters* enMeshInstance::getRecord() const
{
    const enEffectsFactory* factory = enEngine::theEngine ? enEngine::theEngine->pEffectsFactory : nullptr;
    return factory ? factory->getRecord(nEffectType) : nullptr;
}

int enMeshInstance::getGunFireType() const
{
    const enEffectsCreationParameters* record = getRecord();
    return record ? record->GunFireEffectType : 0;
}

int enMeshInstance::getSecondGunFireType() const
{
    const enEffectsCreationParameters* record = getRecord();
    return record ? record->SecondGunFireEffectType : 0;
}

// ---------------------------------------------------------------------------
// Life

void enMeshInstance::setLifeAmount(float life)
{
    LifeAmount = life;
    // The tests run from the top, so each stage includes its lower limit: 0.75 is still stage 0,
    // 0.6 is stage 1, 0.1 is stage 3, and 0 or less is stage 4.
    if (life >= 0.75f)
        DamageAmount = 0;
    else if (life >= 0.5f)
        DamageAmount = 1;
    else if (life >= 0.25f)
        DamageAmount = 2;
    else if (life > 0.0f)
        DamageAmount = 3;
    else
        DamageAmount = 4;
    applySkin();
}

float enMeshInstance::FireIntensity(float life)
{
    if (life >= 0.4f)
        return 0.0f;
    // A life of 0.1 gives 2 * 0.3 = 0.6. A life of 0.3 would give 0.2 and is raised to the floor
    // of 0.3, so a fire that burns at all is never fainter than that.
    return std::clamp(2.0f * (0.4f - life), 0.3f, 1.0f);
}

void enMeshInstance::setFireEffectParams(float life)
{
    const enEffectsCreationParameters* record = getRecord();
    const int fire = record ? record->DamageFireEffectType : 0;
    enEffectParameters block;
    // Outside the burning range the instruction names the fire type to stop. Inside it the block
    // stays all zero and serves to create the fire below.
    if (life >= 0.4f || life <= 0.0f) {
        block.EmitterEffectType = fire;
        apiAddEffect(STOP_EMISSION, &block);
    }
    enEffect* effect = apiFindEffect(fire, 0);
    // A fire is added only when none is found, so repeated calls adjust the one there. Type 0
    // means that the model has no fire effect.
    if (!effect && fire != 0 && life > 0.0f && life < 0.4f) {
        const enWait made = apiAddEffect(fire, &block);
        effect = dynamic_cast<enEffect*>(made.Effect);
    }
    if (!effect)
        return;
    // The particle systems take the intensity in their own way.
    effect->setIntensity(FireIntensity(life));
}

void enMeshInstance::updateHitPointsIndicator()
{
    auto* label = dynamic_cast<enString*>(apiFindEffect(HIT_POINTS_LABEL, 0));
    if (!label)
        return;
    // With a MaxLife of 10 and a life of 0.25 the product is 2.5, shown as 3.
    const int n = vRound(float(MaxLife) * LifeAmount);
    const enEngine* engine = enEngine::theEngine;
    if (engine && engine->Params.HitPointsByNumbers == 1) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", n);
        label->SetText(text);
    } else {
        // A negative count is raised to 0, which the number display above does not do.
        label->setDuplicatedText(BAR_CHARACTER, std::max(n, 0));
    }
}

void enMeshInstance::lua_setLifeParams(float hitPoints, float life)
{
    // The values travel in CurrentCommand because no block is passed, so they must be in place
    // before the instruction is added. The cast cuts the fraction: 12.9 hit points become 12.
    CurrentCommand.Value = life;
    CurrentCommand.IntValue = int(hitPoints);
    apiAddEffect(38, nullptr);
}

void enMeshInstance::lua_applyDamage(float damage)
{
    CurrentCommand.Value = damage;
    apiAddEffect(225, nullptr);
}

// ---------------------------------------------------------------------------
// Node overrides

void enMeshInstance::recalculateMergedBBox()
{
    enTransform::recalculateMergedBBox();
    const enEngine* engine = enEngine::theEngine;
    // With no engine the merging goes ahead; only an engine that has it switched off stops it. The
    // base call has to come first, since the bone boxes are added to its result.
    if ((engine && !engine->bMergedBoxes) || !pMergedBBox)
        return;
    for (enBoneTransform* bone : Bones)
        if (bone->pMergedBBox)
            pMergedBBox->uniteWithWorldBox(bone->pMergedBBox);
}

void enMeshInstance::setCameraSpaceFlag(int on)
{
    for (enBoneTransform* bone : Bones)
        bone->setCameraSpaceFlag(on);
    bCameraSpace = on;
}

int enMeshInstance::isParentOfEffect(enEffect* effect)
{
    // The bones are asked separately because effects hung on them are not direct children of the
    // model.
    if (enTransform::isParentOfEffect(effect))
        return 1;
    for (enBoneTransform* bone : Bones)
        if (bone->isParentOfEffect(effect))
            return 1;
    return 0;
}

void enMeshInstance::flushCommandsList()
{
    for (enBoneTransform* bone : Bones)
        bone->flushCommandsList();
    enTransform::flushCommandsList();
}

const char* enMeshInstance::getResFileName(unsigned long)
{
    return RigidMesh ? RigidMesh->GetName() : nullptr;
}

D3DXVECTOR3* enMeshInstance::getWorldTargettingPosition(D3DXVECTOR3* out) const
{
    getWorldPosition(out);
    // The centre is added along the world axes, without the model's rotation or scale.
    if (pBBox)
        *out += pBBox->Centre;
    return out;
}

D3DXMATRIX* enMeshInstance::getWorldTargettingTransform(D3DXMATRIX* out) const
{
    getWorldTransform(out);
    // Only the translation row moves; the rotation rows stay those of the model.
    if (pBBox) {
        out->_41 += pBBox->Centre.x;
        out->_42 += pBBox->Centre.y;
        out->_43 += pBBox->Centre.z;
    }
    return out;
}

int enMeshInstance::IsAllProgramsStopped()
{
    // Only a result of exactly 1 counts as stopped, and the first node that gives anything else
    // settles the answer.
    if (enTransform::IsAllProgramsStopped() != 1)
        return 0;
    for (enBoneTransform* bone : Bones)
        if (bone->IsAllProgramsStopped() != 1)
            return 0;
    return 1;
}

int enMeshInstance::IsChildrenProgramsStopped()
{
    if (enTransform::IsChildrenProgramsStopped() != 1)
        return 0;
    // The bones count as the model's children here, so their own programs are checked too, not
    // just those below them.
    for (enBoneTransform* bone : Bones)
        if (bone->IsAllProgramsStopped() != 1)
            return 0;
    return 1;
}

int enMeshInstance::IsFiringProgramsStopped()
{
    if (enTransform::IsFiringProgramsStopped() != 1)
        return 0;
    for (enBoneTransform* bone : Bones)
        if (bone->IsFiringProgramsStopped() != 1)
            return 0;
    return 1;
}

void enMeshInstance::removeAllEffects()
{
    for (enBoneTransform* bone : Bones)
        bone->removeAllEffects();
    enTransform::removeAllEffects();
}

int enMeshInstance::reSetup(enCommandData* data)
{
    for (enBoneTransform* bone : Bones)
        bone->reSetup(data);
    return enTransform::reSetup(data);
}

int enMeshInstance::apiUpdate(float dt)
{
    // A dead node returns at once, before its skeleton is touched. Otherwise the base update runs
    // first, so the bones are worked out from this frame's state.
    if (enTransform::apiUpdate(dt) == EN_NODE_DIED)
        return EN_NODE_DIED;
    recalculateSkelet(dt);
    return 0;
}

void enMeshInstance::apiRemoveEffect(enEffect* effect)
{
    enTransform::apiRemoveEffect(effect);
    for (enBoneTransform* bone : Bones)
        bone->apiRemoveEffect(effect);
}

enEffect* enMeshInstance::apiFindEffect(EN_EFFECT_TYPE type, unsigned long n)
{
    // Here n is passed by value, so the count starts again for the model and for each bone: n = 1
    // finds a second match only within one of them.
    if (enEffect* found = enTransform::apiFindEffect(type, n))
        return found;
    for (enBoneTransform* bone : Bones)
        if (enEffect* found = bone->apiFindEffect(type, n))
            return found;
    return nullptr;
}

enEffect* enMeshInstance::apiFindEffectDepthSearch(EN_EFFECT_TYPE type, unsigned long& n)
{
    // Here n is a reference shared by all the searches, so the count can carry on from the model
    // to its bones. The order of the calls therefore decides which match is found.
    if (enEffect* found = enTransform::apiFindEffectDepthSearch(type, n))
        return found;
    for (enBoneTransform* bone : Bones)
        if (enEffect* found = bone->apiFindEffectDepthSearch(type, n))
            return found;
    return nullptr;
}

enTransform* enMeshInstance::apiFindEffectDepthSearchByUID(unsigned long uid)
{
    if (enTransform* found = enTransform::apiFindEffectDepthSearchByUID(uid))
        return found;
    for (enBoneTransform* bone : Bones)
        if (enTransform* found = bone->apiFindEffectDepthSearchByUID(uid))
            return found;
    return nullptr;
}

enEffect* enMeshInstance::apiFindBulletEffect(unsigned long* n)
{
    if (enEffect* found = enTransform::apiFindBulletEffect(n))
        return found;
    for (enBoneTransform* bone : Bones)
        if (enEffect* found = bone->apiFindBulletEffect(n))
            return found;
    return nullptr;
}

int enMeshInstance::getPolygonIntersectionPoint(D3DXVECTOR3* hit, const D3DXVECTOR3* from,
                                                const D3DXVECTOR3* to) const
{
    // SkinMatrices hold the pose of the last animated update, and the ray is tested against that
    // pose.
    if (!RigidMesh || SkinMatrices.empty())
        return 0;
    D3DXMATRIX world, inverse;
    getWorldTransform(&world);
    D3DXMatrixInverse(&inverse, nullptr, &world);
    D3DXVECTOR3 a, b, local;
    // The segment is brought into the model's space instead of moving every vertex into the world.
    // The hit is then taken back with the world matrix, and is left unwritten when the result is
    // 0.
    D3DXVec3TransformCoord(&a, from, &inverse);
    D3DXVec3TransformCoord(&b, to, &inverse);
    if (!RigidMesh->getIntersectionPoint(&local, &a, &b, SkinMatrices.data()))
        return 0;
    D3DXVec3TransformCoord(hit, &local, &world);
    return 1;
}

} // namespace Windows
