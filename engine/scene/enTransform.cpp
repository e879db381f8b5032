/*
 * Keeps a scene node's tree of child effects alive and in step, and files the node in the world
 * tree. Each apiUpdate ages the node, updates its children, steps its script, rebuilds the merged
 * box and then runs the interpolators. The child list holds one counted reference per child, so
 * whoever takes a child out through unlinkChild must also release it. A node reports its death
 * through apiUpdate's result, and its owner then flushes, unlinks and releases it.
 */
#include "engine/scene/enTransform.h"

#include <cmath>

#include "engine/core/framework/enEngine.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enInterpolator.h"
#include "engine/scene/enSceneClient.h"
#include "include/helpers.h"

namespace Windows {

// The shading group and the current command point back at this very node, which is one reason a
// node cannot be copied member by member.
enTransform::enTransform()
{
    D3DXMatrixIdentity(&LocalTransform);
    ShadingGroup.pOwner = this;
    CurrentCommand.Host = this;
}

enTransform::~enTransform()
{
    flushCommandsList();
    removeAllEffects();
    SAFE_RELEASE(pBBox);
    SAFE_RELEASE(pMergedBBox);
    destroyInterpolators();
    for (float*& m : ExtraMatrices)
        SAFE_DELETE_ARRAY(m);
    SAFE_DELETE_ARRAY(ExtraShadingGroups);
}

// ---------------------------------------------------------------------------
// Children

std::list<enEffect*>::iterator enTransform::unlinkChild(std::list<enEffect*>::iterator it)
{
    // A script waiting on this effect could otherwise wait for an effect that is gone.
    if (WaitState.isOn(*it))
        WaitState = enWait();
    // Erasing a list element invalidates only iterators to that element, so the running walk is
    // moved on first. The reference is not dropped here; that is left to the caller.
    if (pWalk && *pWalk == it)
        ++*pWalk;
    return getChildren().erase(it);
}

// Leaves the child in its list and keeps its reference; callers do the unlinking and releasing
// around this call.
void enTransform::killChild(enTransform* child)
{
    child->bDeath = 1;
    child->flushCommandsList();
    child->removeAllEffects();
}

void enTransform::setDeathFlag(int flag)
{
    bDeath = flag;
    // Only the value 1 clears the node's contents; 0 merely takes the flag back.
    if (flag == 1) {
        flushCommandsList();
        removeAllEffects();
    }
}

void enTransform::apiAddEffect(enEffect* effect)
{
    if (!effect)
        return;
    intrusive_ptr_add_ref(effect);
    // Adding at the front puts the new child behind the cursor of a running update walk, so it
    // gets its first update in the next pass.
    getChildren().push_front(effect);
}

// Removes the first match only and sets no death flag, so an effect that someone else still
// references lives on, unlike in removeAllEffects.
void enTransform::apiRemoveEffect(enEffect* effect)
{
    std::list<enEffect*>& children = getChildren();
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (*it == effect) {
            unlinkChild(it);
            intrusive_ptr_release(effect);
            return;
        }
    }
}

void enTransform::apiRemoveEffect(EN_EFFECT_TYPE type, int all)
{
    std::list<enEffect*>& children = getChildren();
    for (auto it = children.begin(); it != children.end();) {
        enEffect* child = *it;
        if (child->getType() != type) {
            ++it;
            continue;
        }
        // The next position is taken before the release, because the release may destroy the
        // child.
        it = unlinkChild(it);
        intrusive_ptr_release(child);
        if (!all)
            return;
    }
}

int enTransform::isEffectPresent(const enEffect* effect) const
{
    for (const enEffect* child : getChildren())
        if (child == effect)
            return 1;
    return 0;
}

int enTransform::isParentOfEffect(enEffect* effect)
{
    // Tests the back pointer and not the child list, so an effect detached into the world tree
    // still counts.
    return effect && effect->pParent == this;
}

void enTransform::removeAllEffects()
{
    enWorld* world = bParentOfFiled ? enSceneClient::currentWorld() : nullptr;
    if (world)
        world->removeEffectsOfParent(this, 0);
    std::list<enEffect*>& children = getChildren();
    // Starts again from the front each time instead of holding an iterator, so changes to the list
    // made while a child is being killed do no harm. The child is unlinked first and released
    // last, which keeps it valid for killChild.
    while (!children.empty()) {
        enEffect* child = children.front();
        unlinkChild(children.begin());
        killChild(child);
        intrusive_ptr_release(child);
    }
}

void enTransform::resetEffectsAndScripts()
{
    removeAllEffects();
    flushCommandsList();
}

// ---------------------------------------------------------------------------
// Finders

enEffect* enTransform::apiFindEffect(EN_EFFECT_TYPE type, unsigned long n)
{
    for (enEffect* child : getChildren()) {
        if (child->getType() != type)
            continue;
        if (n == 0)
            return child;
        --n;
    }
    return nullptr;
}

// n is shared by the whole recursion. With n = 1, a matching first child lowers it to 0, and a
// match below the next, non-matching child is then returned.
enEffect* enTransform::apiFindEffectDepthSearch(EN_EFFECT_TYPE type, unsigned long& n)
{
    for (enEffect* child : getChildren()) {
        if (child->getType() == type) {
            if (n == 0)
                return child;
            --n;
        } else if (enEffect* below = child->apiFindEffectDepthSearch(type, n)) {
            return below;
        }
    }
    return nullptr;
}

enTransform* enTransform::apiFindEffectDepthSearchByUID(unsigned long uid)
{
    if ((unsigned long)nID == uid)
        return this;
    for (enEffect* child : getChildren()) {
        if ((unsigned long)child->nID == uid)
            return child;
        if (enTransform* below = child->apiFindEffectDepthSearchByUID(uid))
            return below;
    }
    return nullptr;
}

int enTransform::IsProjectileType(EN_EFFECT_TYPE type)
{
    const enEffectsFactory* factory = enEngine::theEngine ? enEngine::theEngine->pEffectsFactory : nullptr;
    // Without an engine or a factory no type counts as a projectile.
    return factory && factory->getEffectUsageType(type) == 1;
}

// A null n means the newest shot. Otherwise *n itself is counted down: with *n = 2 and a single
// shot the result is null and *n is left at 1.
enEffect* enTransform::apiFindBulletEffect(unsigned long* n)
{
    for (enEffect* child : getChildren()) {
        if (!IsProjectileType(child->getType()))
            continue;
        if (!n || *n == 0)
            return child;
        --*n;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Update

int enTransform::apiUpdate(float dt)
{
    fAge += dt;
    // A node that reaches its lifetime skips the rest of the update, so neither its children nor
    // its script get a last step.
    if (fAge >= fLifetime) {
        bDeath = 1;
        flushCommandsList();
        removeAllEffects();
        return EN_NODE_DIED;
    }

    // A child's update may add children at the front or take itself or
    // others out of the list; unlinkChild keeps the walk's cursor valid and
    // the extra reference keeps the child alive through its own update.
    std::list<enEffect*>& children = getChildren();
    auto it = children.begin();
    // The previous cursor is saved and put back after the walk, so a nested update of the same
    // node does not lose the outer one.
    std::list<enEffect*>::iterator* outerWalk = pWalk;
    pWalk = &it;
    while (it != children.end()) {
        enEffect* child = *it;
        intrusive_ptr_add_ref(child);
        const int result = child->apiUpdate(dt);
        // If the child was unlinked during its own update, unlinkChild has already moved the
        // cursor to the next one. Stepping again would then skip a sibling.
        const bool stillHere = it != children.end() && *it == child;
        if (stillHere && result == EN_NODE_DIED) {
            killChild(child);
            it = unlinkChild(it);
            // Drops the list's reference; the one taken for this pass goes at the end of the loop
            // body, so child stays valid until then.
            intrusive_ptr_release(child);
        } else if (stillHere) {
            ++it;
        }
        intrusive_ptr_release(child);
    }
    pWalk = outerWalk;

    // Runs after the children, so a wait on an effect that died in this pass has already been
    // cleared. The box follows for a similar reason: the children's merged boxes are up to date by
    // now.
    apiExecuteScriptCommand();
    recalculateMergedBBox();
    for (enInterpolator& interpolator : lstInterpolators)
        interpolator.apiUpdate(dt);
    bUpdated = 1;
    return bDeath ? EN_NODE_DIED : 0;
}

// ---------------------------------------------------------------------------
// Boxes and the world tree

void enTransform::recalculateMergedBBox()
{
    const enEngine* engine = enEngine::theEngine;
    // Merging is switched off only by an existing engine; without one it still runs, provided that
    // the node has both boxes.
    if ((engine && !engine->bMergedBoxes) || !pMergedBBox || !pBBox)
        return;
    pMergedBBox->buildWorldBoxFromLocalBox(pBBox);
    for (const enEffect* child : getChildren()) {
        if (!child->pMergedBBox || child->nRenderType == 1)
            continue;
        const int id = child->nClassID;
        if (id == ENCLASS_MESHINSTANCE || id == ENCLASS_GEOMETRY || id == ENCLASS_DYNAMICGEOMETRY ||
            id == ENCLASS_PARTICLESYSTEM)
            pMergedBBox->uniteWithWorldBox(child->pMergedBBox);
    }
}

int enTransform::CheckVisibility()
{
    // A node without a merged box keeps its last flag, which starts as visible.
    if (pMergedBBox)
        bVisible = pMergedBBox->IsVisible(0);
    return bVisible;
}

// The node must be in a patch. The extra reference keeps it alive between leaving the old patch
// and being filed again; with no current world it simply stays unfiled.
void enTransform::refile()
{
    intrusive_ptr_add_ref(this);
    pWorldPatch->removeTransform(this);
    if (enWorld* world = enSceneClient::currentWorld())
        world->addObject(this);
    intrusive_ptr_release(this);
}

void enTransform::relocateInWorldTreeIfNeeded()
{
    // world is set only for a node that has no patch, so further down a non-null world means an
    // outer object and a null one means a filed node.
    enWorld* world = pWorldPatch ? nullptr : enSceneClient::currentWorld();
    if (!pWorldPatch && !(world && world->isOuterObject(this)))
        return;
    D3DXVECTOR3 middle;
    if (pBBox)
        pBBox->getPositionByLocalPositionTypeWorld(&middle, ENLOCALPOS_BBOX_MIDDLE);
    else
        getWorldPosition(&middle);
    // A node made an outer object when it left the terrain is filed into
    // the tree again once it is back over it.
    if (world) {
        world->returnToTree(this, middle);
        return;
    }
    // Only x and z are compared, so a change of height alone does not refile the node.
    if (pWorldPatch->getBoundingBox()->IsPointInside_BoxXZ(&middle))
        return;
    refile();
}

void enTransform::setActivityType(int type)
{
    nActivityType = type;
    // An unfiled node just stores the number, and no tree work is needed.
    if (pWorldPatch)
        refile();
}

void enTransform::setRenderType(int type)
{
    nRenderType = type;
    // Going back to another type keeps the three groups, so a later 1 finds them and does not
    // build them again.
    if (type != 1 || ExtraShadingGroups)
        return;
    ExtraShadingGroups = new enShadingGroup[3];
    // A bone matrix takes 16 floats, so 2 bones need 32 per group. Each group gets an array of its
    // own, which the destructor frees through ExtraMatrices.
    const size_t floats = 16 * size_t(ShadingGroup.nBones);
    for (int i = 0; i < 3; ++i) {
        ExtraShadingGroups[i] = ShadingGroup;
        // The copies draw no children of their own: the node's list holds
        // the references, and drawing them once is enough.
        ExtraShadingGroups[i].lstEffects.clear();
        ExtraShadingGroups[i].pBones = nullptr;
        if (floats) {
            ExtraMatrices[i] = new float[floats];
            if (ShadingGroup.pBones)
                std::copy(ShadingGroup.pBones, ShadingGroup.pBones + floats, ExtraMatrices[i]);
            ExtraShadingGroups[i].pBones = ExtraMatrices[i];
        }
    }
}

// ---------------------------------------------------------------------------
// Interpolators

int enTransform::AddInterpolatorInstance(const enInterpolator* interpolator, unsigned long target, float start)
{
    float* value = getInterpolatorTarget(target);
    // An unknown target is ignored, and the result is 0 either way, so a caller cannot tell the
    // difference.
    if (!interpolator || !value)
        return 0;
    lstInterpolators.push_back(*interpolator);
    // Works on the stored copy, leaving the caller's interpolator unchanged. A list never moves
    // its elements, so later additions do not disturb a running one.
    lstInterpolators.back().Instantiate(value, this, start);
    return 0;
}

float* enTransform::getInterpolatorTarget(unsigned long target)
{
    D3DMATERIAL8& m = ShadingGroup.MaterialColors;
    switch (target) {
    case ENIT_SCALE_X:
    case ENIT_SCALE_Y:
    case ENIT_SCALE_Z:
        // The three scale targets are consecutive, so ENIT_SCALE_Y gives index 1.
        return &ShadingGroup.Extra[target - ENIT_SCALE_X];
    case ENIT_EMISSIVE_ALPHA:
        return &m.Emissive.a;
    case ENIT_AMBIENT_ALPHA:
        return &m.Ambient.a;
    case ENIT_DIFFUSE_RED:
        return &m.Diffuse.r;
    case ENIT_DIFFUSE_GREEN:
        return &m.Diffuse.g;
    case ENIT_DIFFUSE_BLUE:
        return &m.Diffuse.b;
    // Speed and light range end up here, since a plain node has no such floats; a class that has
    // them must override this method.
    default:
        return nullptr;
    }
}

void enTransform::destroyInterpolators()
{
    lstInterpolators.clear();
}

// ---------------------------------------------------------------------------
// Free functions

D3DXVECTOR3* eulerFromMatrix(const D3DXMATRIX* m, D3DXVECTOR3* out)
{
    out->x = std::atan2(-m->_32, m->_22);
    // atan2 copes with a zero second argument: _13 = -1 and _11 = 0 give a yaw of about 1.571, a
    // quarter turn.
    out->y = std::atan2(-m->_13, m->_11);
    out->z = 0.0f;
    return out;
}

void InitializeMatrix2(D3DXMATRIX* m, const D3DXVECTOR3* r0, const D3DXVECTOR3* r1, const D3DXVECTOR3* r2)
{
    const D3DXVECTOR3* rows[3] = {r0, r1, r2};
    // Together with the last row this writes all 16 elements, so m may come in uninitialised.
    for (int i = 0; i < 3; ++i) {
        (*m)(i, 0) = rows[i]->x;
        (*m)(i, 1) = rows[i]->y;
        (*m)(i, 2) = rows[i]->z;
        (*m)(i, 3) = 0.0f;
    }
    (*m)(3, 0) = (*m)(3, 1) = (*m)(3, 2) = 0.0f;
    (*m)(3, 3) = 1.0f;
}

} // namespace Windows
