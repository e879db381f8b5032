/*
 * Resamples four-byte texels by averaging each byte position over a box of source texels, so the
 * channel order does not matter.
 */
#include "Shared/DirectXCompat/Direct3D/TextureScale.h"

#include <cstddef>

namespace Quorvel {

void scaleTexels(const uint8_t* src, int srcWidth, int srcHeight, unsigned srcRowBytes, uint8_t* dst, int dstWidth,
                 int dstHeight, unsigned dstRowBytes)
{
    if (!src || !dst || srcWidth < 1 || srcHeight < 1 || dstWidth < 1 || dstHeight < 1)
        return;
    for (int y = 0; y < dstHeight; ++y) {
        // Going from 5 rows to 2, y 0 covers rows 0 and 1 and y 1 covers rows 2 to 4, without gap
        // or overlap. The product is 64-bit so that it cannot overflow.
        int y0 = static_cast<int>(static_cast<int64_t>(y) * srcHeight / dstHeight);
        int y1 = static_cast<int>(static_cast<int64_t>(y + 1) * srcHeight / dstHeight);
        // Enlarging can give an empty span: from 2 rows to 4, y 0 gets 0 to 0. Taking one row
        // keeps n above zero.
        if (y1 <= y0)
            y1 = y0 + 1;
        for (int x = 0; x < dstWidth; ++x) {
            int x0 = static_cast<int>(static_cast<int64_t>(x) * srcWidth / dstWidth);
            int x1 = static_cast<int>(static_cast<int64_t>(x + 1) * srcWidth / dstWidth);
            if (x1 <= x0)
                x1 = x0 + 1;
            uint64_t sum[4] = {};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += src[static_cast<size_t>(sy) * srcRowBytes + sx * 4 + c];
            uint64_t n = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            for (int c = 0; c < 4; ++c)
                dst[static_cast<size_t>(y) * dstRowBytes + x * 4 + c] = static_cast<uint8_t>(sum[c] / n);
        }
    }
}

} // namespace Quorvel
