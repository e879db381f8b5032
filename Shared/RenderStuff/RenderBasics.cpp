/*
 * Gathers small GL helpers: version parsing, error reporting, extension lookup and access to the
 * current context. The context functions pass straight through to HostGL, and getGLErrors asks the
 * same source before it touches GL. Messages go through one logging channel, built when first
 * used.
 */
#include "Shared/RenderStuff/RenderBasics.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Shared/Elements/Logging.h"

namespace Quorvel {

float macOSXVersion = 0.0f;
float openGLVersion = 0.0f;

namespace {

Logging& basicsLog()
{
    static Logging channel("code", "Basics", Logging::Error);
    return channel;
}

} // namespace

void InitRenderStuffBasics()
{
    macOSXVersion = 10.4f;
    basicsLog().info("macOSXVersion %f", macOSXVersion);
}

float parseGLVersion(const char* versionText)
{
    if (!versionText)
        return 0.0f;
    // Room for 32 leading digits and dots plus the terminator; longer runs are cut there.
    char lead[33];
    size_t n = 0;
    while (n < 32 && versionText[n] && (std::strchr("0123456789.", versionText[n])))
        ++n;
    std::memcpy(lead, versionText, n);
    lead[n] = 0;
    float value = 0.0f;
    if (std::sscanf(lead, "%f", &value) != 1)
        return 0.0f;
    // "1.21 Mesa" leaves "1.21", which becomes 12.1, rounds to 12 and gives 1.2. A text such as
    // "2.1.0" is read only up to its second dot, giving 2.1.
    return std::round(value * 10.0f) / 10.0f;
}

const char* glErrorText(unsigned error)
{
    switch (error) {
    case GL_NO_ERROR: return "GL_NO_ERROR";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default: return "unknown GL error";
    }
}

unsigned getGLErrors(const char* where, const char* file, int line)
{
    // glGetError has no defined result without a current context, so nothing is asked then.
    if (!Host::HostGL::currentContext().context)
        return 0;
    unsigned first = glGetError();
    if (first == GL_NO_ERROR)
        return 0;
    basicsLog().error("gl has err %s (0x%05X) from %s (%s:%d)", glErrorText(first), first, where ? where : "",
                sourceFileBaseName(file ? file : ""), line);
    // The bound ends the loop even if GL keeps reporting errors and GL_NO_ERROR does not come.
    for (int more = 0; more < 16; ++more) {
        unsigned e = glGetError();
        if (e == GL_NO_ERROR)
            break;
        basicsLog().error("... and %s (0x%05X)", glErrorText(e), e);
    }
    return first;
}

bool hasExtension(const char* name, const char* extensions)
{
    // An empty name must stop here: strstr would match it at once and a step of length 0 would not
    // advance the search.
    if (!name || !extensions || !*name)
        return false;
    size_t len = std::strlen(name);
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += len) {
        // A hit inside a longer word does not count. Looking for "GL_EXT_texture" in
        // "GL_EXT_texture3D GL_EXT_texture", the first hit is followed by '3', so the search moves
        // on and accepts the second.
        bool startOk = p == extensions || p[-1] == ' ';
        bool endOk = p[len] == 0 || p[len] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}

bool glHasExtension(const char* name)
{
    // glGetString gives null without a context, which hasExtension answers with false.
    return hasExtension(name, reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
}

GLContextRef GetCurrentContext()
{
    return Host::HostGL::currentContext();
}

void SetSavedContext(const GLContextRef& ctx)
{
    Host::HostGL::makeCurrent(ctx);
}

} // namespace Quorvel
