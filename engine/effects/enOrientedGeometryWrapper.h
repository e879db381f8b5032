#pragma once
// The base of nodes that draw a flat quad with an orientation of their own:
// the quad faces the camera (mode 0), turns about its up axis towards the
// camera (mode 1) or follows two fixed axes (mode 2). An aiming quad points
// from the node to a point of its target's box and is as tall as that
// distance.

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/effects/enEffect.h"

namespace Windows {

enum EN_ORIENTATION_MODE : int {
    EN_ORIENT_FACE_CAMERA = 0,
    EN_ORIENT_ABOUT_AXIS = 1,
    EN_ORIENT_TWO_AXES = 2,
};

// Rotation rows of m: 0 = up x forward, 1 = up, 2 = forward; the rest of m
// is left as it was.
void matrixSetOrientation(D3DXMATRIX* m, const D3DXVECTOR3* forward, const D3DXVECTOR3* up);

class enOrientedGeometryWrapper : public enEffect {
public:
    enOrientedGeometryWrapper() = default;

    // Aiming (aimAtTarget with a target): mode 1 along the way to the
    // target's point `localPosition`, Height = that distance. Otherwise mode
    // 0, 1 with an orient axis, 2 with a bind axis as well. An aiming quad
    // without a target is marked as having no aim (HasAim 0).
    void Initialize(const D3DXVECTOR3* orientAxis, const D3DXVECTOR3* bindAxis, enTransform* target,
                    int aimAtTarget, int localPosition, int axesInOwnerSpace);

    D3DXMATRIX* getWorldTransform(D3DXMATRIX* out) const override;
    int apiUpdate(float dt) override { return enTransform::apiUpdate(dt); }

    D3DXVECTOR3 OrientAxis{0, 1, 0};
    D3DXVECTOR3 BindAxis{0, 0, 1};
    int OrientationMode = EN_ORIENT_FACE_CAMERA;
    unsigned long TargetUID = 0;
    int AxesInOwnerSpace = 0;
    float Width = 0.0f;
    float Height = 0.0f;
    // 0 for a quad asked to aim that was given nothing to aim at.
    int HasAim = 1;
};

} // namespace Windows
