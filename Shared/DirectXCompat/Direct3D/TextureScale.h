#pragma once
// Scaling of 32-bit texel images: each destination texel is the mean of the
// source texels its area covers (the nearest one when enlarging).

#include <cstdint>

namespace Quorvel {

void scaleTexels(const uint8_t* src, int srcWidth, int srcHeight, unsigned srcRowBytes, uint8_t* dst, int dstWidth,
                 int dstHeight, unsigned dstRowBytes);

} // namespace Quorvel
