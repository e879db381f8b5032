#pragma once
// OpenGL entry points past 1.1, loaded through SDL from the context current
// on the calling thread, and the few window calls the Direct3D device makes
// on the window that owns that context (size, swap, cursor, gamma, modes).

#include <cstdint>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

namespace Quorvel::Host {

namespace gl {
#define QV_GL_ENTRIES(X)                                                       \
    X(PFNGLACTIVETEXTUREARBPROC, ActiveTextureARB)                             \
    X(PFNGLCLIENTACTIVETEXTUREARBPROC, ClientActiveTextureARB)                 \
    X(PFNGLMULTITEXCOORD2FARBPROC, MultiTexCoord2fARB)                         \
    X(PFNGLGENPROGRAMSARBPROC, GenProgramsARB)                                 \
    X(PFNGLDELETEPROGRAMSARBPROC, DeleteProgramsARB)                           \
    X(PFNGLBINDPROGRAMARBPROC, BindProgramARB)                                 \
    X(PFNGLPROGRAMSTRINGARBPROC, ProgramStringARB)                             \
    X(PFNGLPROGRAMENVPARAMETER4FVARBPROC, ProgramEnvParameter4fvARB)           \
    X(PFNGLVERTEXATTRIB1FARBPROC, VertexAttrib1fARB)                           \
    X(PFNGLVERTEXATTRIB2FARBPROC, VertexAttrib2fARB)                           \
    X(PFNGLVERTEXATTRIB3FARBPROC, VertexAttrib3fARB)                           \
    X(PFNGLVERTEXATTRIB4FARBPROC, VertexAttrib4fARB)                           \
    X(PFNGLVERTEXATTRIBPOINTERARBPROC, VertexAttribPointerARB)                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYARBPROC, EnableVertexAttribArrayARB)         \
    X(PFNGLDRAWRANGEELEMENTSPROC, DrawRangeElements)                           \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                   \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                         \
    X(PFNGLBUFFERDATAPROC, BufferData)                                         \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                         \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                               \
    X(PFNGLFENCESYNCPROC, FenceSync)                                           \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                 \
    X(PFNGLDELETESYNCPROC, DeleteSync)                                         \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, CompressedTexImage2D)                     \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                         \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                               \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                 \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                             \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                       \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                             \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                       \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// Entry points a driver may lack: null then, and their callers do without.
#define QV_GL_OPTIONAL_ENTRIES(X) X(PFNGLCOPYIMAGESUBDATAPROC, CopyImageSubData)

#define QV_GL_DECLARE(type, name) extern type name;
QV_GL_ENTRIES(QV_GL_DECLARE)
QV_GL_OPTIONAL_ENTRIES(QV_GL_DECLARE)
#undef QV_GL_DECLARE
} // namespace gl

// An OpenGL context with the window it draws into; both null for none.
struct HostGLContext {
    void* window = nullptr;
    void* context = nullptr;
    bool operator==(const HostGLContext&) const = default;
};

struct HostDisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    int bitsPerPixel = 0;
};

class HostGL {
public:
    // Loads every entry point of gl:: from the current context, once per
    // process; false (and a log line naming the first missing one) when a
    // context is not current or an entry point is missing.
    static bool loadEntryPoints();

    static HostGLContext currentContext();
    // Makes the context current; the null context clears the current one.
    static bool makeCurrent(const HostGLContext& ctx);
    // A hidden 16 x 16 window with a compatibility context of its own, for
    // queries made while no context is current; null when none can be made.
    // Made (and destroyed) on the main thread and current on none: the
    // caller makes it current.
    static HostGLContext createQueryContext();
    static void destroyQueryContext(const HostGLContext& ctx);

    // Calls on the window of the current context; false without one. The
    // mode and the gamma are set on the main thread (MainThread::run).
    static bool setWindowMode(int width, int height, bool fullscreen);
    static bool swapWindow();
    // The drawable size of the current context's window.
    static bool windowSize(int* width, int* height);
    // A colour cursor from width x height pixels of R, G, B, A bytes, made
    // and shown on the main thread (MainThread::run).
    static bool setCursor(const uint8_t* rgba, int width, int height, int hotX, int hotY);
    // 256-entry gamma tables for the current context's window.
    static bool setGammaRamp(const uint16_t* red, const uint16_t* green, const uint16_t* blue);

    // Displays and their modes; an empty answer when video is not running.
    static int displayCount();
    static std::vector<HostDisplayMode> displayModes(int display);
    static bool currentDisplayMode(int display, HostDisplayMode* mode);
};

} // namespace Quorvel::Host
