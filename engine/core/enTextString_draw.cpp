/*
 * Draws a laid-out string without a device buffer: each vertex is transformed on the CPU to screen
 * pixels and the list is handed over with DrawPrimitiveUP. The text must have been laid out
 * before, since only the first nLaidOut characters of the stored vertices are read. The texture,
 * blend and stage states set here are not put back afterwards.
 */
#include <cstddef>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "engine/core/enTextString.h"

namespace Windows {

namespace {

// Direct3D blend factors: source alpha and its complement.
const DWORD BLEND_SRCALPHA = 5;
const DWORD BLEND_INVSRCALPHA = 6;

// A screen vertex with colour and one texture coordinate.
struct ScreenVertex {
    // The field order must match the vertex format passed to SetVertexShader: position with rhw,
    // diffuse colour, one texture coordinate pair.
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

uint32_t colorByte(float f)
{
    // Clamps before scaling so that a component outside 0 to 1 cannot spill into the neighbouring
    // byte of the packed colour; 0.5 gives 127.
    return f <= 0.0f ? 0u : (f >= 1.0f ? 255u : uint32_t(f * 255.0f));
}

} // namespace

int enString::DrawOnDevice(IDirect3DDevice8* device, IDirect3DBaseTexture8* page) const
{
    if (!device || nLaidOut == 0)
        return 0;
    D3DXMATRIX vis;
    getVisualizationTransform(&vis);
    const D3DCOLORVALUE& e = material.Emissive;
    const D3DCOLOR color = 0xFF000000u | colorByte(e.r) << 16 | colorByte(e.g) << 8 | colorByte(e.b);
    // Two triangles for each character, unindexed, make six vertices.
    std::vector<ScreenVertex> screen(std::size_t(nLaidOut) * 6);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const float* v = &vertices[i * FLOATS_PER_VERTEX];
        D3DXVECTOR4 p(v[0], v[1], v[2], 1.0f), clip;
        D3DXVec4Transform(&clip, &p, &vis);
        const float w = clip.w != 0.0f ? clip.w : 1.0f;
        // Maps -1..1 to pixels with y turned downwards: on an 800 by 600 view, x 0 and y 0.5 after
        // the division land at 400, 150. A w of 0 was replaced by 1 above to avoid dividing by
        // zero.
        screen[i] = {(clip.x / w + 1.0f) * 0.5f * View.fWidth, (1.0f - clip.y / w) * 0.5f * View.fHeight,
                     clip.z / w, 1.0f / w, color, v[3], v[4]};
    }
    device->SetTexture(0, page);
    // Colour comes from the vertex and only alpha from the font page, so the page shapes the
    // glyphs without tinting them.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, BLEND_INVSRCALPHA);
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    return device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2 * nLaidOut, screen.data(), sizeof(ScreenVertex));
}

} // namespace Windows
