/*
 * Keeps a record of Direct3D 8 state in `now` and turns it into OpenGL calls on the current
 * context. Most render states with a GL counterpart are sent as they are set, while transforms,
 * material, streams and indices are only stored for later use. Resources are recorded by plain
 * pointer, so the static warn functions must erase them from the first device's record when they
 * die. In a frame, a clear of the back buffer may be held back; Present makes it if it is still
 * waiting, then shows the scaled back buffer, then swaps.
 */
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Shared/DirectXCompat/Direct3D/ID3DXRenderTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DVertexBufferImp.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Elements/Prefs.h"
#include "Shared/RenderStuff/RenderBasics.h"

int gSystemChecks = 0;

namespace Quorvel {

using namespace Windows;

IDirect3DDeviceImp* IDirect3DDeviceImp::gMainDevice = nullptr;
float IDirect3DDeviceImp::gVSRegisters[VS_REGISTERS][4] = {};
// A value in gVSRegisters counts only where the flag here is true; clearing the flags is enough to
// forget them all.
bool IDirect3DDeviceImp::gVSRegisterKnown[VS_REGISTERS] = {};
// This and the next hold 0 when the feature is missing and otherwise the GL token itself, so one
// value can be both the test and the argument.
unsigned gl_HasMirroredRepeat = 0;
unsigned gl_HasLODBias = 0;
int gl_HasFragment = 0;

namespace {

Logging& deviceLog()
{
    static Logging channel("code", "IDirect3DDeviceImp", Logging::Error);
    return channel;
}

// Shared by all devices, as GL's alpha test is set from both.
GLenum gAlphaFunc = GL_GREATER;
// Direct3D sets function and reference by separate states, GL by one call, so each is kept here
// for when the other changes.
float gAlphaRef = 0.0f;

void setIdentity(D3DMATRIX& m)
{
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
}

} // namespace

IDirect3DDeviceImp::IDirect3DDeviceImp() : now{}, mCaps{}
{
    std::fill(std::begin(gVSRegisterKnown), std::end(gVSRegisterKnown), false);
    // The initialiser list has zeroed the record; what follows sets the defaults that must differ.
    // Each stage starts dirty.
    for (StageState& s : now.stages)
        s = {1, GL_TEXTURE_2D, D3DTOP_SELECTARG1, 0xFFFFFFFF, 0, D3DTOP_SELECTARG1, 0xFFFFFFFF, 0, 1, 1, 0, 0, 1, 1};
    now.texturePriority = 100;
    // One and zero are also GL's own initial blend factors, so record and context agree before the
    // first blend state is set.
    now.srcBlend = GL_ONE;
    now.dstBlend = GL_ZERO;
    for (UserMatrixState* m : {&now.world, &now.view, &now.projection}) {
        setIdentity(m->user);
        m->dirty = 1;
    }
    // Only the first device registers. One made while it lives is not told of dying resources, and
    // does not take over when the first goes.
    if (!gMainDevice)
        gMainDevice = this;
    mUnityVertices = new IDirect3DSettableVertexBufferImp(4, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT);
}

IDirect3DDeviceImp::~IDirect3DDeviceImp()
{
    releaseScaledBackBuffer();
    if (mBackBuffer) {
        mBackBuffer->Release();
        mBackBuffer = nullptr;
    }
    if (mUnityIndices) {
        mUnityIndices->Release();
        mUnityIndices = nullptr;
    }
    if (mUnityVertices) {
        mUnityVertices->Release();
        mUnityVertices = nullptr;
    }
    // Done after the releases: resources that die in them report through gMainDevice and must
    // still find this device's record.
    if (gMainDevice == this)
        gMainDevice = nullptr;
}

void IDirect3DDeviceImp::warnTextureDelete(IDirect3DBaseTexture8* texture)
{
    if (!gMainDevice)
        return;
    // One texture may be bound to several stages, so the search does not stop at the first match.
    for (IDirect3DBaseTexture8*& t : gMainDevice->now.textures)
        if (t == texture)
            t = nullptr;
}

void IDirect3DDeviceImp::warnIndexBufferDelete(IDirect3DIndexBuffer8* buffer)
{
    if (gMainDevice && gMainDevice->now.indices == buffer)
        gMainDevice->now.indices = nullptr;
}

void IDirect3DDeviceImp::warnVertexBufferDelete(IDirect3DVertexBuffer8* buffer)
{
    if (!gMainDevice)
        return;
    for (VertexBufInfo& s : gMainDevice->now.streams)
        if (s.vb == buffer)
            s.vb = nullptr;
}

void IDirect3DDeviceImp::warnSurfaceDelete(IDirect3DSurfaceImp* surface)
{
    // The target falls back to the back buffer, or to none when the back buffer is the one going
    // away. Only the record changes; no framebuffer is bound here.
    if (gMainDevice && gMainDevice->now.mTarget == surface)
        gMainDevice->now.mTarget = gMainDevice->mBackBuffer != surface ? gMainDevice->mBackBuffer : nullptr;
}

// Limits the reported count to the size of the stage arrays: 16 units give 8, 4 stay 4. While the
// caps are still zeroed the result is 0 and loops over the units do nothing.
unsigned IDirect3DDeviceImp::unitCount() const
{
    DWORD n = mCaps.MaxSimultaneousTextures;
    return n > MAX_STAGES ? MAX_STAGES : n;
}

HRESULT IDirect3DDeviceImp::GetDeviceCaps(D3DCAPS8* caps)
{
    if (caps)
        *caps = mCaps;
    return 0;
}

// Needs a current context. The extensions are examined once per process, but the state at the end
// is sent on each call.
HRESULT IDirect3DDeviceImp::glIsReady()
{
    if (!gSystemChecks) {
        gSystemChecks = 1;
        int extra = 1;
        Prefs::instance()->get("debug", "ExtraRenderStuff", &extra, 1, true);
        // Only a preference of 0 skips the checks; the feature tokens then stay 0.
        if (extra != 0) {
            if (glHasExtension("GL_ARB_texture_mirrored_repeat")) {
                gl_HasMirroredRepeat = GL_MIRRORED_REPEAT_ARB;
                deviceLog().info("GL_MIRRORED_REPEAT_ARB");
            }
            // Mirrored repeat is part of GL itself from 1.4 on, with the same token value, so the
            // extension need not be listed.
            if (openGLVersion >= 1.4f) {
                gl_HasMirroredRepeat = GL_MIRRORED_REPEAT_ARB;
                deviceLog().info("GL_MIRRORED_REPEAT");
            }
            if (glHasExtension("GL_EXT_texture_lod_bias")) {
                gl_HasLODBias = GL_TEXTURE_LOD_BIAS_EXT;
                deviceLog().info("GL_TEXTURE_LOD_BIAS_EXT");
            }
        }
    }
    // State 11 makes no GL call: it sets texturePriority to 50 in place of the constructor's 100.
    SetRenderState(11, 50);
    // A fresh context has GL's default fog range of 0 to 1, which a fragment program would fog by,
    // so the range is sent even with fog off.
    applyFog();
    return 0;
}

HRESULT IDirect3DDeviceImp::BeginScene()
{
    // The multitexture call below is one of the loaded entry points, so without them nothing is
    // done, and the scene still reports success.
    if (!Host::HostGL::loadEntryPoints())
        return 0;
    for (unsigned i = 0; i < unitCount(); ++i) {
        Host::gl::ActiveTextureARB(GL_TEXTURE0_ARB + i);
        // GL starts the third colour operand at source alpha, so the operands are set to colour
        // explicitly.
        for (GLenum op : {GL_OPERAND0_RGB_ARB, GL_OPERAND1_RGB_ARB, GL_OPERAND2_RGB_ARB})
            glTexEnvi(GL_TEXTURE_ENV, op, GL_SRC_COLOR);
        for (GLenum op : {GL_OPERAND0_ALPHA_ARB, GL_OPERAND1_ALPHA_ARB, GL_OPERAND2_ALPHA_ARB})
            glTexEnvi(GL_TEXTURE_ENV, op, GL_SRC_ALPHA);
    }
    // Texture environment calls act on the active unit; the loop leaves the last one active, so
    // the first is chosen again.
    Host::gl::ActiveTextureARB(GL_TEXTURE0_ARB);
    glColor3f(1, 1, 1);
    glDisable(GL_LIGHTING);
    QV_GL_ERRORS("BeginScene");
    return 0;
}

// Clears colour and depth together; the rectangles, flags and stencil value are not used. The
// colour is packed as ARGB: 0xFF804000 gives red 0.502, green 0.251, blue 0 and alpha 1.
HRESULT IDirect3DDeviceImp::Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR color, float z, DWORD)
{
    const float colour[4] = {((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                             (color & 0xFF) / 255.0f, (color >> 24) / 255.0f};
    const bool backBuffer = mBackBuffer && now.mTarget == mBackBuffer;
    const bool waits = mNextClearWaits && backBuffer;
    // The request is spent by this clear even when it is of another target and so does not wait.
    mNextClearWaits = false;
    // A new clear of the back buffer replaces one still waiting, whether it is made now or waits
    // in its turn.
    if (backBuffer)
        mClearWaits = false;
    if (!waits) {
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glClearDepth(z);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return 0;
    }
    // GL's clear keeps to the depth mask: the waiting one keeps to today's.
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    mWaitingClear = {{colour[0], colour[1], colour[2], colour[3]}, z, depthMask};
    mClearWaits = true;
    return 0;
}

void IDirect3DDeviceImp::makeWaitingClear()
{
    mClearWaits = false;
    const Clearing& c = mWaitingClear;
    // At the present another target may be current.
    const bool away = now.mTarget != mBackBuffer;
    GLint draw = 0;
    // Only the draw binding is switched, and it is put back at the end, so the caller's target
    // stays as it was.
    if (away) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        Host::gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, mBackBuffer->mFramebuffer);
    }
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    // The mask from the time of the Clear is used, then today's restored. A clear asked for with
    // depth writes on still clears depth if they were turned off since.
    if (depthMask != c.depthMask)
        glDepthMask(c.depthMask);
    // The clear values need no restoring, as both clearing paths set them just before glClear.
    glClearColor(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
    glClearDepth(c.z);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (depthMask != c.depthMask)
        glDepthMask(depthMask);
    if (away)
        Host::gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
}

void IDirect3DDeviceImp::Flush()
{
    if (Host::HostGL::currentContext().context)
        glFlush();
}

HRESULT IDirect3DDeviceImp::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    // A frame with no draw into the back buffer still has its clear pending; it must be made
    // before the picture is scaled or swapped.
    if (mClearWaits)
        makeWaitingClear();
    if (mScaled.framebuffer)
        presentScaled();
    Host::HostGL::swapWindow();
    ID3DXRenderTextureSet::DoneWithContext();
    // GL's errors are read once a frame, not after each call of a draw.
    QV_GL_ERRORS("frame");
    return 0;
}

HRESULT IDirect3DDeviceImp::SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix)
{
    // Other transform types are refused. An accepted matrix is only stored and marked; GL's
    // matrices change in PrepareRenderMatrix.
    UserMatrixState* m = type == D3DTS_WORLD ? &now.world
                         : type == D3DTS_VIEW ? &now.view
                         : type == D3DTS_PROJECTION ? &now.projection
                                                    : nullptr;
    if (!m || !matrix)
        return QV_D3D_FAIL;
    m->user = *matrix;
    m->dirty = 1;
    return 0;
}

void IDirect3DDeviceImp::UserMatrixState::update()
{
    if (!dirty)
        return;
    dirty = 0;
    // Each element keeps its place in memory: m[3][0], the x translation, goes to gl[12]. Row
    // vectors with row-major storage and column vectors with column-major storage need the same
    // sixteen floats.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            gl[c * 4 + r] = user.m[c][r];
}

void IDirect3DDeviceImp::PrepareRenderMatrix(bool force)
{
    if (force || now.projection.dirty) {
        now.projection.update();
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(now.projection.gl);
    }
    // Set even when nothing is reloaded, so the modelview matrix is the current one on return.
    glMatrixMode(GL_MODELVIEW);
    if (force || now.world.dirty || now.view.dirty) {
        D3DXMATRIX product, world, view;
        static_cast<D3DMATRIX&>(world) = now.world.user;
        static_cast<D3DMATRIX&>(view) = now.view.user;
        // With row vectors the world matrix applies first, so it stands on the left. GL has one
        // modelview matrix for both, so a change to either means a new product.
        D3DXMatrixMultiply(&product, &world, &view);
        float t[16];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                t[c * 4 + r] = product.m[c][r];
        glLoadMatrixf(t);
        // The flags are cleared here without update(), so the world's and view's own gl arrays are
        // not refreshed on this path.
        now.world.dirty = now.view.dirty = 0;
    }
}

namespace {

// Maps 1 to 6 onto the table, so 5 gives GL_SRC_ALPHA. For other values the factor is left
// untouched, and SetRenderState, which ignores the result, goes on with the previous one.
bool blendFactor(DWORD value, unsigned* factor)
{
    static const GLenum table[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA};
    if (value < 1 || value > 6)
        return false;
    *factor = table[value - 1];
    return true;
}

} // namespace

// GL's fog from the fog states: the table mode, else the vertex mode, over
// the eye's distance (a vertex program hands it on as its fog coordinate).
// With neither mode the fog is off: no program here writes a fog factor.
// A fragment program fogs by GL's linear range itself, so that range lies
// far out of sight whenever no linear fog is on.
void IDirect3DDeviceImp::applyFog()
{
    const DWORD* rs = now.renderStates;
    const DWORD mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    // The upper bound turns fog off for a mode beyond the linear one instead of passing it on as
    // some GL mode.
    const bool on = rs[D3DRS_FOGENABLE] && mode != D3DFOG_NONE && mode <= D3DFOG_LINEAR;
    // Render states carry floats as raw bits: 0x3F800000 is 1.0. Infinities and NaNs become 0 so
    // that they do not reach GL.
    auto asFloat = [](DWORD bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return std::isfinite(f) ? f : 0.0f;
    };
    const bool linear = on && mode == D3DFOG_LINEAR;
    glFogf(GL_FOG_START, linear ? asFloat(rs[D3DRS_FOGSTART]) : 1e9f);
    glFogf(GL_FOG_END, linear ? asFloat(rs[D3DRS_FOGEND]) : 2e9f);
    if (!on) {
        glDisable(GL_FOG);
        return;
    }
    const DWORD c = rs[D3DRS_FOGCOLOR];
    const GLfloat colour[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f};
    glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
    glFogfv(GL_FOG_COLOR, colour);
    // GL refuses a negative density with an error, so it is raised to 0.
    glFogf(GL_FOG_DENSITY, std::max(0.0f, asFloat(rs[D3DRS_FOGDENSITY])));
    glEnable(GL_FOG);
}

HRESULT IDirect3DDeviceImp::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state >= RENDER_STATE_COUNT)
        return QV_D3D_FAIL;
    // Recorded before the switch because applyFog reads the record, not the argument. States
    // without a case of their own are just kept here.
    now.renderStates[state] = value;
    switch (state) {
    case D3DRS_ZENABLE:
        value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        break;
    case 11:
        now.texturePriority = value;
        break;
    case D3DRS_ZWRITEENABLE:
        glDepthMask(static_cast<GLboolean>(value & 0xFF));
        break;
    case D3DRS_ALPHATESTENABLE:
        value ? glEnable(GL_ALPHA_TEST) : glDisable(GL_ALPHA_TEST);
        break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        // One state changes one factor, but GL takes both at once, so the other comes from the
        // record.
        blendFactor(value, state == D3DRS_SRCBLEND ? &now.srcBlend : &now.dstBlend);
        glBlendFunc(now.srcBlend, now.dstBlend);
        break;
    case D3DRS_CULLMODE:
        // Values 2 and 3 choose the face to drop, and the rest turn culling off. Which winding
        // counts as front is GL's front-face setting, which is not touched here.
        if (value == 2 || value == 3) {
            glEnable(GL_CULL_FACE);
            glCullFace(value == 2 ? GL_BACK : GL_FRONT);
        } else {
            glDisable(GL_CULL_FACE);
        }
        break;
    case D3DRS_ZFUNC:
        glDepthFunc(value == 5 ? GL_GREATER : GL_LEQUAL);
        break;
    case D3DRS_ALPHAREF:
        gAlphaRef = value / 255.0f;
        glAlphaFunc(gAlphaFunc, gAlphaRef);
        break;
    case D3DRS_ALPHAFUNC:
        // Values other than these three keep the function already in force.
        gAlphaFunc = value == 3 ? GL_EQUAL : value == 5 ? GL_GREATER : value == 8 ? GL_ALWAYS : gAlphaFunc;
        glAlphaFunc(gAlphaFunc, gAlphaRef);
        break;
    case D3DRS_ALPHABLENDENABLE:
        value ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        break;
    case D3DRS_TEXTUREFACTOR:
        now.textureFactor[0] = ((value >> 16) & 0xFF) / 255.0f;
        now.textureFactor[1] = ((value >> 8) & 0xFF) / 255.0f;
        now.textureFactor[2] = (value & 0xFF) / 255.0f;
        now.textureFactor[3] = (value >> 24) / 255.0f;
        // Any stage may take the factor as an argument, so all are marked to have their state sent
        // again.
        for (StageState& s : now.stages)
            s.dirty = 1;
        break;
    case D3DRS_FOGENABLE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_FOGVERTEXMODE:
        applyFog();
        break;
    case D3DRS_POINTSIZE: {
        float size;
        // The size arrives as the bits of a float; copying them avoids reading a DWORD through a
        // float pointer.
        std::memcpy(&size, &value, sizeof size);
        glPointSize(size);
        break;
    }
    default:
        break;
    }
    return 0;
}

HRESULT IDirect3DDeviceImp::SetMaterial(const D3DMATERIAL8* material)
{
    if (material)
        now.material = *material;
    return 0;
}

void IDirect3DDeviceImp::SetGammaRamp(DWORD, const D3DGAMMARAMP* ramp)
{
    if (ramp)
        Host::HostGL::setGammaRamp(ramp->red, ramp->green, ramp->blue);
}

HRESULT IDirect3DDeviceImp::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    if (stream >= MAX_STREAMS)
        return D3DERR_INVALIDCALL;
    // No reference is taken here or in SetIndices. The pointer holds only while the buffer lives,
    // and the matching warn function clears it from the main device's record.
    now.streams[stream] = {buffer, stride};
    return 0;
}

HRESULT IDirect3DDeviceImp::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    now.indices = buffer;
    now.baseVertexIndex = baseVertexIndex;
    return 0;
}

// The getters add a reference, which the caller's Release gives back.
HRESULT IDirect3DDeviceImp::GetRenderTarget(IDirect3DSurface8** out)
{
    if (!out)
        return QV_D3D_FAIL;
    *out = now.mTarget;
    if (now.mTarget)
        now.mTarget->AddRef();
    return 0;
}

HRESULT IDirect3DDeviceImp::GetDepthStencilSurface(IDirect3DSurface8** out)
{
    // Colour and depth belong to one surface here, so a caller that asks for both gets the same
    // pointer twice and owes two Releases.
    return GetRenderTarget(out);
}

HRESULT IDirect3DDeviceImp::GetBackBuffer(UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8** out)
{
    if (!out)
        return QV_D3D_FAIL;
    *out = mBackBuffer;
    if (mBackBuffer)
        mBackBuffer->AddRef();
    return 0;
}

// Makes a texture to be rendered into, with one level whatever count is asked.
HRESULT IDirect3DDeviceImp::CreateTexture(UINT w, UINT h, UINT, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                          IDirect3DTexture8** out)
{
    ID3DXRenderTextureImp* texture = nullptr;
    try {
        // The set is chosen only when the system version and the switch both allow it; either kind
        // is then set up by the same calls.
        if (macOSXVersion >= 10.3f && ID3DXRenderTextureSet::gUseSets) {
            deviceLog().debug("CreateTexture: Set");
            texture = new ID3DXRenderTextureSet(this);
        } else {
            deviceLog().debug("CreateTexture: direct Imp");
            texture = new ID3DXRenderTextureImp(this);
        }
        texture->SetupThisObject(this, static_cast<int>(w), static_cast<int>(h), 1, usage, format, pool);
        texture->CreateRenderTexture();
    } catch (const std::exception& e) {
        deviceLog().message("ERROR", e);
        // Null when the constructor threw; otherwise the half-made texture is given up here.
        if (texture)
            texture->Release();
        return QV_D3D_FAIL;
    }
    if (out)
        *out = texture;
    return 0;
}

// Turns an exception from the buffer's constructor into a failure code and a null result, so none
// leaves through the Direct3D interface. The out pointer itself must not be null.
HRESULT IDirect3DDeviceImp::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                               IDirect3DVertexBuffer8** out)
{
    try {
        auto* vb = new IDirect3DVertexBufferImp(length, usage, fvf, pool, true);
        vb->mDevice = this;
        *out = vb;
    } catch (const std::exception& e) {
        *out = nullptr;
        std::fprintf(stderr, "%s\n", e.what());
        return QV_D3D_FAIL;
    }
    return 0;
}

HRESULT IDirect3DDeviceImp::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DIndexBuffer8** out)
{
    try {
        auto* ib = new IDirect3DIndexBufferImp(length, usage, format, pool);
        ib->mDevice = this;
        *out = ib;
    } catch (const std::exception& e) {
        *out = nullptr;
        std::fprintf(stderr, "%s\n", e.what());
        return QV_D3D_FAIL;
    }
    return 0;
}

HRESULT IDirect3DDeviceImp::CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT format,
                                                      D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** out)
{
    // Only the surface's description is filled in here; the size and format are recorded without a
    // check.
    auto* surface = new IDirect3DSurfaceImp();
    surface->mDesc.Width = w;
    surface->mDesc.Height = h;
    surface->mDesc.Format = format;
    surface->mDesc.MultiSampleType = multiSample;
    *out = surface;
    return 0;
}

HRESULT IDirect3DDeviceImp::CreateImageSurface(UINT w, UINT h, D3DFORMAT format, IDirect3DSurface8** out)
{
    return CreateDepthStencilSurface(w, h, format, D3DMULTISAMPLE_NONE, out);
}

HRESULT IDirect3DDeviceImp::SetClipPlane(DWORD, const float*)
{
    QV_GL_ERRORS("SetClipPlane");
    return 0;
}

} // namespace Quorvel
