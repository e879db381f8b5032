// A back buffer of another size than the window: drawn into a framebuffer of
// its own and shown scaled, centred and with its proportions kept, at each
// Present; pointer positions are mapped back onto it so that input and
// picture agree.
#include <GL/gl.h>

#include <exception>

#include "Shared/DirectXCompat/Direct3D/DXVertexShaderImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Host/HostEvents.h"
#include "Shared/Host/HostGL.h"
#include "Shared/RenderStuff/RenderBasics.h"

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

// The back buffer's colour: a texture read with linear filtering when shown.
GLuint scaledColourTexture(int width, int height)
{
    GLuint name = 0;
    glPushAttrib(GL_TEXTURE_BIT);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPopAttrib();
    return name;
}

// The picture's texel as it is: a plain read of unit 0 at its first
// coordinates. The fixed stages read the same texel through a projective
// read (a divide by q a pixel), which costs llvmpipe about a tenth more.
const char* const pictureProgram = "!!ARBfp1.0\n"
                                   "TEX result.color, fragment.texcoord[0], texture[0], 2D;\n"
                                   "END\n";

// The picture's program, or 0 (the fixed stages draw it) where there is
// none to be had. Leaves the fragment program binding to the caller.
unsigned makePictureProgram()
{
    if (!glHasExtension("GL_ARB_fragment_program"))
        return 0;
    unsigned name = 0;
    try {
        compileARBProgram(GL_FRAGMENT_PROGRAM_ARB, &name, pictureProgram);
    } catch (const std::exception& e) {
        scaledLog().error("the picture's program was refused (%s); the fixed stages draw it", e.what());
        if (name)
            Host::gl::DeleteProgramsARB(1, &name);
        name = 0;
    }
    return name;
}

// Only texture unit 0 reads, its 2-D texture replacing the colour; nothing
// else of the pipeline (programs, tests, blending, fog) touches the pixels.
void plainTexturedState(unsigned units)
{
    for (GLenum cap : {GL_VERTEX_PROGRAM_ARB, GL_FRAGMENT_PROGRAM_ARB, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND,
                       GL_ALPHA_TEST, GL_CULL_FACE, GL_LIGHTING, GL_FOG, GL_COLOR_SUM, GL_SCISSOR_TEST,
                       GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE, GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2,
                       GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5})
        glDisable(cap);
    for (unsigned unit = units; unit-- > 0;) {
        Host::gl::ActiveTextureARB(GL_TEXTURE0_ARB + unit);
        for (GLenum cap : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_RECTANGLE,
                           GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
            glDisable(cap);
    }
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The picture drawn as one textured quad over the area: the same pixels as a
// linear blit, which llvmpipe draws with a general program at a quarter more
// processor time; into a window without a depth buffer llvmpipe copies the
// quad's texels on its plain path, at a quarter of the blit's time.
void drawPicture(GLuint texture, GLuint program, const Area& a, unsigned units)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    plainTexturedState(units);
    if (program) {
        glEnable(GL_FRAGMENT_PROGRAM_ARB);
        Host::gl::BindProgramARB(GL_FRAGMENT_PROGRAM_ARB, program);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glViewport(a.x, a.y, a.width, a.height);
    for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glPushMatrix();
        glLoadIdentity();
    }
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glEnd();
    for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(mode);
        glPopMatrix();
    }
    glPopAttrib();
}

// Whether the window's own framebuffer has a depth buffer to draw a scene in.
bool windowHasDepth()
{
    GLint draw = 0, bits = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    Host::gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    Host::gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    return bits > 0;
}

} // namespace

void IDirect3DDeviceImp::releaseScaledBackBuffer()
{
    if (mScaled.framebuffer && Host::HostGL::currentContext().context) {
        Host::gl::DeleteFramebuffers(1, &mScaled.framebuffer);
        glDeleteTextures(1, &mScaled.colour);
        Host::gl::DeleteRenderbuffers(1, &mScaled.depth);
        if (mScaled.program)
            Host::gl::DeleteProgramsARB(1, &mScaled.program);
    }
    mScaled = ScaledBackBuffer{};
}

void IDirect3DDeviceImp::fitBackBufferToWindow(int width, int height)
{
    int windowW = 0, windowH = 0;
    Host::HostGL::windowSize(&windowW, &windowH);
    const bool same = windowW <= 0 || windowH <= 0 || width <= 0 || height <= 0 ||
                      (windowW == width && windowH == height && windowHasDepth());
    if (same || mScaled.width != width || mScaled.height != height)
        releaseScaledBackBuffer();
    if (same) {
        Host::setPointerArea(0, 0, 0, 0, 0, 0);
        return;
    }
    if (!mScaled.framebuffer) {
        namespace gl = Host::gl;
        mScaled.colour = scaledColourTexture(width, height);
        gl::GenRenderbuffers(1, &mScaled.depth);
        gl::BindRenderbuffer(GL_RENDERBUFFER, mScaled.depth);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
        gl::GenFramebuffers(1, &mScaled.framebuffer);
        gl::BindFramebuffer(GL_FRAMEBUFFER, mScaled.framebuffer);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mScaled.colour, 0);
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
        mScaled.program = makePictureProgram();
        if (mScaled.program && now.pixelProgram)
            gl::BindProgramARB(GL_FRAGMENT_PROGRAM_ARB, now.pixelProgram);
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
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Black bars only where the picture leaves some: a clear of the whole
    // window is a pass over every pixel that the picture covers again.
    if (a.width < windowW || a.height < windowH) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glPopAttrib();
    drawPicture(mScaled.colour, mScaled.program, a, unitCount());
    // The device's fragment program stays bound for its next draws.
    if (mScaled.program && now.pixelProgram)
        gl::BindProgramARB(GL_FRAGMENT_PROGRAM_ARB, now.pixelProgram);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

} // namespace Quorvel
