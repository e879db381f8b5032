/*
 * Wraps an SDL window and its OpenGL context in one owning object. create() sets the context
 * attributes, opens the window hidden and makes the context, leaving it current nowhere. A thread
 * then calls makeCurrent() before it draws, sets the swap interval or swaps. The destructor
 * releases both handles, and also cleans up when create() fails halfway.
 */
#include "Shared/Host/HostWindow.h"

#include <SDL.h>

namespace Quorvel::Host {

namespace {

void setContextAttributes(void* share, bool depth)
{
    // SDL keeps these attributes globally, so they are reset to drop what an earlier window left.
    // They must be set before the window is created, since its pixel format depends on them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depth ? 8 : 0);
    // This is only a flag; the context to share with is whichever is current when the new one is
    // made.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share ? 1 : 0);
}

} // namespace

std::unique_ptr<HostWindow> HostWindow::create(const char* title, int width, int height,
                                               bool fullscreen, void* share, std::string* error, bool depth)
{
    // Owned from the start, so each early return below destroys whatever has been made so far.
    std::unique_ptr<HostWindow> w(new HostWindow());
    setContextAttributes(share, depth);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, flags);
    if (!w->m_window) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Sharing needs the shared context current while the new one is made.
    if (share)
        SDL_GL_MakeCurrent(w->m_window, share);
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (!w->m_context) {
        *error = std::string("cannot create an OpenGL context: ") + SDL_GetError();
        // Releases the shared context from this thread. The error text is read first, because a
        // further SDL call could replace it.
        SDL_GL_MakeCurrent(w->m_window, nullptr);
        return nullptr;
    }
    // Creating a context also makes it current here. It is released because a context can be
    // current on only one thread at a time, and another may be the one to draw.
    SDL_GL_MakeCurrent(w->m_window, nullptr);
    return w;
}

HostWindow::~HostWindow()
{
    // The context goes before the window it was made for. Either may be null after a failed
    // create().
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
}

bool HostWindow::setMode(int width, int height, bool fullscreen, std::string* error)
{
    // Desktop full screen keeps the display's own mode, so width and height matter only when
    // windowed.
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        *error = std::string("cannot change the window's mode: ") + SDL_GetError();
        return false;
    }
    // Size and position are set after full screen has been left, so that they apply to the
    // ordinary window.
    if (!fullscreen) {
        SDL_SetWindowSize(m_window, width, height);
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return true;
}

void HostWindow::show()
{
    SDL_ShowWindow(m_window);
}

void HostWindow::hide()
{
    SDL_HideWindow(m_window);
}

void HostWindow::raise()
{
    SDL_RaiseWindow(m_window);
}

void HostWindow::flash()
{
    SDL_FlashWindow(m_window, SDL_FLASH_BRIEFLY);
}

bool HostWindow::makeCurrent()
{
    return SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

void HostWindow::clearCurrent()
{
    // Being static, it releases whichever window's context is current on this thread, and does
    // nothing when there is none.
    if (SDL_GL_GetCurrentContext())
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
}

void HostWindow::setSwapInterval(int interval)
{
    // Applies to the context current on the calling thread, so makeCurrent() must come first.
    SDL_GL_SetSwapInterval(interval);
}

void HostWindow::swapBuffers()
{
    SDL_GL_SwapWindow(m_window);
}

void HostWindow::drawableSize(int* width, int* height) const
{
    SDL_GL_GetDrawableSize(m_window, width, height);
}

void HostWindow::frame(int* x, int* y, int* width, int* height) const
{
    // SDL gives both in screen coordinates, whereas drawableSize() answers in pixels.
    SDL_GetWindowPosition(m_window, x, y);
    SDL_GetWindowSize(m_window, width, height);
}

void HostWindow::desktopMode(int display, int* width, int* height, int* bits)
{
    // The depth comes from whole bytes per pixel: a format stored in 4 bytes gives 32 even if only
    // 24 bits carry colour.
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        *width = *height = 0;
        *bits = 32;
        return;
    }
    *width = mode.w;
    *height = mode.h;
    *bits = SDL_BYTESPERPIXEL(mode.format) * 8;
}

bool HostWindow::displayBounds(int display, int* x, int* y, int* width, int* height)
{
    SDL_Rect r{};
    // On failure the outputs are left untouched, so the caller must check the result before using
    // them.
    if (SDL_GetDisplayBounds(display, &r) != 0)
        return false;
    *x = r.x;
    *y = r.y;
    *width = r.w;
    *height = r.h;
    return true;
}

} // namespace Quorvel::Host
