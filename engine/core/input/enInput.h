#pragma once
// The engine's keyboard and mouse through DirectInput. Once per frame the
// frame loop asks each device for its buffered events (checkIt); the engine
// and the windows then compare the current state with the previous one.

#include "Shared/WindowsCompat/Shell/DirectInput.h"

namespace Windows {

class enInputDevice {
public:
    enInputDevice() = default;
    // Unacquires and releases the device and closes its event.
    virtual ~enInputDevice();
    enInputDevice(const enInputDevice&) = delete;
    enInputDevice& operator=(const enInputDevice&) = delete;

    virtual void ClearBuffer() = 0;
    virtual void checkIt() = 0;

    // 1 when the device was made and its notification set; 0 otherwise.
    int initialize(HWND hWnd, IDirectInput8A* input, const GUID& guid, DIDATAFORMAT format,
                   bool exclusive);
    // Clears the state and takes the device again after a failed read.
    void reacquire();
    // A 200-event buffer, then the device is taken.
    void startBuffered();
    // Reads and drops every waiting event.
    void drainEvents();

    IDirectInputDevice8A* pDevice = nullptr;
    HANDLE hEvent = nullptr;
};

class enMouse : public enInputDevice {
public:
    void ClearBuffer() override;
    // Takes at most one button change, or else the axes; x and y follow the
    // movement, and lX, lY hold this frame's movement.
    void checkIt() override;
    int initialize(HWND hWnd, IDirectInput8A* input);
    void flushInput();

    bool isDown(int button) const { return (rgbButtons[button] & 0x80) != 0; }
    bool isNewDown(int button) const { return isDown(button) && !(prevButtons[button] & 0x80); }
    bool isReleased(int button) const { return !isDown(button) && (prevButtons[button] & 0x80); }

    LONG lX = 0, lY = 0, lZ = 0;
    BYTE rgbButtons[4] = {};
    LONG x = 0, y = 0;
    LONG prevX = 0, prevY = 0;
    BYTE prevButtons[4] = {};
    // Whether the device reports positions (absolute axes) or movements.
    bool bAbsolute = false;
    // Full screen: x and y are held in 0..width, 0..height (0: not held).
    LONG nClampWidth = 0, nClampHeight = 0;

private:
    // 1 an event was taken, 0 none was waiting, -1 the read failed.
    int readButtonEvent();
    void readAxes();
};

class enKeyboard : public enInputDevice {
public:
    void ClearBuffer() override;
    // Takes at most one key event.
    void checkIt() override;
    int initialize(HWND hWnd, IDirectInput8A* input);
    void flushInput();

    bool isDown(int key) const { return (keys[key] & 0x80) != 0; }
    bool isNewDown(int key) const { return isDown(key) && !(prevKeys[key] & 0x80); }

    BYTE keys[256] = {};
    BYTE prevKeys[256] = {};
};

class enInput {
public:
    enInput() = default;
    ~enInput();
    enInput(const enInput&) = delete;
    enInput& operator=(const enInput&) = delete;

    // 1, or 0 when DirectInput cannot be had (then no device exists).
    int initialize(HWND hWnd, HINSTANCE hInstance);
    // Mouse, then keyboard.
    void flushBuffers();
    void wait_for_events();

    IDirectInput8A* pDirectInput = nullptr;
    enMouse Mouse;
    enKeyboard Keyboard;
};

} // namespace Windows
