#pragma once
// An axis-aligned box in its owner node's space (or in world space when it
// has no owner), with its centre and the radius of its bounding sphere.
// Culling, filing in the world tree, placing effects, picking and collision
// test it.

#include "engine/scene/enTransform.h"

namespace Windows {

class enGeometryEffect;

// Named points of a box, in the box's own coordinates. Corners: 0-3 the top
// face (y max), 4-7 the bottom face, in the same order around.
enum EN_LOCALPOSITION_TYPE : int {
    ENLOCALPOS_ORIGIN = 0,
    ENLOCALPOS_BBOX_CORNER0 = 1,         // 1-8: corner value - 1
    ENLOCALPOS_BBOX_TOP = 9,             // centre of the top face
    ENLOCALPOS_BBOX_BOTTOM = 10,
    ENLOCALPOS_BBOX_RIGHT = 11,          // x max
    ENLOCALPOS_BBOX_LEFT = 12,           // x min
    ENLOCALPOS_BBOX_FRONT = 13,          // z max
    ENLOCALPOS_BBOX_BACK = 14,           // z min
    ENLOCALPOS_BBOX_MIDDLE = 15,
    ENLOCALPOS_FACTORY = 16,             // the factory places it itself
    ENLOCALPOS_BBOX_HIT = 17,            // where a ray towards the box enters it
    ENLOCALPOS_BBOX_HIT_TARGETTING = 18, // the same towards the owner's aim point
    ENLOCALPOS_POLYGON_HIT = 19,         // where a ray hits the owner's mesh
    ENLOCALPOS_POLYGON_HIT_TARGETTING = 20,
    ENLOCALPOS_GROUND_CORNER2 = 21,      // corner 2 at y = 0
    ENLOCALPOS_GROUND_CORNER1 = 22,      // corner 1 at y = 0
    ENLOCALPOS_GROUND_BACK = 23,         // mid(2, 5) at y = 0
    ENLOCALPOS_GROUND_FRONT = 24,        // mid(3, 4) at y = 0
    ENLOCALPOS_GROUND_RANDOM = 25,       // a random point of the footprint at y = 0
};

enum EN_PROJECTIONPOINT_TYPE : int {
    ENPROJPOINT_TOP = 0,
};

class enBoundingBox : public enTransform {
public:
    enBoundingBox();
    // A box of the owner (none: a world box) from min to max.
    enBoundingBox(enTransform* owner, const D3DXVECTOR3& min, const D3DXVECTOR3& max);
    // Drops the debug geometry.
    ~enBoundingBox() override;

    // Sets both corners; the centre and the radius follow, and debug
    // geometry, once made, is refreshed.
    void setCorners(const D3DXVECTOR3& min, const D3DXVECTOR3& max);
    void Set(const D3DXVECTOR3& min, const D3DXVECTOR3& max) { setCorners(min, max); }
    // Corner i (0-7); out unchanged for any other i.
    D3DXVECTOR3* getPoint(D3DXVECTOR3* out, unsigned long i) const;
    // The box in world space, as the bounds of its eight corners.
    void getWorldMinMax(D3DXVECTOR3* min, D3DXVECTOR3* max) const;
    D3DXVECTOR3 getWorldCentre() const;

    // This box becomes the bounds of both boxes' world corners (in the
    // owner's space when this box has one).
    void mergeBoxes(const enBoundingBox* a, const enBoundingBox* b);
    // This ownerless box becomes the world bounds of the box; a box under
    // 0.1 in radius gives the point of its corner 0.
    void buildWorldBoxFromLocalBox(const enBoundingBox* box);
    // Grows this ownerless box to hold the other ownerless box.
    void uniteWithWorldBox(const enBoundingBox* box);

    // The named point in the box's coordinates; `point` (a world point) is
    // read only by the ray types 17-20. Unknown types leave out unchanged.
    D3DXVECTOR3* getPositionByLocalPositionTypeLocal(D3DXVECTOR3* out, EN_LOCALPOSITION_TYPE type,
                                                     const D3DXVECTOR3* point = nullptr) const;
    D3DXVECTOR3* getPositionByLocalPositionTypeWorld(D3DXVECTOR3* out, EN_LOCALPOSITION_TYPE type,
                                                     const D3DXVECTOR3* point = nullptr) const;
    D3DXVECTOR3* getPositionByLocalPositionTypeCameraSpace(D3DXVECTOR3* out, EN_LOCALPOSITION_TYPE type,
                                                           const D3DXVECTOR3* point = nullptr) const;
    // Screen x (mean of the corners), topmost screen y and mean depth of the
    // box on the main camera's view port; the type is not read.
    D3DXVECTOR3* getProjectionPoint(D3DXVECTOR3* out, EN_PROJECTIONPOINT_TYPE type) const;

    // Within the world box in x and z, bounds included.
    int IsPointInside_BoxXZ(const D3DXVECTOR3* p) const;
    // Within the world box on all three axes, bounds excluded.
    int IsPointInside_Box(const D3DXVECTOR3* p) const;
    // Within the radius of the world centre on each axis separately.
    int IsPointInside_Sphere(const D3DXVECTOR3* p) const;
    // Whether the main camera may see the box: 0 when its bounding sphere
    // lies outside a side of the view; with exact set, 1 only when a corner
    // is inside the view, an edge crosses a side of it or a corner ray of
    // the view meets the box. 1 while the camera has no clip planes.
    int IsVisible(int exact) const;
    // Where the ray from start through end (world points) enters the box,
    // in the box's coordinates; 0 (out untouched) when it misses. Hits
    // beyond end count.
    int getBBoxIntersectionPointLocal(D3DXVECTOR3* out, const D3DXVECTOR3* start, const D3DXVECTOR3* end) const;
    // The same with out in world coordinates.
    int getBBoxIntersectionPointWorld(D3DXVECTOR3* out, const D3DXVECTOR3* start, const D3DXVECTOR3* end) const;
    // Whether the segment a-b meets the bounding sphere.
    int IsSphereIntersected(const D3DXVECTOR3* a, const D3DXVECTOR3* b) const;
    // Where the ray start-end hits the owner's mesh, in the box's
    // coordinates; 0 (out untouched) without an owner with polygons.
    int getPolygonIntersectionPointLocal(D3DXVECTOR3* out, const D3DXVECTOR3* start, const D3DXVECTOR3* end) const;
    int getPolygonIntersectionPointWorld(D3DXVECTOR3* out, const D3DXVECTOR3* start, const D3DXVECTOR3* end) const;

    // Shows the box as debug geometry (refreshes it once made).
    void makeVisuable();
    // The debug geometry's drawing result; 0 without it.
    int apiRenderEffect() override;

    enTransform* getTransformOwner() const { return pOwner; }

    D3DXVECTOR3 MinCorner{0, 0, 0};
    D3DXVECTOR3 MaxCorner{0, 0, 0};
    D3DXVECTOR3 Centre{0, 0, 0};
    float BoundingRadius = 0.0f;
    enGeometryEffect* DebugGeometry = nullptr;

private:
    void Recompute();
    void Grow(const D3DXVECTOR3& p);
};

// The segment p-q against the triangle a b c: -1 degenerate triangle, 0 no
// intersection, 1 one point (in out), 2 the segment lies in its plane; the
// meshes' test under the boxes' name.
int intersect_RayTriangle3(const D3DXVECTOR3* p, const D3DXVECTOR3* q, const D3DXVECTOR3* a, const D3DXVECTOR3* b,
                           const D3DXVECTOR3* c, D3DXVECTOR3* out);

} // namespace Windows
