// The coarse meshes the shadows and the far models are made of: vertices of
// one bone merged within a cell, parts smaller than a cell folded away,
// facing kept.
#include <gtest/gtest.h>

#include <array>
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

namespace {

long SwatchOf(const Mesh& m, unsigned i)
{
    const float* w = &m.words[size_t(i) * (m.skinned ? 9 : 8)];
    return std::lround(std::floor(w[6] * 8.0f)) + 8 * std::lround(std::floor(w[7] * 8.0f));
}

} // namespace

// The far models: merged like the shadows, but each corner keeps its
// colour and its plate's facing, and corners merged to one place meet.
TEST(ReducedMesh, KeepsColoursAndPlateFacingsAndClosesEveryCorner)
{
    Mesh fine;
    Painter p(fine);
    p.swatch = sw::TEAM;
    p.box(v3(0, 2, 0), v3(2, 2, 2));
    // The same box in another colour on another bone, and a part smaller
    // than a cell.
    p.bone = 1;
    p.swatch = sw::METAL;
    p.box(v3(0, 2, 0), v3(2, 2, 2));
    p.box(v3(0.5f, 0.5f, 0.5f), v3(0.1f, 0.1f, 0.1f));
    ASSERT_EQ(fine.triangleCount(), 48u);

    const Mesh far = reduced(fine, 1.0f);
    ASSERT_TRUE(far.skinned);
    EXPECT_EQ(far.triangleCount(), 32u);
    std::set<std::array<float, 4>> places;
    for (size_t t = 0; t + 2 < far.indices.size(); t += 3) {
        const unsigned a = far.indices[t], b = far.indices[t + 1], c = far.indices[t + 2];
        // One colour a triangle: its bone's box's.
        const float bone = far.words[size_t(a) * 9 + 8];
        EXPECT_EQ(SwatchOf(far, a), bone == 0.0f ? long(sw::TEAM) : long(sw::METAL)) << t / 3;
        EXPECT_EQ(SwatchOf(far, b), SwatchOf(far, a));
        EXPECT_EQ(SwatchOf(far, c), SwatchOf(far, a));
        // A plate's corners carry its own facing.
        const V3 pa = at(far, a), pb = at(far, b), pc = at(far, c);
        const V3 u = v3(pb.x - pa.x, pb.y - pa.y, pb.z - pa.z), v = v3(pc.x - pa.x, pc.y - pa.y, pc.z - pa.z);
        V3 n = v3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = v3(n.x / length, n.y / length, n.z / length);
        for (unsigned i : {a, b, c}) {
            const float* w = &far.words[size_t(i) * 9];
            EXPECT_GT(n.x * w[3] + n.y * w[4] + n.z * w[5], 0.99f) << t / 3;
            places.insert({w[8], w[0], w[1], w[2]});
        }
    }
    // Each box's 26 plate corners meet at its 8 corners and 2 end middles.
    EXPECT_EQ(far.vertexCount(), 52u);
    EXPECT_EQ(places.size(), 20u);
    ExpectFacingOut(far, v3(0, 2, 0));
}

// Both coarser forms of a fine skin lose triangles, and every merged point
// stays within a cell of the skin (the loft's corners lie on a circle a
// little wider than the radius).
TEST(CoarserMesh, AFineSkinLosesTrianglesWithinACellOfItsOutline)
{
    Mesh fine;
    fine.skinned = false;
    Painter p(fine);
    p.cylinder(v3(0, 0, 0), 1, 4.0f, 6.0f, 48, true);
    const struct {
        const char* name;
        Mesh (*coarser)(const Mesh&, float);
    } forms[] = {{"clustered", clustered}, {"reduced", reduced}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const Mesh coarse = form.coarser(fine, 1.0f);
        EXPECT_FALSE(coarse.skinned);
        EXPECT_LT(coarse.triangleCount(), fine.triangleCount() * 2 / 3);
        EXPECT_GT(coarse.triangleCount(), 0u);
        const float outside = 4.0f / std::cos(3.14159265f / 48.0f);
        for (unsigned i = 0; i < coarse.vertexCount(); ++i) {
            const V3 q = at(coarse, i);
            const float r = std::sqrt(q.x * q.x + q.z * q.z);
            EXPECT_LE(r, outside + 1e-3f);
            EXPECT_GE(q.y, -1e-3f);
            EXPECT_LE(q.y, 6.0f + 1e-3f);
            if (q.y > 1.0f && q.y < 5.0f) {
                EXPECT_GT(r, 4.0f - 1.0f) << i;
            }
        }
        ExpectFacingOut(coarse, v3(0, 3, 0));
    }
}

// The stray of two meshes: the farthest a corner of either lies from the
// other's surface of the same bone.
TEST(MeshStray, IsTheFarthestCornerFromTheOthersSurfaceOfItsBone)
{
    Mesh box, moved, bigger, otherBone;
    Painter(box).box(v3(0, 2, 0), v3(2, 2, 2));
    Painter(moved).box(v3(0.3f, 2, 0), v3(2, 2, 2));
    Painter(bigger).box(v3(0, 2, 0), v3(2.4f, 2, 2));
    Painter b(otherBone);
    b.bone = 1;
    b.box(v3(0, 2, 0), v3(2, 2, 2));
    EXPECT_EQ(strayBetween(box, box), 0.0f);
    EXPECT_NEAR(strayBetween(box, moved), 0.3f, 1e-5f);
    // Either way round: the larger box's corners lie outside the smaller.
    EXPECT_NEAR(strayBetween(box, bigger), 0.4f, 1e-5f);
    EXPECT_NEAR(strayBetween(bigger, box), 0.4f, 1e-5f);
    // A corner over the middle of a plate: as far as the plate.
    Mesh lifted = box;
    Painter(lifted).tri(v3(-0.1f, 4.5f, 0), v3(0.1f, 4.5f, 0), v3(0, 4.5f, 0.1f), v3(0, 1, 0));
    EXPECT_NEAR(strayBetween(box, lifted), 0.5f, 1e-5f);
    // A bone's part the other lacks strays without bound.
    EXPECT_TRUE(std::isinf(strayBetween(box, otherBone)));
}
