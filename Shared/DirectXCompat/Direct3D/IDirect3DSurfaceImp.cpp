/*
 * Starts a surface with a zeroed description, copies that description out on request, and notifies
 * the device class when the surface is destroyed.
 */
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"

namespace Quorvel {

IDirect3DSurfaceImp::IDirect3DSurfaceImp() : mDesc{}
{
}

IDirect3DSurfaceImp::~IDirect3DSurfaceImp()
{
    IDirect3DDeviceImp::warnSurfaceDelete(this);
}

Windows::HRESULT IDirect3DSurfaceImp::GetDesc(Windows::D3DSURFACE_DESC* desc)
{
    if (desc)
        *desc = mDesc;
    return 0;
}

} // namespace Quorvel
