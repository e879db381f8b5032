#pragma once
// A hidden window with a current OpenGL compatibility context for GL tests.
// Uses SDL's offscreen driver unless SDL_VIDEODRIVER is set (xvfb runs set
// it to x11). ok() is false when no context could be made; such tests skip.

#include <string>

struct SDL_Window;

namespace korvane_test {

class GLTestContext {
public:
    // Without `depth` the window has no depth or stencil buffer.
    explicit GLTestContext(int width = 64, int height = 64, bool depth = true);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    bool ok() const { return m_context != nullptr; }
    const std::string& error() const { return m_error; }
    SDL_Window* window() const { return m_window; }
    void swap();

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_initedVideo = false;
    std::string m_error;
};

} // namespace korvane_test

// Skips the current test when no GL context can be had.
#define KORVANE_REQUIRE_GL(ctx) \
    do { if (!(ctx).ok()) GTEST_SKIP() << "no GL context: " << (ctx).error(); } while (0)
