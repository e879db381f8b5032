// Searches and removals over a world-tree node and its descendants.

#include "engine/core/world/enWorldPatch.h"

#include <algorithm>

#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffect.h"

namespace Windows {

namespace {

const float NO_DISTANCE = 1e10f;

// A node that is not an enEffect reports type 0, so a search for a nonzero type passes it by.
int EffectTypeOf(enTransform* t)
{
    const enEffect* e = dynamic_cast<const enEffect*>(t);
    return e ? e->nEffectType : 0;
}

// Measures to the node's position, not to the point where a segment struck it. The result stays
// squared because it is only compared with other squared distances: a node at (3, 4, 0) from an
// origin start gives 25, not 5.
float DistanceSquared(enTransform* t, const D3DXVECTOR3* from)
{
    D3DXVECTOR3 p;
    t->getWorldPosition(&p);
    const D3DXVECTOR3 d = p - *from;
    return D3DXVec3Dot(&d, &d);
}

// The sphere, box and polygon tests of a node's local box against a segment.
bool SegmentHits(enTransform* t, D3DXVECTOR3* start, D3DXVECTOR3* end, D3DXVECTOR3* point)
{
    enBoundingBox* box = t->getBoundingBox();
    D3DXVECTOR3 where;
    // Each test runs only when the one before it passed, and a node without a box cannot be hit.
    // The box's entry point in where is thrown away; the caller's point, if given, receives the
    // polygon hit instead.
    return box && box->IsSphereIntersected(start, end) &&
           box->getBBoxIntersectionPointWorld(&where, start, end) &&
           box->getPolygonIntersectionPointWorld(point ? point : &where, start, end);
}

// Whether the segment's bounds lie wholly apart from [lo, hi] on some axis:
// then neither end is inside a box those bounds hold, nor does the segment
// meet it.
bool SegmentApart(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXVECTOR3* start, const D3DXVECTOR3* end)
{
    // Example on x: bounds 0 to 10 and a segment from 12 to 15 give a minimum of 12 > 10, so they
    // are apart. Touching bounds do not count as apart. A false result proves no hit, since a
    // slanting segment can still pass a corner.
    return std::max(start->x, end->x) < lo.x || std::min(start->x, end->x) > hi.x ||
           std::max(start->y, end->y) < lo.y || std::min(start->y, end->y) > hi.y ||
           std::max(start->z, end->z) < lo.z || std::min(start->z, end->z) > hi.z;
}

// The comparisons are strict, so a point exactly on a face counts as outside.
bool Inside(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXVECTOR3* p)
{
    return p->x > lo.x && p->x < hi.x && p->y > lo.y && p->y < hi.y && p->z > lo.z && p->z < hi.z;
}

} // namespace

// A callback that returns false ends the walk over all the lists, not just the current one. Slots
// are visited from the highest index down, so a callback may take out the slot it was handed while
// the ones still to come have lower indices. Slots holding the list's dummy are empty and are
// passed over.
template <class Fn>
void enWorldPatch::ForEachOwn(Fn fn)
{
    for (NodeList& list : lists) {
        for (int i = list.count - 1; i >= 0; --i) {
            if (list.slots[i] != list.dummy && !fn(list, i, list.slots[i]))
                return;
        }
    }
}

enTransform* enWorldPatch::findTransform(unsigned long uid)
{
    // Descendants are asked before this node's own lists, and the first match ends the search.
    for (enWorldPatch* child : children) {
        if (!child)
            continue;
        if (enTransform* found = child->findTransform(uid))
            return found;
    }
    enTransform* found = nullptr;
    ForEachOwn([&](NodeList&, int, enTransform* t) {
        // The result is whatever the filed node's own search returns, so it need not be the filed
        // node itself.
        found = t->apiFindEffectDepthSearchByUID(uid);
        return found == nullptr;
    });
    return found;
}

enTransform* enWorldPatch::findEffectOfParent(enTransform* parent, int type, unsigned long* skip)
{
    enTransform* found = nullptr;
    ForEachOwn([&](NodeList&, int, enTransform* t) {
        // Type 0 accepts a child of the parent whatever its type.
        if (t->pParent != parent || (type != 0 && EffectTypeOf(t) != type))
            return true;
        // Counts down the matches to pass over: with *skip at 2, the first two matches lower it to
        // 1 and 0, and the third is returned. The counter is the caller's and is shared with the
        // child calls, so the count runs on through the whole subtree.
        if (*skip == 0) {
            found = t;
            return false;
        }
        --*skip;
        return true;
    });
    for (enWorldPatch* child : children) {
        if (found || !child)
            continue;
        found = child->findEffectOfParent(parent, type, skip);
    }
    return found;
}

void enWorldPatch::findEffectsByClassID(std::list<enTransform*>* out, int classId)
{
    ForEachOwn([&](NodeList&, int, enTransform* t) {
        // Class 0 stands for no filter here, whereas findNearestIntersectedTransform uses
        // ENCLASS_ANY for that.
        if (classId == 0 || t->getClassID() == classId)
            out->push_back(t);
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->findEffectsByClassID(out, classId);
}

void enWorldPatch::getActiveEffects(std::list<enTransform*>* out)
{
    ForEachOwn([&](NodeList&, int, enTransform* t) {
        if (t->nActiveCommands != 0)
            out->push_back(t);
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->getActiveEffects(out);
}

void enWorldPatch::findEffects(std::list<enTransform*>* out, int type)
{
    ForEachOwn([&](NodeList&, int, enTransform* t) {
        if (EffectTypeOf(t) == type)
            out->push_back(t);
        // Asks for match 0, 1, 2 and so on until the node's search returns null. The counter is
        // made afresh from n on each pass, so n alone decides which match is requested.
        for (int n = 0;; ++n) {
            unsigned long counter = (unsigned long)n;
            enTransform* inner = t->apiFindEffectDepthSearch(type, counter);
            if (!inner)
                break;
            out->push_back(inner);
        }
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->findEffects(out, type);
}

int enWorldPatch::isAnyEffectActive()
{
    int active = 0;
    ForEachOwn([&](NodeList&, int, enTransform* t) {
        // The first node with a current command stops the walk, and the children are then not
        // asked.
        active = t->CurrentCommand.Command != 0;
        return !active;
    });
    for (enWorldPatch* child : children)
        if (!active && child)
            active = child->isAnyEffectActive();
    return active;
}

bool enWorldPatch::SegmentMeetsMergedBox(const D3DXVECTOR3* start, const D3DXVECTOR3* end) const
{
    D3DXVECTOR3 where;
    return pMergedBox->getBBoxIntersectionPointWorld(&where, start, end) != 0;
}

void enWorldPatch::findNearestIntersectedTransform(enTransform** hit, D3DXVECTOR3* start,
                                                   D3DXVECTOR3* end, int classId, float* best)
{
    D3DXVECTOR3 lo, hi;
    pMergedBox->getWorldMinMax(&lo, &hi);
    // Returning here drops the children as well, so pMergedBox must enclose what is filed in the
    // whole subtree; a box that is too small would hide hits. The plain bounds comparison comes
    // first to spare the box's own test.
    if (SegmentApart(lo, hi, start, end) || !SegmentMeetsMergedBox(start, end))
        return;
    ForEachOwn([&](NodeList&, int, enTransform* t) {
        if (classId != ENCLASS_ANY && t->getClassID() != classId)
            return true;
        if (!SegmentHits(t, start, end, nullptr))
            return true;
        const float d = DistanceSquared(t, start);
        // *best is a squared distance carried through the whole recursion, so the caller must set
        // it to its limit first. With 100 in it, a node 8 away (64) is taken and one 9 away (81)
        // is then refused. On a tie the earlier find stays.
        if (d < *best) {
            *best = d;
            *hit = t;
        }
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->findNearestIntersectedTransform(hit, start, end, classId, best);
}

void enWorldPatch::detectCollision(enTransform* self, enTransform** hit, D3DXVECTOR3* start,
                                   D3DXVECTOR3* end, D3DXVECTOR3* point, float* best)
{
    // The box's world bounds once: most nodes lie apart from a short
    // segment (a fall to the land), so the box's own test is rarely needed.
    D3DXVECTOR3 lo, hi;
    pMergedBox->getWorldMinMax(&lo, &hi);
    // A segment lying wholly within the box crosses none of its faces, so an end inside is enough
    // to go on without the box's test.
    if (SegmentApart(lo, hi, start, end) ||
        (!Inside(lo, hi, start) && !Inside(lo, hi, end) && !SegmentMeetsMergedBox(start, end)))
        return;
    ForEachOwn([&](NodeList&, int, enTransform* t) {
        // The moving node would otherwise collide with itself.
        if (t == self || !t->bCollision)
            return true;
        // The hit point goes into a local first, so the caller's point changes only when this node
        // becomes the nearest and always belongs to *hit.
        D3DXVECTOR3 where;
        if (!SegmentHits(t, start, end, &where))
            return true;
        const float d = DistanceSquared(t, start);
        if (d < *best) {
            *best = d;
            *hit = t;
            if (point)
                *point = where;
        }
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->detectCollision(self, hit, start, end, point, best);
}

int enWorldPatch::removeTransform(unsigned long uid)
{
    ForEachOwn([&](NodeList& list, int slot, enTransform* t) {
        // The walk goes on after a match, so a node filed more than once is taken out everywhere.
        if ((unsigned long)t->nID == uid)
            TakeOut(list, slot);
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->removeTransform(uid);
    return 0;
}

int enWorldPatch::removeTransform(enTransform* target)
{
    ForEachOwn([&](NodeList& list, int slot, enTransform* t) {
        // Matches by pointer, so target is not dereferenced here. Like the uid form, it sets no
        // death flag.
        if (t == target)
            TakeOut(list, slot);
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->removeTransform(target);
    return 0;
}

void enWorldPatch::removeEffectsOfParent(enTransform* parent, int type)
{
    ForEachOwn([&](NodeList& list, int slot, enTransform* t) {
        if (t->pParent == parent && (type == 0 || EffectTypeOf(t) == type)) {
            // Unlike removeTransform, this also marks the node dead, and does so before it leaves
            // the list.
            t->setDeathFlag(1);
            TakeOut(list, slot);
        }
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->removeEffectsOfParent(parent, type);
}

int enWorldPatch::removeTargettingEffectOfParent(int type, enTransform* parent,
                                                 unsigned long targetUid)
{
    // At most one effect goes per call: the flag stops this walk and keeps the remaining children
    // from being searched.
    int removed = 0;
    ForEachOwn([&](NodeList& list, int slot, enTransform* t) {
        // The cast is kept, rather than using EffectTypeOf, because nTargetUID exists only on an
        // enEffect; other nodes never match.
        const enEffect* e = dynamic_cast<const enEffect*>(t);
        if (t->pParent == parent && e && e->nEffectType == type && e->nTargetUID == targetUid) {
            TakeOut(list, slot);
            removed = 1;
        }
        return !removed;
    });
    for (enWorldPatch* child : children)
        if (!removed && child)
            removed = child->removeTargettingEffectOfParent(type, parent, targetUid);
    return removed;
}

void enWorldPatch::removeTargettingEffects(enTransform* target)
{
    ForEachOwn([&](NodeList& list, int slot, enTransform* t) {
        const int type = EffectTypeOf(t);
        // Mesh instances are kept even when their current command aims at the target, except for
        // types 158 and 159, which are removed like other effects. A mesh instance that is no
        // enEffect has type 0 and so stays.
        const bool unitModel = t->getClassID() == ENCLASS_MESHINSTANCE && type != 158 && type != 159;
        if (t->CurrentCommand.Target == target && !unitModel) {
            t->setDeathFlag(1);
            TakeOut(list, slot);
        }
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->removeTargettingEffects(target);
}

void enWorldPatch::removeAllEffectsOfType(int type)
{
    ForEachOwn([&](NodeList& list, int slot, enTransform* t) {
        // Called on each filed node whatever its own type, so effects held by a node that stays
        // are dealt with too. The node itself leaves the list only if its type matches.
        t->apiRemoveEffect(type, 1);
        if (EffectTypeOf(t) == type)
            TakeOut(list, slot);
        return true;
    });
    for (enWorldPatch* child : children)
        if (child)
            child->removeAllEffectsOfType(type);
}

void enWorldPatch::cleanUp()
{
    for (NodeList& list : lists) {
        // The back pointers are cleared while the slots can still be read; after the list is
        // emptied, the nodes would go on pointing at a patch that no longer files them.
        for (int i = 0; i < list.count; ++i)
            if (list.slots[i] != list.dummy)
                list.slots[i]->pWorldPatch = nullptr;
        list.cleanUp();
    }
    for (enWorldPatch* child : children)
        if (child)
            child->cleanUp();
}

} // namespace Windows
