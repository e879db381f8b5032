// Which patches the land's fade with height leaves wholly opaque (drawn
// without blending) or wholly clear (the open sea's floor, not drawn), and
// which have steep faces.

#include <limits>

#include <gtest/gtest.h>

#include "engine/core/render/enVertexShader.h"
#include "engine/core/terrain/enMapPatch.h"

using namespace Windows;

namespace {

// A 2 x 2 strip whose four samples stand at the given heights.
enMapPatch* PatchAt(float a, float b, float c, float d)
{
    enMapPatchGeometry g;
    const float samples[4][3] = {{0, a, 0}, {10, b, 0}, {0, c, -10}, {10, d, -10}};
    for (const auto& s : samples)
        g.vertices.insert(g.vertices.end(), {s[0], s[1], s[2], 0, 1, 0});
    g.indices = {2, 0, 3, 1};
    myVector<enTexture*> textures(1);
    return new enMapPatch(std::move(g), textures, 0, 0, nullptr);
}

} // namespace

TEST(PatchFade, OpaqueAndClearOnlyWhenEverySampleIsPastTheFade)
{
    const float start = MAP_FADE_START, end = MAP_FADE_END;
    const struct {
        float heights[4];
        bool opaque, clear;
    } cases[] = {
        {{end, end + 40, end + 1, end + 90}, true, false},
        {{end, end, end, end - 0.5f}, false, false},     // one sample in the fade
        {{start, start - 20, 0, -5}, false, true},
        {{start - 10, start - 10, start + 0.5f, 0}, false, false},
        {{start - 6, end + 20, start - 6, end + 20}, false, false}, // the coast
    };
    for (const auto& k : cases) {
        enMapPatch* patch = PatchAt(k.heights[0], k.heights[1], k.heights[2], k.heights[3]);
        SCOPED_TRACE(::testing::Message() << k.heights[0] << " " << k.heights[1] << " " << k.heights[2] << " "
                                          << k.heights[3]);
        EXPECT_EQ(k.opaque, patch->IsOpaque());
        EXPECT_EQ(k.clear, patch->IsClear());
        intrusive_ptr_release(patch);
    }
}

// The land's level program leaves out the steep faces' texture: a triangle
// takes it only when none of its corners is steep enough for the land's
// vertex program to give it any steepness. A strip of level and steep
// triangles becomes a list, the level ones first.
TEST(PatchFade, LevelTrianglesLeadTheListWhereTheStripHoldsBoth)
{
    const struct {
        float normalY;
        bool steep;
    } cases[] = {
        {1.0f, false},
        {LAND_STEEP_NORMAL_Y, false},
        {0.76f, false},
        {0.757f, true}, // the vertex program's steepness is just above 0
        {0.3f, true},
        {-1.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.normalY);
        // Corner 2 is in the strip's first triangle only; the last case
        // leans every corner.
        for (const bool all : {false, true}) {
            enMapPatchGeometry g;
            const float samples[4][3] = {{0, 80, 0}, {10, 80, 0}, {0, 80, -10}, {10, 80, -10}};
            for (int i = 0; i < 4; ++i)
                g.vertices.insert(g.vertices.end(), {samples[i][0], samples[i][1], samples[i][2], 0,
                                                     i == 2 || all ? k.normalY : 1.0f, 0});
            g.indices = {2, 0, 3, 1};
            myVector<enTexture*> textures(1);
            enMapPatch* patch = new enMapPatch(std::move(g), textures, 0, 0, nullptr);
            const std::vector<uint16_t>& list = patch->GetShownIndices();
            if (!k.steep || all) {
                // All level or all steep: the strip as it is.
                EXPECT_TRUE(list.empty());
                EXPECT_EQ(patch->LevelTriangles(patch->GetShadingGroup()), k.steep ? 0u : 2u);
            } else {
                ASSERT_EQ(list.size(), 6u);
                EXPECT_EQ(patch->LevelTriangles(patch->GetShadingGroup()), 1u);
                EXPECT_TRUE(list[0] != 2 && list[1] != 2 && list[2] != 2);
                EXPECT_TRUE(list[3] == 2 || list[4] == 2 || list[5] == 2);
            }
            intrusive_ptr_release(patch);
        }
    }
}
