// A terrain patch drawn on the Direct3D device, read back from the window.

#include <cstring>

#include "Shared/DirectXCompat/Direct3D/DeviceFixture.h"
#include "Shared/DirectXCompat/Direct3D/VertexRenderList.h"
#include "engine/core/terrain/enMapPatch.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The position passes through untransformed, so vertices must already be in clip space. The colour
// comes from env[0], which Program() sets through shader constant 0.
const char* const FLAT_PROGRAM =
    "!!ARBvp1.0\n"
    "MOV result.position, vertex.position;\n"
    "MOV result.color, program.env[0];\n"
    "END\n";

const uint32_t GREEN = 0xFF00FF00, BLACK = 0xFF000000;

class PatchDraw : public DeviceFixture {
protected:
    // A patch covering the left half of the window as one strip.
    static enMapPatchGeometry HalfWindow()
    {
        enMapPatchGeometry g;
        const float corners[4][2] = {{-1, -1}, {0, -1}, {-1, 1}, {0, 1}};
        // Six floats a vertex, position then an upward normal, matching the two FLOAT3 registers
        // declared in Program().
        for (const auto& c : corners)
            g.vertices.insert(g.vertices.end(), {c[0], c[1], 0.5f, 0.0f, 1.0f, 0.0f});
        // As a strip, four indices give two triangles, 0-1-2 and 1-2-3, which fill x from -1 to 0.
        g.indices = {0, 1, 2, 3};
        return g;
    }
    DWORD Program()
    {
        // Position and normal: the layout terrain vertices use.
        static const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3),
                                            D3DVSD_REG(1, D3DVSDT_FLOAT3), D3DVSD_END()};
        DWORD handle = 0;
        EXPECT_EQ(device->CreateVertexShader(declaration, reinterpret_cast<const DWORD*>(FLAT_PROGRAM),
                                             &handle, 0), 0);
        const float green[4] = {0, 1, 0, 1};
        device->SetVertexShaderConstant(0, green, 1);
        return handle;
    }
};

} // namespace

TEST_F(PatchDraw, DrawsItsStripAndRemakesBuffersAfterARelease)
{
    myVector<enTexture*> textures(1);
    enMapPatch* patch = new enMapPatch(HalfWindow(), textures, 0, 0, nullptr);
    const DWORD program = Program();
    // The second round draws after grReleaseDeviceObjects(), so it passes only if the patch makes
    // its buffers again. Clearing to black each round keeps the first round's green from
    // satisfying the second check.
    for (int round = 0; round < 2; ++round) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, BLACK, 1, 0);
        ASSERT_EQ(0, patch->DrawWithDevice(device, program)) << round;
        // Column 16 lies inside the strip and column 48 to its right, so the pair checks both that
        // it is drawn and where it ends.
        EXPECT_TRUE(near(pixel(16, 32), GREEN)) << round << " " << std::hex << pixel(16, 32);
        EXPECT_TRUE(near(pixel(48, 32), BLACK)) << round;
        patch->grReleaseDeviceObjects();
    }
    intrusive_ptr_release(patch);

    // Geometry with no vertices or indices must make the draw return a nonzero code instead of
    // reporting success.
    enMapPatchGeometry none;
    enMapPatch* empty = new enMapPatch(std::move(none), textures, 0, 0, nullptr);
    EXPECT_NE(0, empty->DrawWithDevice(device, program));
    intrusive_ptr_release(empty);
}
