/*
 * Answers Direct3D 8 questions about displays and capabilities from the host's display list and
 * GL, and creates the devices. Queries that read GL do so between MakeInfoContext and
 * DoneInfoContext, which borrow the current context or set up a temporary one. The mode calls
 * share one cached list, belonging to the adapter asked about last. CreateDevice fills the new
 * device's capabilities through GetDeviceCaps before the vertex renderer is set up with it.
 */
#include "Shared/DirectXCompat/Direct3D/IDirect3DImp.h"

#include <malloc.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/VertexRenderList.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Elements/Prefs.h"
#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Windows;
using namespace Host;

namespace {

Logging& direct3dLog()
{
    static Logging channel("code", "IDirect3DImp", Logging::Error);
    return channel;
}

D3DADAPTER_IDENTIFIER8 makeIdentifier()
{
    D3DADAPTER_IDENTIFIER8 id{};
    std::strcpy(id.Driver, "Quorvel Default");
    std::strcpy(id.Description, "Builtin adapter");
    id.DriverVersion.LowPart = 1;
    id.VendorId = id.DeviceId = id.SubSysId = id.Revision = 1;
    id.WHQLLevel = 1;
    return id;
}

D3DADAPTER_IDENTIFIER8 gCheatAdapterIdentifier = makeIdentifier();

// A software GL allocates its frame's binning memory and frees it again every
// frame; with the heap trimmed after each free, every frame faults those
// pages in anew, which costs more than the drawing. Freed memory stays in
// the heap up to this much.
void keepFreedMemory()
{
    // A static initialiser runs once per process, so later devices do not repeat the call. The
    // threshold is 256 << 20 bytes, or 256 MiB.
    static const bool once = mallopt(M_TRIM_THRESHOLD, 256 << 20) != 0;
    (void)once;
}

} // namespace

IDirect3DImp::IDirect3DImp()
{
    int n = HostGL::displayCount();
    // A negative count from the host would turn into a huge unsigned number, so it becomes 0.
    mAdapterCount = n > 0 ? static_cast<UINT>(n) : 0;
}

// Width, height and refresh rate are written even when the depth is unknown and the call fails. A
// depth of 8 succeeds, so callers that want only 16 and 32 bits have to check the format
// themselves.
HRESULT IDirect3DImp::MacModeToD3D(const HostDisplayMode& mode, D3DDISPLAYMODE* out)
{
    out->Width = static_cast<UINT>(mode.width);
    out->Height = static_cast<UINT>(mode.height);
    out->RefreshRate = static_cast<UINT>(mode.refreshRate);
    switch (mode.bitsPerPixel) {
    case 16: out->Format = D3DFMT_R5G6B5; return 0;
    case 32: out->Format = D3DFMT_X8R8G8B8; return 0;
    case 8: out->Format = D3DFMT_A8; return 0;
    default: out->Format = D3DFMT_UNKNOWN; return QV_D3D_FAIL;
    }
}

// Makes sure some GL context is current. After success the caller must call DoneInfoContext; after
// failure everything is already undone and it must not. A context that was already current is
// borrowed and stays as it was.
HRESULT IDirect3DImp::MakeInfoContext(TempContext* ctx)
{
    ctx->previous = HostGL::currentContext();
    ctx->created = HostGLContext{};
    ctx->borrowed = ctx->previous.context != nullptr;
    if (ctx->borrowed)
        return 0;
    ctx->created = HostGL::createQueryContext();
    if (!ctx->created.context || !HostGL::makeCurrent(ctx->created)) {
        HostGL::destroyQueryContext(ctx->created);
        ctx->created = HostGLContext{};
        return QV_D3D_FAIL;
    }
    return 0;
}

void IDirect3DImp::DoneInfoContext(TempContext* ctx)
{
    if (ctx->borrowed)
        return;
    // The temporary context is replaced as the current one before it is destroyed. Since a real
    // previous context would have been borrowed, this leaves none current.
    HostGL::makeCurrent(ctx->previous);
    HostGL::destroyQueryContext(ctx->created);
    ctx->created = HostGLContext{};
}

// Copies the name while the context is still there, because the string belongs to GL. If no
// context can be had, the buffer is left untouched.
HRESULT IDirect3DImp::getRendererName(char* buffer, size_t length)
{
    if (!buffer || length == 0)
        return QV_D3D_FAIL;
    TempContext ctx;
    HRESULT result = MakeInfoContext(&ctx);
    if (result != 0)
        return result;
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // strncpy adds no terminator when the name fills the space, so the last byte is set by hand.
    // With a length of 8, \"llvmpipe\" becomes \"llvmpip\".
    std::strncpy(buffer, name ? name : "", length - 1);
    buffer[length - 1] = 0;
    DoneInfoContext(&ctx);
    return 0;
}

HRESULT IDirect3DImp::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* out)
{
    if (!out)
        return QV_D3D_FAIL;
    // The shared identifier is changed and then copied. The renderer's name goes only into the
    // caller's copy, and if it cannot be read for want of a context, the builtin description
    // remains.
    gCheatAdapterIdentifier.DeviceId = adapter;
    *out = gCheatAdapterIdentifier;
    getRendererName(out->Description, sizeof out->Description);
    return 0;
}

// Rebuilds the list when the adapter differs from the cached one and otherwise just returns its
// size. Mode changes on the same display are therefore not noticed until another adapter has been
// asked about.
UINT IDirect3DImp::GetAdapterModeCount(UINT adapter)
{
    if (mCachedAdapter == static_cast<int>(adapter))
        return static_cast<UINT>(mModes.size());
    mModes.clear();
    mCachedAdapter = static_cast<int>(adapter);
    for (const HostDisplayMode& mode : HostGL::displayModes(static_cast<int>(adapter))) {
        D3DDISPLAYMODE d3d;
        // 8-bit modes convert successfully, so the format is tested as well. The host's own mode
        // is stored, and EnumAdapterModes converts it again.
        if (MacModeToD3D(mode, &d3d) == 0 && (d3d.Format == D3DFMT_X8R8G8B8 || d3d.Format == D3DFMT_R5G6B5))
            mModes.push_back(mode);
    }
    // A display that lists no usable mode (a virtual one) still runs in
    // its desktop mode.
    HostDisplayMode desktop;
    D3DDISPLAYMODE d3d;
    if (mModes.empty() && HostGL::currentDisplayMode(static_cast<int>(adapter), &desktop) &&
        MacModeToD3D(desktop, &d3d) == 0)
        mModes.push_back(desktop);
    return static_cast<UINT>(mModes.size());
}

HRESULT IDirect3DImp::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out)
{
    // The count call is also what fills mModes for this adapter, so it has to run before the list
    // is indexed. An empty list refuses every index.
    if (!out || mode >= GetAdapterModeCount(adapter))
        return QV_D3D_FAIL;
    return MacModeToD3D(mModes[mode], out);
}

HRESULT IDirect3DImp::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out)
{
    HostDisplayMode mode;
    if (!out || !HostGL::currentDisplayMode(static_cast<int>(adapter), &mode))
        return QV_D3D_FAIL;
    return MacModeToD3D(mode, out);
}

// Only the resource type decides: surfaces and textures are accepted, cube textures are probed,
// and the rest are refused. The cube answer is also kept in gSupportsCubeTextures.
HRESULT IDirect3DImp::CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE rtype, D3DFORMAT)
{
    TempContext ctx;
    HRESULT result = MakeInfoContext(&ctx);
    if (result != 0)
        return result;
    QV_GL_ERRORS("pre-CheckDeviceFormat");
    if (rtype == D3DRTYPE_SURFACE || rtype == D3DRTYPE_TEXTURE) {
        result = 0;
    } else if (rtype == D3DRTYPE_CUBETEXTURE) {
        int forced = -1;
        Prefs::instance()->get("debug", "CubeMapTextures", &forced, -1, true);
        // -1 means no preference, so GL is asked. A 0 forces refusal and any other value forces
        // acceptance.
        if (forced != -1) {
            result = forced == 0 ? QV_D3D_FAIL : 0;
            direct3dLog().info("Cube maps forced to %s", result == 0 ? "available" : "no good");
        } else {
            // A proxy texture allocates nothing; GL only checks whether a 512 by 512 face would be
            // possible and reports a width of 0 if not.
            glTexImage2D(GL_PROXY_TEXTURE_CUBE_MAP, 0, GL_RGBA, 512, 512, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         nullptr);
            // GL without cube maps raises an error for the proxy target, which is cleared here so
            // that later error checks do not report it. width starts at 0, so a failed query
            // counts as unavailable.
            glGetError();
            GLint width = 0;
            glGetTexLevelParameteriv(GL_PROXY_TEXTURE_CUBE_MAP, 0, GL_TEXTURE_WIDTH, &width);
            result = width > 0 ? 0 : QV_D3D_FAIL;
            direct3dLog().info("Cube maps are %s", result == 0 ? "available" : "no good");
        }
        gSupportsCubeTextures = result == 0 ? 1 : 0;
    } else {
        result = QV_D3D_FAIL;
    }
    DoneInfoContext(&ctx);
    return result;
}

// Fixed capabilities are written first, then those that need GL. If no context can be had, the
// call fails with the fixed part filled in and MaxSimultaneousTextures still 0, a case
// CreateDevice handles.
HRESULT IDirect3DImp::GetDeviceCaps(UINT adapter, D3DDEVTYPE, D3DCAPS8* caps)
{
    if (!caps)
        return QV_D3D_FAIL;
    *caps = D3DCAPS8{};
    caps->AdapterOrdinal = adapter;
    caps->PrimitiveMiscCaps = 0x20;
    caps->RasterCaps = 0x200000;
    caps->SrcBlendCaps = 0x12;
    caps->DestBlendCaps = 0x22;
    caps->ShadeCaps = 8;
    caps->TextureCaps = 0x4005;
    caps->TextureFilterCaps = 0x30000;
    caps->LineCaps = 2;
    caps->TextureOpCaps = 0x800040;
    caps->DevCaps = 0x14000;
    TempContext ctx;
    if (MakeInfoContext(&ctx) != 0)
        return QV_D3D_FAIL;
    // Every context the host makes draws in a window with the driver's
    // full feature set, whatever renders it.
    caps->Caps2 = 0x80000;
    caps->DeviceType = D3DDEVTYPE_HAL;
    GLint planes = 0, units = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    // The GL unit count is capped at 8 and serves as the preference's default; the chosen value is
    // then held between 1 and 8. So 16 units without a preference give 8, and a preference of 0
    // gives 1.
    units = units > 8 ? 8 : units;
    int chosen = units;
    Prefs::instance()->get("debug", "MaxSimultaneousTextures", &chosen, units, true);
    chosen = chosen < 1 ? 1 : chosen > 8 ? 8 : chosen;
    direct3dLog().info("MaxSimultaneousTextures:%d", chosen);
    caps->MaxSimultaneousTextures = static_cast<DWORD>(chosen);
    caps->MaxUserClipPlanes = static_cast<DWORD>(planes);
    DoneInfoContext(&ctx);
    caps->VertexShaderVersion = D3DVS_VERSION(1, 1);
    // Replaces the 0x14000 set earlier, adding 0x100000 once the GL queries have succeeded.
    caps->DevCaps = 0x114000;
    return 0;
}

HRESULT IDirect3DImp::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                   D3DPRESENT_PARAMETERS*, IDirect3DDevice8** device)
{
    if (!device)
        return QV_D3D_FAIL;
    keepFreedMemory();
    auto* imp = new IDirect3DDeviceImp();
    imp->mWindow = focusWindow;
    imp->mBehaviorFlags = behaviorFlags;
    imp->mDisplay = static_cast<int>(adapter);
    mLastDevice = imp;
    GetDeviceCaps(adapter, type, &imp->mCaps);
    // Covers a failed GetDeviceCaps, whose result is not checked: the device then works with one
    // texture.
    if (imp->mCaps.MaxSimultaneousTextures == 0)
        imp->mCaps.MaxSimultaneousTextures = 1;
    DXVertexRenderer::globalSetup(imp);
    *device = imp;
    return 0;
}

} // namespace Quorvel

namespace Windows {

// Calls may come from several threads, so the lock covers both adding the object and reading it
// back. The vector is allocated and never deleted, so no destructor takes the list away during
// process exit. It holds pointers, so its growth does not move the objects already handed out.
IDirect3D8* Direct3DCreate8(UINT)
{
    // Release frees nothing: every object made stays listed until the
    // process ends.
    static std::mutex made;
    static auto* objects = new std::vector<Quorvel::IDirect3DImp*>();
    std::lock_guard<std::mutex> lock(made);
    objects->push_back(new Quorvel::IDirect3DImp());
    return objects->back();
}

} // namespace Windows
