#pragma once
// One node of the world tree, a quadtree over the terrain's patch grid. It
// covers a rectangle of patches (a leaf exactly one, which it draws) and
// files scene nodes in four lists by their activity type.

#include <list>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "include/helpers.h"
#include "include/qVector.h"

namespace Windows {

class enBoundingBox;
class enDummyEffect;
class enMap;
class enMapPatch;
class enTransform;

class enWorldPatch {
public:
    static const int LISTS = 4;
    static const int NEIGHBOURS = 8;
    static const int CHILDREN = 4;
    // Border added around the terrain's outer patches.
    static constexpr float EDGE_MARGIN = 150.0f;
    static constexpr float VISIBILITY_PERIOD = 0.1f;
    static constexpr float MAX_VISIBILITY_STEP = 1.0f;
    static constexpr float TRANSPARENCY_PERIOD = 1.0f;

    typedef qVector<enTransform*, enDummyEffect> NodeList;

    enWorldPatch();
    virtual ~enWorldPatch();
    enWorldPatch(const enWorldPatch&) = delete;
    enWorldPatch& operator=(const enWorldPatch&) = delete;

    // Builds this node over patch columns x0..x1-1 and rows y0..y1-1. Any
    // grid size works: a side of one patch is not split further.
    void initializeTree(enMap* map, enWorldPatch* parent, unsigned long x0, unsigned long y0,
                        unsigned long x1, unsigned long y1);
    void findNeighbours();

    // 1 when filed; 0 when no tree node took it or the chosen list is full
    // (the caller then makes it an outer object).
    int feedTree(enTransform* t);
    int feedWater(enTransform* t);
    enWorldPatch* findPatchForTransform(enTransform* t, unsigned long depth);

    void apiUpdate(float dt, int checkVisibility);
    void maintainObjects();
    void drawPatch();
    // Whether what is filed in this leaf can show in the water's
    // reflection seen from the eye (the mirrored camera's position).
    bool mayReflect(const D3DXVECTOR3& eye) const;
    // Whether a world box over the map may show in its water seen from the
    // eye (true when it cannot be told).
    static bool BoxMayReflect(const enMap* map, const D3DXVECTOR3& eye, const D3DXVECTOR3& lo,
                              const D3DXVECTOR3& hi);
    void uniteMergedBBoxWithChildBox(enBoundingBox* box);
    void recalculateMergedBBox();
    // Vegetation near moving units turns see-through and city bases near
    // other units take the ghost look, at most once a second per node.
    void updateTransparency();
    // automatic 1: the update above now, here and below. Otherwise the
    // vegetation and city bases on the hexes (all when none) take the
    // see-through and ghost looks (seeThrough 1) or the normal ones.
    void forceTransparencyUpdate(int automatic, int seeThrough, const myList<XPOS>* hexes);

    // Searches over this node and its descendants; the list forms append.
    enTransform* findTransform(unsigned long uid);
    enTransform* findEffectOfParent(enTransform* parent, int type, unsigned long* skip);
    void findEffectsByClassID(std::list<enTransform*>* out, int classId);
    void getActiveEffects(std::list<enTransform*>* out);
    // Nodes of an effect usage type; every node for usage 3.
    void getEffects(std::list<enTransform*>* out, int usage);
    void findEffects(std::list<enTransform*>* out, int type);
    int isAnyEffectActive();
    void findNearestIntersectedTransform(enTransform** hit, D3DXVECTOR3* start, D3DXVECTOR3* end,
                                         int classId, float* best);
    void detectCollision(enTransform* self, enTransform** hit, D3DXVECTOR3* start, D3DXVECTOR3* end,
                         D3DXVECTOR3* point, float* best);

    // Removals over this node and its descendants.
    int removeTransform(unsigned long uid);
    int removeTransform(enTransform* t);
    void removeEffectsOfParent(enTransform* parent, int type);
    int removeTargettingEffectOfParent(int type, enTransform* parent, unsigned long targetUid);
    void removeTargettingEffects(enTransform* target);
    void removeAllEffectsOfType(int type);
    void cleanUp();

    bool IsLeaf() const { return !children[0]; }
    int Depth() const;
    int NodeCount(int list) const { return lists[list].count; }
    enBoundingBox* getBoundingBox() const { return pLocalBox; }
    enBoundingBox* getMergedBoundingBox() const { return pMergedBox; }

    enMapPatch* pLandPatch = nullptr;
    enMap* pMap = nullptr;
    enWorldPatch* neighbours[NEIGHBOURS] = {};
    enWorldPatch* children[CHILDREN] = {};
    enWorldPatch* pParent = nullptr;
    NodeList lists[LISTS];
    enBoundingBox* pLocalBox = nullptr;
    enBoundingBox* pStaticBox = nullptr;
    enBoundingBox* pMergedBox = nullptr;
    int bTransparencyUpdate = 0;
    float fLastTransparencyTime = 0.0f;
    float fLastVisibilityTime = 0.0f;

private:
    enWorldPatch* Root();
    // The list of a node's activity type (3 for one out of range).
    static int ListOf(const enTransform* t);
    void File(enTransform* t);
    // Files t here when the list has room; the expression is reported
    // when t's middle lies outside this node.
    int FileHere(enTransform* t, const char* expression, unsigned line);
    bool HasRoom(int list);
    void TakeOut(NodeList& list, int slot);
    int UpdateSlot(NodeList& list, int slot, float dt);
    int ChildContaining(enTransform* t, bool water);
    void MarkTransparency();
    void BuildLocalBox(unsigned long x0, unsigned long y0, unsigned long x1, unsigned long y1);
    bool SegmentMeetsMergedBox(const D3DXVECTOR3* start, const D3DXVECTOR3* end) const;
    // Calls fn(list, slot, node) on every filed node, each list last slot first.
    template <class Fn>
    void ForEachOwn(Fn fn);
};

} // namespace Windows
