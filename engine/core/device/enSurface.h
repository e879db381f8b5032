#pragma once
// An off-screen image or depth-stencil surface as a resource.

#include <cstdint>

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/resources/enResource.h"

namespace Windows {

struct IDirect3DSurface8;

enum EN_SURFACE_TYPE : int {
    EN_SURFACE_IMAGE = 0,
    EN_SURFACE_DEPTH = 1,
    EN_SURFACE_DEPTH_STENCIL = 2,
    EN_SURFACE_TYPES = 3,
};

class enSurface : public enResource {
public:
    static const int CANDIDATES = 4;
    struct Usage {
        D3DFORMAT chosen[2];
        uint32_t usage; // 1 image, 2 depth-stencil
    };
    static Usage UsageSpecifiers[EN_SURFACE_TYPES];
    static const D3DFORMAT UsageSpecifiersVariants[EN_SURFACE_TYPES][2][CANDIDATES + 1];
    // Format variant of surfaces: 0 or 1.
    static uint32_t SurfacesBitDepth;

    enSurface() = default;
    ~enSurface() override;

    static void InitializeUsageSpecifiers();
    // 0, the device's failure, or E_INVALIDARG for a type of no row.
    int Create(int type, uint32_t width, uint32_t height);
    int ReCreate();

    int CreateCopy(enResource**) override { return EN_S_OK; }
    int grDestroyDeviceObjects(int) override;
    int grCreateDeviceObjects(int) override;
    int grReleaseDeviceObjects() override;
    int grRestoreDeviceObjects() override;

    IDirect3DSurface8* GetD3DSurface() const { return pSurface; }
    const D3DSURFACE_DESC& GetDesc() const { return Desc; }

private:
    int nSurfaceType = 0;
    IDirect3DSurface8* pSurface = nullptr;
    D3DSURFACE_DESC Desc{};
};

} // namespace Windows
