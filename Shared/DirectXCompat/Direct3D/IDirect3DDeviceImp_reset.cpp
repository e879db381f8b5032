// Device reset, render targets, texture names and the cursor.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/DXVertexShaderImp.h"
#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Elements/QVAssert.h"
#include "Shared/RenderStuff/RenderBasics.h"
#include "Shared/WindowsCompat/Shell/GameWindow.h"

namespace Quorvel {

using namespace Windows;

namespace {

Logging& resetLog()
{
    static Logging channel("code", "IDirect3DDeviceImp_reset", Logging::Error);
    return channel;
}

// Shared by all devices, and raised before Reset looks at its parameters, so a call that fails is
// counted too.
int gResetCount = 0;

// Opens the screen: the game window's handle when the device has one, else
// the window whose context is current.
bool openScreen(HWND window, int display, const D3DPRESENT_PARAMETERS& p)
{
    // Without a window only size and full-screen mode are passed on; display, colour depth,
    // refresh rate and interval matter just for a window of the device's own.
    if (!window)
        return Host::HostGL::setWindowMode(static_cast<int>(p.BackBufferWidth),
                                           static_cast<int>(p.BackBufferHeight), p.Windowed == 0);
    OpenParams open{p.FullScreen_RefreshRateInHz, p.FullScreen_PresentationInterval};
    int depth = p.BackBufferFormat == D3DFMT_R5G6B5 ? 16 : 32;
    return static_cast<BasicHWNDImpOBJC*>(window)->openOnAdapter(
        static_cast<unsigned>(display), static_cast<float>(p.BackBufferWidth),
        static_cast<float>(p.BackBufferHeight), depth, p.Windowed == 0, open);
}

} // namespace

int IDirect3DDeviceImp::resetCount()
{
    return gResetCount;
}

// Opens the screen, forgets remembered GL state, then rebuilds the back buffer and makes it the
// current target. The order matters: GL calls need the opened screen, and bindTarget reads the
// surface's framebuffer and size.
HRESULT IDirect3DDeviceImp::Reset(D3DPRESENT_PARAMETERS* params)
{
    // The engine resets twice at start with the same settings; the second
    // changes nothing.
    if (++gResetCount == 2)
        return 0;
    if (!params) {
        resetLog().error("Reset without parameters");
        return QV_D3D_FAIL;
    }
    if (!openScreen(mWindow, mDisplay, *params) || !Host::HostGL::loadEntryPoints()) {
        resetLog().error("Reset could not open the screen at %ux%u", params->BackBufferWidth, params->BackBufferHeight);
        return QV_D3D_FAIL;
    }
    glClearColor(1, 0, 1, 1);
    glClearDepth(1);
    // Values remembered from before the screen was opened may not hold in the context now current.
    // A matrix factor of 0 matches no real factor, so applyViewport loads the matrix again, and a
    // zero viewport limit is asked for anew.
    std::fill(std::begin(gVSRegisterKnown), std::end(gVSRegisterKnown), false);
    mMatrixFactor = 0;
    mMaxViewport[0] = mMaxViewport[1] = 0;
    mNextClearWaits = mClearWaits = false;
    if (!mBackBuffer)
        mBackBuffer = new IDirect3DSurfaceImp();
    mBackBuffer->mIsTarget = true;
    fitBackBufferToWindow(static_cast<int>(params->BackBufferWidth), static_cast<int>(params->BackBufferHeight));
    // Taken after fitBackBufferToWindow, which is given the new size first.
    mBackBuffer->mFramebuffer = mScaled.framebuffer;
    mBackBuffer->mDesc.Width = params->BackBufferWidth;
    mBackBuffer->mDesc.Height = params->BackBufferHeight;
    mBackBuffer->mDesc.Format = params->BackBufferFormat;
    now.mTarget = mBackBuffer;
    bindTarget(mBackBuffer);
    openGLVersion = parseGLVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    resetLog().info("GlVersion %f", openGLVersion);
    glIsReady();
    return 0;
}

// Makes a surface the place GL draws to and fits the viewport to it. Sides are capped at 2^30 so
// that the cast to int cannot turn negative.
void IDirect3DDeviceImp::bindTarget(IDirect3DSurfaceImp* target)
{
    Host::gl::BindFramebuffer(GL_FRAMEBUFFER, target->mFramebuffer);
    mTargetSize[0] = static_cast<int>(std::min<UINT>(target->mDesc.Width, 1u << 30));
    mTargetSize[1] = static_cast<int>(std::min<UINT>(target->mDesc.Height, 1u << 30));
    // Forced, because the new target needs its viewport set even if the numbers equal the
    // remembered ones.
    applyViewport(true);
}

// Accepts powers of two from 1 to 64; anything else counts as 1. For 4 the test gives 4 & 3 = 0,
// for 6 it gives 6 & 5 = 4, so 6 is refused. Without a current context the factor is only stored,
// and the next applyViewport picks it up.
void IDirect3DDeviceImp::SetGuardBand(unsigned factor)
{
    const bool powerOfTwo = factor >= 1 && factor <= 64 && (factor & (factor - 1)) == 0;
    const unsigned f = powerOfTwo ? factor : 1;
    if (f == mGuardFactor)
        return;
    mGuardFactor = f;
    if (Host::HostGL::currentContext().context && Host::HostGL::loadEntryPoints())
        applyViewport(false);
}

// Gives the factor that the present target can bear, which is 1 when the enlarged viewport would
// pass GL's limit. With a limit of 16384, a 1920x1080 target takes factor 4 (7680x4320) but not 16
// (30720 wide).
unsigned IDirect3DDeviceImp::targetGuardFactor()
{
    const unsigned f = mGuardFactor;
    if (f == 1)
        return 1;
    // GL is asked once; the limits are kept at 1 or more, so that zero goes on meaning not yet
    // known.
    if (mMaxViewport[0] <= 0) {
        GLint dims[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
        mMaxViewport[0] = std::max(dims[0], 1);
        mMaxViewport[1] = std::max(dims[1], 1);
    }
    // The viewport's corner is a whole pixel only for even sides.
    const int64_t w = mTargetSize[0], h = mTargetSize[1];
    if (w <= 0 || h <= 0 || w % 2 != 0 || h % 2 != 0 || w * f > mMaxViewport[0] || h * f > mMaxViewport[1])
        return 1;
    return f;
}

// Program matrix 0 shrinks x and y by f while the viewport grows by f around the same centre. For
// a program that applies the matrix the two cancel out, and geometry beyond the target's edge
// stays inside the clip volume up to f times as far. Fixed-function drawing does not use that
// matrix and so gets the plain viewport.
void IDirect3DDeviceImp::applyViewport(bool force)
{
    const unsigned f = targetGuardFactor();
    if (f != mMatrixFactor) {
        // The caller's matrix mode is saved and put back, since loading the program matrix has to
        // change it.
        GLint mode = GL_MODELVIEW;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glMatrixMode(GL_MATRIX0_ARB);
        const float s = 1.0f / static_cast<float>(f);
        const float m[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glLoadMatrixf(m);
        glMatrixMode(static_cast<GLenum>(mode));
        mMatrixFactor = f;
    }
    if (mTargetSize[0] <= 0 || mTargetSize[1] <= 0)
        return;
    const bool program = now.program && !now.program->mDisabled;
    const int g = program ? static_cast<int>(f) : 1;
    const int w = mTargetSize[0], h = mTargetSize[1];
    // A 640x480 target with factor 2 gets {-320, -240, 1280, 960}, still centred on 320, 240. A
    // program's right edge at x = 1 is scaled to 0.5 and lands on -320 + 0.75 * 1280 = 640, as
    // without the guard band.
    const int v[4] = {-(g - 1) * (w / 2), -(g - 1) * (h / 2), g * w, g * h};
    if (!force && std::equal(std::begin(v), std::end(v), std::begin(mViewport)))
        return;
    std::copy(std::begin(v), std::end(v), std::begin(mViewport));
    glViewport(v[0], v[1], v[2], v[3]);
}

// Switches drawing to another surface; the second argument is ignored. A null target is reported
// and leaves everything as it was, yet returns 0, while a surface not marked as a target fails.
HRESULT IDirect3DDeviceImp::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8*)
{
    if (!target) {
        QV_assert_failed("pRenderTarget != NULL", __FILE__, __LINE__);
        return 0;
    }
    auto* surface = static_cast<IDirect3DSurfaceImp*>(target);
    if (!surface->mIsTarget) {
        QV_assert_failed("ctx != NULL", __FILE__, __LINE__);
        return QV_D3D_FAIL;
    }
    // One GL context serves every target here, so the fragment program
    // that one target's drawing enabled would colour the fixed-function
    // drawing into the next (the small map after the reflection).
    if (now.mTarget)
        now.mTarget->mPixelProgram = now.pixelProgram;
    now.mTarget = surface;
    if (surface->mOwner)
        surface->mOwner->PrepareForRenderTo();
    SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    if (Host::HostGL::loadEntryPoints())
        bindTarget(surface);
    now.highestStage = static_cast<int>(unitCount()) - 1;
    SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // Each surface remembers the pixel program last used on it. Choosing the current target again
    // changes nothing here, because its entry was just refreshed above.
    if (now.pixelProgram != surface->mPixelProgram)
        SetPixelShader(surface->mPixelProgram);
    return 0;
}

// Returns -1 without a current context; GL itself never hands out 0 as a new name.
int IDirect3DDeviceImp::GenTextureID()
{
    if (!Host::HostGL::currentContext().context)
        return -1;
    GLuint name = 0;
    glGenTextures(1, &name);
    return static_cast<int>(name);
}

// Reads the image back from GL and hands it to the host as a cursor. The surface must belong to a
// texture, since the pixels are fetched through that texture.
HRESULT IDirect3DDeviceImp::SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface8* image)
{
    auto* surface = static_cast<IDirect3DSurfaceImp*>(image);
    if (!surface || !surface->mOwner) {
        resetLog().error("SetCursorProperties: data inconsistency");
        return QV_D3D_FAIL;
    }
    ID3DXTextureImp* texture = surface->mOwner;
    // Bound first, because the size queries and glGetTexImage work on the bound texture.
    SetTexture(0, texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(texture->mTarget, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(texture->mTarget, 0, GL_TEXTURE_HEIGHT, &height);
    // The bounds keep the copy below at 1024 * 1024 * 4 bytes, or 4 MiB, at most.
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024) {
        resetLog().error("SetCursorProperties: couldn't make rep (%dx%d)", width, height);
        return QV_D3D_FAIL;
    }
    // Four bytes per pixel, so rows are multiples of four and GL's default packing adds no
    // padding: 32x32 takes 4096 bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glGetTexImage(texture->mTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    QV_GL_ERRORS("glGetTexImage");
    SetTexture(0, now.textures[0]);
    if (!Host::HostGL::setCursor(rgba.data(), width, height, static_cast<int>(hotX), static_cast<int>(hotY))) {
        resetLog().error("SetCursorProperties: couldn't make a cursor");
        return QV_D3D_FAIL;
    }
    return 0;
}

} // namespace Quorvel
