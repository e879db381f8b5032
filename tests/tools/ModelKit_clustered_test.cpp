// The coarse meshes the shadows are made of: vertices of one bone merged
// within a cell, parts smaller than a cell folded away, facing kept.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tools/assetgen/ModelKit.h"

using namespace assetgen;

namespace {

V3 at(const Mesh& m, unsigned i)
{
    const float* w = &m.words[size_t(i) * (m.skinned ? 9 : 8)];
    return v3(w[0], w[1], w[2]);
}

// Every triangle of a convex part turns away from its centre.
void ExpectFacingOut(const Mesh& m, V3 centre)
{
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const V3 a = at(m, m.indices[t]), b = at(m, m.indices[t + 1]), c = at(m, m.indices[t + 2]);
        const V3 u = v3(b.x - a.x, b.y - a.y, b.z - a.z), v = v3(c.x - a.x, c.y - a.y, c.z - a.z);
        const V3 n = v3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        const V3 out = v3(a.x - centre.x, a.y - centre.y, a.z - centre.z);
        EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0.0f) << "triangle " << t / 3;
    }
}

} // namespace

TEST(ClusteredMesh, MergesEachBonesCornersKeepsBonesApartAndFoldsSmallPartsAway)
{
    Mesh fine;
    Painter p(fine);
    p.box(v3(0, 2, 0), v3(2, 2, 2));
    p.bone = 1;
    p.box(v3(0, 2, 0), v3(2, 2, 2));
    // Smaller than a cell: it has nothing left to show.
    p.box(v3(0.5f, 0.5f, 0.5f), v3(0.1f, 0.1f, 0.1f));
    // A box: four sides of two triangles, two ends of four round a middle point.
    ASSERT_EQ(fine.triangleCount(), 48u);

    const Mesh coarse = clustered(fine, 1.0f);
    ASSERT_TRUE(coarse.skinned);
    // Each big box's plate corners become its 8 corners and 2 end middles,
    // one set a bone; the small box's points go with its triangles.
    EXPECT_EQ(coarse.vertexCount(), 20u);
    EXPECT_EQ(coarse.triangleCount(), 32u);
    std::set<float> bones;
    for (unsigned i = 0; i < coarse.vertexCount(); ++i)
        bones.insert(coarse.words[size_t(i) * 9 + 8]);
    EXPECT_EQ(bones.size(), 2u);
    ExpectFacingOut(coarse, v3(0, 2, 0));
}

TEST(ClusteredMesh, AFineSkinLosesTrianglesButNotItsOutline)
{
    Mesh fine;
    fine.skinned = false;
    Painter p(fine);
    p.cylinder(v3(0, 0, 0), 1, 4.0f, 6.0f, 48, true);
    const Mesh coarse = clustered(fine, 1.0f);
    EXPECT_FALSE(coarse.skinned);
    EXPECT_LT(coarse.triangleCount(), fine.triangleCount() * 2 / 3);
    EXPECT_GT(coarse.triangleCount(), 0u);
    // Every merged point stays within a cell of the skin (the loft's
    // corners lie on a circle a little wider than the radius).
    const float outside = 4.0f / std::cos(3.14159265f / 48.0f);
    for (unsigned i = 0; i < coarse.vertexCount(); ++i) {
        const V3 q = at(coarse, i);
        const float r = std::sqrt(q.x * q.x + q.z * q.z);
        EXPECT_LE(r, outside + 1e-3f);
        EXPECT_GE(q.y, -1e-3f);
        EXPECT_LE(q.y, 6.0f + 1e-3f);
        const bool onCap = q.y < 1.0f || q.y > 5.0f;
        if (!onCap) {
            EXPECT_GT(r, 4.0f - 1.0f) << i;
        }
    }
    ExpectFacingOut(coarse, v3(0, 3, 0));
}
