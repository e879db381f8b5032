// Land-lighting textures: a patch's casters go into the texture, and a
// patch without casters finds it holding only the clear grey.
#include <GL/gl.h>

#include "RendererGLFixture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int MAT_SHADOW_MESH = 9;

class LightingGL : public RendererGL {
protected:
    void Prepare() override
    {
        RendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        LoadTerrain("miravel.map");
        if (HasFatalFailure())
            return;
        // Level 9: one texture, which every patch uses.
        renderer->setShadowsLevel(9, 1);
        ASSERT_EQ(1u, renderer->nLandLighting);
    }

    // A red quad over the whole target, filed under the patch; the shadow
    // material adds it to what is there.
    void queueCaster(uint32_t column, uint32_t row)
    {
        enShadingGroup& caster = quad(-1, 1, texture(0xFFFF0000u), MAT_SHADOW_MESH);
        caster.PatchColumn = column;
        caster.PatchRow = row;
        renderer->apiAddShadingGroup(&caster, 1, 0);
        ASSERT_EQ(1u, renderer->GetQueueCount(1));
    }

    // The lighting texture's first texel, as 0xRRGGBB.
    uint32_t texel(enTexture* lighting)
    {
        IDirect3DSurface8* surface = nullptr;
        IDirect3DSurface8 *target = nullptr, *depth = nullptr;
        device->GetRenderTarget(&target);
        device->GetDepthStencilSurface(&depth);
        EXPECT_EQ(0, lighting->GetD3DTexture()->GetSurfaceLevel(0, &surface));
        owner->apiSetRenderTarget(surface, nullptr);
        unsigned char rgba[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        owner->apiSetRenderTarget(target, depth);
        SAFE_RELEASE(surface);
        SAFE_RELEASE(target);
        SAFE_RELEASE(depth);
        return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    }
};

} // namespace

TEST_F(LightingGL, APatchWithoutCastersGetsTheClearGreyAfterOneWithThem)
{
    queueCaster(0, 0);
    const uint32_t grey = 0x808080;
    ScopedChdir cwd(resourcesDir());
    enTexture* lighting = renderer->PrepareLightingForPatch(1, 0, 1);
    ASSERT_TRUE(lighting);
    EXPECT_EQ(grey, texel(lighting));
    // Used again as it is.
    EXPECT_EQ(lighting, renderer->PrepareLightingForPatch(1, 0, 1));
    EXPECT_EQ(grey, texel(lighting));
    lighting = renderer->PrepareLightingForPatch(0, 0, 1);
    EXPECT_EQ(0xFF8080u, texel(lighting));
    lighting = renderer->PrepareLightingForPatch(1, 0, 1);
    EXPECT_EQ(grey, texel(lighting));
    // Shadows made again: the new texture is cleared before it is used.
    renderer->setShadowsLevel(9, 1);
    lighting = renderer->PrepareLightingForPatch(1, 0, 1);
    EXPECT_EQ(grey, texel(lighting));
}
