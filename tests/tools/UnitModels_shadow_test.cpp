// The units' shadow models: drawn only into the land's low resolution
// lighting textures, so coarser than the models, but each still there and
// as large as its unit within two units (about two texels near the eye).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include "tools/assetgen/UnitModels.h"

using namespace assetgen;

namespace {

// Least x, least z, greatest x, greatest z of the mesh's points.
std::array<float, 4> footprint(const Mesh& m)
{
    std::array<float, 4> box{1e9f, 1e9f, -1e9f, -1e9f};
    const unsigned stride = m.skinned ? 9 : 8;
    for (unsigned i = 0; i < m.vertexCount(); ++i) {
        const float x = m.words[size_t(i) * stride], z = m.words[size_t(i) * stride + 2];
        box = {std::min(box[0], x), std::min(box[1], z), std::max(box[2], x), std::max(box[3], z)};
    }
    return box;
}

} // namespace

TEST(UnitShadowModels, AreCoarseButKeepTheirUnitsOutline)
{
    int shadows = 0;
    for (const UnitModel& m : unitModels()) {
        if (m.shadow.empty())
            continue;
        ++shadows;
        SCOPED_TRACE(m.shadow);
        EXPECT_GT(m.shadowMesh.triangleCount(), 0u);
        EXPECT_LT(m.shadowMesh.triangleCount(), m.mesh.triangleCount());
        const auto model = footprint(m.mesh), shadow = footprint(m.shadowMesh);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(shadow[k], model[k], 2.0f) << "side " << k;
    }
    EXPECT_EQ(shadows, 26);
}

// The far models stand in for their units where their stray is under a
// pixel: every part is kept, within about a far cell, and the parameter
// text gives the stray, rounded up.
TEST(UnitFarModels, KeepEveryPartAndGiveTheirStray)
{
    std::map<std::string, std::string> texts;
    for (const NamedFile& f : unitModelFiles())
        texts[f.name] = std::string(f.bytes.begin(), f.bytes.end());
    int far = 0;
    for (const UnitModel& m : unitModels()) {
        if (m.far.empty())
            continue;
        ++far;
        SCOPED_TRACE(m.far);
        EXPECT_LT(m.farMesh.triangleCount(), m.mesh.triangleCount());
        EXPECT_EQ(m.farStray, strayBetween(m.mesh, m.farMesh));
        EXPECT_GT(m.farStray, 0.0f);
        EXPECT_LT(m.farStray, 0.75f);
        const std::string& text = texts[m.file + ".ini"];
        const size_t at = text.find("FarStray = ");
        ASSERT_NE(at, std::string::npos);
        const float written = std::strtof(text.c_str() + at + 11, nullptr);
        EXPECT_GE(written, m.farStray);
        EXPECT_LE(written, m.farStray + 0.001f);
    }
    EXPECT_EQ(far, 26);
}
