#pragma once
// One window of the game with its OpenGL compatibility-profile context
// (double-buffered, 24-bit depth and 8-bit stencil unless asked without),
// on SDL. Creating,
// resizing, showing and destroying run on the main thread (the shell hands
// them over); making the context current, swapping and the size queries
// work on any thread.

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Cursor;

namespace Quorvel::Host {

class HostWindow {
public:
    // Opens a hidden window of width x height pixels (the desktop's size in
    // full screen) with a new context that shares objects with `share` when
    // given. The context is current on no thread afterwards. Null, with the
    // reason in *error, when the window or the context cannot be made.
    // Without `depth` the window has no depth or stencil buffer: for a
    // window whose picture is always drawn apart and only shown in it.
    static std::unique_ptr<HostWindow> create(const char* title, int width, int height,
                                              bool fullscreen, void* share, std::string* error,
                                              bool depth = true);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Windowed at width x height, centred, or full screen on the desktop.
    bool setMode(int width, int height, bool fullscreen, std::string* error);
    void show();
    void hide();
    // Brings the window to the front and gives it the keyboard.
    void raise();
    // Asks for the user's attention briefly.
    void flash();

    // The context on the calling thread; false when it cannot be made
    // current (SDL_GetError() says why).
    bool makeCurrent();
    // No context current on the calling thread.
    static void clearCurrent();
    // 1: swaps wait for the vertical blank; 0: they do not.
    void setSwapInterval(int interval);
    // Shows the back buffer of the current context's frame.
    void swapBuffers();

    // Size of the drawable in pixels.
    void drawableSize(int* width, int* height) const;
    // Frame on the desktop: position and size.
    void frame(int* x, int* y, int* width, int* height) const;
    // Size of a display's desktop and its colour depth in bits (0 x 0 and
    // 32 when the display is unknown).
    static void desktopMode(int display, int* width, int* height, int* bits);

    // A display's bounds on the desktop; false when the display is unknown.
    static bool displayBounds(int display, int* x, int* y, int* width, int* height);

    void* glContext() const { return m_context; }
    SDL_Window* sdlWindow() const { return m_window; }

private:
    HostWindow() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};

// A colour cursor image. Made, shown and freed on the main thread.
class HostCursor {
public:
    // From width x height RGBA pixels, rows top down, with its hot spot;
    // null when the window system refuses it.
    static std::unique_ptr<HostCursor> create(const uint8_t* rgba, int width, int height,
                                              int hotX, int hotY);
    ~HostCursor();
    HostCursor(const HostCursor&) = delete;
    HostCursor& operator=(const HostCursor&) = delete;

    // Makes it the pointer's image.
    void set();
    // The window system's own arrow.
    static void setDefault();

private:
    HostCursor() = default;
    SDL_Cursor* m_cursor = nullptr;
};

} // namespace Quorvel::Host
