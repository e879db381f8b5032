// The usage tables of textures and the choice of formats the adapter takes.
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/texture/enTexture.h"

namespace Windows {

namespace {

// D3DFMT_UNKNOWN is 0, so it marks a format not chosen yet and equals the value that ends a
// candidate list.
const D3DFORMAT F0 = D3DFMT_UNKNOWN;
const D3DFORMAT DXT1 = D3DFMT_DXT1;

} // namespace

uint32_t enTexture::TextureOptions[3] = {1, 1, 1};

// Indexed by usage type, with columns in the order of Usage's fields. Rows 3 and 8 are render
// targets and rows 4 and 5 depth buffers; Direct3D requires both in the default pool, 0. Row 9 is
// the only cube texture. The colour key of rows 2 and 7 is opaque magenta.
enTexture::Usage enTexture::UsageSpecifiers[USAGE_TYPES] = {
    {{F0, F0}, 1, 0, 1, 1, 0, 0},          {{F0, F0}, 1, 0, 1, 1, 0, 0},
    {{F0, F0}, 1, 0, 1, 0, 0xFFFF00FF, 0}, {{F0, F0}, 0, 1, 0, 1, 0, 0},
    {{F0, F0}, 0, 2, 0, 0, 0, 0},          {{F0, F0}, 0, 2, 0, 0, 0, 0},
    {{F0, F0}, 1, 0, 1, 0, 0, 0},          {{F0, F0}, 1, 0, 0, 0, 0xFFFF00FF, 0},
    {{F0, F0}, 0, 1, 0, 0, 0, 0},          {{F0, F0}, 1, 0, 1, 1, 0, 1},
};

// Entries not listed are zero and so end the list. Type 6 has no candidates at all: its format
// stays D3DFMT_UNKNOWN, which tells D3DX to take the format from the file.
const D3DFORMAT enTexture::UsageSpecifiersVariants[USAGE_TYPES][2][CANDIDATES] = {
    {{DXT1, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X4R4G4B4}, {DXT1, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
    {{D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_A8R3G3B2}, {D3DFMT_A8R8G8B8, D3DFMT_A2B10G10R10}},
    {{D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_A8R3G3B2}, {D3DFMT_A8R8G8B8, D3DFMT_A2B10G10R10}},
    {{D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8},
     {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}},
    {{D3DFMT_D16, D3DFMT_D16_LOCKABLE, D3DFMT_D24S8, D3DFMT_D24S8}, {D3DFMT_D32, D3DFMT_D24X8}},
    {{D3DFMT_D15S1}, {D3DFMT_D24S8, D3DFMT_D24X4S4}},
    {{}, {}},
    {{D3DFMT_A8R8G8B8}, {D3DFMT_A8R8G8B8}},
    {{D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8},
     {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}},
    {{DXT1, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X4R4G4B4}, {DXT1, D3DFMT_R8G8B8, D3DFMT_X8R8G8B8}},
};

void enTexture::InitializeUsageSpecifiers()
{
    TextureOptions[2] = 1;
    enDevice* device = enEngine::currentDevice();
    IDirect3D8* d3d = device ? device->GetD3D() : nullptr;
    D3DDISPLAYMODE mode{};
    // The adapter's current display format is an input of every format check below, so it is
    // fetched first.
    if (d3d)
        d3d->GetAdapterDisplayMode(0, &mode);
    static const D3DRESOURCETYPE kinds[3] = {D3DRTYPE_TEXTURE, D3DRTYPE_CUBETEXTURE, D3DRTYPE_VOLUMETEXTURE};
    for (int t = 0; t < USAGE_TYPES; ++t)
        for (int v = 0; v < 2; ++v) {
            Usage& row = UsageSpecifiers[t];
            // Reset first, so a repeated call does not keep a format the present adapter refuses.
            // Without a Direct3D object every choice ends up unknown.
            row.chosen[v] = D3DFMT_UNKNOWN;
            for (int i = 0; d3d && i < CANDIDATES && UsageSpecifiersVariants[t][v][i]; ++i) {
                const D3DFORMAT f = UsageSpecifiersVariants[t][v][i];
                // Zero means accepted, and the first accepted candidate wins. For type 3, variant
                // 1, A8R8G8B8 is tried only if X8R8G8B8 is refused. The row's usage and kind are
                // part of the question, so the same format may pass for one type and fail for
                // another.
                if (d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, row.usage, kinds[row.kind], f) == 0) {
                    row.chosen[v] = f;
                    break;
                }
            }
        }
}

} // namespace Windows
