/*
 * Resolves OpenGL functions into the gl:: pointers and passes window, cursor, gamma and display
 * requests on to SDL. The window calls find their window through the context current on the
 * calling thread, so that context has to be current first. Window changes and cursor work go
 * through MainThread::run and report back through locals captured by reference, which relies on
 * run returning only after the work is done. Swapping, drawable size and display queries run
 * directly on the calling thread.
 */
#include "Shared/Host/HostGL.h"

#include <SDL.h>
#include <string>

#include "Shared/Host/HostThread.h"
#include "Shared/Host/SystemLog.h"

namespace Quorvel::Host {

namespace gl {
// The header's lists are expanded here to define the pointers and again in loadEntryPoints to fill
// them, so an entry added to a list is both defined and loaded.
#define QV_GL_DEFINE(type, name) type name = nullptr;
QV_GL_ENTRIES(QV_GL_DEFINE)
QV_GL_OPTIONAL_ENTRIES(QV_GL_DEFINE)
#undef QV_GL_DEFINE
} // namespace gl

namespace {

void logError(const std::string& text)
{
    SystemLog::write(SystemLog::PriorityError, ("ERROR [HostGL] " + text).c_str());
}

SDL_Window* currentWindow()
{
    // Null here is how the window calls below learn that the calling thread has no context.
    return SDL_GL_GetCurrentContext() ? SDL_GL_GetCurrentWindow() : nullptr;
}

} // namespace

bool HostGL::loadEntryPoints()
{
    // Set only after a full success, so a failed load can be tried again once a suitable context
    // is current.
    static bool loaded = false;
    if (loaded)
        return true;
    if (!SDL_GL_GetCurrentContext()) {
        logError("no current context to load entry points from");
        return false;
    }
    // Loading goes on after a miss; ok turns false at the first one, which also keeps later misses
    // out of the log.
    bool ok = true;
#define QV_GL_LOAD(type, name)                                                   \
    gl::name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));        \
    if (!gl::name && ok) {                                                       \
        logError("missing entry point gl" #name);                                \
        ok = false;                                                              \
    }
    // ActiveTextureARB, for example, is looked up as "glActiveTextureARB". The optional entries
    // that follow leave ok alone, so a driver without them still counts as loaded.
    QV_GL_ENTRIES(QV_GL_LOAD)
#undef QV_GL_LOAD
#define QV_GL_LOAD_OPTIONAL(type, name) gl::name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    QV_GL_OPTIONAL_ENTRIES(QV_GL_LOAD_OPTIONAL)
#undef QV_GL_LOAD_OPTIONAL
    loaded = ok;
    return ok;
}

HostGLContext HostGL::currentContext()
{
    HostGLContext ctx;
    ctx.context = SDL_GL_GetCurrentContext();
    ctx.window = ctx.context ? SDL_GL_GetCurrentWindow() : nullptr;
    return ctx;
}

bool HostGL::makeCurrent(const HostGLContext& ctx)
{
    // SDL answers 0 for success.
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(ctx.window),
                              static_cast<SDL_GLContext>(ctx.context)) == 0;
}

HostGLContext HostGL::createQueryContext()
{
    HostGLContext ctx;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return ctx;
    // Windows are made on the thread that handles their events; the new
    // context is left current nowhere, for the caller to make current.
    MainThread::run([&ctx] {
        // SDL_GL_CreateContext makes the new context current on the main thread, so whatever was
        // current there is remembered and put back afterwards.
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        SDL_Window* previousWindow = previous ? SDL_GL_GetCurrentWindow() : nullptr;
        // SDL reads this attribute while making the window and context, so it has to be set before
        // both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_Window* window =
            SDL_CreateWindow("query", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            logError(std::string("query window: ") + SDL_GetError());
            return;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            logError(std::string("query context: ") + SDL_GetError());
            // The window has not reached ctx yet, so nobody else could free it.
            SDL_DestroyWindow(window);
            return;
        }
        // A context can be current on one thread at a time: left current here, it could not be
        // taken by a caller on another thread. With no previous context both arguments are null,
        // which simply releases the new one.
        SDL_GL_MakeCurrent(previousWindow, previous);
        // Filled in only at the end, so each failure above returns the null pair.
        ctx.window = window;
        ctx.context = context;
    });
    return ctx;
}

void HostGL::destroyQueryContext(const HostGLContext& ctx)
{
    // Accepts the null pair that a failed createQueryContext returns.
    if (!ctx.context && !ctx.window)
        return;
    MainThread::run([&ctx] {
        // The context goes before the window it was made for.
        if (ctx.context)
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(ctx.context));
        if (ctx.window)
            SDL_DestroyWindow(static_cast<SDL_Window*>(ctx.window));
    });
}

bool HostGL::setWindowMode(int width, int height, bool fullscreen)
{
    SDL_Window* window = currentWindow();
    if (!window || width <= 0 || height <= 0)
        return false;
    // The window's size and state belong to the thread that handles its
    // events; only the context is the caller's.
    bool set = false;
    // Leaving full screen comes before the resize, so the size applies to the ordinary window.
    // Entering it comes after, so SDL chooses the display mode from the new size: for 1024 x 768
    // the window is resized first and then switched.
    MainThread::run([&] {
        if (!fullscreen)
            SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, width, height);
        if (fullscreen && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) {
            // A refused switch answers false, but the new window size stays in force.
            logError(std::string("full screen: ") + SDL_GetError());
            return;
        }
        SDL_ShowWindow(window);
        set = true;
    });
    return set;
}

bool HostGL::swapWindow()
{
    SDL_Window* window = currentWindow();
    if (!window)
        return false;
    SDL_GL_SwapWindow(window);
    return true;
}

bool HostGL::windowSize(int* width, int* height)
{
    SDL_Window* window = currentWindow();
    if (!window)
        return false;
    // This is in pixels, which can be more than the window's own size on a high-density display.
    SDL_GL_GetDrawableSize(window, width, height);
    return true;
}

bool HostGL::setCursor(const uint8_t* rgba, int width, int height, int hotX, int hotY)
{
    if (!rgba || width <= 0 || height <= 0)
        return false;
    // SDL's cursors belong to the thread that handles the window's events:
    // made and freed on another, they race its own cursor changes.
    bool made = false;
    MainThread::run([&] {
        // The surface refers to the caller's pixels without copying them, so they must stay valid
        // until the cursor is made. A row is width * 4 bytes, 128 for a 32-pixel cursor. ABGR8888
        // names a packed 32-bit value, whose bytes lie in memory as R, G, B, A on a little-endian
        // machine.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_ABGR8888);
        if (!surface) {
            logError(std::string("cursor surface: ") + SDL_GetError());
            return;
        }
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
        SDL_FreeSurface(surface);
        if (!cursor) {
            logError(std::string("cursor: ") + SDL_GetError());
            return;
        }
        // SDL keeps using the cursor it shows; the one it replaces is freed.
        static SDL_Cursor* shown = nullptr;
        // The new cursor is set before the old one is freed: freeing the cursor in use would make
        // SDL fall back to its default one.
        SDL_SetCursor(cursor);
        if (shown)
            SDL_FreeCursor(shown);
        shown = cursor;
        made = true;
    });
    return made;
}

bool HostGL::setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue)
{
    SDL_Window* window = currentWindow();
    if (!window)
        return false;
    // Like the cursor: set by the thread that handles the window's events.
    bool set = false;
    MainThread::run([&] { set = SDL_SetWindowGammaRamp(window, red, green, blue) == 0; });
    return set;
}

int HostGL::displayCount()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    // SDL reports an error as a negative number; turned into 0, it makes the range checks below
    // refuse every display index.
    int n = SDL_GetNumVideoDisplays();
    return n > 0 ? n : 0;
}

namespace {

HostDisplayMode fromSDL(const SDL_DisplayMode& m)
{
    HostDisplayMode mode;
    mode.width = m.w;
    mode.height = m.h;
    mode.refreshRate = m.refresh_rate;
    // Counts storage and not colour depth: a format with 24 colour bits kept in 4 bytes gives 32,
    // a 2-byte format 16.
    mode.bitsPerPixel = SDL_BYTESPERPIXEL(m.format) * 8;
    return mode;
}

} // namespace

std::vector<HostDisplayMode> HostGL::displayModes(int display)
{
    std::vector<HostDisplayMode> modes;
    // displayCount is 0 while video is not running, so this covers that case too.
    if (display < 0 || display >= displayCount())
        return modes;
    // A negative answer on failure skips the loop. Modes SDL cannot describe are left out, so a
    // position in the result need not equal SDL's mode index.
    int n = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) == 0)
            modes.push_back(fromSDL(m));
    }
    return modes;
}

bool HostGL::currentDisplayMode(int display, HostDisplayMode* mode)
{
    SDL_DisplayMode m;
    // On failure *mode is left untouched.
    if (display < 0 || display >= displayCount() || SDL_GetCurrentDisplayMode(display, &m) != 0)
        return false;
    *mode = fromSDL(m);
    return true;
}

} // namespace Quorvel::Host
