// Shader resources without a device: the texts, the handles of the types
// without a program and the constant lists.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/render/enVertexShader.h"
#include "include/helpers.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

TEST(enVertexShader, TypesWithoutAProgramAndUnknownTypes)
{
    initShaderPrograms();
    const char* first = dwMapShaderVertexShader;
    // A second call must leave the text where it is, since the pointer taken after the first call
    // is still used below.
    initShaderPrograms();
    EXPECT_EQ(dwMapShaderVertexShader, first);
    // 41 is the exact length of the expected start: 11 characters for the first line and 30 for
    // the second, line ends included.
    EXPECT_EQ(std::strncmp(first, "!!ARBvp1.0\n# 1.1 dwMapShaderVertexShader\n", 41), 0);
    EXPECT_EQ(std::strncmp(dwPixelShaderPixelShader, "!!ARBfp1.0\n", 11), 0);

    const struct {
        int type;
        DWORD handle;
        // Register -1 ends a constant list, so a first entry of -1 means the type has no
        // constants.
        int firstReg;
    } rows[] = {{EN_VS_PRETRANSFORMED2, 0x244, CV_CLEAN_CONSTS}, {EN_VS_PRETRANSFORMED1, 0x144, CV_CLEAN_CONSTS},
                {EN_VS_NONE, 0, -1}, {EN_VS_RIGIDSKINNING, 0, -1}, {EN_VS_MAP, 0, CV_CONSTANTS}};
    for (const auto& r : rows) {
        enVertexShader* s = new enVertexShader();
        EXPECT_EQ(s->Initialize(r.type), 0);
        EXPECT_EQ(s->GetHandle(), r.handle) << r.type;
        EXPECT_EQ(s->GetConstants()[0].reg, r.firstReg) << r.type;
        SAFE_RELEASE(s);
    }
    enVertexShader* s = new enVertexShader();
    EXPECT_EQ(s->GetConstants()[0].reg, -1);
    s->Initialize(EN_VS_PRETRANSFORMED2);
    const float clean[4] = {0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(s->GetConstants()[0].value, clean, sizeof clean), 0);
    AssertCapture asserts;
    // An unknown type returns 0 all the same. The assert tells of it, and the handle and constants
    // left by the earlier type are cleared.
    EXPECT_EQ(s->Initialize(EN_VERTEXSHADER_COUNT), 0);
    EXPECT_EQ(asserts.count("Unknown vertex shader type!!!"), 1);
    EXPECT_EQ(s->GetHandle(), 0u);
    EXPECT_EQ(s->GetConstants()[0].reg, -1);
    SAFE_RELEASE(s);
}
