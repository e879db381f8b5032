// Drawing through every vertex layout, both draw paths, programs and the
// display lists of unchanging draws, read back from the window.
#include <cstring>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DVertexBufferImp.h"
#include "Shared/DirectXCompat/Direct3D/VertexRenderList.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace Quorvel;
using namespace korvane_test;

namespace {

// Positions pass through untouched, so test vertices are given directly in clip space, -1 to 1.
// The colour comes from register 0, which setColor fills.
const char* const PASS_PROGRAM =
    "!!ARBvp1.0\n"
    "MOV result.position, vertex.position;\n"
    "MOV result.color, program.env[0];\n"
    "MOV result.texcoord[0], vertex.texcoord[0];\n"
    "END\n";

// Colours are written 0xAARRGGBB, the order in which pixels are compared below.
const uint32_t BLUE = 0xFF0000FF, GREEN = 0xFF00FF00, RED = 0xFFFF0000;

// Adds makers for vertex buffers, index buffers and vertex programs to the device fixture. A
// buffer comes with a reference that the calling test must release.
class DeviceDraw : public DeviceFixture {
protected:
    // A vertex buffer of `count` vertices of the layout's stream, all zero
    // but the position (x, y) and texture set 0 (u, v).
    IDirect3DVertexBuffer8* buffer(const VertexLayout& layout, unsigned stream, const float (*xy)[2], int count,
                                   float u, float v)
    {
        // A layout may spread a vertex over two streams, each with its own stride.
        unsigned stride = stream ? layout.stride1 : layout.stride;
        IDirect3DVertexBuffer8* vb = nullptr;
        EXPECT_EQ(device->CreateVertexBuffer(stride * count, 0, 0, D3DPOOL_DEFAULT, &vb), 0);
        BYTE* data = nullptr;
        vb->Lock(0, 0, &data, 0);
        // Clearing first gives the attributes that are not set below a known value.
        std::memset(data, 0, stride * count);
        for (int i = 0; i < count; ++i)
            for (const VertexElement* e = layout.elements; e->kind != VertexElement::End; ++e) {
                // An element's offset counts within its own stream, so those of the other stream
                // must be skipped or they would be written over unrelated bytes.
                if (e->stream != stream)
                    continue;
                float* f = reinterpret_cast<float*>(data + i * stride + e->offset);
                // Depth 0.5 lies inside the clip range, so the vertex is not cut off in z.
                if (e->kind == VertexElement::Position)
                    f[0] = xy[i][0], f[1] = xy[i][1], f[2] = 0.5f;
                if (e->kind == VertexElement::TexCoord && e->index == 0)
                    f[0] = u, f[1] = v;
            }
        vb->Unlock();
        return vb;
    }

    IDirect3DIndexBuffer8* indices(const std::vector<uint16_t>& list)
    {
        IDirect3DIndexBuffer8* ib = nullptr;
        // Indices are 16 bits wide, so the size in bytes is twice their number: 12 for six
        // indices.
        EXPECT_EQ(device->CreateIndexBuffer(static_cast<UINT>(list.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), 0);
        BYTE* data = nullptr;
        ib->Lock(0, 0, &data, 0);
        std::memcpy(data, list.data(), list.size() * 2);
        ib->Unlock();
        return ib;
    }

    // The program text travels through the DWORD pointer that Direct3D 8 declares for shader code.
    // The handle starts at 0, which is what a failed creation hands back.
    DWORD program(const DWORD* declaration, const char* text = PASS_PROGRAM)
    {
        DWORD handle = 0;
        EXPECT_EQ(device->CreateVertexShader(declaration, reinterpret_cast<const DWORD*>(text), &handle, 0), 0);
        return handle;
    }

    void setColor(uint32_t argb)
    {
        // Each colour byte is scaled to 0..1, so GREEN becomes (0, 1, 0, 1). Alpha is set to 1
        // whatever the top byte says.
        const float c[4] = {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f, 1};
        device->SetVertexShaderConstant(0, c, 1);
    }
};

// The corners of clip space, lower row first. The indices 0, 1, 2, 2, 1, 3 turn them into two
// triangles with the same winding that cover the whole target.
const float FULL[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Tells whether a layout carries texture set 0; without it the draw must be judged by its colour
// alone.
bool hasTex0(const VertexLayout& layout)
{
    for (const VertexElement* e = layout.elements; e->kind != VertexElement::End; ++e)
        if (e->kind == VertexElement::TexCoord && e->index == 0)
            return true;
    return false;
}

} // namespace

TEST_F(DeviceDraw, ScreenFormatsDrawTexturesAndColours)
{
    ID3DXTextureImp* red = texture(4, 4, solid(RED));
    showTexture(red);
    // Black beforehand means that a draw which produces nothing cannot pass on an older picture.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    ASSERT_EQ(drawScreenQuad(), 0);
    EXPECT_TRUE(near(pixel(32, 32), RED)) << std::hex << pixel(32, 32);

    // Diffuse only; (0, 0) is the top-left corner: the triangle covers it.
    struct V {
        float x, y, z, rhw;
        DWORD color;
    } tri[3] = {{0, 0, 0.5f, 1, 0xFF00FF00}, {32, 0, 0.5f, 1, 0xFF00FF00}, {0, 32, 0.5f, 1, 0xFF00FF00}};
    // Without a texture the vertex colour alone decides the pixel.
    showTexture(nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 1, tri, sizeof(V)), 0);
    // The triangle's long side runs where x + y = 32: pixel (4, 4) adds up to 8 and lies inside,
    // (60, 60) adds up to 120 and stays black.
    EXPECT_TRUE(near(pixel(4, 4), GREEN));
    EXPECT_TRUE(near(pixel(60, 60), 0xFF000000));
    red->Release();
}

// Every program layout, recorded on its first draw, replayed on the second,
// drawn from arrays after a change; and from arrays every time when the
// device records no lists (its default).
TEST_F(DeviceDraw, EveryProgramLayoutDrawsOnEveryPath)
{
    // The texture is two texels wide, and u = 0.75 is the centre of the second one, (1 + 0.5)/2.
    // No neighbour blends in, and the expected colour is BLUE.
    ID3DXTextureImp* t = texture(2, 1, halves);
    for (bool lists : {true, false})
    for (const VertexRenderRow* row = gVertexShaderRenderList; row->layout; ++row) {
        // Rows with a format code belong to draws without a program and are passed over. The table
        // ends at the row that has no layout.
        if (row->fvf)
            continue;
        const VertexLayout& layout = *row->layout;
        SCOPED_TRACE(std::string(layout.name) + (lists ? " with lists" : " without lists"));
        device->mRecordLists = lists;
        bool tex = hasTex0(layout);
        showTexture(tex ? t : nullptr);
        DWORD handle = program(row->tokens);
        ASSERT_EQ(device->SetVertexShader(handle), 0);
        // White leaves the texel's colour as it is; layouts without a texture show the register's
        // green.
        setColor(tex ? 0xFFFFFFFF : GREEN);
        IDirect3DVertexBuffer8* vb = buffer(layout, 0, FULL, 4, 0.75f, 0.5f);
        // Only a layout with a second stride gets a second buffer. For the others stream 1 is set
        // to null with stride 0, so nothing stays bound from the row before.
        IDirect3DVertexBuffer8* vb1 = layout.stride1 ? buffer(layout, 1, FULL, 4, 0, 0) : nullptr;
        IDirect3DIndexBuffer8* ib = indices({0, 1, 2, 2, 1, 3});
        device->SetStreamSource(0, vb, layout.stride);
        device->SetStreamSource(1, vb1, layout.stride1);
        device->SetIndices(ib, 0);
        uint32_t expected = tex ? BLUE : GREEN;
        for (const char* path : {"recorded", "replayed", "arrays"}) {
            // Locking and unlocking counts as a change even though no byte is written, so the
            // recorded list can no longer stand for the buffer.
            if (std::string(path) == "arrays") {
                BYTE* data = nullptr;
                vb->Lock(0, 0, &data, 0);
                vb->Unlock();
            }
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
            ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), 0) << path;
            EXPECT_TRUE(near(pixel(32, 32), expected)) << path << " " << std::hex << pixel(32, 32);
            // The one list made by the first draw is still the only one after the replay and after
            // the change. With recording off there is never one.
            EXPECT_EQ(static_cast<IDirect3DIndexBufferImp*>(ib)->mLists.size(), lists ? 1u : 0u) << path;
        }
        // The device lets go of the index buffer before the test gives up its reference.
        device->SetIndices(nullptr, 0);
        ib->Release();
        vb->Release();
        if (vb1)
            vb1->Release();
    }
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    t->Release();
}

// Two draws share their buffers and differ only in the start index, so a list looked up by buffer
// alone would replay the wrong half.
TEST_F(DeviceDraw, RecordedDrawsAreKeptApartByTheirRange)
{
    device->mRecordLists = true;
    const VertexLayout& layout = *DXVertexRenderer::getEntryForDesc(gVertexShaderRenderList[7].tokens)->layout;
    // Two quads side by side: vertices 0 to 3 cover x from -1 to 0, vertices 4 to 7 cover 0 to 1.
    const float two[8][2] = {{-1, -1}, {0, -1}, {-1, 1}, {0, 1}, {0, -1}, {1, -1}, {0, 1}, {1, 1}};
    showTexture(nullptr);
    device->SetVertexShader(program(gVertexShaderRenderList[7].tokens));
    setColor(GREEN);
    IDirect3DVertexBuffer8* vb = buffer(layout, 0, two, 8, 0, 0);
    IDirect3DIndexBuffer8* ib = indices({0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7});
    device->SetStreamSource(0, vb, layout.stride);
    device->SetIndices(ib, 0);
    // The first round records both ranges and the second replays them.
    for (int round = 0; round < 2; ++round) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 0, 2);
        EXPECT_TRUE(near(pixel(16, 32), GREEN)) << round;
        EXPECT_TRUE(near(pixel(48, 32), 0xFF000000)) << round;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        // Starting at index 6 takes 4, 5, 6, 6, 5, 7, the right quad, so the left pixel must stay
        // black.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 6, 2);
        EXPECT_TRUE(near(pixel(48, 32), GREEN)) << round;
        EXPECT_TRUE(near(pixel(16, 32), 0xFF000000)) << round;
    }
    // One list for each range, and none added by the second round.
    EXPECT_EQ(static_cast<IDirect3DIndexBufferImp*>(ib)->mLists.size(), 2u);
    device->SetIndices(nullptr, 0);
    ib->Release();
    vb->Release();
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
}

TEST_F(DeviceDraw, FragmentProgramColoursTheDraw)
{
    // The program writes a constant, so blue on the screen can only come from it and not from the
    // vertices.
    const char* blue = "!!ARBfp1.0\nMOV result.color, {0, 0, 1, 1};\nEND\n";
    DWORD handle = 0;
    ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(blue), &handle), 0);
    ASSERT_NE(handle, 0u);
    showTexture(nullptr);
    device->SetPixelShader(handle);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    drawScreenQuad();
    EXPECT_TRUE(near(pixel(32, 32), BLUE));
    // Handle 0 means no pixel shader, and the GL switch must go off with it or later draws would
    // stay blue.
    device->SetPixelShader(0);
    EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
}

TEST_F(DeviceDraw, ProgramCompileFailuresAreReported)
{
    LogCapture log("program compile fail");
    // The handle starts at 7, so reading 0 afterwards shows that the failing call cleared it.
    DWORD handle = 7;
    const DWORD* broken = reinterpret_cast<const DWORD*>("!!ARBvp1.0\nMOV result.position, nonsense;\nEND\n");
    EXPECT_EQ(device->CreateVertexShader(gVertexShaderRenderList[5].tokens, broken, &handle, 0), QV_D3D_FAIL);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(log.count("program compile fail at "), 1);
    // The text lacks the closing END that an ARB program needs. Its failure is reported under the
    // same message, so the count rises to 2.
    const DWORD* brokenFragment = reinterpret_cast<const DWORD*>("!!ARBfp1.0\nMOV result.color, 1;\n");
    EXPECT_EQ(device->CreatePixelShader(brokenFragment, &handle), QV_D3D_FAIL);
    EXPECT_EQ(log.count("program compile fail at "), 2);

    // A declaration of no row is refused before any compiling.
    const DWORD extra[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(1, D3DVSDT_FLOAT3),
                           D3DVSD_REG(2, D3DVSDT_FLOAT2), D3DVSD_REG(5, D3DVSDT_FLOAT3), D3DVSD_END()};
    // Set again so that the 0 below comes from this call. The program text is a valid one, which
    // leaves the declaration as the cause of the refusal.
    handle = 7;
    EXPECT_EQ(device->CreateVertexShader(extra, reinterpret_cast<const DWORD*>(PASS_PROGRAM), &handle, 0), QV_D3D_FAIL);
    EXPECT_EQ(handle, 0u);
}

TEST_F(DeviceDraw, DisabledProgramsStayOff)
{
    // The marker is a comment to the GL, so the program still compiles and gets a handle.
    // Selecting it leaves vertex programs switched off.
    std::string text = std::string(PASS_PROGRAM) + "# DISABLED \n";
    DWORD handle = program(gVertexShaderRenderList[5].tokens, text.c_str());
    device->SetVertexShader(handle);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    // With the word broken up by a # the marker does not match, and the program is switched on as
    // usual.
    DWORD other = program(gVertexShaderRenderList[5].tokens, (std::string(PASS_PROGRAM) + "# DIS#ABLED\n").c_str());
    device->SetVertexShader(other);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    // 0x44 is D3DFVF_XYZRHW | D3DFVF_DIFFUSE, a vertex format and not a program handle. It turns
    // programs off and is kept as the current format.
    device->SetVertexShader(0x44);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    EXPECT_EQ(device->now.fvf, 0x44u);
}

TEST_F(DeviceDraw, DrawFailuresAreRefusedAndLeaveNothingOpen)
{
    LogCapture log;
    device->SetIndices(nullptr, 0);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), QV_D3D_FAIL);
    EXPECT_TRUE(log.contains("NULL Index buffer!"));
    struct V {
        float x, y, z, rhw;
        DWORD color;
    } tri[4] = {};
    // A position without rhw or colour has no renderer for this kind of draw, so the call fails
    // with its own message.
    device->SetVertexShader(D3DFVF_XYZ);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 1, tri, sizeof(V)), QV_D3D_FAIL);
    EXPECT_TRUE(log.contains("no renderer for given vertex fvf type"));
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // The format is valid here, so what is refused is the triangle fan.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 1, tri, sizeof(V)), QV_D3D_FAIL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint depth = 0;
    // The depth is 1 when nothing has been pushed. A refused draw that returned between a push and
    // its pop would leave 2 or more.
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
}

TEST_F(DeviceDraw, UnityBuffersServeTheCountAndRestoreTheStreams)
{
    struct V {
        float x, y, z, rhw;
        DWORD color;
    } verts[6] = {};
    IDirect3DVertexBuffer8* vb = nullptr;
    device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &vb);
    // Stride 32 differs from the 20 bytes of V, so a stride left over from the draw below would be
    // noticed.
    device->SetStreamSource(0, vb, 32);
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, verts, sizeof(V)), 0);
    D3DINDEXBUFFER_DESC desc{};
    device->mUnityIndices->GetDesc(&desc);
    // A list of two triangles needs 2*3 = 6 indices of two bytes, 12 in all.
    EXPECT_EQ(desc.Size, 12u) << "six indices for two triangles";
    IDirect3DIndexBufferImp* first = device->mUnityIndices;
    // A strip of two triangles needs only 2 + 2 = 4 indices, which the buffer for six already
    // holds.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, verts, sizeof(V)), 0);
    EXPECT_EQ(device->mUnityIndices, first) << "a smaller count reuses it";
    // Drawing from user memory uses the device's own buffers for a moment. The caller's stream,
    // stride and empty index slot must be back afterwards.
    EXPECT_EQ(device->now.streams[0].vb, vb);
    EXPECT_EQ(device->now.streams[0].stride, 32u);
    EXPECT_EQ(device->now.indices, nullptr);
    vb->Release();
}

// Program names come from GL, so any number of vertex programs and fragment
// programs keep apart.
TEST_F(DeviceDraw, ManyProgramsKeepTheirOwnText)
{
    const DWORD* declaration = gVertexShaderRenderList[7].tokens;
    std::vector<DWORD> handles;
    for (int i = 0; i < 24; ++i) {
        // Even numbers get (0, 1, 0), green, and odd ones (1, 0, 0), red, so neighbours differ and
        // a mix-up shows in the colour.
        std::string text = "!!ARBvp1.0\nMOV result.position, vertex.position;\nMOV result.color, {" +
                           std::to_string(i % 2) + ", " + std::to_string((i + 1) % 2) + ", 0, 1};\nEND\n";
        handles.push_back(program(declaration, text.c_str()));
        // A fragment program is created in the middle of the series; if its name clashed with a
        // vertex program's, one text would replace the other.
        if (i == 10) {
            DWORD fragment = 0;
            const char* pass = "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n";
            ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(pass), &fragment), 0);
        }
    }
    const VertexLayout& layout = *gVertexShaderRenderList[7].layout;
    IDirect3DVertexBuffer8* vb = buffer(layout, 0, FULL, 4, 0, 0);
    IDirect3DIndexBuffer8* ib = indices({0, 1, 2, 2, 1, 3});
    device->SetStreamSource(0, vb, layout.stride);
    device->SetIndices(ib, 0);
    showTexture(nullptr);
    // The order jumps about: the last program, the first, an odd one from the second half, and the
    // one made just before the fragment program.
    for (int i : {23, 0, 21, 10}) {
        device->SetVertexShader(handles[i]);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2);
        EXPECT_TRUE(near(pixel(32, 32), i % 2 ? RED : GREEN)) << i << " " << std::hex << pixel(32, 32);
    }
    device->SetIndices(nullptr, 0);
    ib->Release();
    vb->Release();
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
}

TEST_F(DeviceDraw, IndicesPastTheVertexBufferAreRefused)
{
    const VertexRenderRow& row = gVertexShaderRenderList[7];
    device->SetVertexShader(program(row.tokens));
    IDirect3DVertexBuffer8* vb = buffer(*row.layout, 0, FULL, 4, 0, 0);
    // Nine indices for four vertices, of which only the last, 900, is out of range.
    IDirect3DIndexBuffer8* ib = indices({0, 1, 2, 2, 1, 3, 0, 1, 900});
    device->SetStreamSource(0, vb, row.layout->stride);
    device->SetIndices(ib, 0);
    LogCapture log("index past the vertex buffer");
    for (int draw = 0; draw < 3; ++draw) { // recorded, replayed, from arrays
        BYTE* data = nullptr;
        // Locking the index buffer marks it as changed, so this draw cannot rely on an earlier
        // check or recording.
        if (draw == 2)
            ib->Lock(0, 0, &data, 0), ib->Unlock();
        // The first six indices are valid. The bad one later in the buffer does not matter to a
        // draw that stops before it.
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), 0) << draw;
    }
    // Starting at 3, the six indices are 2, 1, 3, 0, 1, 900, so the draw is refused.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2), QV_D3D_FAIL);
    // One line in total means that the three valid draws logged nothing.
    EXPECT_EQ(log.lines.size(), 1u);
    // Six indices from position 6 would end at 11, while the buffer's last one is at 8.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 6, 2), QV_D3D_FAIL) << "past the index buffer";
    device->SetIndices(nullptr, 0);
    ib->Release();
    vb->Release();
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
}

// Registers are sent only when they change: a register written again with
// an earlier value, or unchanged beside a changed one, draws what was last set.
TEST_F(DeviceDraw, ProgramRegistersDrawTheValuesLastSet)
{
    // The sum of registers 0 and 1 makes both visible in one pixel: red plus green draws yellow,
    // and values over 1 are clamped.
    const char* const SUM =
        "!!ARBvp1.0\n"
        "MOV result.position, vertex.position;\n"
        "ADD result.color, program.env[0], program.env[1];\n"
        "END\n";
    const VertexLayout& layout = *DXVertexRenderer::getEntryForDesc(gVertexShaderRenderList[7].tokens)->layout;
    showTexture(nullptr);
    device->SetVertexShader(program(gVertexShaderRenderList[7].tokens, SUM));
    IDirect3DVertexBuffer8* vb = buffer(layout, 0, FULL, 4, 0, 0);
    IDirect3DIndexBuffer8* ib = indices({0, 1, 2, 2, 1, 3});
    device->SetStreamSource(0, vb, layout.stride);
    device->SetIndices(ib, 0);
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, none[4] = {0, 0, 0, 0};
    const float redNone[8] = {1, 0, 0, 1, 0, 0, 0, 0}, redGreen[8] = {1, 0, 0, 1, 0, 1, 0, 1};
    // Each step builds on the registers left by the one before. The third writes green to register
    // 0 while register 1 is still green: the sum (0, 2, 0) clamps to GREEN. The sixth sends both
    // registers though only the second differs, and the last repeats a value already set.
    const struct {
        DWORD reg, count;
        const float* values;
        uint32_t drawn;
    } steps[] = {{0, 2, redNone, RED},  {0, 2, redGreen, 0xFFFFFF00}, {0, 1, green, GREEN},
                 {1, 1, none, GREEN},   {0, 1, red, RED},             {0, 2, redGreen, 0xFFFFFF00},
                 {1, 1, green, 0xFFFFFF00}};
    for (const auto& s : steps) {
        EXPECT_EQ(device->SetVertexShaderConstant(s.reg, s.values, s.count), 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2);
        // The pointer difference puts the number of the failing step into the message.
        EXPECT_TRUE(near(pixel(32, 32), s.drawn)) << &s - steps << " " << std::hex << pixel(32, 32);
    }
    device->SetIndices(nullptr, 0);
    ib->Release();
    vb->Release();
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
}

// A guard band draws a program's triangles across the target's edges on the
// same pixels; draws without a program keep the plain viewport; factors
// other than powers of two are taken as 1.
TEST_F(DeviceDraw, GuardBandDrawsTheSamePixels)
{
    // Only x and y go through program matrix 0; z and w are copied. A wider viewport gives the
    // same pixels only if x and y shrink by the same factor.
    const char* const GUARDED =
        "!!ARBvp1.0\n"
        "DP4 result.position.x, state.matrix.program[0].row[0], vertex.position;\n"
        "DP4 result.position.y, state.matrix.program[0].row[1], vertex.position;\n"
        "MOV result.position.zw, vertex.position;\n"
        "MOV result.color, program.env[0];\n"
        "END\n";
    // The corners lie outside -1 to 1, so the triangle crosses the target's edges and would be
    // clipped there without the band.
    const float across[3][2] = {{-1.6f, -0.37f}, {0.31f, 1.73f}, {1.21f, -1.13f}};
    const VertexLayout& layout = *DXVertexRenderer::getEntryForDesc(gVertexShaderRenderList[7].tokens)->layout;
    showTexture(nullptr);
    const DWORD handle = program(gVertexShaderRenderList[7].tokens, GUARDED);
    IDirect3DVertexBuffer8* vb = buffer(layout, 0, across, 3, 0, 0);
    IDirect3DIndexBuffer8* ib = indices({0, 1, 2});
    // Sets up the whole state again for each factor, draws once and returns the target's bytes,
    // four for each pixel.
    auto draw = [&](unsigned factor) {
        device->SetGuardBand(factor);
        device->SetVertexShader(handle);
        setColor(GREEN);
        device->SetStreamSource(0, vb, layout.stride);
        device->SetIndices(ib, 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), 0);
        std::vector<uint8_t> rgba(SIZE * SIZE * 4);
        glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    // Factor 1 is the plain viewport and gives the picture that the others are compared with.
    const std::vector<uint8_t> plain = draw(1);
    EXPECT_EQ(device->guardBandApplied(), 1u);
    EXPECT_TRUE(near(pixel(32, 32), GREEN));
    // A pixel that stays black shows that the picture holds an edge and is not one flat colour.
    EXPECT_TRUE(near(pixel(1, 62), 0xFF000000));
    for (unsigned factor : {2u, 4u, 8u}) {
        // The bytes must be identical, with no tolerance, so even one pixel moved along an edge
        // fails.
        EXPECT_TRUE(draw(factor) == plain) << factor;
        EXPECT_EQ(device->guardBandApplied(), factor);
        GLint v[4] = {};
        glGetIntegerv(GL_VIEWPORT, v);
        // The viewport grows about its centre: with factor 4 it is 4*SIZE wide and starts at
        // -1.5*SIZE, so its middle stays at SIZE/2. A clip x of 1, shrunk to 0.25, lands at SIZE/2
        // + 0.25*2*SIZE = SIZE, the old edge.
        const GLint side = GLint(factor) * SIZE, corner = -(GLint(factor) - 1) * SIZE / 2;
        EXPECT_EQ(v[0], corner);
        EXPECT_EQ(v[2], side);
    }
    // Zero, an odd number and an even number that is no power of two are all taken as 1.
    for (unsigned odd : {0u, 3u, 12u}) {
        device->SetGuardBand(odd);
        EXPECT_EQ(device->guardBand(), 1u) << odd;
    }

    // Pretransformed corners land where they do without it.
    device->SetGuardBand(4);
    device->SetIndices(nullptr, 0);
    struct V {
        float x, y, z, rhw;
        DWORD color;
    } tri[3] = {{0, 0, 0.5f, 1, GREEN}, {32, 0, 0.5f, 1, GREEN}, {0, 32, 0.5f, 1, GREEN}};
    // Selecting a format without a program while the band is still set to 4 must bring back the
    // plain viewport for this draw.
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 1, tri, sizeof(V)), 0);
    EXPECT_TRUE(near(pixel(4, 4), GREEN));
    EXPECT_TRUE(near(pixel(60, 60), 0xFF000000));
    GLint v[4] = {};
    glGetIntegerv(GL_VIEWPORT, v);
    // The width is SIZE again and not 4*SIZE.
    EXPECT_EQ(v[2], SIZE);
    // Puts the factor back to 1 before the buffers are released.
    device->SetGuardBand(1);
    ib->Release();
    vb->Release();
}
