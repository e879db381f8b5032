// Drawing a movie frame into the current GL context: black around it, the
// frame as one textured quad, every GL state it touches put back.

#include <SDL.h>
#include <GL/gl.h>

#include "Shared/WindowsCompat/Movie/MovieGL.h"
#include "Shared/WindowsCompat/Movie/MoviePlayer.h"

namespace Quorvel {

namespace {

const GLenum kVertexProgram = 0x8620;   // GL_VERTEX_PROGRAM_ARB
const GLenum kFragmentProgram = 0x8804; // GL_FRAGMENT_PROGRAM_ARB
const GLenum kTexture0 = 0x84C0;        // GL_TEXTURE0

const GLenum kDrawFramebuffer = 0x8CA9;         // GL_DRAW_FRAMEBUFFER
const GLenum kDrawFramebufferBinding = 0x8CA6;  // GL_DRAW_FRAMEBUFFER_BINDING

typedef void (*ActiveTextureProc)(GLenum);
typedef void (*BindFramebufferProc)(GLenum, GLuint);

// Frames go to the window itself, also while the game's device draws into
// a framebuffer of its own; gives back the binding to put back.
GLint drawIntoWindow()
{
    // Looked up on the first call and kept. Without the function the binding is left alone and 0
    // is returned.
    static BindFramebufferProc bind =
        reinterpret_cast<BindFramebufferProc>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    GLint previous = 0;
    if (!bind)
        return 0;
    glGetIntegerv(kDrawFramebufferBinding, &previous);
    if (previous != 0)
        bind(kDrawFramebuffer, 0);
    return previous;
}

void restoreDrawFramebuffer(GLint previous)
{
    static BindFramebufferProc bind =
        reinterpret_cast<BindFramebufferProc>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    // 0 means the window was already the target, so there is nothing to put back.
    if (bind && previous != 0)
        bind(kDrawFramebuffer, static_cast<GLuint>(previous));
}

void useTextureUnitZero()
{
    static ActiveTextureProc active =
        reinterpret_cast<ActiveTextureProc>(SDL_GL_GetProcAddress("glActiveTexture"));
    if (!active)
        return;
    // Counting down ends with unit 0 active, which is the unit the texture calls in drawFrame then
    // work on.
    for (int unit = 3; unit >= 0; --unit) {
        active(kTexture0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
}

} // namespace

bool glContextCurrent()
{
    // glGetString answers null when no context is current, which serves as the test.
    return glGetString(GL_VERSION) != nullptr;
}

void glViewportOf(int viewport[4])
{
    // The array keeps the caller's values here, so it should come in zeroed, as sizeChanged does;
    // the window size then becomes 0 and drawFrame declines to draw.
    if (!glContextCurrent())
        return;
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    for (int i = 0; i < 4; ++i)
        viewport[i] = v[i];
}

void RealMoviePlayer::releaseTexture()
{
    // GL can delete the texture only with a context current. The name is forgotten either way, so
    // the next drawFrame makes a new texture.
    if (mTexture && glContextCurrent()) {
        GLuint t = mTexture;
        glDeleteTextures(1, &t);
    }
    mTexture = 0;
}

bool RealMoviePlayer::drawFrame(const std::vector<uint8_t>& rgba)
{
    const int w = mWindowWidth, h = mWindowHeight;
    if (w <= 0 || h <= 0)
        return false;
    // The attribute stack does not cover the framebuffer binding, so it is saved and restored by
    // hand around it.
    const GLint framebuffer = drawIntoWindow();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    useTextureUnitZero();
    glDisable(kVertexProgram);
    glDisable(kFragmentProgram);
    // The scissor test matters for the clear as well: left on, it would blacken only the scissor
    // box and leave old pixels around the movie.
    for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_LIGHTING, GL_CULL_FACE, GL_ALPHA_TEST, GL_FOG,
                       GL_SCISSOR_TEST, GL_STENCIL_TEST})
        glDisable(cap);
    glGetError(); // a program switch the context lacks is no fault here
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // glPushAttrib saves the matrix mode but not the matrices, so each of the three is pushed
    // separately.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is h and top is 0, so one unit is one pixel with the origin at the top left, the same
    // system mFrameX and mFrameY use.
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();

    glEnable(GL_TEXTURE_2D);
    // The first frame allocates the texture and sets its filters; later frames replace only the
    // pixels, which relies on the movie keeping its size.
    bool fresh = mTexture == 0;
    if (fresh) {
        GLuint t = 0;
        glGenTextures(1, &t);
        mTexture = t;
    }
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // Rows of the frame follow each other without padding, whatever unpack settings the game had;
    // glPopClientAttrib brings those back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamping keeps linear filtering from mixing the opposite edge into the border of a
        // scaled frame.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mMovie.width(), mMovie.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mMovie.width(), mMovie.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, rgba.data());
    }
    // The texture replaces the current color, so whatever color the game set last does not tint
    // the movie.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float x0 = mFrameX, y0 = mFrameY;
    const float x1 = x0 + mFrameSize.width, y1 = y0 + mFrameSize.height;
    glBegin(GL_QUADS);
    // Texture row 0 is the first row uploaded and goes to the top edge y0, so frames stored top
    // row first appear upright.
    glTexCoord2f(0, 0);
    glVertex2f(x0, y0);
    glTexCoord2f(1, 0);
    glVertex2f(x1, y0);
    glTexCoord2f(1, 1);
    glVertex2f(x1, y1);
    glTexCoord2f(0, 1);
    glVertex2f(x0, y1);
    glEnd();

    // These pops change the matrix mode, so glPopAttrib has to follow them to bring back the
    // caller's mode.
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    restoreDrawFramebuffer(framebuffer);
    if (MoviePlayer::window())
        MoviePlayer::window()->present();
    else
        glFlush();
    return true;
}

} // namespace Quorvel
