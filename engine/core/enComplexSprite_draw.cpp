/*
 * Draws the stored quad as a strip of two triangles straight from memory, without a vertex buffer.
 */
#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "engine/core/enComplexSprite.h"

namespace Windows {

int enComplexSprite::DrawOnDevice(IDirect3DDevice8* device) const
{
    // A quad never written is skipped and counts as success.
    if (!device || nQuadWrites == 0)
        return 0;
    static_assert(sizeof(enSpriteVertex) == 36, "the sprite vertex is 36 bytes");
    device->SetVertexShader(FVF);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(enSpriteVertex));
}

} // namespace Windows
