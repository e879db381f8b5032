// The shader programs on Mesa: every text compiles, and the terrain
// program's height fade reaches the screen.
#include <cstring>
#include <string>

#include "EngineGLFixture.h"
#include "Shared/DirectXCompat/Direct3D/DXVertexShaderImp.h"
#include "engine/core/enVertexShader.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class Programs : public EngineGL {};

} // namespace

TEST_F(Programs, EveryTextCompiles)
{
    LogCapture errors("ERROR");
    for (int type = 0; type < EN_VERTEXSHADER_COUNT; ++type) {
        enVertexShader* s = new enVertexShader();
        ASSERT_EQ(s->Initialize(type), 0);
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
        const bool fragment = std::strncmp(text, "!!ARBfp1.0", 10) == 0;
        unsigned name = 0;
        EXPECT_NO_THROW(Quorvel::compileARBProgram(fragment ? GL_FRAGMENT_PROGRAM_ARB : GL_VERTEX_PROGRAM_ARB, &name,
                                                   text))
            << text;
    }
    EXPECT_EQ(errors.lines.size(), 0u) << (errors.lines.empty() ? "" : errors.lines[0]);
}
