/*
 * Builds a textured four-vertex quad in resource buffers and submits it to the renderer as a
 * two-triangle strip. Initialize takes the texture, makes the buffers and fills the shading group
 * that apiRenderEffect later submits with a fresh transposed matrix. FillVB works out the corners
 * from the size, texture extents and centring, so those fields must be set before it runs. The
 * group only borrows the texture and buffer pointers; the effect holds the references and its
 * destructor releases them.
 */
#include "engine/effects/enSpriteEffect.h"

#include "Shared/Elements/QVAssert.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enEffectBuffers.h"
#include "include/helpers.h"

namespace Windows {

enSpriteEffect::~enSpriteEffect()
{
    SAFE_RELEASE(Texture);
    SAFE_RELEASE(Vertices);
    SAFE_RELEASE(Indices);
}

int enSpriteEffect::Initialize(enTexture* texture, float width, float height, D3DCOLORVALUE colour, int centering)
{
    // The new texture is referenced before the old one is released, so passing in the texture
    // already held cannot drop its last reference.
    if (texture)
        intrusive_ptr_add_ref(texture);
    SAFE_RELEASE(Texture);
    Texture = texture;
    if (enResourceManager* rm = enEngine::drawingCache()) {
        SAFE_RELEASE(Vertices);
        SAFE_RELEASE(Indices);
        int hr = rm->CreateResourceVB(&Vertices, VERTEX_TYPE, 4, false);
        if (hr >= 0)
            hr = rm->CreateResourceIB(&Indices, 0, 4, false);
        if (hr < 0) {
            SAFE_RELEASE(Vertices);
            SAFE_RELEASE(Indices);
            return hr;
        }
        // Corners run round the quad, so the strip swaps the last two: triangles 0, 1, 3 and 1, 3,
        // 2 cover it.
        static const uint16_t strip[4] = {0, 1, 3, 2};
        enPublishBytes(Indices, strip, sizeof strip);
    }
    enShadingGroup& g = ShadingGroup;
    g.pOwner = this;
    g.Material = RENDER_TYPE;
    if (ExtraShadingGroups)
        for (int i = 0; i < 3; ++i)
            ExtraShadingGroups[i].Material = RENDER_TYPE;
    g.pTextures[0] = Texture;
    g.pVB = Vertices;
    g.pIB = Indices;
    g.MinIndex = 0;
    g.NumVertices = 4;
    g.StartIndex = 0;
    g.PrimCount = 2;
    g.PrimitiveType = D3DPT_TRIANGLESTRIP;
    g.VertexShader = SHADER;
    g.pBones = nullptr;
    g.nBones = 0;
    g.MaterialColors.Ambient = colour;
    Width = width;
    Height = height;
    Centering = centering;
    FillVB();
    return 0;
}

void enSpriteEffect::FillVB()
{
    // With extents of 1, width 4 and height 2, centring 0 spans x from -2 to 2 and y from 1 down
    // to -1.
    const float a = TextureExtentU * Width, c = TextureExtentV * Height;
    float left, top;
    if (Centering == 0) {
        left = -a / 2;
        top = c / 2;
    } else if (Centering == 1) {
        left = 0;
        top = 0;
    } else {
        QV_assert_failed("0 && \"Must specify correct centering type\"", __FILE__, __LINE__);
        return;
    }
    const float xs[4] = {left, left + a, left + a, left};
    const float ys[4] = {top, top, top - c, top - c};
    const float us[4] = {0, TextureExtentU, TextureExtentU, 0};
    const float vs[4] = {0, 0, TextureExtentV, TextureExtentV};
    for (int i = 0; i < 4; ++i)
        Quad[i] = enScreenSpriteVertex{0, 0, 0, xs[i], ys[i], us[i], vs[i]};
    enPublishBytes(Vertices, Quad, sizeof Quad);
}

int enSpriteEffect::apiRenderEffect()
{
    enRenderer* renderer = enEngine::currentRenderer();
    if (!renderer)
        return 0;
    enShadingGroup& g = ShadingGroup;
    // With a device but no vertex buffer, the group goes in with zero primitives.
    if (enEngine::drawingCache() && !Vertices)
        g.PrimCount = 0;
    D3DXMATRIX vis;
    getVisualizationTransform(&vis, 0, 0, 0, 0, 0);
    D3DXMatrixTranspose(&g.Matrices[1], &vis);
    renderer->apiAddShadingGroup(&g, 1, 1);
    return 0;
}

} // namespace Windows
