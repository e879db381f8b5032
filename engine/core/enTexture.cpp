/*
 * Decodes a picture from memory and takes over its size and pixels, or empties the texture when
 * decoding fails.
 */
#include "engine/core/enTexture.h"

#include "Shared/Host/HostPicture.h"

namespace Windows {

int enTexture::CreateFromMemory(const void* data, unsigned long length, EN_TEXTURE_TYPE type)
{
    // The first type given sticks; later loads into the same texture do not change it.
    if (usage_type == EN_TEXTURE_TYPE_NOT_SET)
        usage_type = type;
    Quorvel::Host::HostPicture picture;
    if (!picture.decode(data, length)) {
        width = 0;
        height = 0;
        pixels.clear();
        return EN_FAIL;
    }
    width = picture.width();
    height = picture.height();
    pixels.swap(picture.pixels());
    return EN_OK;
}

} // namespace Windows
