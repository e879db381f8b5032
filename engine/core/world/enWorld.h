#pragma once
// The world tree's owner: the quadtree over the terrain's patches and the
// outer objects (wide water, the sky, and any node no tree node takes),
// which are updated and drawn every frame.

#include <functional>
#include <list>
#include <set>
#include <utility>

#include "Shared/DirectXCompat/D3DXMath.h"

namespace Windows {

class enMap;
class enTransform;
class enWorldPatch;

class enWorld {
public:
    static const int MAX_OUTER_OBJECTS = 9;

    enWorld() = default;
    virtual ~enWorld();
    enWorld(const enWorld&) = delete;
    enWorld& operator=(const enWorld&) = delete;

    // Builds the tree over the map's patch grid; none for a map without patches.
    void initializeTree(enMap* map);
    void CleanUp();
    // The frame: updates (unless update is 0) and draws the tree and the
    // outer objects. dt is the frame's time step, at most 0.2 s.
    void Draw(int update, float dt, int paused = 0);

    // Keeps a reference to t. Anything but the water and the sky is
    // reported, once for each class and effect type in this world.
    void addOuterObject(enTransform* t);
    void removeOuterObjects();
    // Drops t from the outer objects, with the list's reference.
    void removeOuterObject(enTransform* t);
    bool isOuterObject(const enTransform* t) const;
    // Files t into the tree, else makes it an outer object.
    void addObject(enTransform* t);
    // An outer object whose middle lies over the terrain again (in the
    // root's box) leaves the outer objects and is filed into the tree.
    void returnToTree(enTransform* t, const D3DXVECTOR3& middle);
    void validateOuterObjects() const;

    void removeEffectsOfParent(enTransform* parent, int type);
    // Also removes the child effects of the outer objects, and the outer
    // objects themselves, of that type.
    void removeAllEffectsOfType(int type);
    int isAnyEffectActive();
    void detectCollision(enTransform* self, enTransform** hit, D3DXVECTOR3* start, D3DXVECTOR3* end,
                         D3DXVECTOR3* point);
    void findNearestIntersectedTransform(enTransform** hit, D3DXVECTOR3* start, D3DXVECTOR3* end,
                                         int classId);
    // These cover the outer objects as well as the tree.
    void removeTargettingEffects(unsigned long uid);
    void removeTargettingEffects(enTransform* target);
    void findEffectsByClassIDAndMaxDistance(std::list<enTransform*>* out, int classId,
                                            enTransform* centre, float maxDistance);

    enWorldPatch* getRoot() const { return pRoot; }
    const std::list<enTransform*>& getOuterObjects() const { return lstOuterObjects; }

private:
    void updateOuterObjects(float dt);
    // Takes out the outer objects that match, each given the death flag
    // first when kill is set.
    void removeOuterObjectsIf(const std::function<bool(enTransform*)>& match, bool kill);

    enMap* pMap = nullptr;
    enWorldPatch* pRoot = nullptr;
    std::list<enTransform*> lstOuterObjects;
    // (class, effect type) of the misplaced nodes already reported.
    std::set<std::pair<int, int>> setReportedKinds;
};

} // namespace Windows
