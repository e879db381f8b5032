/*
 * Brings up SDL video, a window and a context in that order, keeping SDL's error text where a step
 * fails; the destructor releases whatever was reached, in reverse.
 */
#include "support/GLTestContext.h"

#include <SDL.h>
#include <cstdlib>

namespace korvane_test {

GLTestContext::GLTestContext(int width, int height, bool depth)
{
    // SDL reads the variable when video starts, so it must be set first.
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Video that already runs is left to its owner: m_initedVideo stays false and the destructor
    // doesn't quit it.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            m_error = SDL_GetError();
            return;
        }
        m_initedVideo = true;
    }
    // SDL applies these attributes when it creates the window and context, so later changes
    // wouldn't reach them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depth ? 8 : 0);
    m_window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_window) {
        m_error = SDL_GetError();
        return;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context)
        m_error = SDL_GetError();
    else
        SDL_GL_MakeCurrent(m_window, m_context);
}

GLTestContext::~GLTestContext()
{
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_initedVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLTestContext::swap()
{
    if (m_window)
        SDL_GL_SwapWindow(m_window);
}

} // namespace korvane_test
