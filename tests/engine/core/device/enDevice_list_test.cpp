// Choosing the display mode from a scripted Direct3D object.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/device/enDevice.h"

using namespace Windows;

namespace {

// Plays one adapter whose mode list a test fills in. Modes are handed out in the order given, so
// any sorting or filtering seen in the results comes from the owner.
class ScriptedD3D : public IDirect3D8 {
public:
    std::vector<D3DDISPLAYMODE> modes;
    // Not part of modes: a test that wants this mode in the list has to add it there as well.
    D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};

    HRESULT QueryInterface(REFIID, void**) override { return 0; }
    // The fixed count means releasing never destroys the object, which lives on the test's stack.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT RegisterSoftwareDevice(void*) override { return 0; }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER8* out) override
    {
        *out = D3DADAPTER_IDENTIFIER8{};
        return 0;
    }
    UINT GetAdapterModeCount(UINT) override { return UINT(modes.size()); }
    // The index isn't checked, so it must stay below what GetAdapterModeCount returned.
    HRESULT EnumAdapterModes(UINT, UINT i, D3DDISPLAYMODE* out) override
    {
        *out = modes[i];
        return 0;
    }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* out) override
    {
        *out = desktop;
        return 0;
    }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return 0; }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT f) override
    {
        // Accepts two depth formats, whatever display format or usage is asked about.
        return f == D3DFMT_D24S8 || f == D3DFMT_D16 ? 0 : -1;
    }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE) override { return 0; }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return 0; }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS8* caps) override
    {
        *caps = D3DCAPS8{};
        caps->Caps2 = D3DCAPS2_CANRENDERWINDOWED;
        return 0;
    }
    HMONITOR GetAdapterMonitor(UINT) override { return nullptr; }
    // No device can come out of this object, so the lists expected below are built without one.
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice8**) override
    {
        return -1;
    }
};

// Attaching comes first because BuildDeviceList takes no argument and works on the attached
// object. The caller passes in the owner so that it can ask for the chosen mode afterwards; d3d
// must outlive that use.
std::list<WHD> resolutions(ScriptedD3D& d3d, enDevice& owner)
{
    owner.AttachDirect3D(&d3d);
    owner.SetEngineParams();
    EXPECT_EQ(owner.BuildDeviceList(), 0);
    std::list<WHD> out;
    owner.GetAvailableResolutions(out);
    return out;
}

TEST(DeviceList, SmallModesAndDuplicatesAreLeftOutAndTheRestSorted)
{
    ScriptedD3D d3d;
    // Six modes go in and three come out: 320 x 240 and 640 x 400 are dropped, and the 75 and 60
    // Hz versions of 800 x 600 in X8R8G8B8 become one entry. The R5G6B5 mode of that size stays
    // because its depth differs.
    d3d.modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {320, 240, 60, D3DFMT_X8R8G8B8},
                 {800, 600, 60, D3DFMT_R5G6B5},    {640, 400, 60, D3DFMT_X8R8G8B8},
                 {800, 600, 75, D3DFMT_X8R8G8B8},  {800, 600, 60, D3DFMT_X8R8G8B8}};
    enDevice owner;
    std::list<WHD> got = resolutions(d3d, owner);
    std::vector<uint32_t> flat;
    for (const WHD& m : got)
        flat.insert(flat.end(), {m.width, m.height, m.depth});
    // Sorted by format (22 before 23), then width and height.
    EXPECT_EQ(flat, (std::vector<uint32_t>{800, 600, 32, 1024, 768, 32, 800, 600, 16}));
}

// "First" and "last" refer to the sorted list, not the scripted order. A8R8G8B8 (21) sorts before
// X8R8G8B8 (22), so the latter is the last 32-bit 800 x 600 mode although it was scripted first.
TEST(DeviceList, TheStartModePrefers800x600In16Bits)
{
    const struct {
        std::vector<D3DDISPLAYMODE> modes;
        uint32_t width, format;
    } cases[] = {
        // 800 x 600 in 16 bits wins.
        {{{800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_R5G6B5}, {1024, 768, 60, D3DFMT_X8R8G8B8}},
         800, D3DFMT_R5G6B5},
        // Only 32-bit 800 x 600 modes: the last of them.
        {{{800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_A8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}},
         800, D3DFMT_X8R8G8B8},
        // No 800 x 600 at all: the first mode.
        {{{1280, 1024, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}}, 1024, D3DFMT_X8R8G8B8},
    };
    for (const auto& c : cases) {
        ScriptedD3D d3d;
        d3d.modes = c.modes;
        enDevice owner;
        // Called for its effect on owner; the returned list isn't needed.
        resolutions(d3d, owner);
        EXPECT_EQ(owner.GetCurrentMode().Width, c.width);
        EXPECT_EQ(owner.GetCurrentMode().Format, c.format);
    }
}

TEST(DeviceList, NoModeMeansNoCompatibleDevice)
{
    ScriptedD3D d3d;
    // A mode too small for the list is the single one on offer, so nothing is left after
    // filtering. The resolutions() helper doesn't fit here because it expects success.
    d3d.modes = {{320, 240, 60, D3DFMT_X8R8G8B8}};
    enDevice owner;
    owner.AttachDirect3D(&d3d);
    EXPECT_EQ(owner.BuildDeviceList(), static_cast<int>(EN_ERR_NOCOMPATIBLEDEVICES));
}

} // namespace
