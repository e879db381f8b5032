#pragma once
// The picture an engine texture was loaded from, read back from the
// emulated texture's memory (which keeps it while no GL context takes it).

#include <cstdint>
#include <cstring>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "engine/core/texture/enTexture.h"

namespace korvane_test {

// width x height pixels, 4 bytes each (red, green, blue, alpha), rows from
// the top; empty when the texture holds no picture in memory.
inline std::vector<uint8_t> texturePixels(const Windows::enTexture* texture)
{
    std::vector<uint8_t> out;
    auto* imp = texture ? static_cast<Quorvel::ID3DXTextureImp*>(texture->GetD3DTexture()) : nullptr;
    if (!imp || !imp->mMips[0].mBase)
        return out;
    const unsigned w = texture->GetWidth(), h = texture->GetHeight();
    out.resize(size_t(w) * h * 4);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            uint32_t argb = 0;
            std::memcpy(&argb, imp->mMips[0].mBase + size_t(y) * imp->mMips[0].rowBytes + x * 4u, 4);
            uint8_t* p = &out[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(argb >> 16), p[1] = uint8_t(argb >> 8), p[2] = uint8_t(argb), p[3] = uint8_t(argb >> 24);
        }
    return out;
}

} // namespace korvane_test
