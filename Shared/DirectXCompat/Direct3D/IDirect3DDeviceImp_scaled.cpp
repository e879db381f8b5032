// A back buffer of another size than the window: drawn into a framebuffer of
// its own and shown scaled, centred and with its proportions kept, at each
// Present; pointer positions are mapped back onto it so that input and
// picture agree.
#include <GL/gl.h>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Host/HostEvents.h"
#include "Shared/Host/HostGL.h"

namespace Quorvel {

namespace {

Logging& scaledLog()
{
    static Logging channel("code", "IDirect3DDeviceImp_scaled", Logging::Error);
    return channel;
}

struct Area {
    int x, y, width, height; // y counted from the window's bottom
    int top;                 // the same area's top counted from the window's top
};

// The largest area of the picture's proportions centred in the window.
Area fitted(int pictureW, int pictureH, int windowW, int windowH)
{
    Area a{};
    if (static_cast<long long>(windowW) * pictureH <= static_cast<long long>(windowH) * pictureW) {
        a.width = windowW;
        a.height = static_cast<int>(static_cast<long long>(windowW) * pictureH / pictureW);
    } else {
        a.height = windowH;
        a.width = static_cast<int>(static_cast<long long>(windowH) * pictureW / pictureH);
    }
    a.x = (windowW - a.width) / 2;
    a.y = (windowH - a.height) / 2;
    a.top = windowH - a.y - a.height;
    return a;
}

} // namespace

void IDirect3DDeviceImp::releaseScaledBackBuffer()
{
    if (mScaled.framebuffer && Host::HostGL::currentContext().context) {
        Host::gl::DeleteFramebuffers(1, &mScaled.framebuffer);
        Host::gl::DeleteRenderbuffers(1, &mScaled.colour);
        Host::gl::DeleteRenderbuffers(1, &mScaled.depth);
    }
    mScaled = ScaledBackBuffer{};
}

void IDirect3DDeviceImp::fitBackBufferToWindow(int width, int height)
{
    int windowW = 0, windowH = 0;
    Host::HostGL::windowSize(&windowW, &windowH);
    const bool same = windowW <= 0 || windowH <= 0 || width <= 0 || height <= 0 ||
                      (windowW == width && windowH == height);
    if (same || mScaled.width != width || mScaled.height != height)
        releaseScaledBackBuffer();
    if (same) {
        Host::setPointerArea(0, 0, 0, 0, 0, 0);
        return;
    }
    if (!mScaled.framebuffer) {
        namespace gl = Host::gl;
        gl::GenRenderbuffers(1, &mScaled.colour);
        gl::BindRenderbuffer(GL_RENDERBUFFER, mScaled.colour);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl::GenRenderbuffers(1, &mScaled.depth);
        gl::BindRenderbuffer(GL_RENDERBUFFER, mScaled.depth);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl::GenFramebuffers(1, &mScaled.framebuffer);
        gl::BindFramebuffer(GL_FRAMEBUFFER, mScaled.framebuffer);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mScaled.colour);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mScaled.depth);
        const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            scaledLog().error("a %dx%d back buffer cannot be drawn apart (status 0x%x); it is shown unscaled",
                        width, height, status);
            releaseScaledBackBuffer();
            Host::setPointerArea(0, windowH - height, width, height, width, height);
            return;
        }
        mScaled.width = width;
        mScaled.height = height;
        scaledLog().info("the %dx%d back buffer is shown scaled in a %dx%d window", width, height, windowW, windowH);
    }
    const Area a = fitted(width, height, windowW, windowH);
    Host::setPointerArea(a.x, a.top, a.width, a.height, width, height);
}

void IDirect3DDeviceImp::presentScaled()
{
    namespace gl = Host::gl;
    int windowW = 0, windowH = 0;
    if (!Host::HostGL::windowSize(&windowW, &windowH) || windowW <= 0 || windowH <= 0)
        return;
    const Area a = fitted(mScaled.width, mScaled.height, windowW, windowH);
    // The window may reach its new size only after the reset that fitted
    // the pointer: map it onto the picture as shown now.
    Host::setPointerArea(a.x, a.top, a.width, a.height, mScaled.width, mScaled.height);
    GLint read = 0, draw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, mScaled.framebuffer);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Black bars only where the picture leaves some: a clear of the whole
    // window is a pass over every pixel that the picture covers again.
    if (a.width < windowW || a.height < windowH) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    gl::BlitFramebuffer(0, 0, mScaled.width, mScaled.height, a.x, a.y, a.x + a.width, a.y + a.height,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glPopAttrib();
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

} // namespace Quorvel
