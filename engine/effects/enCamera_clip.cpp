// Pick rays and the view frustum's side planes.
#include <cmath>

#include "engine/effects/enCamera.h"

namespace Windows {

void enCamera::pureSetLocalTransform(const D3DXMATRIX* m)
{
    LocalTransform = *m;
    refreshViewMatrix();
    UpdateClipPlanes();
}

D3DXVECTOR3* enCamera::apiGetClickDirection(D3DXVECTOR3* out, int x, int y) const
{
    const float w = float(ViewPort.Width), h = float(ViewPort.Height);
    const float p11 = ProjectionMatrix._11, p22 = ProjectionMatrix._22;
    D3DXVECTOR3 v(0, 0, 1);
    if (w > 0 && h > 0 && p11 != 0 && p22 != 0)
        v = D3DXVECTOR3((2.0f * float(x) / w - 1.0f) / p11, (1.0f - 2.0f * float(y) / h) / p22, 1.0f);
    D3DXMATRIX world;
    D3DXVec3TransformNormal(&v, &v, getWorldTransform(&world));
    return D3DXVec3Normalize(out, &v);
}

void enCamera::UpdateClipPlanes()
{
    bClipPlanes = false;
    if (ViewPort.Width == 0 || ViewPort.Height == 0 || ProjectionMatrix._11 == 0 || ProjectionMatrix._22 == 0)
        return;
    const int x0 = int(ViewPort.X), y0 = int(ViewPort.Y);
    const int x1 = x0 + int(ViewPort.Width), y1 = y0 + int(ViewPort.Height);
    const int corners[4][2] = {{x1, y0}, {x0, y0}, {x0, y1}, {x1, y1}};
    D3DXVECTOR3 eye, c[4];
    getWorldPosition(&eye);
    for (int i = 0; i < 4; ++i) {
        apiGetClickDirection(&CornerRays[i], corners[i][0], corners[i][1]);
        c[i] = eye + CornerRays[i];
    }
    for (int i = 0; i < 4; ++i)
        D3DXPlaneFromPoints(&SidePlanes[i], &c[i], &eye, &c[(i + 1) % 4]);
    for (const D3DXPLANE& p : SidePlanes)
        if (!std::isfinite(p.a) || !std::isfinite(p.b) || !std::isfinite(p.c) || !std::isfinite(p.d) ||
            p.a * p.a + p.b * p.b + p.c * p.c < 0.5f)
            return;
    bClipPlanes = true;
}

} // namespace Windows
