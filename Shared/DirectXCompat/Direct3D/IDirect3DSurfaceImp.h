#pragma once
// A surface: its description and, for a render target, the framebuffer it
// draws into (0 for the window's back buffer) and the texture it belongs to.

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "Shared/DirectXCompat/Direct3D/IUnknownImp.h"

namespace Quorvel {

class ID3DXTextureImp;

class IDirect3DSurfaceImp : public Windows::IDirect3DSurface8, public IUnknownImp {
public:
    IDirect3DSurfaceImp();
    ~IDirect3DSurfaceImp() override;

    QV_IUNKNOWN_IMP
    Windows::HRESULT GetDevice(Windows::IDirect3DDevice8**) override { return 0; }
    Windows::HRESULT SetPrivateData(Windows::REFGUID, const void*, Windows::DWORD, Windows::DWORD) override { return 0; }
    Windows::HRESULT GetPrivateData(Windows::REFGUID, void*, Windows::DWORD*) override { return 0; }
    Windows::HRESULT FreePrivateData(Windows::REFGUID) override { return 0; }
    Windows::HRESULT GetContainer(Windows::REFIID, void**) override { return 0; }
    Windows::HRESULT GetDesc(Windows::D3DSURFACE_DESC* desc) override;
    Windows::HRESULT LockRect(Windows::D3DLOCKED_RECT*, const Windows::RECT*, Windows::DWORD) override { return 0; }
    Windows::HRESULT UnlockRect() override { return 0; }

    Windows::D3DSURFACE_DESC mDesc;
    // Whether drawing can target this surface, and the framebuffer it binds.
    bool mIsTarget = false;
    unsigned mFramebuffer = 0;
    // The pixel program in force while this target is drawn into: each
    // target keeps its own, as it would in a context of its own.
    Windows::DWORD mPixelProgram = 0;
    // The texture whose level 0 this is; null for the back buffer.
    ID3DXTextureImp* mOwner = nullptr;
};

} // namespace Quorvel
