#pragma once
// A textured quad with an orientation of its own: flashes, glows, laser
// rays, arrows, markers, wakes and the shadow and light decals. Its four
// vertices are kept in memory and, with a device, in a vertex buffer.

#include <cstdint>

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/effects/enOrientedGeometryWrapper.h"

namespace Windows {

class enTexture;
class enVertexBuffer;
class enIndexBuffer;

// Where the node sits on the quad: 0 the middle; 1 the top-left corner; 3
// the middle of the top edge; 4 the middle of the bottom edge; 5 the
// top-right corner. 2 and every other value are no centring.
enum EN_SPRITE_CENTERING : int {
    EN_SPRITE_CENTERED = 0,
    EN_SPRITE_TOPLEFT = 1,
    EN_SPRITE_TOPMIDDLE = 3,
    EN_SPRITE_BOTTOMMIDDLE = 4,
    EN_SPRITE_TOPRIGHT = 5,
};

// Vertex layout 10: position and texture coordinate.
struct enSpriteVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(enSpriteVertex) == 20, "vertex layout 10");

class enOrientedSpriteEffect : public enOrientedGeometryWrapper {
public:
    // The fire-arrow type, drawn only while "DrawFireArrows" is on.
    static constexpr int FIRE_ARROW_TYPE = 106;
    static constexpr uint32_t VERTEX_TYPE = 10;
    static constexpr int SHADER = 7;
    static constexpr int DEFAULT_RENDER_TYPE = 13;

    enOrientedSpriteEffect();
    ~enOrientedSpriteEffect() override;

    // The quad of a centring for an a x c quad, texture corners (0, 0),
    // (u, 0), (u, v), (0, v) in buffer order (drawn as the strip 0 1 3 2);
    // false, with out untouched, for no valid centring.
    static bool BuildQuad(int centering, float a, float c, float u, float v, enSpriteVertex out[4]);

    // The texture by name, the quad's size, the emissive colour of the
    // material, the orientation (see the wrapper) and the centring. 0, or
    // the failure of making the device buffers.
    int Initialize(const char* textureName, float width, float height, const D3DMATERIAL8* material,
                   const D3DXVECTOR3* orientAxis, const D3DXVECTOR3* bindAxis, int centering, enTransform* target,
                   int aimAtTarget, int localPosition, int axesInOwnerSpace);
    // Writes the quad and the local box; an invalid centring is reported
    // and leaves the quad as it was.
    void FillVB();

    int apiRenderEffect() override;

    const enSpriteVertex* GetQuad() const { return Quad; }
    enTexture* GetTexture() const { return SpriteTexture; }

    int Centering = EN_SPRITE_CENTERED;
    float TextureExtentU = 1.0f;
    float TextureExtentV = 1.0f;

private:
    void publish();
    void drawInRegions(enShadingGroup& g);

    enSpriteVertex Quad[4];
    enVertexBuffer* SpriteVertices = nullptr;
    enIndexBuffer* SpriteIndices = nullptr;
    enTexture* SpriteTexture = nullptr;
};

} // namespace Windows
