/*
 * Keeps the game's single window and its OpenGL context behind a Windows-style handle.
 * CreateWindowExA only records a size; openOnAdapter undoes the previous mode, creates or alters
 * the window and draws a first black frame. Window system calls are handed to the main thread,
 * while the GL calls stay on the calling thread, where the context is current. Opening, resetting
 * and closing hold the application lock, which keeps events away meanwhile. The object opened last
 * is kept in gLastWind, and the free functions work on that one.
 */
#include "Shared/WindowsCompat/Shell/GameWindow.h"

#include <GL/gl.h>

#include <string>

#include "Shared/Elements/Logging.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/Host/HostThread.h"
#include "Shared/Host/HostWindow.h"
#include "Shared/WindowsCompat/Shell/BasicViewImp.h"
#include "Shared/WindowsCompat/Shell/GameApp.h"

namespace Quorvel {

int gColorBits = 32;
int gRendererID = 0;

namespace {

Logging gWindowLog("code", "GameWindow.cpp", Logging::Error);

// Set as soon as an opening begins, so the object may still have no window; readers that need one
// test for it.
std::atomic<BasicHWNDImpOBJC*> gLastWind{nullptr};
std::atomic<bool> gRecreateResources{false};

// Holds the application lock for a scope.
struct OSAccess {
    OSAccess() { beginOSAccess(); }
    ~OSAccess() { endOSAccess(); }
    OSAccess(const OSAccess&) = delete;
    OSAccess& operator=(const OSAccess&) = delete;
};

} // namespace

BasicHWNDImpOBJC::BasicHWNDImpOBJC(int width, int height, const char* name)
    : mWidth(width), mHeight(height), mName(name)
{
}

// CloseWindow has already called close(), so this matters for an object deleted in another way.
BasicHWNDImpOBJC::~BasicHWNDImpOBJC()
{
    if (window)
        close();
}

// The lock is held for the whole opening, and failures inside are thrown and turned into a logged
// false at the end. The fourth argument, the depth, is ignored.
bool BasicHWNDImpOBJC::openOnAdapter(unsigned display_, float width, float height, int,
                                     bool fullscreen_, const OpenParams& params)
{
    OSAccess access;
    try {
        // Must come before the fields below are overwritten: it reads the old size and fullscreen
        // flag to leave the old mode.
        prepareForReset();
        size[0] = width;
        size[1] = height;
        fullscreen = fullscreen_;
        display = display_;
        gLastWind = this;
        int desktopW = 0, desktopH = 0, desktopBits = 32;
        Host::MainThread::run([&] {
            Host::HostWindow::desktopMode(static_cast<int>(display), &desktopW, &desktopH,
                                          &desktopBits);
        });
        // The desktop's colour depth is recorded at the first opening only and then serves every
        // windowed one; full screen uses the depth just read.
        if (!mHasOriginalMode) {
            mHasOriginalMode = true;
            mOriginalBits = desktopBits;
        }
        int pixelW = static_cast<int>(width), pixelH = static_cast<int>(height);
        // Full screen takes the desktop's pixels, not the requested ones. An 800x600 game on a
        // 1920x1080 desktop gets a 1920x1080 window and drawnApart is true; a 1920x1080 game there
        // gets false.
        if (fullscreen) {
            if (desktopW <= 0 || desktopH <= 0)
                throw osExcept("Cannot find a fullscreen display mode!", 0, __FILE__, __LINE__);
            pixelW = desktopW;
            pixelH = desktopH;
        } else if (pixelW <= 0 || pixelH <= 0) {
            throw osExcept("Unable to open a window of no size.", 0, __FILE__, __LINE__);
        }
        gColorBits = fullscreen ? desktopBits : mOriginalBits;
        // A full screen of another size than the game's picture shows it
        // drawn apart: the window needs no depth buffer, and without one
        // Mesa's llvmpipe shows the picture on its cheaper copy path.
        const bool drawnApart = fullscreen && (pixelW != static_cast<int>(width) || pixelH != static_cast<int>(height));
        bool created = false;
        Host::MainThread::run([&] { created = showOnMainThread(pixelW, pixelH, drawnApart); });
        // Only a newly created window starts the busy cursor, not a reset. startWaitState needs
        // getMainWind(), which gLastWind above already provides.
        if (created)
            startWaitState();
        // Runs on the caller, not the main thread, because a GL context is current per thread and
        // the caller is the one that will draw.
        drawFirstFrame(pixelW, pixelH, params);
        return true;
    } catch (const std::exception& e) {
        gWindowLog.message("ERROR", e);
        return false;
    }
}

bool BasicHWNDImpOBJC::showOnMainThread(int width, int height, bool drawnApart)
{
    bool created = false;
    std::string error;
    // A reset keeps the window and context and changes the mode only, so GL objects made in that
    // context are not lost with it.
    if (window && context) {
        gWindowLog.info("%s", fullscreen ? "altering for fullscreen..." : "altering for windowed...");
        if (!window->setMode(width, height, fullscreen, &error)) {
            gWindowLog.error("%s", error.c_str());
            throw osExcept("Unable to change display mode.", 0, __FILE__, __LINE__);
        }
    } else {
        gWindowLog.info("creating window...");
        window = Host::HostWindow::create("Korvane", width, height, fullscreen, nullptr, &error, !drawnApart);
        if (!window) {
            gWindowLog.error("%s", error.c_str());
            throw osExcept("Unable to create an OpenGL context.", 0, __FILE__, __LINE__);
        }
        content = std::make_unique<BasicViewImp>();
        context = window->glContext();
        if (!mFirstContext)
            mFirstContext = context;
        created = true;
    }
    gWindowLog.info("make visible...");
    window->show();
    window->raise();
    return created;
}

void BasicHWNDImpOBJC::drawFirstFrame(int width, int height, const OpenParams& params)
{
    // Needed at every opening, since prepareForReset left no context current.
    if (!window->makeCurrent())
        throw osExcept("Unable to make the OpenGL context current.", 0, __FILE__, __LINE__);
    // Only an interval of exactly 1 waits for the vertical blank; other values, 0 included, swap
    // at once.
    window->setSwapInterval(params.presentationInterval == 1 ? 1 : 0);
    gWindowLog.info("gl reset...");
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    // Clears to black and swaps, so the window does not show undefined buffer contents before the
    // game draws.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->swapBuffers();
    gWindowLog.info("done.");
}

// Does little on the first opening, when there is no window yet. Called from openOnAdapter or
// close it takes the lock a second time, which the recursive mutex allows.
void BasicHWNDImpOBJC::prepareForReset()
{
    gWindowLog.info("prepareForReset start");
    OSAccess access;
    // Has to happen on the calling thread; the main thread could not release a context that is
    // current here.
    Host::HostWindow::clearCurrent();
    if (window) {
        Host::MainThread::run([this] {
            window->hide();
            std::string error;
            // fullscreen and size still describe the old opening. A failure is logged and not
            // thrown, so that closing or reopening goes on.
            if (fullscreen && !window->setMode(static_cast<int>(size[0]),
                                               static_cast<int>(size[1]), false, &error))
                gWindowLog.error("%s", error.c_str());
        });
    }
    gWindowLog.info("prepareForReset ending");
}

void BasicHWNDImpOBJC::close()
{
    gWindowLog.info("close start, calling prepareForReset");
    prepareForReset();
    // Held until gLastWind is cleared, so no event reaches the view while it is being destroyed.
    OSAccess access;
    Host::MainThread::run([this] {
        // The view and the window are destroyed on the main thread, which created them.
        content.reset();
        window.reset();
    });
    // The context came from the window just destroyed, so both pointers would dangle.
    context = nullptr;
    mFirstContext = nullptr;
    BasicHWNDImpOBJC* self = this;
    // Clears the pointer only if it still names this object; another window may have been opened
    // since.
    gLastWind.compare_exchange_strong(self, nullptr);
    gWindowLog.info("close done");
}

void BasicHWNDImpOBJC::present()
{
    BasicHWNDImpOBJC* w = gLastWind.load();
    if (w && w->window && w->context)
        w->window->swapBuffers();
}

// Before the first opening this is the size given at creation, afterwards the drawable size in
// pixels. The origin stays 0, 0.
void BasicHWNDImpOBJC::clientRect(Windows::RECT* r) const
{
    if (!window) {
        *r = {0, 0, mWidth, mHeight};
        return;
    }
    int w = 0, h = 0;
    window->drawableSize(&w, &h);
    *r = {0, 0, w, h};
}

void BasicHWNDImpOBJC::windowRect(Windows::RECT* r) const
{
    if (!window) {
        *r = {0, 0, mWidth, mHeight};
        return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    // The frame comes as position and size, the RECT wants corners: 100, 50 with 800x600 becomes
    // 100, 50, 900, 650.
    window->frame(&x, &y, &w, &h);
    *r = {x, y, x + w, y + h};
}

BasicHWNDImpOBJC* getMainWind()
{
    return gLastWind.load();
}

unsigned getDisplay()
{
    BasicHWNDImpOBJC* w = gLastWind.load();
    return w ? w->display : 0;
}

void* getGLContext()
{
    BasicHWNDImpOBJC* w = gLastWind.load();
    return w ? w->context : nullptr;
}

void* getFirstContext()
{
    BasicHWNDImpOBJC* w = gLastWind.load();
    return w ? w->mFirstContext : nullptr;
}

Host::HostWindow* getMainHostWindow()
{
    BasicHWNDImpOBJC* w = gLastWind.load();
    return w ? w->window.get() : nullptr;
}

bool needRecreateResources()
{
    return gRecreateResources.exchange(false);
}

void presentScreen()
{
    BasicHWNDImpOBJC::present();
}

void startOtherWindow()
{
}

void doneOtherWindow()
{
    BasicHWNDImpOBJC* w = gLastWind.load();
    if (!w || !w->fullscreen || !w->window)
        return;
    Host::MainThread::run([w] { w->window->raise(); });
}

Rect getScreenBounds()
{
    BasicHWNDImpOBJC* w = gLastWind.load();
    if (!w)
        return {0, 0, 0, 0};
    int x = 0, y = 0, width = 0, height = 0;
    int display = static_cast<int>(w->display);
    Host::MainThread::run([&] { Host::HostWindow::displayBounds(display, &x, &y, &width, &height); });
    // In full screen the bounds have the game's picture size, not the desktop's. For 800x600 on a
    // 1920x1080 display at 0, 0 the result is top 0, left 0, bottom 600, right 800; in a window it
    // is 0, 0, 1080, 1920.
    if (w->fullscreen) {
        width = static_cast<int>(w->size[0]);
        height = static_cast<int>(w->size[1]);
    }
    // Rect holds 16-bit values with the vertical one first, so coordinates must stay within 32767.
    return {static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + height),
            static_cast<int16_t>(x + width)};
}

} // namespace Quorvel

namespace Windows {

HWND CreateWindowExA(DWORD, const char*, const char* windowName, DWORD, int, int, int width,
                     int height, HWND, void*, HINSTANCE, void*)
{
    // The name is kept as a pointer, not copied, so the string must outlive the object. The caller
    // owns the result and gives it back through CloseWindow.
    return new Quorvel::BasicHWNDImpOBJC(width, height, windowName);
}

// Win32's function of this name minimizes a window; this one destroys it and frees the handle,
// which must not be used afterwards. Null is accepted and also answers TRUE.
BOOL CloseWindow(HWND hwnd)
{
    auto* w = static_cast<Quorvel::BasicHWNDImpOBJC*>(hwnd);
    if (w) {
        w->close();
        delete w;
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    auto* w = static_cast<Quorvel::BasicHWNDImpOBJC*>(hwnd);
    if (!w || !rect)
        return FALSE;
    w->clientRect(rect);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    auto* w = static_cast<Quorvel::BasicHWNDImpOBJC*>(hwnd);
    if (!w || !rect)
        return FALSE;
    w->windowRect(rect);
    return TRUE;
}

} // namespace Windows
