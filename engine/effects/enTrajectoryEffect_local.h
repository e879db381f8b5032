#pragma once
// Vector and matrix steps the trajectory effect's files share.

#include <cmath>
#include <cstdlib>

#include "Shared/DirectXCompat/D3DXMath.h"

namespace Windows {
namespace trajectory_detail {

// A fraction in [0, 1) from the standard generator.
inline float random01()
{
    return float(std::rand()) / 2147483648.0f;
}

inline D3DXVECTOR3 Row(const D3DXMATRIX& m, int r)
{
    return D3DXVECTOR3(m.m[r][0], m.m[r][1], m.m[r][2]);
}

inline void SetRow(D3DXMATRIX& m, int r, const D3DXVECTOR3& v, float w)
{
    m.m[r][0] = v.x;
    m.m[r][1] = v.y;
    m.m[r][2] = v.z;
    m.m[r][3] = w;
}

// A zero vector stays zero.
inline D3DXVECTOR3 Normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

inline D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}

inline float Length(const D3DXVECTOR3& v)
{
    return D3DXVec3Length(&v);
}

inline float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return D3DXVec3Dot(&a, &b);
}

inline float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace trajectory_detail
} // namespace Windows
