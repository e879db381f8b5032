#pragma once
// The game's window handle: one window with its OpenGL context. Creating
// the handle shows nothing; the device's reset opens the screen
// (openOnAdapter), every later reset re-opens the same window and context
// in the new mode, and present swaps its buffers. Full screen covers the
// desktop at its own size; the display mode is never switched.

#include <atomic>
#include <cstdint>
#include <memory>

#include "Shared/WindowsCompat/WinTypes.h"

namespace Quorvel::Host {
class HostWindow;
}

namespace Quorvel {

class BasicViewImp;

// What an opening takes from the device's presentation parameters.
struct OpenParams {
    unsigned refreshRateInHz = 0;
    unsigned presentationInterval = 0; // 1: wait for the vertical blank
};

class BasicHWNDImpOBJC {
public:
    BasicHWNDImpOBJC(int width, int height, const char* name);
    ~BasicHWNDImpOBJC();
    BasicHWNDImpOBJC(const BasicHWNDImpOBJC&) = delete;
    BasicHWNDImpOBJC& operator=(const BasicHWNDImpOBJC&) = delete;

    // Game thread. Opens or re-opens the screen at width x height (the
    // desktop's size in full screen) and leaves the context current on the
    // caller with a cleared frame shown. False, after an ERROR line, when
    // the window or its context could not be had.
    bool openOnAdapter(unsigned display, float width, float height, int depth, bool fullscreen,
                       const OpenParams& params);
    // Undoes the current opening: no context current, window hidden, full
    // screen left.
    void prepareForReset();
    // Closes the window and its context for good.
    void close();
    // Swaps the current window's buffers.
    static void present();

    void clientRect(Windows::RECT* r) const;
    void windowRect(Windows::RECT* r) const;

    void* mFirstContext = nullptr;
    std::unique_ptr<Host::HostWindow> window;
    std::unique_ptr<BasicViewImp> content;
    void* context = nullptr;
    bool fullscreen = false;
    unsigned display = 0;
    float size[2] = {0, 0};
    int mWidth;
    int mHeight;
    const char* mName;

private:
    // Main thread: shows the window in the opening's mode, creating it the
    // first time; answers whether it was created, throws when it cannot be.
    // A window made `drawnApart` has no depth buffer of its own.
    bool showOnMainThread(int width, int height, bool drawnApart);
    void drawFirstFrame(int width, int height, const OpenParams& params);

    bool mHasOriginalMode = false;
    int mOriginalBits = 32;
};

// QuickDraw-style rectangle.
struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

extern int gColorBits;
extern int gRendererID;

BasicHWNDImpOBJC* getMainWind();
unsigned getDisplay();
void* getGLContext();
void* getFirstContext();
// The current window object's host window; null when none is open.
Host::HostWindow* getMainHostWindow();
bool needRecreateResources();
void presentScreen();
void startOtherWindow();
void doneOtherWindow();
Rect getScreenBounds();

} // namespace Quorvel

namespace Windows {

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, void* menu,
                     HINSTANCE instance, void* param);
BOOL CloseWindow(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);

} // namespace Windows
