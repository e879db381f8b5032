#pragma once
// The terrain's height field: width x height float samples, sampled
// bilinearly at normalised coordinates u, v (0 to 1 across the terrain,
// v growing towards -z). It answers heights, normals and a movement frame.

#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/core/resources/enResource.h"

namespace Windows {

// How a moving object takes its up vector.
enum EN_MOVE_TYPE : int {
    EN_MOVE_KEEP_UP = 0,        // the caller's own up vector
    EN_MOVE_FOLLOW_GROUND = 1,  // the ground normal
    EN_MOVE_UPRIGHT = 2,        // straight up
    EN_MOVE_UPRIGHT_2 = 5,      // straight up
};

class enHMap : public enPlainResource {
public:
    // Largest side the reader accepts (the block's 16-bit fields allow more).
    static const int MAX_SIDE = 4096;

    enHMap() = default;
    ~enHMap() override = default;

    // Reads the height-map block: 16-bit width and height, then the samples
    // row by row. 0, or EN_E_FAIL with the map left as it was when the size
    // does not match the grid or the grid is empty.
    int CreateFromMemory(const void* data, unsigned long size);

    // Bilinear height; indices clamp to the grid. 0 for an empty grid.
    float operator()(float u, float v) const;
    // Normal at one sample, from slopes over 10 samples each way.
    void getN(D3DXVECTOR3* n, unsigned short x, unsigned short y) const;
    // (0, 1, 0) outside [0, 1] or on an empty grid.
    void getNormal(D3DXVECTOR3* n, float u, float v) const;
    void GetBasis(D3DXVECTOR3* right, D3DXVECTOR3* up, D3DXVECTOR3* forward, float ua, float va,
                  float ub, float vb, EN_MOVE_TYPE type) const;
    enHMap* modifyGeometry() { return this; }

    int GetWidth() const { return nWidth; }
    int GetHeight() const { return nHeight; }
    bool IsEmpty() const { return heights.empty(); }

    // Twice the world extent of one sample along x and z; set by the map.
    float fSpacingX = 0.0f;
    float fSpacingZ = 0.0f;

private:
    // Sample at clamped indices.
    float at(int x, int y) const;

    std::vector<float> heights;
    int nWidth = 0;
    int nHeight = 0;
};

} // namespace Windows
