#pragma once
// Helpers of the shell's tests: the emulated devices, drained queues.

#include <vector>

#include "Shared/WindowsCompat/Shell/DirectInput.h"
#include "Shared/WindowsCompat/Shell/WinMessages.h"

namespace shell_test {

using Windows::DIDEVICEOBJECTDATA;
using Windows::DWORD;

struct Devices {
    Windows::IDirectInputDevice8A* keyboard = nullptr;
    Windows::IDirectInputDevice8A* mouse = nullptr;

    Devices()
    {
        void* out = nullptr;
        Windows::DirectInput8Create(nullptr, DIRECTINPUT_VERSION, Windows::IID_IDirectInput8A,
                                    &out, nullptr);
        auto* input = static_cast<Windows::IDirectInput8A*>(out);
        input->CreateDevice(Windows::GUID_SysKeyboard, &keyboard, nullptr);
        input->CreateDevice(Windows::GUID_SysMouse, &mouse, nullptr);
        drain();
    }

    // Everything waiting, read `batch` records at a time.
    static std::vector<DIDEVICEOBJECTDATA> read(Windows::IDirectInputDevice8A* device,
                                                DWORD batch = 8)
    {
        std::vector<DIDEVICEOBJECTDATA> all;
        for (;;) {
            std::vector<DIDEVICEOBJECTDATA> buf(batch);
            DWORD n = batch;
            device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), buf.data(), &n, 0);
            all.insert(all.end(), buf.begin(), buf.begin() + n);
            if (n == 0)
                return all;
        }
    }

    // Also lets go of any modifier an earlier test left held, so every
    // test starts from no modifiers.
    void drain()
    {
        Quorvel::IDirectInputKeyboardDeviceImp::post({0, 0, 0, 0, 0});
        read(keyboard);
        read(mouse);
        Windows::DIMOUSESTATE state;
        mouse->GetDeviceState(sizeof state, &state);
        Windows::sendWindowMessages([](Windows::HWND, unsigned, unsigned, long) { return 0L; });
    }
};

} // namespace shell_test
