// The device's state: render states, transforms, streams, texture stages,
// reference counts, the GL error report and the Direct3D object.
#include <cstring>

#include "DeviceFixture.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DResourceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DVertexBufferImp.h"
#include "Shared/DirectXCompat/Direct3D/VertexRenderList.h"
#include "Shared/RenderStuff/RenderBasics.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace Quorvel;
using namespace korvane_test;

namespace {

// The zero start matters: GL leaves the target alone when it rejects a name, so such a query reads
// as 0. There is room for one value only, so pass no name that returns several, such as a colour.
// Booleans come back as 0 or 1.
GLint glInt(GLenum name)
{
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

// Reads the texture unit that is active at the time, so select the unit with ActiveTextureARB
// before relying on the answer.
GLint envInt(GLenum name)
{
    GLint v = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &v);
    return v;
}

class DeviceState : public DeviceFixture {};

} // namespace

TEST_F(DeviceState, RenderStatesReachGLAsTheTableSays)
{
    EXPECT_EQ(device->now.texturePriority, 50u) << "after a working reset";
    EXPECT_EQ(device->SetRenderState(173, 1), QV_D3D_FAIL);
    EXPECT_EQ(device->SetRenderState(D3DRS_FILLMODE, 2), 0);
    EXPECT_EQ(device->now.renderStates[D3DRS_FILLMODE], 2u);

    device->SetRenderState(D3DRS_SRCBLEND, 5);
    device->SetRenderState(D3DRS_DESTBLEND, 6);
    device->SetRenderState(D3DRS_SRCBLEND, 7); // not translated: keeps the factor
    // GL_SRC_ALPHA came from value 5, so the later 7 neither replaced the source factor nor reset
    // it to a default.
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);

    // The rows run in order on one device, so what an earlier row set is still in force for the
    // later ones. Keep rows of the same state next to each other when adding any.
    struct {
        DWORD state, value;
        GLenum query;
        GLint expected;
    } cases[] = {
        {D3DRS_ZFUNC, 2, GL_DEPTH_FUNC, GL_LEQUAL},
        {D3DRS_ZFUNC, 5, GL_DEPTH_FUNC, GL_GREATER},
        {D3DRS_CULLMODE, 2, GL_CULL_FACE_MODE, GL_BACK},
        {D3DRS_CULLMODE, 3, GL_CULL_FACE_MODE, GL_FRONT},
        {D3DRS_ALPHAFUNC, 3, GL_ALPHA_TEST_FUNC, GL_EQUAL},
        {D3DRS_ALPHAFUNC, 6, GL_ALPHA_TEST_FUNC, GL_EQUAL},
        {D3DRS_ZENABLE, 1, GL_DEPTH_TEST, 1},
        {D3DRS_ZWRITEENABLE, 0x100, GL_DEPTH_WRITEMASK, 0},
    };
    for (const auto& c : cases) {
        device->SetRenderState(c.state, c.value);
        EXPECT_EQ(glInt(c.query), c.expected) << c.state << "=" << c.value;
    }

    // Cleared first so that the ones found below can only come from the texture factor. GL keeps
    // its constant colour per texture unit, so a new factor concerns every stage, not just the one
    // in use.
    for (auto& s : device->now.stages)
        s.dirty = 0;
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80FF0000);
    // The packed value is alpha, red, green, blue, while the array is red first and alpha last:
    // 0xFF becomes 1.0 at index 0 and 0x80 becomes 128 / 255 = 0.502 at index 3.
    EXPECT_FLOAT_EQ(device->now.textureFactor[0], 1.0f);
    EXPECT_FLOAT_EQ(device->now.textureFactor[1], 0.0f);
    EXPECT_NEAR(device->now.textureFactor[3], 0.502f, 0.001f);
    for (const auto& s : device->now.stages)
        EXPECT_EQ(s.dirty, 1u);
}

TEST_F(DeviceState, FogStatesBecomeGLFogOnlyWithAMode)
{
    // Direct3D passes a float render state as its bit pattern in a DWORD. A plain cast would
    // convert the number instead: 100.0f has to arrive as 0x42C80000, not as 100.
    auto bits = [](float f) {
        DWORD d;
        std::memcpy(&d, &f, sizeof d);
        return d;
    };
    // Four floats because a name such as GL_FOG_COLOR fills four; only the first is returned.
    auto glFloat = [](GLenum name) {
        GLfloat v[4] = {};
        glGetFloatv(name, v);
        return v[0];
    };
    EXPECT_FALSE(glIsEnabled(GL_FOG)) << "off after a working reset";
    device->SetRenderState(D3DRS_FOGCOLOR, 0x00204080);
    device->SetRenderState(D3DRS_FOGSTART, bits(100.0f));
    device->SetRenderState(D3DRS_FOGEND, bits(900.0f));
    device->SetRenderState(D3DRS_FOGENABLE, 1);
    EXPECT_FALSE(glIsEnabled(GL_FOG)) << "enabled without a mode: the programs give no fog factor";
    // The 100 set above is held back while no mode is set; it shows up in GL once the linear mode
    // is chosen below.
    EXPECT_GT(glFloat(GL_FOG_START), 1e8f) << "a fragment program's linear range out of sight";

    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_EQ(glInt(GL_FOG_MODE), GL_LINEAR);
    EXPECT_FLOAT_EQ(glFloat(GL_FOG_START), 100.0f);
    EXPECT_FLOAT_EQ(glFloat(GL_FOG_END), 900.0f);
    GLfloat colour[4];
    glGetFloatv(GL_FOG_COLOR, colour);
    // Red is 0x20 and blue is 0x80, so checking both ends would reveal a swapped byte order.
    EXPECT_NEAR(colour[0], 0x20 / 255.0f, 1e-3f);
    EXPECT_NEAR(colour[2], 0x80 / 255.0f, 1e-3f);

    // The table mode goes before the vertex mode; a bad density is none.
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP);
    EXPECT_EQ(glInt(GL_FOG_MODE), GL_LINEAR);
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGDENSITY, bits(-2.0f));
    // The vertex mode was set while the table mode hid it. Setting the table mode to none is
    // enough to bring it in, without setting it again.
    EXPECT_EQ(glInt(GL_FOG_MODE), GL_EXP);
    // GL refuses a negative density and would keep its old value, so the -2 has to be turned into
    // 0 before it gets there.
    EXPECT_FLOAT_EQ(glFloat(GL_FOG_DENSITY), 0.0f);
    EXPECT_GT(glFloat(GL_FOG_START), 1e8f) << "no linear range while the fog is not linear";
    // The vertex mode is still D3DFOG_EXP here. Only D3DFOG_NONE hands over to it; an unknown
    // table mode switches the fog off instead of falling back.
    device->SetRenderState(D3DRS_FOGTABLEMODE, 7);
    EXPECT_FALSE(glIsEnabled(GL_FOG)) << "an unknown mode";
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
    EXPECT_EQ(glInt(GL_FOG_MODE), GL_EXP2);
    device->SetRenderState(D3DRS_FOGENABLE, 0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(DeviceState, TransformsAndStreamsAreStoredOrRefused)
{
    D3DMATRIX m{};
    m._11 = 2;
    EXPECT_EQ(device->SetTransform(D3DTS_TEXTURE0, &m), QV_D3D_FAIL);
    EXPECT_EQ(device->SetTransform(D3DTS_WORLD, &m), 0);
    EXPECT_EQ(device->now.world.user._11, 2.0f);
    GLfloat projection[16];
    // The array receives the modelview matrix, whatever its name. Had the world transform been
    // applied, element 0 would be the 2 put in _11 rather than the identity's 1.
    glGetFloatv(GL_MODELVIEW_MATRIX, projection);
    EXPECT_EQ(projection[0], 1.0f) << "transforms are not applied";

    IDirect3DVertexBuffer8* vb = nullptr;
    device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &vb);
    EXPECT_EQ(device->SetStreamSource(4, vb, 32), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetStreamSource(1, vb, 32), 0);
    // This gives up the reference from CreateVertexBuffer. The stream's pointer must be cleared
    // with it, or the device would go on pointing at a deleted buffer.
    vb->Release();
    EXPECT_EQ(device->now.streams[1].vb, nullptr) << "a released buffer leaves the streams";
}

TEST_F(DeviceState, StageStatesBecomeCombinerSettings)
{
    // Fixes the limit whatever the driver offers: stages 0 to 3 are valid, 4 is the first one
    // refused.
    device->mCaps.MaxSimultaneousTextures = 4;
    {
        LogCapture log("too high");
        // Disabling a stage past the limit asks for nothing, so it succeeds quietly, while any
        // real setting there fails. The log is counted before the refused calls so that it speaks
        // for this one alone.
        EXPECT_EQ(device->SetTextureStageState(7, D3DTSS_COLOROP, D3DTOP_DISABLE), 0);
        EXPECT_EQ(log.lines.size(), 0u);
        EXPECT_EQ(device->SetTextureStageState(7, D3DTSS_ALPHAOP, 2), QV_D3D_FAIL);
        EXPECT_EQ(device->SetTexture(4, nullptr), QV_D3D_FAIL);
    }
    ID3DXTextureImp* t = texture(4, 4, solid(0xFFFFFFFF));
    device->SetTexture(0, t);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->UpdateGLWithTextureState(0);
    // envInt reads the active unit, so unit 0 must be selected after the update.
    Host::gl::ActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_EQ(envInt(GL_TEXTURE_ENV_MODE), GL_COMBINE_ARB);
    EXPECT_EQ(envInt(GL_COMBINE_RGB_ARB), GL_MODULATE);
    // The arguments arrive swapped: the second one, diffuse, is GL's source 0 and the first, the
    // texture, is source 1. Code that reads or sets the sources must keep to that order.
    EXPECT_EQ(envInt(GL_SOURCE0_RGB_ARB), GL_PRIMARY_COLOR_ARB);
    EXPECT_EQ(envInt(GL_SOURCE1_RGB_ARB), GL_TEXTURE);

    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD); // falls back to select
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->UpdateGLWithTextureState(0);
    // Colour argument 1 is still the texture from above, and alpha now selects the texture too.
    // With both taking the texture unchanged, plain GL_REPLACE does the job of the combiner.
    EXPECT_EQ(envInt(GL_TEXTURE_ENV_MODE), GL_REPLACE);

    // Stages after a disabled one wait, dirty.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Stage 1 is disabled, so the pass must end there: stage 2 keeps its dirty mark for when it
    // comes into use, and stage 0 is the highest active one.
    device->CheckTextureMipmaps();
    EXPECT_EQ(device->now.stages[2].dirty, 1u);
    EXPECT_EQ(device->now.highestStage, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->UpdateGLWithTextureState(0);
    // -1 means that no stage is active, as 0 already stands for stage 0 alone.
    EXPECT_EQ(device->now.highestStage, -1);

    EXPECT_EQ(IDirect3DDeviceImp::d3d2glTexAddress(3, GL_TEXTURE_2D), static_cast<unsigned>(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(IDirect3DDeviceImp::d3d2glTexAddress(2, GL_TEXTURE_2D), static_cast<unsigned>(GL_MIRRORED_REPEAT));
    // Rectangle textures accept no repeating or mirroring wrap mode in GL, so mirror has to become
    // a clamp for them.
    EXPECT_EQ(IDirect3DDeviceImp::d3d2glTexAddress(2, GL_TEXTURE_RECTANGLE), static_cast<unsigned>(GL_CLAMP_TO_EDGE));

    device->SetTexture(0, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    t->Release();
}

TEST_F(DeviceState, ReleaseDeletesOnlyAtTheLastReference)
{
    IDirect3DIndexBuffer8* ib = nullptr;
    device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib);
    device->SetIndices(ib, 0);
    // The count is 2 and not 3: SetIndices takes no reference of its own. The binding therefore
    // lasts only as long as the caller's references, and the last Release must clear it.
    EXPECT_EQ(ib->AddRef(), 2u);
    EXPECT_EQ(ib->Release(), 1u);
    EXPECT_EQ(device->now.indices, ib);
    EXPECT_EQ(ib->Release(), 0u);
    EXPECT_EQ(device->now.indices, nullptr);

    IDirect3DSurface8* back = nullptr;
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    back->Release();
    IDirect3DSurface8* again = nullptr;
    device->GetRenderTarget(&again);
    // The pointer is only compared, not used, after its Release. Getting the same surface back
    // shows that releasing the caller's reference did not destroy it.
    EXPECT_EQ(again, back) << "the device keeps its own reference";
    D3DSURFACE_DESC desc{};
    again->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    again->Release();
}

TEST_F(DeviceState, IndexBuffersRecordOnlyAfterTheyRest)
{
    IDirect3DVertexBufferImp vb(64, 0, 0, D3DPOOL_DEFAULT, true);
    IDirect3DVertexBufferImp other(64, 0, 0, D3DPOOL_DEFAULT, true);
    // On the heap because its last Release deletes it. The two vertex buffers are locals that are
    // never released and end with the scope.
    auto* ib = new IDirect3DIndexBufferImp(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT);
    std::time_t now = std::time(nullptr);
    EXPECT_TRUE(ib->AllowRecreateRegistration(&vb, now)) << "the first draw records";
    // Set by hand to stand for a finished recording, so that the calls below are judged as
    // repeats.
    ib->mRecordedVB = &vb;
    // Another vertex buffer is refused even ten seconds on.
    EXPECT_FALSE(ib->AllowRecreateRegistration(&other, now + 10));
    // The times are passed in, so nothing has to sleep. The vertex buffer was locked 5 seconds
    // before, so the index buffer's unlock decides: 1 second later is too soon, 2 seconds is
    // enough.
    ib->mLastUnlock = now;
    vb.mLastLock = now - 5;
    EXPECT_FALSE(ib->AllowRecreateRegistration(&vb, now + 1));
    EXPECT_TRUE(ib->AllowRecreateRegistration(&vb, now + 2));
    ib->Release();
}

TEST_F(DeviceState, GLErrorsAreAllReported)
{
    LogCapture log("gl has err");
    glEnd(); // GL_INVALID_OPERATION
    EXPECT_EQ(getGLErrors("here", __FILE__, 1), static_cast<unsigned>(GL_INVALID_OPERATION));
    EXPECT_EQ(log.count("GL_INVALID_OPERATION (0x00502) from here"), 1);
    // Reading an error also clears it, so a second call with no GL call in between finds nothing.
    EXPECT_EQ(getGLErrors("again", __FILE__, 2), 0u);
    glEnable(0x1234);
    EXPECT_EQ(getGLErrors("enum", __FILE__, 3), static_cast<unsigned>(GL_INVALID_ENUM));
}

TEST(RenderBasics, VersionsAndExtensionNames)
{
    EXPECT_FLOAT_EQ(parseGLVersion("1.3 ATI-1.2"), 1.3f);
    // Only one digit after the point counts: 1.21 gives 1.2, not 1.21. Text that does not begin
    // with a number gives 0.
    EXPECT_FLOAT_EQ(parseGLVersion("1.21 Mesa"), 1.2f);
    EXPECT_FLOAT_EQ(parseGLVersion("4.5 (Compatibility Profile) Mesa 22.3.6"), 4.5f);
    EXPECT_FLOAT_EQ(parseGLVersion("Mesa"), 0.0f);
    // The wanted name is also the start of GL_EXT_ab, so a plain substring search would stop at
    // the wrong place. The match must be a whole name and the search must go on past near misses.
    EXPECT_TRUE(hasExtension("GL_EXT_a", "GL_EXT_ab GL_EXT_a"));
    EXPECT_FALSE(hasExtension("GL_EXT_a", "GL_EXT_ab GL_EXT_abc"));
}

TEST(VertexRenderList, RowsByDeclarationAndFormat)
{
    EXPECT_EQ(DXVertexRenderer::FindHandlerForFVF(D3DFVF_XYZ), nullptr);
    // The two formats differ only in having one or two sets of texture coordinates, and share a
    // layout.
    EXPECT_EQ(DXVertexRenderer::FindHandlerForFVF(0x144)->layout, DXVertexRenderer::FindHandlerForFVF(0x244)->layout);
    const DWORD row5[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(1, D3DVSDT_FLOAT3),
                          D3DVSD_REG(2, D3DVSDT_FLOAT2), D3DVSD_END()};
    // Compares addresses, so the lookup must return the table's own row. Moving rows in the table
    // changes the expected index.
    EXPECT_EQ(DXVertexRenderer::getEntryForDesc(row5), &gVertexShaderRenderList[5]);
    unsigned mode = 0;
    UINT count = 0;
    // All cases draw 5 primitives, and the count is in vertices: 5 points, 5 + 1 = 6 for a line
    // strip, 5 * 3 = 15 for separate triangles, 5 + 2 = 7 for a triangle strip.
    struct {
        D3DPRIMITIVETYPE type;
        GLenum mode;
        UINT count;
    } cases[] = {{D3DPT_POINTLIST, GL_POINTS, 5}, {D3DPT_LINESTRIP, GL_LINE_STRIP, 6},
                 {D3DPT_TRIANGLELIST, GL_TRIANGLES, 15}, {D3DPT_TRIANGLESTRIP, GL_TRIANGLE_STRIP, 7}};
    for (const auto& c : cases) {
        IDirect3DDeviceImp::DXPrim2GLPrim(c.type, &mode, 5, &count);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(count, c.count);
    }
    EXPECT_THROW(IDirect3DDeviceImp::DXPrim2GLPrim(D3DPT_TRIANGLEFAN, &mode, 5, &count), std::exception);
}

TEST(Direct3DObject, ModesConvertByDepth)
{
    struct {
        int bits;
        D3DFORMAT format;
        HRESULT result;
    } cases[] = {{16, D3DFMT_R5G6B5, 0}, {32, D3DFMT_X8R8G8B8, 0}, {8, D3DFMT_A8, 0}, {24, D3DFMT_UNKNOWN, QV_D3D_FAIL}};
    for (const auto& c : cases) {
        D3DDISPLAYMODE out{};
        Host::HostDisplayMode mode{640, 480, 60, c.bits};
        EXPECT_EQ(IDirect3DImp::MacModeToD3D(mode, &out), c.result);
        EXPECT_EQ(out.Format, c.format);
        // Checked for the refused 24-bit mode too: the size is filled in even when the result is a
        // failure.
        EXPECT_EQ(out.Width, 640u);
    }
}

TEST_F(DeviceState, TheObjectAnswersFromTheCurrentContext)
{
    Host::HostGLContext before = Host::HostGL::currentContext();
    ASSERT_GE(d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER8 id;
    // Filled with a non-zero pattern so that a field the call leaves unwritten, or a string
    // without its end, does not pass for an empty one.
    std::memset(&id, 0x55, sizeof id);
    EXPECT_EQ(d3d->GetAdapterIdentifier(2, 0, &id), 0);
    EXPECT_EQ(id.DeviceId, 2u);
    EXPECT_STREQ(id.Driver, "Quorvel Default");
    EXPECT_STREQ(id.Description, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(Host::HostGL::currentContext(), before) << "the query borrowed the current context";

    UINT modes = d3d->GetAdapterModeCount(0);
    for (UINT i = 0; i < modes; ++i) {
        D3DDISPLAYMODE mode{};
        EXPECT_EQ(d3d->EnumAdapterModes(0, i, &mode), 0);
        EXPECT_TRUE(mode.Format == D3DFMT_X8R8G8B8 || mode.Format == D3DFMT_R5G6B5);
    }
    // The count itself is the first index out of range. The range must be checked before the
    // output is touched, since the pointer here is null.
    EXPECT_EQ(d3d->EnumAdapterModes(0, modes, nullptr), QV_D3D_FAIL);

    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1), 0);
    // The same compressed format is accepted for flat and cube textures but not for volumes, so
    // the answer depends on the resource type as well.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_DXT1),
              QV_D3D_FAIL);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_CUBETEXTURE, D3DFMT_DXT1), 0);
    EXPECT_EQ(gSupportsCubeTextures, 1);

    D3DCAPS8 caps{};
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), 0);
    EXPECT_EQ(caps.DevCaps, 0x114000u);
    // This is how Direct3D writes vertex shader version 1.1: 0xFFFE in the high word, then major
    // and minor.
    EXPECT_EQ(caps.VertexShaderVersion, 0xFFFE0101u);
    // The number depends on the driver, so only its range is fixed; 8 is the number of texture
    // stages Direct3D has.
    EXPECT_GE(caps.MaxSimultaneousTextures, 2u);
    EXPECT_LE(caps.MaxSimultaneousTextures, 8u);
}

TEST_F(DeviceState, AResetThatCannotOpenTheScreenIsReported)
{
    LogCapture log("Reset could not open the screen");
    Host::HostGLContext current = Host::HostGL::currentContext();
    // An empty context leaves none current, which makes the reset fail. The old one is put back
    // before anything else runs, because the last reset and TearDown need it.
    Host::HostGL::makeCurrent(Host::HostGLContext{});
    EXPECT_EQ(reset(), QV_D3D_FAIL);
    Host::HostGL::makeCurrent(current);
    // The fixture's reset calls again if its first call was the second reset, the one that does
    // nothing. One line is therefore expected wherever this test falls in the run.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(reset(), 0);
}
