/*
 * Creates colour and depth-stencil surfaces in formats the display adapter supports.
 * InitializeUsageSpecifiers must run before Create, as it picks a format for each surface type at
 * both bit depths and Create only looks it up. The release methods drop the surface but keep its
 * type and description, from which the restore methods build it again.
 */
#include "engine/core/device/enSurface.h"

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/device/enVertexBuffer_io.h"
#include "include/helpers.h"
#include "Shared/DirectXCompat/Direct3D/D3D8.h"

namespace Windows {

uint32_t enSurface::SurfacesBitDepth = 0;

enSurface::Usage enSurface::UsageSpecifiers[EN_SURFACE_TYPES] = {
    {{D3DFMT_UNKNOWN, D3DFMT_UNKNOWN}, 1},
    {{D3DFMT_UNKNOWN, D3DFMT_UNKNOWN}, 2},
    {{D3DFMT_UNKNOWN, D3DFMT_UNKNOWN}, 2},
};

// Indexed by surface type, then by bit-depth variant, with the preferred format first. The extra
// column keeps a zero at the end, which stops the search.
const D3DFORMAT enSurface::UsageSpecifiersVariants[EN_SURFACE_TYPES][2][CANDIDATES + 1] = {
    {{D3DFMT_R5G6B5, D3DFMT_X1R5G5B5}, {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}},
    {{D3DFMT_D16, D3DFMT_D16_LOCKABLE, D3DFMT_D24X8, D3DFMT_D24S8}, {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D16}},
    {{D3DFMT_D15S1}, {D3DFMT_D24S8, D3DFMT_D24X4S4}},
};

enSurface::~enSurface()
{
    SAFE_RELEASE(pSurface);
}

void enSurface::InitializeUsageSpecifiers()
{
    enDevice* device = enEngine::currentDevice();
    IDirect3D8* d3d = device ? device->GetD3D() : nullptr;
    D3DDISPLAYMODE mode{};
    if (d3d)
        d3d->GetAdapterDisplayMode(0, &mode);
    for (int t = 0; t < EN_SURFACE_TYPES; ++t)
        for (int v = 0; v < 2; ++v) {
            Usage& row = UsageSpecifiers[t];
            // Stays unknown when there is no Direct3D object or no candidate is accepted.
            row.chosen[v] = D3DFMT_UNKNOWN;
            for (int i = 0; d3d && i < CANDIDATES && UsageSpecifiersVariants[t][v][i]; ++i)
                if (d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, row.usage, D3DRTYPE_SURFACE,
                                           UsageSpecifiersVariants[t][v][i]) == 0) {
                    row.chosen[v] = UsageSpecifiersVariants[t][v][i];
                    break;
                }
        }
}

int enSurface::Create(int type, uint32_t width, uint32_t height)
{
    if (type < 0 || type >= EN_SURFACE_TYPES)
        return EN_E_INVALIDARG;
    nSurfaceType = type;
    IDirect3DDevice8* device = enBufferIO::device();
    if (!device)
        return EN_E_FAIL;
    const Usage& row = UsageSpecifiers[type];
    const D3DFORMAT format = row.chosen[SurfacesBitDepth ? 1 : 0];
    // The old surface goes before the new one is made, so a failed call leaves the object without
    // a surface.
    SAFE_RELEASE(pSurface);
    const int hr = row.usage == 2
                       ? device->CreateDepthStencilSurface(width, height, format, D3DMULTISAMPLE_NONE, &pSurface)
                       : device->CreateImageSurface(width, height, format, &pSurface);
    if (hr != 0 || !pSurface) {
        SAFE_RELEASE(pSurface);
        return hr ? hr : EN_E_FAIL;
    }
    pSurface->GetDesc(&Desc);
    return EN_S_OK;
}

// Refuses while a surface is still held, so a release has to come first. The size is the one Desc
// recorded at the last successful Create.
int enSurface::ReCreate()
{
    return pSurface ? EN_E_FAIL : Create(nSurfaceType, Desc.Width, Desc.Height);
}

int enSurface::grDestroyDeviceObjects(int)
{
    SAFE_RELEASE(pSurface);
    return EN_S_OK;
}

int enSurface::grCreateDeviceObjects(int)
{
    return ReCreate();
}

int enSurface::grReleaseDeviceObjects()
{
    SAFE_RELEASE(pSurface);
    return EN_S_OK;
}

int enSurface::grRestoreDeviceObjects()
{
    return ReCreate();
}

} // namespace Windows
