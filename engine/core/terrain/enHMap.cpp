/*
 * Turns a block of two 16-bit sides and float samples into a grid, and interpolates heights,
 * normals and movement frames from it. CreateFromMemory fills samples and sides together; the
 * queries only read them. GetBasis may ask getNormal, which blends four results of getN. Both getN
 * and the height operator fetch samples through at, and normals need the two spacing fields set
 * beforehand.
 */
#include "engine/core/terrain/enHMap.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

const unsigned long HEAD_BYTES = 4;

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

} // namespace

int enHMap::CreateFromMemory(const void* data, unsigned long size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || size <= HEAD_BYTES) {
        QV_assert_failed("DataSize > 2*sizeof(WORD)", "enHMap", 50);
        XSmartLog::WriteError("Height map: the block of %lu bytes has no samples", size);
        return EN_E_FAIL;
    }
    XByteReader in(bytes, size);
    uint16_t side[2] = {};
    in.U16(side[0]);
    in.U16(side[1]);
    const unsigned width = side[0], height = side[1];
    // Summed in 64 bits, as two 16-bit sides can overflow 32. A 3 x 2 grid needs 4 + 24 = 28
    // bytes. A side of 0 needs only 4, which the test above has ruled out, so it fails here.
    const unsigned long long need = HEAD_BYTES + 4ull * width * height;
    if (need != size) {
        QV_assert_failed("DataSize == 2*sizeof(WORD) + Width*Height*sizeof(FLOAT)", "enHMap", 58);
        XSmartLog::WriteError("Height map: %ux%u samples need %llu bytes, the block has %lu",
                              width, height, need, size);
        return EN_E_FAIL;
    }
    if (width > (unsigned)MAX_SIDE || height > (unsigned)MAX_SIDE) {
        XSmartLog::WriteError("Height map: %ux%u samples is larger than %d a side", width, height,
                              MAX_SIDE);
        return EN_E_FAIL;
    }
    std::vector<float> samples((size_t)width * height);
    for (float& f : samples)
        in.Float(f);
    // Swapped in after the last check, so a refused block leaves the earlier grid whole.
    heights.swap(samples);
    nWidth = (int)width;
    nHeight = (int)height;
    return EN_S_OK;
}

// Needs a filled grid: without samples the clamps still end at index 0, so callers test for
// emptiness first.
float enHMap::at(int x, int y) const
{
    if (x > nWidth - 1)
        x = nWidth - 1;
    if (y > nHeight - 1)
        y = nHeight - 1;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    return heights[(size_t)x + (size_t)nWidth * (size_t)y];
}

namespace {

// Integer part as the sample index (clamped at 0 below) and the fraction.
void Split(float s, int& i, float& f)
{
    if (!(s > 0.0f)) {  // negative or NaN
        i = 0;
        f = std::isnan(s) ? 0.0f : s;
        return;
    }
    // Keeps the cast to int defined for infinite or huge input.
    if (s >= 65535.0f)
        s = 65535.0f;
    i = (int)s;
    f = s - (float)i;
}

} // namespace

float enHMap::operator()(float u, float v) const
{
    if (heights.empty())
        return 0.0f;
    int ix, iy;
    float fx, fy;
    // Sample i sits at u = i / nWidth: with 4 columns, u = 0.375 gives 1.5, an even blend of
    // samples 1 and 2.
    Split(u * (float)nWidth, ix, fx);
    Split(v * (float)nHeight, iy, fy);
    // Below 0 the first row or column continues outwards.
    if (fx < 0.0f)
        fx = 0.0f;
    if (fy < 0.0f)
        fy = 0.0f;
    const float h00 = at(ix, iy), h10 = at(ix + 1, iy);
    const float h01 = at(ix, iy + 1), h11 = at(ix + 1, iy + 1);
    return (1 - fy) * ((1 - fx) * h00 + fx * h10) + fy * ((1 - fx) * h01 + fx * h11);
}

void enHMap::getN(D3DXVECTOR3* n, unsigned short x, unsigned short y) const
{
    if (heights.empty()) {
        *n = D3DXVECTOR3(0, 1, 0);
        return;
    }
    // The result is (-gx / sx, 1, gz / sz) scaled by sx * sz, which saves the divisions; z has the
    // other sign because rows grow towards -z.
    const float gx = at(x + 10, y) - at(x - 10, y);
    const float gz = at(x, y + 10) - at(x, y - 10);
    const float sx = 20.0f * fSpacingX;
    const float sz = 20.0f * fSpacingZ;
    *n = Normalized(D3DXVECTOR3(-sz * gx, sx * sz, sx * gz));
}

void enHMap::getNormal(D3DXVECTOR3* n, float u, float v) const
{
    if (heights.empty() || !(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) {
        *n = D3DXVECTOR3(0, 1, 0);
        return;
    }
    int ix, iy;
    float fx, fy;
    Split(u * (float)nWidth, ix, fx);
    Split(v * (float)nHeight, iy, fy);
    D3DXVECTOR3 n00, n10, n01, n11;
    getN(&n00, (unsigned short)ix, (unsigned short)iy);
    getN(&n10, (unsigned short)(ix + 1), (unsigned short)iy);
    getN(&n01, (unsigned short)ix, (unsigned short)(iy + 1));
    getN(&n11, (unsigned short)(ix + 1), (unsigned short)(iy + 1));
    *n = Normalized((1 - fy) * ((1 - fx) * n00 + fx * n10) + fy * ((1 - fx) * n01 + fx * n11));
}

// For EN_MOVE_KEEP_UP the caller must fill up beforehand, as it is read here.
void enHMap::GetBasis(D3DXVECTOR3* right, D3DXVECTOR3* up, D3DXVECTOR3* forward, float ua,
                      float va, float ub, float vb, EN_MOVE_TYPE type) const
{
    if (type == EN_MOVE_FOLLOW_GROUND)
        getNormal(up, ua, va);
    else if (type == EN_MOVE_UPRIGHT || type == EN_MOVE_UPRIGHT_2)
        *up = D3DXVECTOR3(0, 1, 0);
    const D3DXVECTOR3 e = Normalized(D3DXVECTOR3(ub - ua, 0, va - vb));
    // A quarter turn of the level heading; crossing up with it tilts the heading square to up.
    // Heading +x with up (0, 1, 0) gives s (0, 0, 1), forward (1, 0, 0) and right (0, 0, -1).
    const D3DXVECTOR3 s = Normalized(D3DXVECTOR3(-e.z, 0, e.x));
    D3DXVECTOR3 f;
    D3DXVec3Cross(&f, up, &s);
    *forward = Normalized(f);
    D3DXVec3Cross(right, up, forward);
}

} // namespace Windows
