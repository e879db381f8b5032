// The shader programs on Mesa: every text compiles, and the terrain
// program's height fade reaches the screen.
#include <cstring>
#include <string>

#include "Shared/DirectXCompat/Direct3D/DXVertexShaderImp.h"
#include "engine/core/render/enVertexShader.h"
#include "support/EngineGL.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class Programs : public EngineGL {};

} // namespace

TEST_F(Programs, EveryTextCompiles)
{
    // The capture is set up before anything compiles and read at the end, so an error logged by
    // either loop fails the test even if the call itself reported success.
    LogCapture errors("ERROR");
    for (int type = 0; type < EN_VERTEXSHADER_COUNT; ++type) {
        enVertexShader* s = new enVertexShader();
        ASSERT_EQ(s->Initialize(type), 0);
        // These four types are not expected to own a vertex program handle. They still go through
        // Initialize, which must return 0 for them too.
        const bool program = type != EN_VS_PRETRANSFORMED2 && type != EN_VS_PRETRANSFORMED1 && type != EN_VS_NONE &&
                             type != EN_PS_BUMP;
        if (program) {
            EXPECT_NE(s->GetHandle(), 0u) << "type " << type;
        }
        SAFE_RELEASE(s);
    }
    // The bump fragment program and the flat covering have no handle of
    // their own to show it: compile them directly.
    for (const char* text : {dwBumpPixelShaderPixelShader, dwFlatCoveringVertexShader}) {
        // The first ten characters of an ARB program name its kind, and the text has to be
        // compiled for the matching target.
        const bool fragment = std::strncmp(text, "!!ARBfp1.0", 10) == 0;
        unsigned name = 0;
        EXPECT_NO_THROW(Quorvel::compileARBProgram(fragment ? GL_FRAGMENT_PROGRAM_ARB : GL_VERTEX_PROGRAM_ARB, &name,
                                                   text))
            << text;
    }
    EXPECT_EQ(errors.lines.size(), 0u) << (errors.lines.empty() ? "" : errors.lines[0]);
}

TEST_F(Programs, TheTerrainFadesInFromHeight30To70)
{
    initShaderPrograms();
    // Position and normal are three floats each, 24 bytes together, which must agree with the
    // stride given to SetStreamSource below.
    const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(1, D3DVSDT_FLOAT3),
                                 D3DVSD_END()};
    DWORD handle = 0;
    ASSERT_EQ(device->CreateVertexShader(declaration, reinterpret_cast<const DWORD*>(dwMapShaderVertexShader),
                                         &handle, 0),
              0);
    // Heights 30 to 70 across the screen from bottom to top: y_clip = (y - 50) / 20.
    const float c[][4] = {{1, 0, 0, 0},         {0, 0.05f, 0, -2.5f}, {0, 0, 1, 0},         {0, 0, 0, 1},
                          {1, 0, 0, 0},         {0, 1, 0, 0},         {0, 0, 1, 0},         {0, 0, 0, 1}};
    // The second row turns height into clip space: 70 * 0.05 - 2.5 = 1 at the top and 30 * 0.05 -
    // 2.5 = -1 at the bottom. The second four rows are an identity matrix.
    device->SetVertexShaderConstant(0, c, 8);
    // The first row holds the fade, an offset of -30 and a slope of 0.025, or 1/40, so height 50
    // gives 20 * 0.025 = 0.5.
    const float k[][4] = {{0, -30, 0.025f, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    // These registers do not all follow one another, so each constant is set by its own call.
    const DWORD regs[] = {90, 17, 92, 93, 94};
    for (int i = 0; i < 5; ++i)
        device->SetVertexShaderConstant(regs[i], k[i], 1);
    // Depth testing and culling are off, so neither the depth of 0.5 nor the winding of the
    // triangles can hide the quad.
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetRenderState(D3DRS_CULLMODE, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, 5);
    device->SetRenderState(D3DRS_DESTBLEND, 6);
    showTexture(nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);

    // Each row is a position and an upward normal. The height is 70 along the top edge and 30
    // along the bottom, and the rasteriser spreads the fade evenly between them.
    const float quad[4][6] = {{-1, 70, 0.5f, 0, 1, 0}, {1, 70, 0.5f, 0, 1, 0}, {-1, 30, 0.5f, 0, 1, 0},
                              {1, 30, 0.5f, 0, 1, 0}};
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof quad, 0, 0, D3DPOOL_DEFAULT, &vb), 0);
    BYTE* to = nullptr;
    vb->Lock(0, 0, &to, 0);
    std::memcpy(to, quad, sizeof quad);
    vb->Unlock();
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), 0);
    ib->Lock(0, 0, &to, 0);
    // The two triangles share the edge from corner 1 to corner 2 and together cover the whole
    // screen.
    const uint16_t list[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(to, list, sizeof list);
    ib->Unlock();
    device->SetVertexShader(handle);
    device->SetStreamSource(0, vb, 24);
    device->SetIndices(ib, 0);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), 0);

    // Alpha (height - 30) * 0.025 blends white over black.
    const struct {
        // Rows count from the top. Row 16 of 64 is a quarter of the way down, at height 60, so
        // alpha is 0.75 and the grey about 191.
        int y;
        int grey;
    } rows[] = {{1, 250}, {16, 191}, {32, 127}, {48, 64}, {62, 4}};
    for (const auto& r : rows) {
        // Red sits in bits 16 to 23. White over black gives equal channels, so one is enough, and
        // the tolerance of 8 takes in rounding and the half-row offset of pixel centres.
        const int red = int((pixel(32, r.y) >> 16) & 0xFF);
        EXPECT_NEAR(red, r.grey, 8) << "row " << r.y;
    }
    ib->Release();
    vb->Release();
}

TEST_F(Programs, ASkinnedVertexTakesItsBoneFromAttributeSix)
{
    initShaderPrograms();
    // The elements add up to 3 + 3 + 2 + 1 = 9 floats, and their order must be that of the fields
    // of V below.
    const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(1, D3DVSDT_FLOAT3),
                                 D3DVSD_REG(2, D3DVSDT_FLOAT2), D3DVSD_REG(3, D3DVSDT_FLOAT1), D3DVSD_END()};
    DWORD handle = 0;
    ASSERT_EQ(device->CreateVertexShader(declaration, reinterpret_cast<const DWORD*>(dwRigidSkinningShaderVertexShader),
                                         &handle, 0),
              0);
    // Bone 0 (c0-c3) throws the quad off the screen; bone 1 (c4-c7) keeps it.
    const float bones[][4] = {{1, 0, 0, 5}, {0, 1, 0, 5}, {0, 0, 1, 0}, {0, 0, 0, 1},
                              {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // A bone fills four registers, one for each matrix row. Bone 0 adds 5 to x and y, moving the
    // corners from -1..1 to 4..6, well outside the clip range.
    device->SetVertexShaderConstant(0, bones, 8);
    const float white[4] = {1, 1, 1, 1};
    device->SetVertexShaderConstant(94, white, 1);
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetRenderState(D3DRS_CULLMODE, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    showTexture(nullptr);

    // The last field holds a bone's first constant register and not its number: bone 1 is written
    // as 4.
    struct V {
        float p[3], n[3], t[2], bone;
    };
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), 0);
    BYTE* to = nullptr;
    ib->Lock(0, 0, &to, 0);
    const uint16_t list[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(to, list, sizeof list);
    ib->Unlock();
    // Both passes draw the same corners with the same indices; the bone value alone decides
    // whether the quad is seen.
    for (float bone : {0.0f, 4.0f}) {
        const V quad[4] = {{{-1, 1, 0.5f}, {0, 1, 0}, {0, 0}, bone},
                           {{1, 1, 0.5f}, {0, 1, 0}, {0, 0}, bone},
                           {{-1, -1, 0.5f}, {0, 1, 0}, {0, 0}, bone},
                           {{1, -1, 0.5f}, {0, 1, 0}, {0, 0}, bone}};
        IDirect3DVertexBuffer8* vb = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(sizeof quad, 0, 0, D3DPOOL_DEFAULT, &vb), 0);
        vb->Lock(0, 0, &to, 0);
        std::memcpy(to, quad, sizeof quad);
        vb->Unlock();
        // Clearing in each pass keeps the result of one bone from being read as that of the other.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetVertexShader(handle);
        device->SetStreamSource(0, vb, sizeof(V));
        device->SetIndices(ib, 0);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), 0);
        // The middle pixel is white if the quad was drawn and keeps the black of the clear if it
        // was moved away.
        EXPECT_TRUE(near(pixel(32, 32), bone == 4.0f ? 0xFFFFFFFF : 0xFF000000))
            << "bone register " << bone << ": " << std::hex << pixel(32, 32);
        vb->Release();
    }
    ib->Release();
}
