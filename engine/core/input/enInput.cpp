/*
 * Reads the keyboard and mouse through buffered DirectInput events. Each device is created, given
 * a data format and an event, then put into buffered mode and acquired. Once per frame checkIt
 * copies the current state over the previous one and takes at most one key or button event, so a
 * press is seen as the difference between the two. A failed read ends in reacquire, which clears
 * the current state through the virtual ClearBuffer. With a null pDevice, checkIt still makes its
 * copy but reads nothing.
 */
#include "engine/core/input/enInput.h"

#include <cstring>

#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "Shared/WindowsCompat/Shell/WinThreads.h"

namespace Windows {

namespace {

const DWORD kBufferSize = 200;
const DWORD kExclusiveForeground = 5;
const DWORD kNonExclusiveForeground = 6;

} // namespace

enInputDevice::~enInputDevice()
{
    if (pDevice) {
        pDevice->Unacquire();
        pDevice->Release();
    }
    if (hEvent)
        CloseHandle(hEvent);
}

int enInputDevice::initialize(HWND hWnd, IDirectInput8A* input, const GUID& guid, DIDATAFORMAT format,
                              bool exclusive)
{
    if (input->CreateDevice(guid, &pDevice, nullptr) < 0) {
        pDevice = nullptr;
        return 0;
    }
    // From here on a failure returns 0 but leaves pDevice set. The destructor then releases it,
    // and the methods that test pDevice still use the device.
    if (pDevice->SetDataFormat(&format) < 0)
        return 0;
    pDevice->SetCooperativeLevel(hWnd, exclusive ? kExclusiveForeground : kNonExclusiveForeground);
    // An auto-reset event, not signalled at first. DirectInput accepts a notification event only
    // while the device is not acquired, so this comes before startBuffered.
    hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!hEvent)
        return 0;
    return pDevice->SetEventNotification(hEvent) >= 0 ? 1 : 0;
}

void enInputDevice::reacquire()
{
    if (!pDevice)
        return;
    // Events are lost while the device is not held, so a missed release would leave a key down.
    // Clearing first makes everything read as up until new events arrive.
    ClearBuffer();
    pDevice->Acquire();
}

void enInputDevice::startBuffered()
{
    if (!pDevice)
        return;
    // The header carries the size of the whole structure and its own size; the two zeros address
    // the device as a whole. The buffer size must be set before Acquire, since DirectInput refuses
    // the change on an acquired device.
    struct {
        DIPROPHEADER header;
        DWORD data;
    } prop{{sizeof prop, sizeof prop.header, 0, 0}, kBufferSize};
    pDevice->SetProperty(DIPROP_BUFFERSIZE, &prop.header);
    reacquire();
}

void enInputDevice::drainEvents()
{
    if (!pDevice)
        return;
    for (;;) {
        // One record is asked for per call; a returned count of 0 means the buffer is empty.
        DIDEVICEOBJECTDATA record{};
        DWORD count = 1;
        if (pDevice->GetDeviceData(sizeof record, &record, &count, 0) < 0) {
            reacquire();
            return;
        }
        if (count == 0)
            return;
    }
}

// Keyboard

void enKeyboard::ClearBuffer()
{
    std::memset(keys, 0, sizeof keys);
}

int enKeyboard::initialize(HWND hWnd, IDirectInput8A* input)
{
    std::memset(keys, 0, sizeof keys);
    std::memset(prevKeys, 0, sizeof prevKeys);
    enInputDevice::initialize(hWnd, input, GUID_SysKeyboard, c_dfDIKeyboard, false);
    startBuffered();
    return 0;
}

void enKeyboard::checkIt()
{
    // Copied before the read so that a press counts as new for one frame. A down event gives keys
    // 0x80 against prevKeys 0; the next call makes both 0x80 and isNewDown turns false.
    std::memcpy(prevKeys, keys, sizeof keys);
    if (!pDevice)
        return;
    DIDEVICEOBJECTDATA record{};
    DWORD count = 1;
    if (pDevice->GetDeviceData(sizeof record, &record, &count, 0) < 0) {
        reacquire();
        return;
    }
    // With no event waiting, the zeroed record would clear key 0, hence the test of count. The
    // offset is the index into keys, so it must stay below 256.
    if (count == 1 && record.dwOfs < 256)
        keys[record.dwOfs] = static_cast<BYTE>(record.dwData & 0xFF);
}

void enKeyboard::flushInput()
{
    std::memset(keys, 0, sizeof keys);
    std::memset(prevKeys, 0, sizeof prevKeys);
    drainEvents();
}

// Mouse

void enMouse::ClearBuffer()
{
    lX = lY = lZ = 0;
    std::memset(rgbButtons, 0, sizeof rgbButtons);
}

int enMouse::initialize(HWND hWnd, IDirectInput8A* input)
{
    // Taken from the format's flags; readAxes chooses by it between subtracting positions and
    // adding movements.
    bAbsolute = (c_dfDIMouse.dwFlags & DIDF_ABSAXIS) != 0;
    enInputDevice::initialize(hWnd, input, GUID_SysMouse, c_dfDIMouse, false);
    startBuffered();
    return 0;
}

int enMouse::readButtonEvent()
{
    for (;;) {
        DIDEVICEOBJECTDATA record{};
        DWORD count = 1;
        if (pDevice->GetDeviceData(sizeof record, &record, &count, 0) < 0)
            return -1;
        if (count == 0)
            return 0;
        // Axis events are passed over because readAxes takes movement from the device state.
        // Otherwise a run of movements would delay the button events behind them by a frame each.
        if (record.dwOfs == DIMOFS_X || record.dwOfs == DIMOFS_Y || record.dwOfs == DIMOFS_Z)
            continue;
        // The subtraction is unsigned, so an offset below the first button wraps to a large number
        // and fails the range test too.
        DWORD button = record.dwOfs - DIMOFS_BUTTON0;
        if (button < 4)
            rgbButtons[button] = static_cast<BYTE>(record.dwData & 0xFF);
        return 1;
    }
}

// The axes as the device reports them; lX and lY become this frame's
// movement whether the device gives positions or movements.
void enMouse::readAxes()
{
    DIMOUSESTATE state{};
    if (pDevice->GetDeviceState(sizeof state, &state) < 0) {
        reacquire();
        return;
    }
    lZ = state.lZ;
    // With x at 100, an absolute reading of 130 gives lX 30 and x 130; a relative reading of 30
    // gives the same result.
    if (bAbsolute) {
        lX = state.lX - x;
        lY = state.lY - y;
        x = state.lX;
        y = state.lY;
    } else {
        lX = state.lX;
        lY = state.lY;
        x += lX;
        y += lY;
    }
}

void enMouse::checkIt()
{
    std::memcpy(prevButtons, rgbButtons, sizeof rgbButtons);
    if (!pDevice)
        return;
    // A frame that takes a button event leaves the axes unread, so its movement stays 0 here.
    lX = lY = lZ = 0;
    int taken = readButtonEvent();
    if (taken < 0) {
        reacquire();
        return;
    }
    if (taken == 0)
        readAxes();
    // The part of the movement beyond the edge is taken back from lX and lY, so they match the
    // change in x and y. With width 640, x 630 and a movement of 20, x reaches 650, is held at
    // 640, and lX becomes 10.
    if (nClampWidth > 0 && nClampHeight > 0) {
        LONG cx = x < 0 ? 0 : x > nClampWidth ? nClampWidth : x;
        LONG cy = y < 0 ? 0 : y > nClampHeight ? nClampHeight : y;
        lX += cx - x;
        lY += cy - y;
        x = cx;
        y = cy;
    }
}

void enMouse::flushInput()
{
    drainEvents();
}

// Input

enInput::~enInput()
{
    if (pDirectInput)
        pDirectInput->Release();
}

int enInput::initialize(HWND hWnd, HINSTANCE hInstance)
{
    void* out = nullptr;
    if (DirectInput8Create(hInstance, 0x0800, IID_IDirectInput8A, &out, nullptr) < 0 || !out)
        return 0;
    pDirectInput = static_cast<IDirectInput8A*>(out);
    // Device failures are not passed on: the result 1 tells only that DirectInput itself was
    // obtained.
    Keyboard.initialize(hWnd, pDirectInput);
    Mouse.initialize(hWnd, pDirectInput);
    return 1;
}

void enInput::flushBuffers()
{
    Mouse.flushInput();
    Keyboard.flushInput();
}

void enInput::wait_for_events()
{
    HANDLE event = Keyboard.hEvent;
    MsgWaitForMultipleObjects(0, &event, FALSE, 0xFFFFFFFFu, 0x04FF);
}

} // namespace Windows
