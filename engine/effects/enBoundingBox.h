#pragma once
// An axis-aligned box in its owner node's space (or in world space when it
// has no owner), with its centre and the radius of its bounding sphere.
// Culling, filing in the world tree, picking and collision test it.

#include "engine/scene/enTransform.h"

namespace Windows {

enum EN_LOCALPOSITION_TYPE : int {
    ENLOCALPOS_BBOX_MIDDLE = 15,
};

class enBoundingBox : public enTransform {
public:
    enBoundingBox();
    // A box of the owner (none: a world box) from min to max.
    enBoundingBox(enTransform* owner, const D3DXVECTOR3& min, const D3DXVECTOR3& max);
    ~enBoundingBox() override = default;

    void Set(const D3DXVECTOR3& min, const D3DXVECTOR3& max);
    // The box in world space, as the bounds of its eight corners.
    void getWorldMinMax(D3DXVECTOR3* min, D3DXVECTOR3* max) const;
    D3DXVECTOR3 getWorldCentre() const;

    // This box becomes the world bounds of both boxes' corners.
    void mergeBoxes(const enBoundingBox* a, const enBoundingBox* b);
    // This ownerless box becomes the world bounds of the box.
    void buildWorldBoxFromLocalBox(const enBoundingBox* box);
    // Grows this ownerless box to hold the box's world bounds.
    void uniteWithWorldBox(const enBoundingBox* box);
    D3DXVECTOR3* getPositionByLocalPositionTypeWorld(D3DXVECTOR3* out, EN_LOCALPOSITION_TYPE type,
                                                     const D3DXVECTOR3* extra = nullptr) const;

    // Within the world box in x and z, bounds included.
    int IsPointInside_BoxXZ(const D3DXVECTOR3* p) const;
    // Within the world box on all three axes, bounds excluded.
    int IsPointInside_Box(const D3DXVECTOR3* p) const;
    // Whether the main camera may see the box: 0 when its bounding sphere
    // lies outside a side of the view; with exact set, 1 only when a corner
    // is inside the view, an edge crosses a side of it or a corner ray of
    // the view meets the box. 1 while the camera has no clip planes.
    int IsVisible(int exact) const;
    // Where the ray from start through end meets the box, in the box's
    // space; 0 when it misses.
    int getBBoxIntersectionPointLocal(D3DXVECTOR3* out, const D3DXVECTOR3* start, const D3DXVECTOR3* end) const;
    // Whether the segment a-b meets the bounding sphere.
    int IsSphereIntersected(const D3DXVECTOR3* a, const D3DXVECTOR3* b) const;
    // Where the segment a-b enters the world box; 0 when it misses.
    int getBBoxIntersectionPointWorld(D3DXVECTOR3* out, const D3DXVECTOR3* a,
                                      const D3DXVECTOR3* b) const;
    // Where the segment meets a polygon of the owner's mesh; 0 without one.
    int getPolygonIntersectionPointWorld(D3DXVECTOR3* out, const D3DXVECTOR3* a,
                                         const D3DXVECTOR3* b) const;

    enTransform* getTransformOwner() const { return pOwner; }

    D3DXVECTOR3 vMin{0, 0, 0};
    D3DXVECTOR3 vMax{0, 0, 0};
    D3DXVECTOR3 vCentre{0, 0, 0};
    float fRadius = 0.0f;
    int bDebugVisible = 0;

private:
    D3DXMATRIX* getBoxWorldTransform(D3DXMATRIX* out) const;
    void Recompute();
    void Grow(const D3DXVECTOR3& p);
};

// The segment p-q against the triangle a b c: -1 degenerate triangle, 0 no
// intersection, 1 one point (in out), 2 the segment lies in its plane; the
// meshes' test under the boxes' name.
int intersect_RayTriangle3(const D3DXVECTOR3* p, const D3DXVECTOR3* q, const D3DXVECTOR3* a, const D3DXVECTOR3* b,
                           const D3DXVECTOR3* c, D3DXVECTOR3* out);

} // namespace Windows
