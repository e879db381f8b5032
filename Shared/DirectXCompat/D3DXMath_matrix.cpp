// Matrix functions. Operands may alias the output: every function reads its
// inputs into locals before it writes.
#include "Shared/DirectXCompat/D3DXMath.h"

#include <cmath>
#include <cstring>

namespace Windows {

namespace {

void setZero(D3DXMATRIX* out)
{
    // The size comes from the array member m, not from the pointer, so 64 bytes are cleared;
    // all-zero bytes read back as 0.0f in each element.
    std::memset(out->m, 0, sizeof out->m);
}

// The determinant of the 3x3 minor of m without the given row and column.
double minor3(const D3DXMATRIX& m, int row, int col)
{
    // r and c list the three rows and columns that stay, in ascending order: row 1 gives r = {0,
    // 2, 3}. row and col must lie in 0..3, otherwise nothing is skipped and a fourth index runs
    // past the array.
    int r[3], c[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != row)
            r[n++] = i;
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != col)
            c[n++] = i;
    // Elements are widened to double before they are multiplied, so the subtractions below lose
    // less precision than they would in float.
    auto e = [&](int i, int j) { return static_cast<double>(m.m[r[i]][c[j]]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1))
         - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0))
         + e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

} // namespace

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14,
                       float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34,
                       float f41, float f42, float f43, float f44)
    : D3DMATRIX{}
{
    const float values[16] = {f11, f12, f13, f14, f21, f22, f23, f24,
                              f31, f32, f33, f34, f41, f42, f43, f44};
    // The arguments come row by row, the same order as m in memory, so f43 lands in m[3][2], which
    // is also _43.
    std::memcpy(m, values, sizeof m);
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat)
{
    // Passing this as both output and operand works because D3DXMatrixMultiply copies its operands
    // first; a *= a is fine for the same reason.
    D3DXMatrixMultiply(this, this, &mat);
    return *this;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &mat);
    return out;
}

bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const
{
    // Elements are compared exactly, with no tolerance: 0.0f equals -0.0f, and a matrix holding a
    // NaN differs even from itself.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != mat.m[i][j])
                return false;
    return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    setZero(out);
    out->m[0][0] = out->m[1][1] = out->m[2][2] = out->m[3][3] = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    // Without the copies, writing out->m[0][0] would change row 0 of an aliased m1 while the rest
    // of that row still needs it. With row vectors the product applies m1 first, then m2.
    const D3DXMATRIX a = *m1, b = *m2;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j]
                         + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return out;
}

D3DXMATRIX* D3DXMatrixMultiplyTranspose(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    D3DXMatrixMultiply(out, m1, m2);
    return D3DXMatrixTranspose(out, out);
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    const D3DXMATRIX a = *m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = a.m[j][i];
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    const D3DXMATRIX a = *m;
    double adjugate[4][4];
    // The signed minor of (i, j) is stored at [j][i], so the transposition the inverse needs is
    // already done here. The sign is negative where i + j is odd, as at (0, 1).
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            adjugate[j][i] = ((i + j) % 2 ? -1.0 : 1.0) * minor3(a, i, j);
    // Expansion along row 0: its cofactors sit in column 0 of the transposed table. For diag(2, 4,
    // 5, 1) the only nonzero term is 2 * 20 = 40.
    double det = 0.0;
    for (int j = 0; j < 4; ++j)
        det += a.m[0][j] * adjugate[j][0];
    // The pointer may be null. The value is stored before the singular test, so a caller gets it
    // in both cases; a tiny determinant can round to 0 in float though the inverse succeeds, so
    // success is told by the return value.
    if (determinant)
        *determinant = static_cast<float>(det);
    if (det == 0.0) {
        D3DXMatrixIdentity(out);
        return nullptr;
    }
    // For diag(2, 4, 5, 1) the first element becomes 20 / 40 = 0.5.
    const double inv = 1.0 / det;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->m[i][j] = static_cast<float>(adjugate[i][j] * inv);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    // With row vectors the rows are the images of the axes: at a quarter turn row 2 is (0, 0, 1),
    // so +y goes to +z.
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    // The sine signs are mirrored compared with the X and Z rotations, because here a positive
    // angle carries +z towards +x.
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    // A positive angle carries +x towards +y: at a quarter turn row 1 is (0, 1, 0).
    const float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    // The leftmost factor acts first on a row vector, so the product must stay z * x * y; another
    // order gives a different orientation when more than one angle is nonzero.
    D3DXMatrixMultiply(out, &z, &x);
    return D3DXMatrixMultiply(out, out, &y);
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    // The formula below holds for a unit axis only, so the axis is normalized into a local and the
    // caller's vector stays unchanged. For the axis (0, 0, 1) the terms reduce to those of
    // D3DXMatrixRotationZ.
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    D3DXMatrixIdentity(out);
    out->_11 = t * v.x * v.x + c;
    out->_12 = t * v.x * v.y + s * v.z;
    out->_13 = t * v.x * v.z - s * v.y;
    out->_21 = t * v.x * v.y - s * v.z;
    out->_22 = t * v.y * v.y + c;
    out->_23 = t * v.y * v.z + s * v.x;
    out->_31 = t * v.x * v.z + s * v.y;
    out->_32 = t * v.y * v.z - s * v.x;
    out->_33 = t * v.z * v.z + c;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    // q is used as given and must have unit length for the result to be a rotation. (0, 0, 0, 1)
    // gives the identity; (0, 0, 1, 0), a half turn about z, gives -1, -1, 1 on the diagonal.
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    D3DXMatrixIdentity(out);
    out->_11 = 1.0f - 2.0f * (y * y + z * z);
    out->_12 = 2.0f * (x * y + z * w);
    out->_13 = 2.0f * (x * z - y * w);
    out->_21 = 2.0f * (x * y - z * w);
    out->_22 = 1.0f - 2.0f * (x * x + z * z);
    out->_23 = 2.0f * (y * z + x * w);
    out->_31 = 2.0f * (x * z + y * w);
    out->_32 = 2.0f * (y * z - x * w);
    out->_33 = 1.0f - 2.0f * (x * x + y * y);
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    const D3DXVECTOR3 e = *eye;
    // z points from the eye to the target, x is up cross z, and y is rebuilt from both, so up need
    // not be perpendicular to the view direction. It must not be parallel to it, or x and y
    // collapse to zero. The axes go into the columns, which inverts the camera's rotation, and the
    // last row moves the eye to the origin: from (0, 0, -5) looking at the origin, _43 is 5.
    D3DXVECTOR3 x, y, z = *at - e;
    D3DXVec3Normalize(&z, &z);
    D3DXVec3Cross(&x, up, &z);
    D3DXVec3Normalize(&x, &x);
    D3DXVec3Cross(&y, &z, &x);
    *out = D3DXMATRIX(x.x, y.x, z.x, 0.0f,
                      x.y, y.y, z.y, 0.0f,
                      x.z, y.z, z.z, 0.0f,
                      -D3DXVec3Dot(&x, &e), -D3DXVec3Dot(&y, &e), -D3DXVec3Dot(&z, &e), 1.0f);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    // h is half the height of the view at the near plane, hence the half angle: a fovy of 90
    // degrees with zn = 1 gives h = 1.
    const float h = zn * std::tan(fovy * 0.5f);
    return D3DXMatrixPerspectiveOffCenterLH(out, -h * aspect, h * aspect, -h, h, zn, zf);
}

D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t,
                                             float zn, float zf)
{
    // _44 has to stay 0 and _34 is 1, so w becomes the view-space z and the later division by w
    // gives perspective.
    setZero(out);
    out->_11 = 2.0f * zn / (r - l);
    out->_22 = 2.0f * zn / (t - b);
    // These two terms shift an asymmetric view and vanish when l = -r and b = -t.
    out->_31 = (l + r) / (l - r);
    out->_32 = (t + b) / (b - t);
    // Together with _43 this maps depth zn to 0 and zf to 1 after the division. With zn = 1 and zf
    // = 5 they are 1.25 and -1.25: z = 5 gives (6.25 - 1.25) / 5 = 1.
    out->_33 = zf / (zf - zn);
    out->_34 = 1.0f;
    out->_43 = zn * zf / (zn - zf);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    setZero(out);
    out->_11 = 2.0f / w;
    out->_22 = 2.0f / h;
    // Depth runs linearly from 0 at zn to 1 at zf, and w stays 1: with zn = 1 and zf = 5, z = 5
    // gives 1.25 - 0.25 = 1.
    out->_33 = 1.0f / (zf - zn);
    out->_43 = zn / (zn - zf);
    out->_44 = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixReflect(D3DXMATRIX* out, const D3DXPLANE* plane)
{
    // The reflection p - 2 * (n . p + d) * n needs a unit normal, so the plane is normalized into
    // a local first. The plane (0, 1, 0, -2) gives _22 = -1 and _42 = 4, which takes y = 3 to 1.
    D3DXPLANE p;
    D3DXPlaneNormalize(&p, plane);
    const float n[3] = {p.a, p.b, p.c};
    D3DXMatrixIdentity(out);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out->m[i][j] -= 2.0f * n[i] * n[j];
        out->m[3][i] = -2.0f * n[i] * p.d;
    }
    return out;
}

} // namespace Windows

namespace Quorvel {

void CheckDegenerateMatrix(const Windows::D3DXMATRIX*)
{
}

} // namespace Quorvel
