/*
 * Declares an IDirect3D8 in which part of the interface is answered right here with constants.
 * Those inline methods return 0 without reading their arguments or writing through an out pointer,
 * so their 0 tells a caller nothing about the adapter or format it asked about. The overrides
 * without a body need real answers, and they share the mode list and the device pointer kept at
 * the end of the class.
 */
#pragma once
// The Direct3D object: adapters (the host's displays), their modes, the
// capabilities and format checks read from OpenGL, and the one device.

#include <cstddef>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "Shared/Host/HostGL.h"

namespace Quorvel {

// Only a pointer to the device is held here, so its full definition isn't needed.
class IDirect3DDeviceImp;

class IDirect3DImp : public Windows::IDirect3D8 {
public:
    // A query's OpenGL context: the current one borrowed, or one made for it.
    struct TempContext {
        bool borrowed = false;
        Host::HostGLContext created;
        Host::HostGLContext previous;
    };

    IDirect3DImp();
    virtual ~IDirect3DImp() = default;

    Windows::HRESULT QueryInterface(Windows::REFIID, void**) override { return 0; }
    // No references are counted: Release never deletes the object, so its lifetime is up to
    // whoever created it.
    Windows::ULONG AddRef() override { return 0; }
    Windows::ULONG Release() override { return 0; }
    Windows::HRESULT RegisterSoftwareDevice(void*) override { return 0; }
    Windows::UINT GetAdapterCount() override { return mAdapterCount; }
    Windows::HRESULT GetAdapterIdentifier(Windows::UINT adapter, Windows::DWORD flags,
                                          Windows::D3DADAPTER_IDENTIFIER8* out) override;
    Windows::UINT GetAdapterModeCount(Windows::UINT adapter) override;
    Windows::HRESULT EnumAdapterModes(Windows::UINT adapter, Windows::UINT mode, Windows::D3DDISPLAYMODE* out) override;
    Windows::HRESULT GetAdapterDisplayMode(Windows::UINT adapter, Windows::D3DDISPLAYMODE* out) override;
    Windows::HRESULT CheckDeviceType(Windows::UINT, Windows::D3DDEVTYPE, Windows::D3DFORMAT, Windows::D3DFORMAT,
                                     Windows::BOOL) override { return 0; }
    Windows::HRESULT CheckDeviceFormat(Windows::UINT adapter, Windows::D3DDEVTYPE type, Windows::D3DFORMAT adapterFormat,
                                       Windows::DWORD usage, Windows::D3DRESOURCETYPE rtype,
                                       Windows::D3DFORMAT checkFormat) override;
    Windows::HRESULT CheckDeviceMultiSampleType(Windows::UINT, Windows::D3DDEVTYPE, Windows::D3DFORMAT, Windows::BOOL,
                                                Windows::D3DMULTISAMPLE_TYPE) override { return 0; }
    Windows::HRESULT CheckDepthStencilMatch(Windows::UINT, Windows::D3DDEVTYPE, Windows::D3DFORMAT, Windows::D3DFORMAT,
                                            Windows::D3DFORMAT) override { return 0; }
    Windows::HRESULT GetDeviceCaps(Windows::UINT adapter, Windows::D3DDEVTYPE type, Windows::D3DCAPS8* caps) override;
    // Null for every adapter number, so callers can't tell displays apart by monitor handle.
    Windows::HMONITOR GetAdapterMonitor(Windows::UINT) override { return nullptr; }
    Windows::HRESULT CreateDevice(Windows::UINT adapter, Windows::D3DDEVTYPE type, Windows::HWND focusWindow,
                                  Windows::DWORD behaviorFlags, Windows::D3DPRESENT_PARAMETERS* params,
                                  Windows::IDirect3DDevice8** device) override;

    Windows::HRESULT MakeInfoContext(TempContext* ctx);
    void DoneInfoContext(TempContext* ctx);
    // Copies the renderer's name, always terminated; 0 or the context's failure.
    Windows::HRESULT getRendererName(char* buffer, size_t length);
    // A mode as Direct3D describes it; -2020 for a depth other than 8, 16, 32.
    static Windows::HRESULT MacModeToD3D(const Host::HostDisplayMode& mode, Windows::D3DDISPLAYMODE* out);

    Windows::UINT mAdapterCount = 0;
    // Signed, while the adapter arguments are UINT. Compared with one of them, -1 converts to
    // 4294967295, so adapter 0 isn't mistaken for the cached one at the start.
    int mCachedAdapter = -1;
    std::vector<Host::HostDisplayMode> mModes;
    // A plain pointer that the defaulted destructor leaves alone: destroying this object doesn't
    // release the device.
    IDirect3DDeviceImp* mLastDevice = nullptr;
};

} // namespace Quorvel
