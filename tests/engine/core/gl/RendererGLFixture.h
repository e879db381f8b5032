/*
 * Builds small textures and screen quads for render tests and keeps them alive until teardown.
 * texture() and quad() add the engine resources they create to one list, which CleanUp() releases.
 * quad() also stores a shading group that points at those buffers and at the caller's texture, and
 * the test passes that group's address to the renderer. Call groups.reserve() before making
 * several quads, because growth moves the groups and leaves earlier references dangling.
 */
#pragma once
// The engine fixture with a renderer, and the textures and screen quads the
// render-queue tests draw.
#include <cstring>
#include <vector>

#include "engine/core/device/enIndexBuffer.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/render/enVertexShader.h"
#include "support/EngineGL.h"
#include "tools/texgen/TexGen.h"

namespace korvane_test {

using namespace Windows;

class RendererGL : public EngineRendererGL {
protected:
    void CleanUp() override
    {
        for (enResource* r : held)
            SAFE_RELEASE(r);
        EngineRendererGL::CleanUp();
    }

    // An 8 x 8 texture of one colour, with an alpha channel unless opaque.
    enTexture* texture(uint32_t argb)
    {
        // The shift is done before the comparison: 0xFFFF0000 gives alpha 0xFF and 24 bits,
        // 0x80FFFFFF gives 0x80 and 32 bits.
        const int bits = argb >> 24 == 0xFF ? 24 : 32;
        texgen::Bytes file = texgen::bmp(8, 8, bits, [argb](int, int, int, int, int) { return argb; });
        void* data = file.data();
        enTexture* t = nullptr;
        EXPECT_EQ(engine->pResourceManager->CreateResourceTextureFromMemory(&t, EN_TEXTURE_TYPE(0), &data,
                                                                            file.size(), true),
                  0);
        held.push_back(t);
        return t;
    }

    // A quad from x0 to x1 in clip space over the whole height, both windings.
    enShadingGroup& quad(float x0, float x1, enTexture* t, int material)
    {
        enVertexBuffer* vb = nullptr;
        enIndexBuffer* ib = nullptr;
        EXPECT_EQ(engine->pResourceManager->CreateResourceVB(&vb, 10, 4, true), 0);
        EXPECT_EQ(engine->pResourceManager->CreateResourceIB(&ib, 0, 12, true), 0);
        held.push_back(vb);
        held.push_back(ib);
        float* v = nullptr;
        vb->apiLock(reinterpret_cast<void**>(&v));
        // Each row is x, y, z, u, v, in the order top left, top right, bottom left, bottom right.
        const float corners[4][5] = {{x0, 1, 0.5f, 0, 0}, {x1, 1, 0.5f, 1, 0}, {x0, -1, 0.5f, 0, 1}, {x1, -1, 0.5f, 1, 1}};
        std::memcpy(v, corners, sizeof corners);
        vb->apiUnlock(1);
        uint16_t* idx = nullptr;
        ib->apiLock(reinterpret_cast<void**>(&idx));
        // The last six indices repeat the first two triangles with the winding reversed, so
        // culling cannot hide the quad. Twelve indices make the PrimCount of 4.
        const uint16_t list[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
        std::memcpy(idx, list, sizeof list);
        ib->apiUnlock(1);
        groups.emplace_back();
        enShadingGroup& g = groups.back();
        g.pVB = vb;
        g.pIB = ib;
        g.pTextures[0] = t;
        g.Material = material;
        g.VertexShader = EN_VS_3DORIENTEDSPRITE;
        g.NumVertices = 4;
        g.PrimCount = 4;
        D3DXMatrixIdentity(&g.Matrices[1]);
        D3DXMatrixIdentity(&g.Matrices[2]);
        g.MaterialColors.Emissive = D3DCOLORVALUE{1, 1, 1, 1};
        return g;
    }

    std::vector<enResource*> held;
    std::vector<enShadingGroup> groups = std::vector<enShadingGroup>();
};

} // namespace korvane_test
