// Vector, plane, quaternion and spline functions. A zero-length vector,
// normal or quaternion is never divided by: it is kept as it is.
#include "Shared/DirectXCompat/D3DXMath.h"

#include <cmath>

namespace Windows {

float D3DXVec3Length(const D3DXVECTOR3* v)
{
    return std::sqrt(D3DXVec3Dot(v, v));
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    // The copies let out be v1 or v2; otherwise the new x would feed into y and z. The order
    // matters: x cross y is +z, y cross x is -z.
    const D3DXVECTOR3 a = *v1, b = *v2;
    out->x = a.y * b.z - a.z * b.y;
    out->y = a.z * b.x - a.x * b.z;
    out->z = a.x * b.y - a.y * b.x;
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A vector so small that its squares
    // underflow to 0 also counts as zero length and is passed through.
    const float length = D3DXVec3Length(v);
    *out = length > 0.0f ? *v / length : *v;
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r;
    // w = 1 lets the translation row take part.
    const D3DXVECTOR4 p(v->x, v->y, v->z, 1.0f);
    D3DXVec4Transform(&r, &p, m);
    *out = D3DXVECTOR3(r.x, r.y, r.z);
    // An affine matrix leaves w at 1 and the division changes nothing; a projection needs it. At w
    // = 0 the undivided x, y, z are returned.
    if (r.w != 0.0f)
        *out /= r.w;
    return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // Row 4 is not read, so translation has no effect on a direction. The result is not normalized
    // again: a matrix that scales by 2 doubles its length.
    const D3DXVECTOR3 a = *v;
    out->x = a.x * m->_11 + a.y * m->_21 + a.z * m->_31;
    out->y = a.x * m->_12 + a.y * m->_22 + a.z * m->_32;
    out->z = a.x * m->_13 + a.y * m->_23 + a.z * m->_33;
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    // Input and result both pass through locals, so out may be v. Component j is the vector times
    // column j.
    const float in[4] = {v->x, v->y, v->z, v->w};
    float r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = in[0] * m->m[0][j] + in[1] * m->m[1][j] + in[2] * m->m[2][j] + in[3] * m->m[3][j];
    *out = D3DXVECTOR4(r[0], r[1], r[2], r[3]);
    return out;
}

D3DXVECTOR3* D3DXVec3Hermite(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* t1,
                             const D3DXVECTOR3* v2, const D3DXVECTOR3* t2, float s)
{
    // The four weights are 1, 0, 0, 0 at s = 0, giving v1, and 0, 0, 1, 0 at s = 1, giving v2. At
    // s = 0.5 they are 0.5, 0.125, 0.5 and -0.125. s is not clamped, so values outside 0..1
    // extrapolate.
    const float s2 = s * s, s3 = s2 * s;
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = s3 - 2.0f * s2 + s;
    const float h3 = -2.0f * s3 + 3.0f * s2;
    const float h4 = s3 - s2;
    *out = *v1 * h1 + *t1 * h2 + *v2 * h3 + *t2 * h4;
    return out;
}

float CatmullRom1d(float s, float p0, float p1, float p2, float p3)
{
    // The cubic's coefficients, halved so that the slope at p1 is (p2 - p0) / 2. For 0, 1, 2, 3
    // they are a = 0, b = 0, c = 1, and s = 0.5 yields 1.5.
    const float a = 0.5f * (3.0f * p1 - p0 - 3.0f * p2 + p3);
    const float b = 0.5f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3);
    const float c = 0.5f * (p2 - p0);
    return ((a * s + b) * s + c) * s + p1;
}

D3DXVECTOR3* D3DXVec3CatmullRom(D3DXVECTOR3* out, const D3DXVECTOR3* v0, const D3DXVECTOR3* v1,
                                const D3DXVECTOR3* v2, const D3DXVECTOR3* v3, float s)
{
    *out = D3DXVECTOR3(CatmullRom1d(s, v0->x, v1->x, v2->x, v3->x),
                       CatmullRom1d(s, v0->y, v1->y, v2->y, v3->y),
                       CatmullRom1d(s, v0->z, v1->z, v2->z, v3->z));
    return out;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p)
{
    // Only the normal sets the length, but d is divided by it too, so the plane keeps the same
    // points: (0, 2, 0, -4) becomes (0, 1, 0, -2).
    const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (length > 0.0f)
        *out = D3DXPLANE(p->a / length, p->b / length, p->c / length, p->d / length);
    else
        *out = *p;
    return out;
}

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal)
{
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(normal, point));
    return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3)
{
    // The normal is e1 cross e2, so swapping p2 and p3 turns it round. Points on one line give a
    // zero normal, which the final normalize leaves as it is.
    const D3DXVECTOR3 e1 = *p2 - *p1, e2 = *p3 - *p1;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    D3DXPLANE plane;
    D3DXPlaneFromPointNormal(&plane, p2, &n);
    return D3DXPlaneNormalize(out, &plane);
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* p, const D3DXVECTOR3* v1,
                                    const D3DXVECTOR3* v2)
{
    const D3DXVECTOR3 n(p->a, p->b, p->c), u = *v2 - *v1;
    // Neither n nor u is normalized, so the threshold below is absolute and depends on their
    // lengths as well as on the angle.
    const float denominator = D3DXVec3Dot(&n, &u);
    if (std::fabs(denominator) < 1e-8f)
        return nullptr;
    // Finds some point of the plane by solving for one axis whose coefficient is nonzero: c = 2, d
    // = -4 gives (0, 0, 2). An all-zero normal has already returned above, since its denominator
    // is 0.
    D3DXVECTOR3 onPlane(0.0f, 0.0f, 0.0f);
    if (p->c != 0.0f)
        onPlane.z = -p->d / p->c;
    else if (p->b != 0.0f)
        onPlane.y = -p->d / p->b;
    else if (p->a != 0.0f)
        onPlane.x = -p->d / p->a;
    const D3DXVECTOR3 fromPlane = *v1 - onPlane;
    // t is not limited to 0..1, so the hit may lie beyond v1 or v2. For the plane y = 2 and a line
    // from y = 3 to y = 1, t = -1 / -2 = 0.5.
    const float t = -D3DXVec3Dot(&n, &fromPlane) / denominator;
    *out = *v1 + u * t;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    const D3DXMATRIX a = *m;
    const float m11 = a._11, m22 = a._22, m33 = a._33, trace = m11 + m22 + m33;
    float x, y, z, w;
    // The branches take the square root for a component that is at least about 0.5 in a proper
    // rotation, so k stays bounded. The others follow from sums or differences of mirrored
    // elements, such as _23 - _32 = 4xw. The 3x3 part must be free of scaling; translation is
    // ignored.
    if (trace > 0.0f) {
        w = 0.5f * std::sqrt(trace + 1.0f);
        const float k = 0.25f / w;
        x = (a._23 - a._32) * k, y = (a._31 - a._13) * k, z = (a._12 - a._21) * k;
    } else if (m11 > m22 && m11 > m33) {
        // A half turn about x has the diagonal 1, -1, -1: the trace is -1, x becomes 1 and the
        // rest 0.
        x = 0.5f * std::sqrt(m11 - m22 - m33 + 1.0f);
        const float k = 0.25f / x;
        w = (a._23 - a._32) * k, y = (a._12 + a._21) * k, z = (a._13 + a._31) * k;
    } else if (m22 >= m11 && m22 > m33) {
        // A tie m11 = m22 goes to y: z can be 0 there (a half turn about
        // (1, 1, 0)), which would make k infinite.
        y = 0.5f * std::sqrt(m22 - m11 - m33 + 1.0f);
        const float k = 0.25f / y;
        w = (a._31 - a._13) * k, x = (a._12 + a._21) * k, z = (a._23 + a._32) * k;
    } else {
        // Here m33 is at least as large as both other diagonal elements, so z has the largest
        // share.
        z = 0.5f * std::sqrt(m33 - m11 - m22 + 1.0f);
        const float k = 0.25f / z;
        w = (a._12 - a._21) * k, x = (a._13 + a._31) * k, y = (a._23 + a._32) * k;
    }
    *out = D3DXQUATERNION(x, y, z, w);
    return out;
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    const float length = std::sqrt(q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w);
    if (length > 0.0f)
        *out = D3DXQUATERNION(q->x / length, q->y / length, q->z / length, q->w / length);
    else
        *out = *q;
    return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1,
                                    const D3DXQUATERNION* q2, float t)
{
    const D3DXQUATERNION a = *q1, b = *q2;
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    // q and -q are the same rotation, so a negative dot product is answered by flipping the second
    // one, which takes the shorter arc.
    if (c < 0.0f) {
        c = -c;
        sign = -1.0f;
    }
    float k0 = 1.0f - t, k1 = t;
    // Nearly equal inputs keep the linear weights, because sinTheta would approach 0. The test
    // also keeps a c rounded slightly above 1 away from acos.
    if (1.0f - c > 0.001f) {
        // At c = 0 and t = 0.5 both weights are sin(45 degrees), about 0.707, so unit inputs give
        // a unit result.
        const float theta = std::acos(c), sinTheta = std::sin(theta);
        k0 = std::sin((1.0f - t) * theta) / sinTheta;
        k1 = std::sin(t * theta) / sinTheta;
    }
    // Applied after the choice of weights so that it covers both; at t = 1 a flipped input
    // therefore returns -b.
    k1 *= sign;
    *out = D3DXQUATERNION(k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z,
                          k0 * a.w + k1 * b.w);
    return out;
}

} // namespace Windows
