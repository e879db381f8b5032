/*
 * Runs the frame over a quadtree of nodes above the terrain and a list of outer objects that the
 * tree did not take. The list holds one reference for each entry, and because updating or removing
 * a node can change the list, such passes walk held copies or collect first and remove afterwards.
 * Removals go to the tree and then to the list, while collision and intersection tests look at the
 * tree alone. Until initializeTree has built a tree, addObject makes its nodes outer objects.
 */
#include "engine/core/world/enWorld.h"

#include <algorithm>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffect.h"

namespace Windows {

namespace {

const int SKY_EFFECT_TYPE = 231;
const float NO_DISTANCE = 1e10f;

// Gives the squared distance, so callers compare it with squared limits. A null node counts as
// farther than any real hit.
float StartDistance(enTransform* t, const D3DXVECTOR3* start)
{
    if (!t)
        return NO_DISTANCE;
    D3DXVECTOR3 p;
    t->getWorldPosition(&p);
    const D3DXVECTOR3 d = p - *start;
    return D3DXVec3Dot(&d, &d);
}

} // namespace

enWorld::~enWorld()
{
    CleanUp();
}

void enWorld::initializeTree(enMap* map)
{
    CleanUp();
    pMap = map;
    if (!map || map->GetPatchesAcross() < 1 || map->GetPatchesDown() < 1)
        return;
    pRoot = new enWorldPatch();
    pRoot->initializeTree(map, nullptr, 0, 0, (unsigned long)map->GetPatchesAcross(),
                          (unsigned long)map->GetPatchesDown());
    // Neighbours are searched from the root down, so the whole tree must stand first.
    pRoot->findNeighbours();
}

void enWorld::CleanUp()
{
    removeOuterObjects();
    if (pRoot)
        pRoot->cleanUp();
    delete pRoot;
    pRoot = nullptr;
}

// A long frame is cut to 0.2 s, so the time beyond that is lost to the nodes. maintainObjects has
// to precede the tree's update, since it clears the flags that keep a node from running twice.
// While paused the flags stay set, and nodes that have already run are passed over.
void enWorld::Draw(int update, float dt, int paused)
{
    if (dt > 0.2f)
        dt = 0.2f;
    if (update && !paused) {
        updateOuterObjects(dt);
        if (pRoot)
            pRoot->maintainObjects();
    }
    // A pass without the update (the water's reflection) only submits: the
    // tree's nodes were updated by the frame's own pass.
    if (pRoot) {
        if (update)
            pRoot->apiUpdate(dt, 1);
        pRoot->drawPatch();
    }
    for (enTransform* t : lstOuterObjects)
        t->apiRenderEffect();
}

void enWorld::addOuterObject(enTransform* t)
{
    if (!t)
        return;
    const enEffect* e = dynamic_cast<const enEffect*>(t);
    const int type = e ? e->getType() : -1;
    // Reported once for each kind of node: the same cause repeated every
    // frame (a spawning effect) would only bury the report.
    if (t->getClassID() != ENCLASS_WATERSURFACE && type != SKY_EFFECT_TYPE &&
        setReportedKinds.insert({t->getClassID(), type}).second)
        QV_assert_failed("Object->getClassID() == ENCLASS_WATERSURFACE || ((enEffect*)Object)->getType() "
                         "== ENET_EFFECT_GEOMETRY_SKY",
                         "enWorld", 1324);
    intrusive_ptr_add_ref(t);
    lstOuterObjects.push_back(t);
}

// An update may add or remove outer objects: the pass walks a copy, each
// entry held, and skips those that left the list meanwhile. One that has
// died leaves the list, as a dead node leaves the tree.
void enWorld::updateOuterObjects(float dt)
{
    std::vector<enTransform*> pass(lstOuterObjects.begin(), lstOuterObjects.end());
    for (enTransform* t : pass)
        intrusive_ptr_add_ref(t);
    for (enTransform* t : pass)
        if (isOuterObject(t) && t->apiUpdate(dt) == enTransform::EN_NODE_DIED)
            removeOuterObject(t);
    for (enTransform* t : pass)
        intrusive_ptr_release(t);
}

bool enWorld::isOuterObject(const enTransform* t) const
{
    return std::find(lstOuterObjects.begin(), lstOuterObjects.end(), t) != lstOuterObjects.end();
}

void enWorld::removeOuterObject(enTransform* t)
{
    auto it = std::find(lstOuterObjects.begin(), lstOuterObjects.end(), t);
    if (it == lstOuterObjects.end())
        return;
    // The entry leaves the list before its reference is dropped, because the release may destroy
    // the node.
    lstOuterObjects.erase(it);
    intrusive_ptr_release(t);
}

void enWorld::removeOuterObjects()
{
    for (enTransform* t : lstOuterObjects)
        intrusive_ptr_release(t);
    lstOuterObjects.clear();
}

// The tree refuses a node when no child's box holds its middle or when the list it belongs in is
// full; the node then becomes an outer object, so it is still updated and drawn.
void enWorld::addObject(enTransform* t)
{
    if (t && !(pRoot && pRoot->feedTree(t)))
        addOuterObject(t);
}

void enWorld::validateOuterObjects() const
{
    if ((int)lstOuterObjects.size() > MAX_OUTER_OBJECTS)
        QV_assert_failed("0", "enWorld", 1344);
}

void enWorld::returnToTree(enTransform* t, const D3DXVECTOR3& middle)
{
    if (!pRoot || !pRoot->getBoundingBox()->IsPointInside_BoxXZ(&middle) || !isOuterObject(t))
        return;
    // The list's reference may be the last one, so the node is held across the move. If the tree
    // has no room, addObject puts it back among the outer objects.
    intrusive_ptr_add_ref(t);
    removeOuterObject(t);
    addObject(t);
    intrusive_ptr_release(t);
}

// Matches are collected before any is removed, because erasing inside the first loop would
// invalidate its iterator. The death flag is set before removal, so whoever still holds the node
// can see it.
void enWorld::removeOuterObjectsIf(const std::function<bool(enTransform*)>& match, bool kill)
{
    std::vector<enTransform*> gone;
    for (enTransform* t : lstOuterObjects) {
        if (match(t)) {
            intrusive_ptr_add_ref(t);
            gone.push_back(t);
        }
    }
    for (enTransform* t : gone) {
        if (kill)
            t->setDeathFlag(1);
        removeOuterObject(t);
        intrusive_ptr_release(t);
    }
}

namespace {

// Gives 0 for a node that is no effect, whereas addOuterObject uses -1 for it.
int OuterEffectType(const enTransform* t)
{
    const enEffect* e = dynamic_cast<const enEffect*>(t);
    return e ? e->getType() : 0;
}

} // namespace

void enWorld::removeEffectsOfParent(enTransform* parent, int type)
{
    if (pRoot)
        pRoot->removeEffectsOfParent(parent, type);
    // Effects detached outside the tree die with their parent too; none may
    // keep a parent that is being destroyed. The water and the sky have none.
    if (!parent)
        return;
    // Type 0 stands for any type here, so all outer children of the parent go.
    removeOuterObjectsIf(
        [&](enTransform* t) { return t->pParent == parent && (type == 0 || OuterEffectType(t) == type); },
        true);
}

void enWorld::removeAllEffectsOfType(int type)
{
    if (pRoot)
        pRoot->removeAllEffectsOfType(type);
    // A node may leave the list while its children go: walk a held copy.
    std::vector<enTransform*> pass(lstOuterObjects.begin(), lstOuterObjects.end());
    for (enTransform* t : pass)
        intrusive_ptr_add_ref(t);
    for (enTransform* t : pass)
        if (isOuterObject(t))
            t->apiRemoveEffect((EN_EFFECT_TYPE)type, 1);
    for (enTransform* t : pass)
        intrusive_ptr_release(t);
    removeOuterObjectsIf([&](enTransform* t) { return OuterEffectType(t) == type; }, false);
}

int enWorld::isAnyEffectActive()
{
    return pRoot ? pRoot->isAnyEffectActive() : 0;
}

// A hit already in *hit sets the distance to beat: one lying 5 units from start gives best = 25.
// With *hit null, the search begins at NO_DISTANCE.
void enWorld::detectCollision(enTransform* self, enTransform** hit, D3DXVECTOR3* start,
                              D3DXVECTOR3* end, D3DXVECTOR3* point)
{
    float best = StartDistance(*hit, start);
    if (pRoot)
        pRoot->detectCollision(self, hit, start, end, point, &best);
}

void enWorld::findNearestIntersectedTransform(enTransform** hit, D3DXVECTOR3* start,
                                              D3DXVECTOR3* end, int classId)
{
    *hit = nullptr;
    float best = NO_DISTANCE;
    if (pRoot)
        pRoot->findNearestIntersectedTransform(hit, start, end, classId, &best);
}

void enWorld::removeTargettingEffects(unsigned long uid)
{
    enTransform* target = pRoot ? pRoot->findTransform(uid) : nullptr;
    for (auto it = lstOuterObjects.begin(); !target && it != lstOuterObjects.end(); ++it)
        target = (*it)->apiFindEffectDepthSearchByUID(uid);
    removeTargettingEffects(target);
}

void enWorld::removeTargettingEffects(enTransform* target)
{
    if (!target) {
        QV_assert_failed("Target != NULL", "enWorld", 1280);
        return;
    }
    if (pRoot)
        pRoot->removeTargettingEffects(target);
    removeOuterObjectsIf(
        [&](enTransform* t) {
            const int type = OuterEffectType(t);
            // Mesh instances stay even when their command targets this node, except those of
            // effect type 158 or 159.
            const bool unitModel = t->getClassID() == ENCLASS_MESHINSTANCE && type != 158 && type != 159;
            return t->CurrentCommand.Target == target && !unitModel;
        },
        true);
}

void enWorld::findEffectsByClassIDAndMaxDistance(std::list<enTransform*>* out, int classId,
                                                 enTransform* centre, float maxDistance)
{
    D3DXVECTOR3 c;
    centre->getWorldPosition(&c);
    if (pRoot)
        pRoot->findEffectsByClassID(out, classId);
    for (enTransform* t : lstOuterObjects)
        if (t->getClassID() == classId)
            out->push_back(t);
    const float limit = maxDistance * maxDistance;
    // The limit applies to the whole list, including entries the caller put there before. With
    // maxDistance 30 the limit is 900: a node offset by (20, 0, 20) gives 800 and stays, one at
    // (30, 0, 1) gives 901 and goes.
    out->remove_if([&](enTransform* t) { return StartDistance(t, &c) > limit; });
}

} // namespace Windows
