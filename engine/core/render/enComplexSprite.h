#pragma once
// A flat picture on the screen: one screen-aligned quad with up to two
// textures, in screen pixels (format XYZRHW | DIFFUSE | TEX2), drawn as a
// two-triangle strip through the renderer's queues. The quad is rewritten
// only when the position or the alpha changes.

#include <cstdint>

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enEffect.h"

namespace Windows {

class enTexture;
class enVertexBuffer;
class enIndexBuffer;

// A screen rectangle: left, top, right, bottom.
struct enRect {
    float left, top, right, bottom;
};

// The 36-byte vertex of a sprite.
struct enComplexSpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u0, v0, u1, v1;
};

class enComplexSprite : public enEffect {
public:
    static constexpr int TYPE_CODE = 19;
    static constexpr DWORD FVF = 0x244;

    enComplexSprite();
    // Releases both textures and both buffers.
    ~enComplexSprite() override;

    // Holds a reference to each texture given and makes the quad's buffers
    // (through the engine's resource cache); the size is the first
    // texture's in pixels. 0, or the failure of making a buffer.
    int Initialize(enTexture* first, enTexture* second);
    void Replace1stTexture(enTexture* texture);
    void Replace2ndTexture(enTexture* texture);

    // Queues the sprite at (x, y); the quad is rewritten only when needed.
    int Draw(float x, float y);
    // Draws the source part of the picture clipped to clip.
    int Draw(float x, float y, const enRect* clip, const enRect* source);
    // Repeats the picture across the rectangle.
    void Tile(const enRect* rectangle);
    int apiApplyEffect() { return 0; }
    int apiRenderEffect() override { return bVisible ? Draw(100.0f, 100.0f) : 0; }
    // Writes the group's textures, buffers, shader and primitive counts.
    void apiFillShadingGroup();

    // The entry of the engine's material table the sprite is drawn with.
    void SetMaterial(int material) { ShadingGroup.Material = material; }
    int GetMaterial() const { return ShadingGroup.Material; }
    enShadingGroup ShadingGroup;
    // The emissive colour that tints the quad (alpha fades it).
    D3DCOLORVALUE& emissive = ShadingGroup.MaterialColors.Emissive;

    enTexture* GetFirstTexture() const { return pFirst; }
    enTexture* GetSecondTexture() const { return pSecond; }
    float GetWidth() const { return fWidth; }
    float GetHeight() const { return fHeight; }
    const enComplexSpriteVertex* GetQuad() const { return quad; }
    const uint16_t* GetIndices() const { return indices; }
    enVertexBuffer* GetVertexBuffer() const { return pVB; }
    enIndexBuffer* GetIndexBuffer() const { return pIB; }
    // Times the quad was written, and the sprite handed on for drawing.
    unsigned GetQuadWrites() const { return nQuadWrites; }
    unsigned GetSubmitted() const { return nSubmitted; }
    // The colour of the quad from the emissive colour.
    D3DCOLOR QuadColor() const;

private:
    void writeQuad(float left, float top, float right, float bottom, float u0l, float v0t, float u0r,
                   float v0b, float u1r, float v1b);
    void submit();
    int makeBuffers();

    enTexture* pFirst = nullptr;
    enTexture* pSecond = nullptr;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    enVertexBuffer* pVB = nullptr;
    enIndexBuffer* pIB = nullptr;
    // The quad as last written; the vertex buffer gets a copy.
    enComplexSpriteVertex quad[4];
    uint16_t indices[4] = {0, 1, 2, 3};
    bool bQuadValid = false;
    float fQuadX = 0.0f, fQuadY = 0.0f, fQuadAlpha = 0.0f;
    unsigned nQuadWrites = 0;
    unsigned nSubmitted = 0;
};

} // namespace Windows
