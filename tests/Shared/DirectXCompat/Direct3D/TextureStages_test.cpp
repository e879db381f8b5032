// Texture stages in the combinations the engine's water passes use: a
// render texture read through stage 0 after a pass that modulated a 2-D
// texture there, with stage 1 passing the colour on.
#include "DeviceFixture.h"
#include "Shared/DirectXCompat/Direct3D/ID3DXRenderTextureImp.h"

using namespace Windows;
using namespace Quorvel;
using namespace korvane_test;

namespace {

class TextureStages : public DeviceFixture {
protected:
    void stage(DWORD s, std::initializer_list<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>> states)
    {
        for (const auto& [type, value] : states)
            device->SetTextureStageState(s, type, value);
    }

    // A screen quad over the whole target in one diffuse colour.
    void drawColouredQuad(D3DCOLOR colour)
    {
        struct V {
            float x, y, z, rhw;
            D3DCOLOR c;
            float u, v;
        } quad[4] = {{0, 0, 0.5f, 1, colour, 0, 0},
                     {SIZE, 0, 0.5f, 1, colour, 1, 0},
                     {0, SIZE, 0.5f, 1, colour, 0, 1},
                     {SIZE, SIZE, 0.5f, 1, colour, 1, 1}};
        device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V)), 0);
    }
};

uint32_t greyAndBlack(int, int x, int, int w, int)
{
    return x < w / 2 ? 0xFF808080u : 0xFF000000u;
}

} // namespace

// The water's lighting pass: twice the lighting texture in stage 0 scales
// what is drawn (zero, source colour), after the plain water's pass left a
// modulated 2-D texture in stage 0 and an alpha from the texture factor in
// stage 1.
TEST_F(TextureStages, ARenderTextureSelectedAfterAModulatedPassIsSampled)
{
    ID3DXTextureImp* water = texture(2, 2, solid(0xFF3060A0u));
    ID3DXTextureImp* shades = texture(2, 1, greyAndBlack);
    IDirect3DTexture8* made = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &made), 0);
    auto* lighting = static_cast<ID3DXRenderTextureImp*>(made);
    IDirect3DSurface8 *surface = nullptr, *back = nullptr;
    ASSERT_EQ(lighting->GetSurfaceLevel(0, &surface), 0);
    device->GetRenderTarget(&back);
    // Grey on the left half of the lighting texture, black on the right.
    ASSERT_EQ(device->SetRenderTarget(surface, nullptr), 0);
    showTexture(shades);
    drawScreenQuad();
    ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);

    // The plain water: texture times diffuse, stage 1 keeps the colour and
    // takes its alpha from the texture factor.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80000000u);
    device->SetTexture(0, water);
    device->SetTexture(1, water);
    stage(0, {{D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
              {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {D3DTSS_ALPHAARG1, D3DTA_DIFFUSE}, {D3DTSS_ADDRESSU, 2},
              {D3DTSS_ADDRESSV, 2}, {D3DTSS_MAGFILTER, 2}, {D3DTSS_MINFILTER, 2}, {D3DTSS_MIPFILTER, 2}});
    stage(1, {{D3DTSS_COLOROP, D3DTOP_SELECTARG2}, {D3DTSS_COLORARG2, D3DTA_CURRENT},
              {D3DTSS_ALPHAOP, D3DTOP_MODULATE2X}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_TFACTOR},
              {D3DTSS_MAGFILTER, 2}, {D3DTSS_MINFILTER, 2}, {D3DTSS_MIPFILTER, 2}});
    stage(2, {{D3DTSS_COLOROP, D3DTOP_DISABLE}});
    drawColouredQuad(0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(16, 32), 0xFF3060A0u)) << std::hex << pixel(16, 32);

    // The lighting pass over it.
    stage(0, {{D3DTSS_COLOROP, D3DTOP_MODULATE2X}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
              {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_MIPFILTER, 0}});
    stage(1, {{D3DTSS_COLOROP, D3DTOP_SELECTARG1}, {D3DTSS_COLORARG1, D3DTA_CURRENT},
              {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_MIPFILTER, 2}});
    device->SetTexture(0, lighting);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, 1 /* zero */);
    device->SetRenderState(D3DRS_DESTBLEND, 3 /* source colour */);
    drawColouredQuad(0xFFFFFFFFu);
    // Twice the grey keeps the water; black darkens it. The diffuse white
    // passed through would keep both halves.
    EXPECT_TRUE(near(pixel(16, 32), 0xFF3060A0u)) << std::hex << pixel(16, 32);
    EXPECT_TRUE(near(pixel(48, 32), 0xFF000000u)) << std::hex << pixel(48, 32);

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    showTexture(nullptr);
    device->SetTexture(1, nullptr);
    surface->Release();
    back->Release();
    lighting->Release();
    shades->Release();
    water->Release();
}
