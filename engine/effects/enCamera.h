#pragma once
// The viewpoint of the 3-D map: a scene node whose local transform is the
// camera's placement in the world (rows right, up, forward, position). It
// keeps the view matrix, the inverse of that placement.

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/scene/enTransform.h"

namespace Windows {

class enCamera : public enTransform {
public:
    // Height kept above the land when a transform is set outside land following.
    static constexpr float MIN_TRANSFORM_CLEARANCE = 100.0f;

    enCamera();
    ~enCamera() override;

    // Copies m, fits the height to the land under it and refreshes the view
    // matrix. Returns m.
    virtual D3DXMATRIX* setLocalTransform(D3DXMATRIX* m);
    // Leaves land following: the follow height goes into the camera's height.
    // The mode is not read.
    void setLandFollowingMode(int mode);
    void setSpecialCameraMode(int mode) { SpecialMode = mode; }

    D3DXMATRIX* getLocalTransform(D3DXMATRIX* out) const;
    // The placement's translation; the camera has no owner, so the world
    // position is the local one.
    D3DXVECTOR3* getLocalPosition(D3DXVECTOR3* out) const;
    D3DXVECTOR3* getWorldPosition(D3DXVECTOR3* out) const { return getLocalPosition(out); }
    // Takes the viewport and a left-handed perspective projection with the
    // vertical field of view (radians) and clip distances, the aspect from
    // the viewport.
    void apiSetViewPort(const D3DVIEWPORT8* viewport, float fov, float nearZ, float farZ);
    // The same with the horizontal field of view given first: the frame is
    // a narrow column of the panorama.
    void apiSetViewPort(const D3DVIEWPORT8* viewport, float columnFov, float fov, float nearZ,
                        float farZ);
    // No owner node: the world transform is the local one.
    D3DXMATRIX* getWorldTransform(D3DXMATRIX* out) const;
    // Stores the placement as given and refreshes the view matrix and the
    // clip planes, with no land following.
    void pureSetLocalTransform(const D3DXMATRIX* m);
    // Unit world direction of the pick ray through screen point (x, y).
    D3DXVECTOR3* apiGetClickDirection(D3DXVECTOR3* out, int x, int y) const;
    // Recomputes the corner rays and side planes from the placement and the
    // view port. Placing the camera and setting its view port call it too.
    void UpdateClipPlanes();

    int LandFollowing = 0;
    // While set the camera is not lifted above the land.
    int SpecialMode = 0;
    D3DXMATRIX ViewMatrix;
    float LandFollowHeight = 0.0f;
    D3DVIEWPORT8 ViewPort{};
    D3DXMATRIX ProjectionMatrix;
    // Frustum sides in world space, normals out of the view: top, left,
    // bottom, right; valid only while bClipPlanes is set (a view port and a
    // projection were there to build them from).
    D3DXPLANE SidePlanes[4]{};
    // Unit pick rays through the view port's top-right, top-left,
    // bottom-left and bottom-right corners.
    D3DXVECTOR3 CornerRays[4]{};
    bool bClipPlanes = false;

private:
    void refreshViewMatrix();
};

} // namespace Windows
