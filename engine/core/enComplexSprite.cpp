/*
 * Holds references to up to two textures and takes its size from the first.
 */
#include "engine/core/enComplexSprite.h"

#include "engine/core/enTexture.h"
#include "include/helpers.h"

namespace Windows {

enComplexSprite::~enComplexSprite()
{
    SAFE_RELEASE(pFirst);
    SAFE_RELEASE(pSecond);
}

int enComplexSprite::Initialize(enTexture* first, enTexture* second)
{
    // New references come first: releasing a texture that is passed in again could otherwise
    // destroy it.
    if (first)
        intrusive_ptr_add_ref(first);
    if (second)
        intrusive_ptr_add_ref(second);
    SAFE_RELEASE(pFirst);
    SAFE_RELEASE(pSecond);
    pFirst = first;
    pSecond = second;
    if (pFirst) {
        fWidth = (float)pFirst->GetWidth();
        fHeight = (float)pFirst->GetHeight();
    }
    return 0;
}

} // namespace Windows
