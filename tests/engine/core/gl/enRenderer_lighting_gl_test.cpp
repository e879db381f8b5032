// Land-lighting textures: a patch's casters go into the texture, and a
// patch without casters finds it holding only the clear grey.
#include <cstring>
#include <memory>

#include <GL/gl.h>

#include "EngineGLFixture.h"
#include "engine/core/enIndexBuffer.h"
#include "engine/core/enMap.h"
#include "engine/core/enRenderer.h"
#include "engine/core/enVertexBuffer.h"
#include "engine/core/enVertexShader.h"
#include "game/rules/XMap.h"
#include "include/stream.h"
#include "tests/support/TestSupport.h"
#include "tools/texgen/TexGen.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int MAT_SHADOW_MESH = 9;

class LightingGL : public EngineGL {
protected:
    void SetUp() override
    {
        EngineGL::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        owner->InitializeVertexShaders();
        owner->AttachDirect3D(d3d);
        renderer = new enRenderer();
        engine->pRenderer = renderer;
        LoadTerrain("miravel.map");
        if (HasFatalFailure())
            return;
        // Level 9: one texture, which every patch uses.
        renderer->setShadowsLevel(9, 1);
        ASSERT_EQ(1u, renderer->nLandLighting);
    }
    void TearDown() override
    {
        for (enResource* r : held)
            SAFE_RELEASE(r);
        if (engine) {
            engine->pMap = nullptr;
            SAFE_DELETE(engine->pRenderer);
        }
        map.reset();
        EngineGL::TearDown();
    }

    // A red quad over the whole target, filed under the patch; the shadow
    // material adds it to what is there.
    void queueCaster(uint32_t column, uint32_t row)
    {
        texgen::Bytes file = texgen::bmp(8, 8, 24, [](int, int, int, int, int) { return 0xFFFF0000u; });
        void* data = file.data();
        enTexture* t = nullptr;
        ASSERT_EQ(0, engine->pResourceManager->CreateResourceTextureFromMemory(&t, EN_TEXTURE_TYPE(0), &data,
                                                                               file.size(), true));
        enVertexBuffer* vb = nullptr;
        enIndexBuffer* ib = nullptr;
        ASSERT_EQ(0, engine->pResourceManager->CreateResourceVB(&vb, 10, 4, true));
        ASSERT_EQ(0, engine->pResourceManager->CreateResourceIB(&ib, 0, 6, true));
        held.insert(held.end(), {t, vb, ib});
        float* v = nullptr;
        vb->apiLock(reinterpret_cast<void**>(&v));
        const float corners[4][5] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        std::memcpy(v, corners, sizeof corners);
        vb->apiUnlock(1);
        uint16_t* idx = nullptr;
        ib->apiLock(reinterpret_cast<void**>(&idx));
        const uint16_t list[6] = {0, 1, 2, 2, 1, 3};
        std::memcpy(idx, list, sizeof list);
        ib->apiUnlock(1);
        caster.pVB = vb;
        caster.pIB = ib;
        caster.pTextures[0] = t;
        caster.Material = MAT_SHADOW_MESH;
        caster.VertexShader = EN_VS_3DORIENTEDSPRITE;
        caster.NumVertices = 4;
        caster.PrimCount = 2;
        caster.PatchColumn = column;
        caster.PatchRow = row;
        D3DXMatrixIdentity(&caster.Matrices[1]);
        D3DXMatrixIdentity(&caster.Matrices[2]);
        caster.MaterialColors.Emissive = D3DCOLORVALUE{1, 1, 1, 1};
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

    enRenderer* renderer = nullptr;
    std::vector<enResource*> held;
    enShadingGroup caster;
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
