/*
 * Works out where a flat quad stands and which way it turns. Initialize picks one of three modes
 * from its arguments and, for an aiming quad, measures the way to the target once, into OrientAxis
 * and Height; nothing here follows the target afterwards. getWorldTransform builds the matrix anew
 * at each call from the mode, the owner and the main camera, so a quad can turn while its vertices
 * stay as they are.
 */
#include "engine/effects/enOrientedGeometryWrapper.h"

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"

namespace Windows {

namespace {

D3DXVECTOR3 row(const D3DXMATRIX& m, int r)
{
    return D3DXVECTOR3(m(r, 0), m(r, 1), m(r, 2));
}

void setRow(D3DXMATRIX& m, int r, const D3DXVECTOR3& v)
{
    m(r, 0) = v.x;
    m(r, 1) = v.y;
    m(r, 2) = v.z;
}

D3DXVECTOR3 normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}

void setRotationIdentity(D3DXMATRIX& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = r == c ? 1.0f : 0.0f;
}

} // namespace

void matrixSetOrientation(D3DXMATRIX* m, const D3DXVECTOR3* forward, const D3DXVECTOR3* up)
{
    setRow(*m, 0, cross(*up, *forward));
    setRow(*m, 1, *up);
    setRow(*m, 2, *forward);
}

void enOrientedGeometryWrapper::Initialize(const D3DXVECTOR3* orientAxis, const D3DXVECTOR3* bindAxis,
                                           enTransform* target, int aimAtTarget, int localPosition,
                                           int axesInOwnerSpace)
{
    AxesInOwnerSpace = axesInOwnerSpace;
    if (aimAtTarget) {
        OrientationMode = EN_ORIENT_ABOUT_AXIS;
        OrientAxis = D3DXVECTOR3(0, 1, 0);
        if (!target || !target->getBoundingBox()) {
            HasAim = 0;
            return;
        }
        TargetUID = (unsigned long)target->nID;
        D3DXVECTOR3 p, q;
        getWorldPosition(&p);
        target->getBoundingBox()->getPositionByLocalPositionTypeWorld(&q, EN_LOCALPOSITION_TYPE(localPosition), &p);
        const D3DXVECTOR3 way = q - p;
        OrientAxis = normalized(way);
        Height = D3DXVec3Length(&way);
        // getWorldTransform sends the axis through the owner again, so it is stored in the owner's
        // space. Its length is left as it comes out: under an owner scaled by 2 it is 0.5, and the
        // way back makes it 1. An owner without an inverse leaves the world axis in place.
        if (AxesInOwnerSpace && pOwner) {
            D3DXMATRIX owner, inverse;
            pOwner->getWorldTransform(&owner);
            if (D3DXMatrixInverse(&inverse, nullptr, &owner)) {
                D3DXVECTOR3 local;
                D3DXVec3TransformNormal(&local, &OrientAxis, &inverse);
                OrientAxis = local;
            }
        }
        return;
    }
    OrientationMode = EN_ORIENT_FACE_CAMERA;
    if (orientAxis) {
        OrientAxis = *orientAxis;
        OrientationMode = EN_ORIENT_ABOUT_AXIS;
    }
    // Tested last, so a bind axis decides the mode even without an orient axis; OrientAxis then
    // keeps its value.
    if (bindAxis) {
        BindAxis = *bindAxis;
        OrientationMode = EN_ORIENT_TWO_AXES;
    }
}

D3DXMATRIX* enOrientedGeometryWrapper::getWorldTransform(D3DXMATRIX* out) const
{
    D3DXMATRIX local, owner, w;
    getLocalTransform(&local);
    const enCamera* camera = enEngine::currentMainCamera();

    if (OrientationMode == EN_ORIENT_TWO_AXES) {
        // For axes in owner space the sprite's FillVB has already turned the vertices, so the
        // plain transform is enough.
        if (!pOwner || AxesInOwnerSpace)
            return enTransform::getWorldTransform(out);
        pOwner->getWorldTransform(&owner);
        // Only the owner's heading is used: its forward row is flattened, so pitch and roll do not
        // reach the quad. Row 3 of the owner stays, and with it the position.
        D3DXVECTOR3 f = row(owner, 2);
        f.y = 0.0f;
        f = normalized(f);
        const D3DXVECTOR3 up(0, 1, 0);
        matrixSetOrientation(&owner, &f, &up);
        D3DXMatrixMultiply(&w, &local, &owner);
        D3DXVECTOR3 a, b;
        D3DXVec3TransformNormal(&a, &OrientAxis, &w);
        D3DXVec3TransformNormal(&b, &BindAxis, &w);
        D3DXMatrixIdentity(out);
        setRow(*out, 0, normalized(cross(a, b)));
        setRow(*out, 1, a);
        setRow(*out, 2, b);
        setRow(*out, 3, row(w, 3));
        return out;
    }

    if (pOwner) {
        pOwner->getWorldTransform(&owner);
        // Cleared before the product, so the offset is not turned either: (1, 0, 0) under a turned
        // owner at (10, 0, 0) lands at (11, 0, 0).
        if (OrientationMode == EN_ORIENT_ABOUT_AXIS && !AxesInOwnerSpace)
            setRotationIdentity(owner);
        D3DXMatrixMultiply(&w, &local, &owner);
    } else {
        w = local;
        if (OrientationMode == EN_ORIENT_ABOUT_AXIS && !AxesInOwnerSpace)
            setRotationIdentity(w);
    }

    if (OrientationMode == EN_ORIENT_ABOUT_AXIS) {
        D3DXVECTOR3 a, eye(0, 0, 0);
        D3DXVec3TransformNormal(&a, &OrientAxis, &w);
        if (camera)
            camera->getWorldPosition(&eye);
        // d runs from the eye to the quad, and z is its part square to a, so the quad turns about
        // a alone. With a = (0, 1, 0) and d = (0, 0, 1), x is (1, 0, 0) and z is (0, 0, 1).
        const D3DXVECTOR3 d = normalized(row(w, 3) - eye);
        const D3DXVECTOR3 x = normalized(cross(a, d));
        const D3DXVECTOR3 z = normalized(cross(x, a));
        D3DXMatrixIdentity(out);
        setRow(*out, 0, x);
        setRow(*out, 1, a);
        setRow(*out, 2, z);
        setRow(*out, 3, row(w, 3));
        return out;
    }

    // Facing the camera: the inverse of the view's rotation.
    D3DXMatrixIdentity(out);
    if (camera && !bCameraSpace) {
        D3DXMATRIX view = camera->ViewMatrix;
        view._41 = view._42 = view._43 = 0.0f;
        D3DXMATRIX inverse;
        if (D3DXMatrixInverse(&inverse, nullptr, &view))
            *out = inverse;
    }
    setRow(*out, 3, row(w, 3));
    (*out)(3, 3) = 1.0f;
    return out;
}

} // namespace Windows
