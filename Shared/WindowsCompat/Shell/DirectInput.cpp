/*
 * Emulates the DirectInput keyboard and mouse over queues that the window's view fills and the
 * game drains. DirectInput8Create makes the object whose CreateDevice makes the devices, and the
 * lists here own them all until the process ends. Keyboard records and typed characters share one
 * static queue, which GetDeviceData turns into key records and WM_CHAR messages, with modifier
 * keys worked out from the bits each record carries. A mouse keeps its own queue of movements and
 * button changes beside its absolute state, under its own mutex.
 */
#include "Shared/WindowsCompat/Shell/DirectInput.h"

#include "Shared/WindowsCompat/Shell/WinMessages.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Windows {

const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
const DIDATAFORMAT c_dfDIMouse = {24, 16, DIDF_ABSAXIS, 0, 0, nullptr};
const DIDATAFORMAT c_dfDIKeyboard = {0, 0, 0, 0, 0, nullptr};

namespace {

// Every DirectInput object and device, kept until the process ends.
std::mutex gMadeMutex;
std::vector<std::unique_ptr<Quorvel::IDirectInputDeviceImp>> gDevices;
std::vector<std::unique_ptr<Quorvel::IDirectInputImp>> gInputs;

} // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD, REFIID, void** out, IUnknown*)
{
    std::lock_guard<std::mutex> lock(gMadeMutex);
    gInputs.push_back(std::make_unique<Quorvel::IDirectInputImp>());
    if (out)
        *out = static_cast<IDirectInput8A*>(gInputs.back().get());
    return 0;
}

BOOL GetCursorPos(POINT* point)
{
    Quorvel::IDirectInputMouseDeviceImp* mouse = Quorvel::IDirectInputMouseDeviceImp::gMouse;
    if (!mouse || !point)
        return 0;
    return mouse->position(&point->x, &point->y) ? 1 : 0;
}

} // namespace Windows

namespace Quorvel {

using Windows::DIModifier;

std::deque<DIDEVICEOBJECTDATA> IDirectInputKeyboardDeviceImp::mQueue;
std::mutex IDirectInputKeyboardDeviceImp::mQueueMutex;
std::atomic<IDirectInputMouseDeviceImp*> IDirectInputMouseDeviceImp::gMouse{nullptr};

HRESULT IDirectInputImp::CreateDevice(Windows::REFGUID guid, Windows::IDirectInputDevice8A** out,
                                      Windows::IUnknown*)
{
    std::unique_ptr<IDirectInputDeviceImp> device;
    if (guid == Windows::GUID_SysKeyboard)
        device = std::make_unique<IDirectInputKeyboardDeviceImp>();
    else if (guid == Windows::GUID_SysMouse)
        device = std::make_unique<IDirectInputMouseDeviceImp>();
    else
        return kEmulationFailed;
    // The caller gets a plain pointer while gDevices owns the device; moving the unique_ptr into
    // the list leaves the address unchanged.
    if (out)
        *out = device.get();
    std::lock_guard<std::mutex> lock(Windows::gMadeMutex);
    Windows::gDevices.push_back(std::move(device));
    return 0;
}

// Keyboard

void IDirectInputKeyboardDeviceImp::post(const DIDEVICEOBJECTDATA& record)
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    mQueue.push_back(record);
}

void IDirectInputKeyboardDeviceImp::postText(DWORD character)
{
    post({0, character, 0, kTextTag, 0});
}

// A held key's repeat equals LastRecord in every field, since the view posts a time stamp of 0 and
// a constant tag. Characters do not touch LastRecord, so a held key keeps typing while its
// repeated key records are dropped.
bool IDirectInputKeyboardDeviceImp::takeNext(DIDEVICEOBJECTDATA* out, std::vector<DWORD>* typed)
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    while (!mQueue.empty()) {
        DIDEVICEOBJECTDATA r = mQueue.front();
        mQueue.pop_front();
        if (r.dwSequence == kTextTag) {
            typed->push_back(r.dwData);
            continue;
        }
        if (!(r == LastRecord)) {
            *out = r;
            return true;
        }
    }
    return false;
}

void IDirectInputKeyboardDeviceImp::takeText(std::vector<DWORD>* typed)
{
    std::lock_guard<std::mutex> lock(mQueueMutex);
    while (!mQueue.empty() && mQueue.front().dwSequence == kTextTag) {
        typed->push_back(mQueue.front().dwData);
        mQueue.pop_front();
    }
}

// Fills a slot with a press or release for each modifier that differs from the last mask: going
// from 4 to 6 changes bit 2, so Control (29) goes down with 0x80. Writing from slot 0 overwrites
// nothing because readRecords empties the slots before it takes another record.
void IDirectInputKeyboardDeviceImp::synthesizeModifiers(DWORD mask)
{
    static const DWORD bits[] = {Windows::DIModCommand, Windows::DIModControl,
                                 Windows::DIModShift, Windows::DIModOption};
    static const DWORD keys[] = {kCommandKey, kControlKey, kShiftKey, kOptionKey};
    DWORD changed = mask ^ static_cast<DWORD>(nLastModifiers);
    int slot = 0;
    for (int i = 0; i < 4; ++i)
        if (changed & bits[i])
            Synthesized[slot++] = {1, static_cast<int>(keys[i]), (mask & bits[i]) ? 0x80 : 0};
    nLastModifiers = static_cast<int>(mask);
}

HRESULT IDirectInputKeyboardDeviceImp::GetDeviceData(DWORD, DIDEVICEOBJECTDATA* records,
                                                     DWORD* count, DWORD)
{
    if (!count)
        return 0;
    DWORD max = records ? *count : 0;
    DWORD n = 0;
    if (max)
        std::memset(records, 0, max * sizeof(DIDEVICEOBJECTDATA));
    std::vector<DWORD> typed;
    readRecords(records, max, &n, &typed);
    // The characters typed with the last key handed out go out with it.
    if (!holdsRecords())
        takeText(&typed);
    for (DWORD c : typed)
        Windows::addWindowMessage(Windows::kTypedTextHandle, WM_CHAR, c, 0);
    *count = n;
    return 0;
}

// Key records held here left the queue before the characters now at its front, so those characters
// must wait until the records are out.
bool IDirectInputKeyboardDeviceImp::holdsRecords() const
{
    if (bPending && LastRecord.dwOfs != 0)
        return true;
    for (const Slot& s : Synthesized)
        if (s.valid)
            return true;
    return false;
}

// Each round hands out the modifier keys, then the record that carried them, then takes another.
// What does not fit stays in the slots and LastRecord: with room for one record and Shift newly
// set on a press of A, this call gives 42 and the next gives 30.
void IDirectInputKeyboardDeviceImp::readRecords(DIDEVICEOBJECTDATA* records, DWORD max, DWORD* count,
                                                std::vector<DWORD>* typed)
{
    DWORD& n = *count;
    while (n < max) {
        for (Slot& s : Synthesized) {
            if (!s.valid)
                continue;
            records[n] = {};
            records[n].dwOfs = static_cast<DWORD>(s.dwOfs);
            records[n].dwData = static_cast<DWORD>(s.dwData);
            s.valid = 0;
            if (++n == max)
                return;
        }
        if (bPending && LastRecord.dwOfs != 0) {
            records[n++] = LastRecord;
            bPending = 0;
        }
        if (n >= max)
            break;
        DIDEVICEOBJECTDATA next;
        if (!takeNext(&next, typed))
            break;
        LastRecord = next;
        // Key code 0 marks a pure modifier change, which yields only the keys made from its bits.
        bPending = next.dwOfs != 0;
        synthesizeModifiers(next.uAppData);
    }
}

// Mouse

IDirectInputMouseDeviceImp::IDirectInputMouseDeviceImp()
{
    // The members are initialised before this body runs, so the main thread can fill the queue as
    // soon as it sees the pointer.
    gMouse = this;
}

IDirectInputMouseDeviceImp::~IDirectInputMouseDeviceImp()
{
    IDirectInputMouseDeviceImp* self = this;
    // Clears gMouse only if it still points to this device; a newer mouse stays in place.
    gMouse.compare_exchange_strong(self, nullptr);
}

void IDirectInputMouseDeviceImp::moveTo(int x, int y, int dx, int dy, int button, bool pressed)
{
    std::lock_guard<std::mutex> lock(Mutex);
    nX = x;
    nY = y;
    // Negative movement wraps into the unsigned field, so -2 is stored as 0xFFFFFFFE. Both records
    // are queued even when the movement is 0, as for a click without motion.
    MouseQueue.push_back({DIMOFS_X, static_cast<DWORD>(dx), 0, 0, 0});
    MouseQueue.push_back({DIMOFS_Y, static_cast<DWORD>(dy), 0, 0, 0});
    // The default of -1 means no button change, and the upper bound is the size of Buttons. Button
    // 1 gives offset 13.
    if (button >= 0 && button < 4) {
        BYTE data = pressed ? 0x80 : 0;
        Buttons[button] = data;
        MouseQueue.push_back({static_cast<DWORD>(DIMOFS_BUTTON0 + button), data, 0, 0, 0});
    }
}

void IDirectInputMouseDeviceImp::addWheel(int lines)
{
    std::lock_guard<std::mutex> lock(Mutex);
    nWheel += lines;
}

bool IDirectInputMouseDeviceImp::position(Windows::LONG* x, Windows::LONG* y)
{
    std::lock_guard<std::mutex> lock(Mutex);
    *x = nX;
    *y = nY;
    return true;
}

HRESULT IDirectInputMouseDeviceImp::GetDeviceData(DWORD, DIDEVICEOBJECTDATA* records,
                                                  DWORD* count, DWORD)
{
    if (!count)
        return 0;
    DWORD max = records ? *count : 0;
    DWORD n = 0;
    if (max)
        records[0] = {};
    std::lock_guard<std::mutex> lock(Mutex);
    while (!MouseQueue.empty() && n < max) {
        records[n++] = MouseQueue.front();
        MouseQueue.pop_front();
    }
    *count = n;
    return 0;
}

HRESULT IDirectInputMouseDeviceImp::GetDeviceState(DWORD size, void* state)
{
    // A missing or too small buffer is left untouched, though the answer is still 0.
    if (!state || size < sizeof(Windows::DIMOUSESTATE))
        return 0;
    auto* s = static_cast<Windows::DIMOUSESTATE*>(state);
    std::lock_guard<std::mutex> lock(Mutex);
    s->lX = nX;
    s->lY = nY;
    s->lZ = nWheel;
    std::memcpy(s->rgbButtons, Buttons, 4);
    // The wheel sum restarts here, so scrolling is reported once, while position and buttons keep
    // their values between readings.
    nWheel = 0;
    return 0;
}

void debugWriteKeyInput(const char*, const DIDEVICEOBJECTDATA*)
{
}

} // namespace Quorvel
