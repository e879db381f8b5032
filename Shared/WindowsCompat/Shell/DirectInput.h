#pragma once
// DirectInput 8 as the engine reads it: one DirectInput object that makes a
// keyboard and a mouse device. The game view fills their queues on the main
// thread; the engine drains them on the game thread.

#include <atomic>
#include <deque>
#include <vector>
#include <mutex>

#include "Shared/WindowsCompat/WinTypes.h"

#define DIMOFS_X 0
#define DIMOFS_Y 4
#define DIMOFS_Z 8
#define DIMOFS_BUTTON0 12
#define DIMOFS_BUTTON1 13
#define DIDF_ABSAXIS 1
#define DIRECTINPUT_VERSION 0x0800

namespace Windows {

class IUnknown;

// Modifier bits of a keyboard record's uAppData.
enum DIModifier : DWORD {
    DIModCommand = 1,
    DIModControl = 2,
    DIModShift = 4,
    DIModOption = 8,
};

// One event, 20 bytes.
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    DWORD uAppData;
};
static_assert(sizeof(DIDEVICEOBJECTDATA) == 20);

inline bool operator==(const DIDEVICEOBJECTDATA& a, const DIDEVICEOBJECTDATA& b)
{
    return a.dwOfs == b.dwOfs && a.dwData == b.dwData && a.dwTimeStamp == b.dwTimeStamp &&
           a.dwSequence == b.dwSequence && a.uAppData == b.uAppData;
}

struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
};

struct DIOBJECTDATAFORMAT;
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    DIOBJECTDATAFORMAT* rgodf;
};

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID IID_IDirectInput8A;
extern const DIDATAFORMAT c_dfDIMouse;
extern const DIDATAFORMAT c_dfDIKeyboard;
// The property key of the buffer size (a small integer in the published
// headers, passed as a pointer).
#define DIPROP_BUFFERSIZE (reinterpret_cast<const void*>(intptr_t(1)))

// The device interface, methods in slot order. Parameters the game never
// passes anything useful through are untyped.
class IDirectInputDevice8A {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetCapabilities(void* caps) = 0;
    virtual HRESULT EnumObjects(void* callback, void* ref, DWORD flags) = 0;
    virtual HRESULT GetProperty(const void* prop, DIPROPHEADER* header) = 0;
    virtual HRESULT SetProperty(const void* prop, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* state) = 0;
    virtual HRESULT GetDeviceData(DWORD size, DIDEVICEOBJECTDATA* records, DWORD* count,
                                  DWORD flags) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetEventNotification(HANDLE event) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) = 0;
    virtual HRESULT GetObjectInfo(void* info, DWORD obj, DWORD how) = 0;
    virtual HRESULT GetDeviceInfo(void* info) = 0;
    virtual HRESULT RunControlPanel(HWND owner, DWORD flags) = 0;
    virtual HRESULT Initialize(HINSTANCE inst, DWORD version, REFGUID guid) = 0;
    virtual HRESULT CreateEffect(REFGUID guid, const void* effect, void** out, IUnknown* outer) = 0;
    virtual HRESULT EnumEffects(void* callback, void* ref, DWORD type) = 0;
    virtual HRESULT GetEffectInfo(void* info, REFGUID guid) = 0;
    virtual HRESULT GetForceFeedbackState(DWORD* out) = 0;
    virtual HRESULT SendForceFeedbackCommand(DWORD flags) = 0;
    virtual HRESULT EnumCreatedEffectObjects(void* callback, void* ref, DWORD flags) = 0;
    virtual HRESULT Escape(void* escape) = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT SendDeviceData(DWORD size, const DIDEVICEOBJECTDATA* records, DWORD* count,
                                   DWORD flags) = 0;
    virtual HRESULT EnumEffectsInFile(const char* file, void* callback, void* ref, DWORD flags) = 0;
    virtual HRESULT WriteEffectToFile(const char* file, DWORD count, void* effects, DWORD flags) = 0;
    virtual HRESULT BuildActionMap(void* format, const char* user, DWORD flags) = 0;
    virtual HRESULT SetActionMap(void* format, const char* user, DWORD flags) = 0;
    virtual HRESULT GetImageInfo(void* header) = 0;

protected:
    ~IDirectInputDevice8A() = default;
};

class IDirectInput8A {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** out, IUnknown* outer) = 0;
    virtual HRESULT EnumDevices(DWORD type, void* callback, void* ref, DWORD flags) = 0;
    virtual HRESULT GetDeviceStatus(REFGUID guid) = 0;
    virtual HRESULT RunControlPanel(HWND owner, DWORD flags) = 0;
    virtual HRESULT Initialize(HINSTANCE inst, DWORD version) = 0;
    virtual HRESULT FindDevice(REFGUID guid, const char* name, GUID* out) = 0;
    virtual HRESULT EnumDevicesBySemantics(const char* user, void* format, void* callback,
                                           void* ref, DWORD flags) = 0;
    virtual HRESULT ConfigureDevices(void* callback, void* params, DWORD flags, void* ref) = 0;

protected:
    ~IDirectInput8A() = default;
};

HRESULT DirectInput8Create(HINSTANCE inst, DWORD version, REFIID iid, void** out,
                           IUnknown* outer);
// The mouse's position in the view; 0 (point untouched) before the mouse
// device exists.
BOOL GetCursorPos(POINT* point);

} // namespace Windows

namespace Quorvel {

using Windows::BYTE;
using Windows::DIDEVICEOBJECTDATA;
using Windows::DWORD;
using Windows::HRESULT;

constexpr HRESULT kEmulationFailed = static_cast<HRESULT>(0xFFFFF81C);

// Every method the engine does not rely on: 0, no effect. Release frees
// nothing: devices live until the process ends.
class IDirectInputDeviceImp : public Windows::IDirectInputDevice8A {
public:
    virtual ~IDirectInputDeviceImp() = default;
    HRESULT QueryInterface(Windows::REFIID, void**) override { return 0; }
    Windows::ULONG AddRef() override { return 0; }
    Windows::ULONG Release() override { return 0; }
    HRESULT GetCapabilities(void*) override { return 0; }
    HRESULT EnumObjects(void*, void*, DWORD) override { return 0; }
    HRESULT GetProperty(const void*, Windows::DIPROPHEADER*) override { return 0; }
    HRESULT SetProperty(const void*, const Windows::DIPROPHEADER*) override { return 0; }
    HRESULT Acquire() override { return 0; }
    HRESULT Unacquire() override { return 0; }
    HRESULT GetDeviceState(DWORD, void*) override { return 0; }
    HRESULT GetDeviceData(DWORD, DIDEVICEOBJECTDATA*, DWORD*, DWORD) override { return 0; }
    HRESULT SetDataFormat(const Windows::DIDATAFORMAT*) override { return 0; }
    HRESULT SetEventNotification(Windows::HANDLE) override { return 0; }
    HRESULT SetCooperativeLevel(Windows::HWND, DWORD) override { return 0; }
    HRESULT GetObjectInfo(void*, DWORD, DWORD) override { return 0; }
    HRESULT GetDeviceInfo(void*) override { return 0; }
    HRESULT RunControlPanel(Windows::HWND, DWORD) override { return 0; }
    HRESULT Initialize(Windows::HINSTANCE, DWORD, Windows::REFGUID) override { return 0; }
    HRESULT CreateEffect(Windows::REFGUID, const void*, void**, Windows::IUnknown*) override
    {
        return 0;
    }
    HRESULT EnumEffects(void*, void*, DWORD) override { return 0; }
    HRESULT GetEffectInfo(void*, Windows::REFGUID) override { return 0; }
    HRESULT GetForceFeedbackState(DWORD*) override { return 0; }
    HRESULT SendForceFeedbackCommand(DWORD) override { return 0; }
    HRESULT EnumCreatedEffectObjects(void*, void*, DWORD) override { return 0; }
    HRESULT Escape(void*) override { return 0; }
    HRESULT Poll() override { return 0; }
    HRESULT SendDeviceData(DWORD, const DIDEVICEOBJECTDATA*, DWORD*, DWORD) override { return 0; }
    HRESULT EnumEffectsInFile(const char*, void*, void*, DWORD) override { return 0; }
    HRESULT WriteEffectToFile(const char*, DWORD, void*, DWORD) override { return 0; }
    HRESULT BuildActionMap(void*, const char*, DWORD) override { return 0; }
    HRESULT SetActionMap(void*, const char*, DWORD) override { return 0; }
    HRESULT GetImageInfo(void*) override { return 0; }
};

class IDirectInputKeyboardDeviceImp : public IDirectInputDeviceImp {
public:
    // Key codes given to the modifier keys.
    static constexpr DWORD kCommandKey = 240, kControlKey = 29, kShiftKey = 42, kOptionKey = 56;

    // Modifier changes come out as key records before the record that
    // carried them; a record equal to the last one (a held key's repeat)
    // is dropped; a pure modifier change is not delivered itself.
    HRESULT GetDeviceData(DWORD size, DIDEVICEOBJECTDATA* records, DWORD* count,
                          DWORD flags) override;

    // Main thread: appends a record under the queue's lock.
    static void post(const DIDEVICEOBJECTDATA& record);
    // Main thread: a typed character waits in the queue behind the keys
    // posted before it and goes out as WM_CHAR when the reader reaches it,
    // so a key that moves the focus acts before the characters typed after
    // it, however slowly the frames read the keys.
    static void postText(DWORD character);
    static constexpr DWORD kTextTag = 0x545854;

    static std::deque<DIDEVICEOBJECTDATA> mQueue;
    static std::mutex mQueueMutex;

private:
    struct Slot {
        int valid;
        int dwOfs;
        int dwData;
    };

    // The next key record; the characters met before it go into typed.
    bool takeNext(DIDEVICEOBJECTDATA* out, std::vector<DWORD>* typed);
    // The characters at the queue's front into typed.
    void takeText(std::vector<DWORD>* typed);
    // Up to max records, as GetDeviceData hands them out.
    void readRecords(DIDEVICEOBJECTDATA* records, DWORD max, DWORD* count, std::vector<DWORD>* typed);
    bool holdsRecords() const;
    void synthesizeModifiers(DWORD mask);

    DIDEVICEOBJECTDATA LastRecord{};
    int bPending = 0;
    int nLastModifiers = 0;
    Slot Synthesized[10] = {};
};

class IDirectInputMouseDeviceImp : public IDirectInputDeviceImp {
public:
    IDirectInputMouseDeviceImp();
    ~IDirectInputMouseDeviceImp() override;

    HRESULT GetDeviceData(DWORD size, DIDEVICEOBJECTDATA* records, DWORD* count,
                          DWORD flags) override;
    // DIMOUSESTATE: the absolute position, the wheel since the last reading
    // (then cleared) and the buttons.
    HRESULT GetDeviceState(DWORD size, void* state) override;

    // Producers (main thread). Position and movement records, then with
    // `button` >= 0 that button's change, in one hold of the lock.
    void moveTo(int x, int y, int dx, int dy, int button = -1, bool pressed = false);
    void addWheel(int lines);
    bool position(Windows::LONG* x, Windows::LONG* y);

    // The mouse device made last; null before the first.
    static std::atomic<IDirectInputMouseDeviceImp*> gMouse;

private:
    std::deque<DIDEVICEOBJECTDATA> MouseQueue;
    int nX = 0, nY = 0;
    int nWheel = 0;
    BYTE Buttons[4] = {};
    std::mutex Mutex;
};

class IDirectInputImp final : public Windows::IDirectInput8A {
public:
    HRESULT QueryInterface(Windows::REFIID, void**) override { return 0; }
    Windows::ULONG AddRef() override { return 0; }
    Windows::ULONG Release() override { return 0; }
    // A keyboard for GUID_SysKeyboard, a mouse (the new gMouse) for
    // GUID_SysMouse; -2020 for anything else, *out untouched.
    HRESULT CreateDevice(Windows::REFGUID guid, Windows::IDirectInputDevice8A** out,
                         Windows::IUnknown* outer) override;
    HRESULT EnumDevices(DWORD, void*, void*, DWORD) override { return 0; }
    HRESULT GetDeviceStatus(Windows::REFGUID) override { return 0; }
    HRESULT RunControlPanel(Windows::HWND, DWORD) override { return 0; }
    HRESULT Initialize(Windows::HINSTANCE, DWORD) override { return 0; }
    HRESULT FindDevice(Windows::REFGUID, const char*, Windows::GUID*) override { return 0; }
    HRESULT EnumDevicesBySemantics(const char*, void*, void*, void*, DWORD) override { return 0; }
    HRESULT ConfigureDevices(void*, void*, DWORD, void*) override { return 0; }
};

void debugWriteKeyInput(const char* text, const DIDEVICEOBJECTDATA* record);

} // namespace Quorvel
