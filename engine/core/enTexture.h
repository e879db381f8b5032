#pragma once
// The engine's texture resource: the decoded picture (size and RGBA
// pixels). It makes no device texture.

#include <cstdint>
#include <vector>

#include "engine/core/enResource.h"

namespace Windows {

// Usage type of a texture: selects pool, mip chain and formats.
enum EN_TEXTURE_TYPE : int {
    EN_TEXTURE_TYPE_FIRST = 0,
    EN_TEXTURE_TYPE_SPRITE = 6,     // interface sprites with alpha, the small map
    EN_TEXTURE_TYPE_LAST = 9,
    EN_TEXTURE_TYPE_NOT_SET = 10,
};

class enTexture : public enPlainResource {
public:
    // HRESULT-style codes of the engine.
    static const int EN_OK = EN_S_OK;
    static const int EN_FAIL = EN_E_FAIL;
    // Resource type code of textures.
    static const int TYPE_CODE = 10;

    enTexture() = default;
    ~enTexture() override = default;

    // Decodes a picture file held in memory; EN_OK, or EN_FAIL with the
    // texture left empty when the data is not a picture it can read.
    int CreateFromMemory(const void* data, unsigned long length, EN_TEXTURE_TYPE type);

    EN_TEXTURE_TYPE GetUsageType() const { return usage_type; }
    unsigned GetWidth() const { return width; }
    unsigned GetHeight() const { return height; }
    // width × height pixels, 4 bytes each (red, green, blue, alpha), rows
    // from the top.
    const std::vector<uint8_t>& GetPixels() const { return pixels; }

private:
    EN_TEXTURE_TYPE usage_type = EN_TEXTURE_TYPE_NOT_SET;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> pixels;
};

} // namespace Windows
