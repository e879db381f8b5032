/*
 * Decodes a picture in memory into a new texture and files it under the next running number. The
 * caller and the cache each end up with a reference of their own; on failure the texture is
 * released and no number is used up.
 */
#include "engine/core/enResourceManager.h"

#include <cstdio>

#include "include/helpers.h"

namespace Windows {

unsigned enResourceManager::unicumResourceNum = 0;

int enResourceManager::CreateResourceTextureFromMemory(enTexture** out, EN_TEXTURE_TYPE type,
                                                       void** data, unsigned long size, bool)
{
    if (!out)
        return enTexture::EN_FAIL;
    *out = new enTexture();
    const int hr = (data && *data) ? (*out)->CreateFromMemory(*data, size, type)
                                   : enTexture::EN_FAIL;
    if (hr < 0) {
        SAFE_RELEASE(*out);
        return hr;
    }
    char key[16];
    // Ten digits and the terminator are enough for a 32-bit number, so 16 characters hold the key.
    std::snprintf(key, sizeof key, "%u", unicumResourceNum++);
    // The cache's own reference; the caller keeps the creator's.
    unnamed[key] = boost::intrusive_ptr<enUIDObject>(*out);
    return 0;
}

} // namespace Windows
