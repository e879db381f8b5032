/*
 * Keeps nodes in a quadtree over the terrain's patches and updates and draws them from there.
 * initializeTree halves the patch grid down to single patches, feedTree and feedWater send a node
 * down by the middle of its box, and File puts it in a list by activity type. Each tree node has a
 * local box for placing, a static box for land and lists 2 and up, and a merged box for culling,
 * which must enclose the subtree or things vanish from view. In a frame maintainObjects runs
 * first, then apiUpdate, then drawPatch.
 */
#include "engine/core/world/enWorldPatch.h"

#include <algorithm>
#include <cmath>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enCamera.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/framework/enTimer.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffect.h"

namespace Windows {

namespace {

// Scratch boxes for the corner patches while a local box is built.
enBoundingBox b1, b2;

D3DXVECTOR3 MiddleOf(enTransform* t)
{
    D3DXVECTOR3 p(0, 0, 0);
    if (t->getBoundingBox())
        t->getBoundingBox()->getPositionByLocalPositionTypeWorld(&p, ENLOCALPOS_BBOX_MIDDLE);
    else
        t->getWorldPosition(&p);
    return p;
}

// A node without a box counts as a point, so feedTree takes it down to a leaf.
float RadiusOf(enTransform* t)
{
    return t->getBoundingBox() ? t->getBoundingBox()->BoundingRadius : 0.0f;
}

} // namespace

// Each list has its own dummy to fill vacated slots, so a slot below count is never null and loops
// compare with the dummy instead.
enWorldPatch::enWorldPatch()
{
    for (NodeList& list : lists)
        list.dummy = new enDummyEffect();
}

enWorldPatch::~enWorldPatch()
{
    if (!pParent)
        cleanUp();
    delete pLocalBox;
    delete pStaticBox;
    delete pMergedBox;
    for (enWorldPatch*& child : children) {
        delete child;
        child = nullptr;
    }
    for (NodeList& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            if (list.slots[i] != list.dummy)
                intrusive_ptr_release(list.slots[i]);
        }
        list.count = 0;
        intrusive_ptr_release(list.dummy);
    }
}

enWorldPatch* enWorldPatch::Root()
{
    enWorldPatch* p = this;
    while (p->pParent)
        p = p->pParent;
    return p;
}

int enWorldPatch::Depth() const
{
    int depth = 0;
    for (const enWorldPatch* p = pParent; p; p = p->pParent)
        ++depth;
    return depth;
}

// The rectangle is half open: x1 and y1 lie one past the last patch. Growing y runs toward
// negative z, so the first row widens max.z and the last row min.z. The margin lets a node whose
// middle is slightly beyond the terrain still pass the inside test.
void enWorldPatch::BuildLocalBox(unsigned long x0, unsigned long y0, unsigned long x1, unsigned long y1)
{
    const unsigned long across = (unsigned long)pMap->GetPatchesAcross();
    const unsigned long down = (unsigned long)pMap->GetPatchesDown();
    enMapPatch* corners[2] = {pMap->GetPatch((int)x0, (int)y0), pMap->GetPatch((int)x1 - 1, (int)y1 - 1)};
    // All tree nodes share the two scratch boxes. Recursion is no problem, since a node merges
    // them before it builds its children, but two trees must not be built at the same time.
    enBoundingBox* scratch[2] = {&b1, &b2};
    for (int i = 0; i < 2; ++i) {
        D3DXVECTOR3 min(0, 0, 0), max(0, 0, 0);
        if (corners[i] && corners[i]->getBoundingBox())
            corners[i]->getBoundingBox()->getWorldMinMax(&min, &max);
        if (x0 == 0)
            min.x -= EDGE_MARGIN;
        if (y0 == 0)
            max.z += EDGE_MARGIN;
        if (x1 == across)
            max.x += EDGE_MARGIN;
        if (y1 == down)
            min.z -= EDGE_MARGIN;
        scratch[i]->setCorners(min, max);
    }
    pLocalBox = new enBoundingBox();
    pLocalBox->mergeBoxes(&b1, &b2);
    pStaticBox = new enBoundingBox();
    pStaticBox->buildWorldBoxFromLocalBox(pLocalBox);
    pMergedBox = new enBoundingBox();
    pMergedBox->buildWorldBoxFromLocalBox(pStaticBox);
}

// Splits the rectangle into up to four children, packed at the front of the array. A rectangle of
// 5 by 1 patches gets xm = 2 and ym = 1, which leaves two children, 2 and 3 patches wide, while
// the two empty quarters are skipped. A child's static box is complete when its call returns, so
// it can be united at once.
void enWorldPatch::initializeTree(enMap* map, enWorldPatch* parent, unsigned long x0,
                                  unsigned long y0, unsigned long x1, unsigned long y1)
{
    pParent = parent;
    pMap = map;
    BuildLocalBox(x0, y0, x1, y1);
    if (x1 - x0 <= 1 && y1 - y0 <= 1) {
        pLandPatch = map->GetPatch((int)x0, (int)y0);
        return;
    }
    // A side of one patch is not halved, so no child is ever empty.
    const unsigned long xm = x1 - x0 > 1 ? x0 + (x1 - x0) / 2 : x1;
    const unsigned long ym = y1 - y0 > 1 ? y0 + (y1 - y0) / 2 : y1;
    const unsigned long rects[CHILDREN][4] = {
        {x0, y0, xm, ym}, {xm, y0, x1, ym}, {xm, ym, x1, y1}, {x0, ym, xm, y1}};
    int n = 0;
    for (const auto& r : rects) {
        if (r[0] >= r[2] || r[1] >= r[3])
            continue;
        children[n] = new enWorldPatch();
        children[n]->initializeTree(map, this, r[0], r[1], r[2], r[3]);
        // The box is built from two corner patches only; the land of the
        // others must not fall outside it.
        pStaticBox->uniteWithWorldBox(children[n]->pStaticBox);
        ++n;
    }
    pMergedBox->buildWorldBoxFromLocalBox(pStaticBox);
}

// Moves a probe by one box size in eight directions, from +z round by +x, and asks the root which
// tree node of the same depth holds it. A box 100 wide centred at x = 150 probes x = 250 for its
// +x neighbour. Outside the tree, or where a branch ends sooner, the neighbour is null.
void enWorldPatch::findNeighbours()
{
    D3DXVECTOR3 min, max;
    pLocalBox->getWorldMinMax(&min, &max);
    const D3DXVECTOR3 centre = (min + max) * 0.5f;
    const float w = max.x - min.x, d = max.z - min.z;
    const float shifts[NEIGHBOURS][2] = {{0, d}, {w, d}, {w, 0}, {w, -d},
                                         {0, -d}, {-w, -d}, {-w, 0}, {-w, d}};
    enDummyEffect* probe = new enDummyEffect();
    enWorldPatch* root = Root();
    const unsigned long depth = (unsigned long)Depth();
    for (int i = 0; i < NEIGHBOURS; ++i) {
        probe->setLocalPosition(centre.x + shifts[i][0], centre.y, centre.z + shifts[i][1]);
        enWorldPatch* found = root->findPatchForTransform(probe, depth);
        neighbours[i] = found != this ? found : nullptr;
    }
    intrusive_ptr_release(probe);
    for (enWorldPatch* child : children)
        if (child)
            child->findNeighbours();
}

// Here depth counts the levels still to go below this node. Unlike ChildContaining, the search
// tries the next child when one that holds the middle finds nothing at that depth.
enWorldPatch* enWorldPatch::findPatchForTransform(enTransform* t, unsigned long depth)
{
    const D3DXVECTOR3 middle = MiddleOf(t);
    if (!pLocalBox->IsPointInside_BoxXZ(&middle))
        return nullptr;
    if (depth == 0)
        return this;
    for (enWorldPatch* child : children) {
        if (!child)
            continue;
        if (enWorldPatch* found = child->findPatchForTransform(t, depth - 1))
            return found;
    }
    return nullptr;
}

// Vacated slots still count until they are collected, so a full list is compacted before it is
// called full.
bool enWorldPatch::HasRoom(int list)
{
    NodeList& l = lists[list];
    if (l.count >= NodeList::CAPACITY)
        l.collectGarbage();
    return l.count < NodeList::CAPACITY;
}

int enWorldPatch::ListOf(const enTransform* t)
{
    // Types outside the range go to list 3, which is treated as static.
    return t->nActivityType >= 0 && t->nActivityType < LISTS ? t->nActivityType : 3;
}

// The caller must have made sure of room with HasRoom. The new slot is flagged at once, so the
// node first runs after the next maintainObjects.
void enWorldPatch::File(enTransform* t)
{
    const int type = ListOf(t);
    NodeList& list = lists[type];
    const int slot = list.count++;
    list.slots[slot] = t;
    intrusive_ptr_add_ref(t);
    list.flags[slot] = 1;
    ++list.flagged;
    t->pWorldPatch = this;
    if (t->pParent)
        t->pParent->bParentOfFiled = 1;
    enBoundingBox* merged = t->getMergedBoundingBox();
    if (merged && t->getBoundingBox())
        merged->buildWorldBoxFromLocalBox(t->getBoundingBox());
    if (!merged)
        return;
    // Lists 2 and up go into the static box, because recalculateMergedBBox starts from that box
    // and adds only the nodes of lists 0 and 1 again.
    if (type >= 2) {
        pStaticBox->uniteWithWorldBox(merged);
        pMergedBox->buildWorldBoxFromLocalBox(pStaticBox);
        // The ancestors' static boxes hold it too: a merged box rebuilt
        // from its static box must not lose what lies in its subtree (a
        // water surface above a deep sea floor).
        for (enWorldPatch* p = pParent; p; p = p->pParent)
            p->pStaticBox->uniteWithWorldBox(merged);
    } else {
        pMergedBox->uniteWithWorldBox(merged);
    }
    // An ancestor whose box misses the node would skip the whole subtree
    // in the visibility pass and in drawing.
    if (pParent)
        pParent->uniteMergedBBoxWithChildBox(pMergedBox);
}

int enWorldPatch::ChildContaining(enTransform* t, bool water)
{
    const D3DXVECTOR3 middle = MiddleOf(t);
    for (enWorldPatch* child : children) {
        if (!child || !child->pLocalBox->IsPointInside_BoxXZ(&middle))
            continue;
        if (water ? child->feedWater(t) : child->feedTree(t))
            return 1;
        // The first child holding the middle decides.
        return 0;
    }
    return 0;
}

// Returns 0 only when the list is full. A middle outside the box is reported, and the node is
// still filed.
int enWorldPatch::FileHere(enTransform* t, const char* expression, unsigned line)
{
    const D3DXVECTOR3 middle = MiddleOf(t);
    if (!pLocalBox->IsPointInside_BoxXZ(&middle))
        QV_assert_failed(expression, "enWorld", line);
    if (!HasRoom(ListOf(t)))
        return 0;
    File(t);
    return 1;
}

// A node rests at the first level where its radius exceeds half the tree node's. Under a root of
// radius 100, a node of radius 60 stays at the root, while one of 40 goes down to a child of about
// 50 and stays there, since 40 is more than 25.
int enWorldPatch::feedTree(enTransform* t)
{
    if (!t)
        return 0;
    if (RadiusOf(t) > pLocalBox->BoundingRadius * 0.5f || IsLeaf())
        return FileHere(t,
                        "getBoundingBox()->IsPointInside_BoxXZ(Effect->getBoundingBox()->"
                        "getPositionByLocalPositionTypeWorld(&wPos,ENLOCALPOS_BBOX_MIDDLE)) == TRUE",
                        198);
    return ChildContaining(t, false);
}

// Size plays no part here: water goes down to a leaf however large it is.
int enWorldPatch::feedWater(enTransform* t)
{
    if (!t)
        return 0;
    if (IsLeaf())
        return FileHere(t,
                        "getBoundingBox()->IsPointInside_BoxXZ(Water->getBoundingBox()->"
                        "getPositionByLocalPositionTypeWorld(&wPos,ENLOCALPOS_BBOX_MIDDLE)) == TRUE",
                        262);
    return ChildContaining(t, true);
}

// The dummy takes the slot and count stays, so loops running over the list keep valid positions
// until collectGarbage. The release comes last because it may destroy the node.
void enWorldPatch::TakeOut(NodeList& list, int slot)
{
    enTransform* t = list.slots[slot];
    if (t == list.dummy)
        return;
    t->pWorldPatch = nullptr;
    list.slots[slot] = list.dummy;
    ++list.garbage;
    intrusive_ptr_release(t);
}

int enWorldPatch::UpdateSlot(NodeList& list, int slot, float dt)
{
    // The flag is set before the update, so the visibility pass of the same frame leaves the node
    // out.
    list.flags[slot] = 1;
    ++list.flagged;
    if (list.slots[slot]->apiUpdate(dt) == enTransform::EN_NODE_DIED) {
        TakeOut(list, slot);
        return 0;
    }
    return 1;
}

void enWorldPatch::MarkTransparency()
{
    bTransparencyUpdate = 1;
    for (enWorldPatch* n : neighbours)
        if (n)
            n->bTransparencyUpdate = 1;
}

// List 0 runs in each call, list 1 only where commands are active. Once per VISIBILITY_PERIOD the
// visible nodes of all lists that are not yet flagged run too, with the time since the last such
// pass, capped, as their step. Loops go from the last slot down, so nodes filed during an update
// are not visited.
void enWorldPatch::apiUpdate(float dt, int checkVisibility)
{
    for (int i = lists[0].count - 1; i >= 0; --i)
        if (lists[0].slots[i] != lists[0].dummy && !lists[0].flags[i])
            UpdateSlot(lists[0], i, dt);
    bool ranCommands = false;
    for (int i = lists[1].count - 1; i >= 0; --i) {
        enTransform* t = lists[1].slots[i];
        if (t != lists[1].dummy && !lists[1].flags[i] && t->nActiveCommands != 0) {
            UpdateSlot(lists[1], i, dt);
            ranCommands = true;
        }
    }
    if (ranCommands)
        MarkTransparency();
    int flag = checkVisibility;
    const float now = enTimer::m_lastFrameTime;
    if (now - fLastVisibilityTime >= VISIBILITY_PERIOD) {
        const float e = std::min(now - fLastVisibilityTime, MAX_VISIBILITY_STEP);
        fLastVisibilityTime = now;
        updateTransparency();
        // A hidden node passes 0 to its children, which then skip their own box tests and
        // visibility passes in this call.
        flag = checkVisibility && pMergedBox->IsVisible(1);
        for (int l = 0; flag && l < LISTS; ++l) {
            NodeList& list = lists[l];
            for (int i = list.count - 1; i >= 0; --i) {
                enTransform* t = list.slots[i];
                if (t != list.dummy && !list.flags[i] && t->CheckVisibility())
                    UpdateSlot(list, i, e);
            }
        }
    }
    for (enWorldPatch* child : children)
        if (child)
            child->apiUpdate(dt, flag);
}

// Must run before the frame's apiUpdate, for a node with its flag still set is passed over there.
void enWorldPatch::maintainObjects()
{
    for (NodeList& list : lists) {
        list.collectGarbage();
        if (list.flagged) {
            for (int i = 0; i < list.count; ++i)
                list.flags[i] = 0;
            list.flagged = 0;
        }
    }
    for (enWorldPatch* child : children)
        if (child)
            child->maintainObjects();
}

bool enWorldPatch::mayReflect(const D3DXVECTOR3& eye) const
{
    // Only leaves are judged; an inner node may hold leaves that do reflect.
    if (!pMap || !IsLeaf())
        return true;
    return BoxMayReflect(pMap, eye, pMergedBox->MinCorner, pMergedBox->MaxCorner);
}

bool enWorldPatch::BoxMayReflect(const enMap* pMap, const D3DXVECTOR3& eye, const D3DXVECTOR3& lo,
                                 const D3DXVECTOR3& hi)
{
    if (!pMap)
        return true;
    // The mirror image of a point h over the sea, seen from an eye H from
    // the sea at horizontal distance d, shows on the sea within d h / (H + h)
    // of the point: a leaf whose land stands over the sea all around that
    // reach shows nothing in the water.
    const float sea = pMap->fWaterLevel;
    const float h = std::max(hi.y - sea, 0.0f), H = std::fabs(eye.y - sea);
    // The farthest side of the box is taken on both axes, so the reach is never too short for a
    // point inside it.
    const float dx = std::max(std::fabs(eye.x - lo.x), std::fabs(eye.x - hi.x));
    const float dz = std::max(std::fabs(eye.z - lo.z), std::fabs(eye.z - hi.z));
    // With the eye 10 above the sea, the box top 30 above it and 200 between them, the reach is
    // 200 * 30 / 40 + 1 = 151.
    const float reach = std::sqrt(dx * dx + dz * dz) * h / (H + h) + 1.0f;
    const int across = pMap->GetPatchesAcross(), down = pMap->GetPatchesDown();
    const float width = pMap->GetWorldWidth(), depth = pMap->GetWorldDepth();
    if (across <= 0 || down <= 0 || width <= 0.0f || depth <= 0.0f)
        return true;
    // Beyond the terrain lies the outer sea.
    const float x0 = lo.x - reach, x1 = hi.x + reach, z0 = lo.z - reach, z1 = hi.z + reach;
    if (x0 < 0.0f || x1 > width || z1 > 0.0f || z0 < -depth)
        return true;
    const float pw = width / float(across), pd = depth / float(down);
    // The test above keeps x0 and -z1 from being negative, and the minimum catches an edge exactly
    // at the terrain's end. With patches 100 wide, a reach from x = 250 to 420 covers columns 2 to
    // 4.
    const int c0 = int(x0 / pw), c1 = std::min(across - 1, int(x1 / pw));
    const int r0 = int(-z1 / pd), r1 = std::min(down - 1, int(-z0 / pd));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const enMapPatch* patch = pMap->GetPatch(c, r);
            // A patch without a box can't be ruled out, so the leaf is drawn.
            if (!patch || !patch->getBoundingBox())
                return true;
            D3DXVECTOR3 min, max;
            patch->getBoundingBox()->getWorldMinMax(&min, &max);
            if (min.y <= sea)
                return true;
        }
    return false;
}

void enWorldPatch::drawPatch()
{
    // This skips the whole subtree, which is right only while the merged box encloses all that
    // lies below.
    if (!pMergedBox->IsVisible(1))
        return;
    const enRenderer* renderer = enEngine::currentRenderer();
    const bool reflecting = renderer && renderer->bSubmittingReflection;
    if (IsLeaf() && reflecting) {
        const enCamera* camera = enEngine::currentMainCamera();
        if (camera) {
            D3DXVECTOR3 eye;
            camera->getWorldPosition(&eye);
            if (!mayReflect(eye))
                return;
        }
    }
    // The reflection pass does not draw the land's queue: the patch is not
    // filled and queued for it.
    if (IsLeaf() && pLandPatch && (!reflecting || enRenderer::ReflectionDrawsQueue(enRenderer::LAND_QUEUE)))
        pLandPatch->Draw();
    for (NodeList& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            enTransform* t = list.slots[i];
            if (t == list.dummy || !t->bVisible)
                continue;
            if (t->getBoundingBox())
                t->getBoundingBox()->apiRenderEffect();
            t->apiRenderEffect();
        }
    }
    for (enWorldPatch* child : children)
        if (child)
            child->drawPatch();
}

// Nodes of lists 0 and 1 may have moved, so their merged boxes are refreshed from their current
// boxes before they are united. This box can shrink again, but the ancestors' boxes are only
// widened here.
void enWorldPatch::recalculateMergedBBox()
{
    pMergedBox->buildWorldBoxFromLocalBox(pStaticBox);
    for (int l = 0; l < 2; ++l) {
        NodeList& list = lists[l];
        for (int i = 0; i < list.count; ++i) {
            enTransform* t = list.slots[i];
            if (t == list.dummy || !t->getMergedBoundingBox())
                continue;
            if (t->getBoundingBox())
                t->getMergedBoundingBox()->buildWorldBoxFromLocalBox(t->getBoundingBox());
            pMergedBox->uniteWithWorldBox(t->getMergedBoundingBox());
        }
    }
    if (pParent)
        pParent->uniteMergedBBoxWithChildBox(pMergedBox);
}

// Climbs to the root, handing each level's grown box to the next, so no ancestor is left smaller
// than the box below it.
void enWorldPatch::uniteMergedBBoxWithChildBox(enBoundingBox* box)
{
    for (enWorldPatch* p = this; p; p = p->pParent) {
        p->pMergedBox->uniteWithWorldBox(box);
        box = p->pMergedBox;
    }
}

} // namespace Windows
