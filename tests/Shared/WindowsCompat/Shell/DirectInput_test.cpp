// The emulated keyboard and mouse as the engine reads them.

#include <gtest/gtest.h>

#include <cstring>

#include "ShellTestSupport.h"

using namespace Windows;
using Quorvel::IDirectInputKeyboardDeviceImp;
using Quorvel::IDirectInputMouseDeviceImp;
using shell_test::Devices;

namespace {

constexpr DWORD kTag = 7, kFlags = 9;

void key(DWORD code, bool down, DWORD mods)
{
    IDirectInputKeyboardDeviceImp::post({code, down ? 0x80u : 0u, 0, kTag, mods});
}

void modifiers(DWORD mods)
{
    IDirectInputKeyboardDeviceImp::post({0, 0, 0, kFlags, mods});
}

// (code, data) pairs of the records.
std::vector<std::pair<DWORD, DWORD>> codes(const std::vector<DIDEVICEOBJECTDATA>& records)
{
    std::vector<std::pair<DWORD, DWORD>> out;
    for (const DIDEVICEOBJECTDATA& r : records)
        out.emplace_back(r.dwOfs, r.dwData);
    return out;
}

using Codes = std::vector<std::pair<DWORD, DWORD>>;

} // namespace

TEST(DirectInput, DevicesByIdentifier)
{
    void* out = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &out, nullptr), 0);
    auto* input = static_cast<IDirectInput8A*>(out);
    IDirectInputDevice8A* device = reinterpret_cast<IDirectInputDevice8A*>(&out);
    EXPECT_EQ(input->CreateDevice(IID_IDirectInput8A, &device, nullptr), HRESULT(0xFFFFF81C));
    EXPECT_EQ(device, reinterpret_cast<IDirectInputDevice8A*>(&out)); // untouched
    ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &device, nullptr), 0);
    EXPECT_EQ(static_cast<IDirectInputDevice8A*>(IDirectInputMouseDeviceImp::gMouse.load()), device);
    EXPECT_EQ(device->SetDataFormat(&c_dfDIMouse), 0);
    EXPECT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, nullptr), 0);
    EXPECT_EQ(device->Acquire(), 0);
    EXPECT_EQ(device->Release(), 0u);
}

TEST(DirectInput, ModifierChangesComeBeforeTheirKey)
{
    Devices d;
    modifiers(DIModShift);
    key(30, true, DIModShift);  // 'a'
    key(30, false, DIModShift);
    modifiers(0);
    EXPECT_EQ(codes(Devices::read(d.keyboard)),
              (Codes{{42, 0x80}, {30, 0x80}, {30, 0}, {42, 0}}));

    // Command and Option in one change: Command first, also one at a time.
    modifiers(DIModCommand | DIModOption);
    modifiers(DIModControl);
    EXPECT_EQ(codes(Devices::read(d.keyboard, 1)),
              (Codes{{240, 0x80}, {56, 0x80}, {240, 0}, {29, 0x80}, {56, 0}}));
}

TEST(DirectInput, AHeldKeyIsDeliveredOnce)
{
    Devices d;
    key(57, true, 0);
    key(57, true, 0);
    key(57, true, 0);
    key(57, false, 0);
    std::vector<DIDEVICEOBJECTDATA> records = Devices::read(d.keyboard);
    EXPECT_EQ(codes(records), (Codes{{57, 0x80}, {57, 0}}));
    EXPECT_EQ(records[0].dwSequence, kTag);
}

TEST(DirectInput, ReadsFillAtMostTheCountAndZeroTheRest)
{
    Devices d;
    key(2, true, 0);
    DIDEVICEOBJECTDATA buf[3];
    std::memset(buf, 0xAB, sizeof buf);
    DWORD n = 3;
    EXPECT_EQ(d.keyboard->GetDeviceData(sizeof buf[0], buf, &n, 0), 0);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(buf[1].dwOfs, 0u);
    n = 0;
    EXPECT_EQ(d.keyboard->GetDeviceData(sizeof buf[0], buf, &n, 0), 0);
    EXPECT_EQ(d.keyboard->GetDeviceData(sizeof buf[0], buf, nullptr, 0), 0);
}

TEST(DirectInput, MouseQueueStateAndWheel)
{
    Devices d;
    auto* mouse = IDirectInputMouseDeviceImp::gMouse.load();
    mouse->moveTo(10, 20, 3, -4);
    mouse->moveTo(10, 20, 0, 0, 1, true);
    mouse->addWheel(-1);
    EXPECT_EQ(codes(Devices::read(d.mouse, 2)),
              (Codes{{DIMOFS_X, 3}, {DIMOFS_Y, DWORD(-4)}, {DIMOFS_X, 0}, {DIMOFS_Y, 0},
                     {DIMOFS_BUTTON1, 0x80}}));

    DIMOUSESTATE s{};
    EXPECT_EQ(d.mouse->GetDeviceState(sizeof s, &s), 0);
    EXPECT_EQ(s.lX, 10);
    EXPECT_EQ(s.lY, 20);
    EXPECT_EQ(s.lZ, -1);
    EXPECT_EQ(s.rgbButtons[1], 0x80);
    EXPECT_EQ(s.rgbButtons[0], 0);
    EXPECT_EQ(d.mouse->GetDeviceState(sizeof s, &s), 0);
    EXPECT_EQ(s.lZ, 0); // the wheel counts since the last reading
    EXPECT_EQ(d.mouse->GetDeviceState(4, &s), 0); // too small: nothing written

    POINT p{};
    EXPECT_EQ(GetCursorPos(&p), 1);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
}
