#pragma once
// A camera-facing sprite whose quad the 3-D sprite program opens out on the
// screen: every vertex sits at the node's origin and carries its screen
// expansion. Nothing in the game makes one; the oriented sprite serves.

#include <cstdint>

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/effects/enEffect.h"

namespace Windows {

class enTexture;
class enVertexBuffer;
class enIndexBuffer;

// Vertex layout 9: position, screen expansion and texture coordinate.
struct enScreenSpriteVertex {
    float x = 0, y = 0, z = 0;
    float dx = 0, dy = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(enScreenSpriteVertex) == 28, "vertex layout 9");

class enSpriteEffect : public enEffect {
public:
    static constexpr uint32_t VERTEX_TYPE = 9;
    static constexpr int SHADER = 6;
    static constexpr int RENDER_TYPE = 13;

    enSpriteEffect() = default;
    ~enSpriteEffect() override;

    // Keeps the texture (one reference added), makes the buffers when there
    // is a device and fills the quad; 0, or the failure of a buffer.
    int Initialize(enTexture* texture, float width, float height, D3DCOLORVALUE colour, int centering);
    // The expansions of centring 0 (middle) or 1 (top-left corner); any
    // other is reported and leaves the quad as it was.
    void FillVB();

    int apiRenderEffect() override;

    const enScreenSpriteVertex* GetQuad() const { return Quad; }

    int Centering = 0;
    float Width = 0.0f;
    float Height = 0.0f;
    float TextureExtentU = 1.0f;
    float TextureExtentV = 1.0f;

private:
    enScreenSpriteVertex Quad[4];
    enVertexBuffer* Vertices = nullptr;
    enIndexBuffer* Indices = nullptr;
    enTexture* Texture = nullptr;
};

} // namespace Windows
