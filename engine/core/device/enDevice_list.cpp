// Choosing the adapter, device, mode and depth-stencil format.

#include <algorithm>
#include <cstring>

#include "engine/core/device/enDevice.h"

namespace Windows {

namespace {

// These two limits size the local arrays in BuildDeviceList, and collectModes checks against them
// before it appends.
const int MAX_LISTED_MODES = 100;
const int MAX_LISTED_FORMATS = 20;

// Orders by format value, then width, then height. The device's mode list keeps this order, and
// findStartMode's choice depends on it.
bool sortModesCallback(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    if (a.Format != b.Format)
        return a.Format < b.Format;
    if (a.Width != b.Width)
        return a.Width < b.Width;
    return a.Height < b.Height;
}

bool is16Bit(D3DFORMAT f)
{
    return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5;
}

} // namespace

// The low byte of the behaviour flags holds the vertex processing bits: software is 0x20, hardware
// 0x40 and mixed 0x80. Below 64 the device is accepted whatever its shaders; hardware and mixed
// need a vertex shader version above 1.0, so 1.1 (0xFFFE0101) passes. Returns 0 for yes and E_FAIL
// for no.
int enDevice::ConfirmDevice(const D3DCAPS8* caps, uint32_t behavior, D3DFORMAT)
{
    if ((behavior & 0xFF) < 64 || caps->VertexShaderVersion > 0xFFFE0100u)
        return 0;
    return static_cast<int>(0x80004005u);
}

// Takes the first candidate with enough bits that the device supports, so the table's order is the
// order of preference. With minimums of 16 depth and 8 stencil bits, only D24S8 can pass. Success
// also sets m_dwClearFlags, adding the stencil flag when the format has stencil bits; on failure
// neither it nor the output changes.
bool enDevice::FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                      D3DFORMAT* out)
{
    struct Candidate {
        D3DFORMAT format;
        uint32_t depth, stencil;
    };
    static const Candidate candidates[] = {
        {D3DFMT_D32, 32, 0},    {D3DFMT_D24X8, 24, 0}, {D3DFMT_D24S8, 24, 8},
        {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D16, 16, 0},  {D3DFMT_D15S1, 15, 1},
    };
    for (const Candidate& c : candidates) {
        if (m_dwMinDepthBits > c.depth || m_dwMinStencilBits > c.stencil)
            continue;
        if (m_pD3D->CheckDeviceFormat(adapter, type, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                      D3DRTYPE_SURFACE, c.format) < 0)
            continue;
        if (m_pD3D->CheckDepthStencilMatch(adapter, type, adapterFormat, adapterFormat, c.format) < 0)
            continue;
        *out = c.format;
        m_dwClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (c.stencil ? uint32_t(D3DCLEAR_STENCIL) : 0u);
        return true;
    }
    return false;
}

// The adapter's modes of at least 640 x 480, each size and format once,
// sorted; the formats in order of first use, the desktop's first.
static void collectModes(IDirect3D8* d3d, UINT adapter, const D3DDISPLAYMODE& desktop,
                         D3DDISPLAYMODE* modes, uint32_t* count, D3DFORMAT* formats,
                         uint32_t* formatCount)
{
    *count = 0;
    // BuildDeviceList relies on the desktop format being at index 0 when it decides about windowed
    // mode.
    formats[0] = desktop.Format;
    *formatCount = 1;
    UINT n = d3d->GetAdapterModeCount(adapter);
    for (UINT i = 0; i < n; ++i) {
        D3DDISPLAYMODE mode{};
        if (d3d->EnumAdapterModes(adapter, i, &mode) < 0 || mode.Width < 640 || mode.Height < 480)
            continue;
        // Direct3D lists a size once for each refresh rate; the rate is not compared, so such
        // repeats collapse into one entry.
        bool listed = std::any_of(modes, modes + *count, [&](const D3DDISPLAYMODE& m) {
            return m.Width == mode.Width && m.Height == mode.Height && m.Format == mode.Format;
        });
        if (listed || *count >= MAX_LISTED_MODES)
            continue;
        modes[(*count)++] = mode;
        if (std::find(formats, formats + *formatCount, mode.Format) == formats + *formatCount &&
            *formatCount < MAX_LISTED_FORMATS)
            formats[(*formatCount)++] = mode.Format;
    }
    std::sort(modes, modes + *count, sortModesCallback);
}

// Checks one format as both display and back buffer, then picks the vertex processing and the
// depth format for it. If the first check fails, both outputs are left untouched.
bool enDevice::confirmFormat(UINT adapter, enDeviceRecord& device, D3DFORMAT format,
                             uint32_t* behavior, D3DFORMAT* depth)
{
    if (m_pD3D->CheckDeviceType(adapter, device.DeviceType, format, format, FALSE) < 0)
        return false;
    const D3DCAPS8& caps = device.d3dCaps;
    *behavior = 0;
    // Tried in order of preference: pure device, hardware, mixed. Software remains when the device
    // has no hardware transform or none of the three is confirmed.
    if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        const uint32_t pure = D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING;
        if ((caps.DevCaps & D3DDEVCAPS_PUREDEVICE) && ConfirmDevice(&caps, pure, format) == 0)
            *behavior = pure;
        else if (ConfirmDevice(&caps, D3DCREATE_HARDWARE_VERTEXPROCESSING, format) == 0)
            *behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        else if (ConfirmDevice(&caps, D3DCREATE_MIXED_VERTEXPROCESSING, format) == 0)
            *behavior = D3DCREATE_MIXED_VERTEXPROCESSING;
    }
    if (*behavior == 0)
        *behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    *depth = D3DFMT_UNKNOWN;
    // Without a depth buffer the format stays D3DFMT_UNKNOWN and the check still succeeds.
    return !m_bUseDepthBuffer || FindDepthStencilFormat(adapter, device.DeviceType, format, depth);
}

// Prefers the first 16-bit 800 x 600 mode, then the last 800 x 600 mode of another format, then
// index 0, which is also the answer for an empty list. With X8R8G8B8 at 640 and 800 wide, then
// R5G6B5 at the same sizes, index 1 is remembered but 3 is returned.
int enDevice::findStartMode(enDeviceRecord& device)
{
    int last800 = -1;
    for (uint32_t i = 0; i < device.dwNumModes; ++i) {
        const enModeRecord& m = device.modes[i];
        if (m.Width != 800 || m.Height != 600)
            continue;
        if (is16Bit(m.Format))
            return static_cast<int>(i);
        last800 = static_cast<int>(i);
    }
    return last800 >= 0 ? last800 : 0;
}

// Fills m_Adapters and selects the first adapter that can run in a window. The count goes up only
// for an adapter with a usable mode, so the slot of a rejected one is reused by the next.
int enDevice::BuildDeviceList()
{
    m_dwNumAdapters = 0;
    UINT adapters = std::min<UINT>(m_pD3D->GetAdapterCount(), MAX_ADAPTERS);
    for (UINT a = 0; a < adapters; ++a) {
        enAdapterRecord& adapter = m_Adapters[m_dwNumAdapters];
        adapter = enAdapterRecord{};
        m_pD3D->GetAdapterIdentifier(a, 2, &adapter.d3dAdapterIdentifier);
        m_pD3D->GetAdapterDisplayMode(a, &adapter.d3ddmDesktop);

        D3DDISPLAYMODE modes[MAX_LISTED_MODES];
        D3DFORMAT formats[MAX_LISTED_FORMATS];
        uint32_t modeCount = 0, formatCount = 0;
        collectModes(m_pD3D, a, adapter.d3ddmDesktop, modes, &modeCount, formats, &formatCount);

        enDeviceRecord& device = adapter.devices[0];
        device.DeviceType = D3DDEVTYPE_HAL;
        device.strDesc = "HAL";
        m_pD3D->GetDeviceCaps(a, D3DDEVTYPE_HAL, &device.d3dCaps);

        bool confirmed[MAX_LISTED_FORMATS] = {};
        uint32_t behavior[MAX_LISTED_FORMATS] = {};
        D3DFORMAT depth[MAX_LISTED_FORMATS] = {};
        for (uint32_t f = 0; f < formatCount; ++f)
            confirmed[f] = confirmFormat(a, device, formats[f], &behavior[f], &depth[f]);

        for (uint32_t m = 0; m < modeCount && device.dwNumModes < enDeviceRecord::MAX_MODES; ++m) {
            // The search yields formatCount when the format did not fit in the list; such a mode
            // is skipped like an unconfirmed one.
            uint32_t f = static_cast<uint32_t>(std::find(formats, formats + formatCount, modes[m].Format) - formats);
            if (f >= formatCount || !confirmed[f])
                continue;
            device.modes[device.dwNumModes++] = {modes[m].Width, modes[m].Height, modes[m].Format,
                                                 behavior[f], depth[f]};
        }
        device.dwCurrentMode = static_cast<uint32_t>(findStartMode(device));
        // A window shares the desktop's format, so entry 0 must be confirmed as well.
        if (confirmed[0] && (device.d3dCaps.Caps2 & D3DCAPS2_CANRENDERWINDOWED)) {
            device.bCanDoWindowed = 1;
            device.bWindowed = 1;
        }
        if (device.dwNumModes > 0) {
            adapter.dwNumDevices = 1;
            ++m_dwNumAdapters;
        }
    }
    if (m_dwNumAdapters == 0)
        return static_cast<int>(EN_ERR_NOCOMPATIBLEDEVICES);
    for (uint32_t a = 0; a < m_dwNumAdapters; ++a) {
        for (uint32_t d = 0; d < m_Adapters[a].dwNumDevices; ++d) {
            if (m_Adapters[a].devices[d].bWindowed) {
                m_Adapters[a].dwCurrentDevice = d;
                m_dwAdapter = a;
                return 0;
            }
        }
    }
    return static_cast<int>(EN_ERR_NOWINDOWABLEDEVICES);
}

} // namespace Windows
