// The height field: reading its block, bilinear sampling, normals and the
// movement frame.

#include <gtest/gtest.h>

#include "engine/core/terrain/TerrainStream.h"
#include "engine/core/terrain/enHMap.h"

using namespace Windows;
using terrain_test::Bytes;

namespace {

// A 4 x 3 grid whose sample (x, y) is 10·y + x.
std::vector<unsigned char> Grid(unsigned w = 4, unsigned h = 3)
{
    Bytes b;
    b.U16(w);
    b.U16(h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            b.F(10.0f * y + x);
    return b.data;
}

void Load(enHMap& map)
{
    const std::vector<unsigned char> bytes = Grid();
    ASSERT_EQ(0, map.CreateFromMemory(bytes.data(), bytes.size()));
}

} // namespace

TEST(enHMap, ReadsTheGridAndRefusesWrongSizes)
{
    std::vector<unsigned char> bytes = Grid();
    enHMap map;
    ASSERT_EQ(0, map.CreateFromMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(4, map.GetWidth());
    EXPECT_EQ(3, map.GetHeight());

    // Short, long, head only and empty grids leave the map as it was.
    for (size_t size : {bytes.size() - 1, bytes.size() + 4, (size_t)4, (size_t)0}) {
        std::vector<unsigned char> other = bytes;
        other.resize(size);
        EXPECT_NE(0, map.CreateFromMemory(other.data(), size)) << size;
        EXPECT_EQ(4, map.GetWidth()) << size;
    }
    const std::vector<unsigned char> empty = Grid(0, 3);
    EXPECT_NE(0, map.CreateFromMemory(empty.data(), empty.size()));
    EXPECT_FLOAT_EQ(11.0f, map(0.25f, 1.0f / 3));

    enHMap none;
    EXPECT_EQ(0.0f, none(0.5f, 0.5f));
}

TEST(enHMap, SamplesBilinearlyAndClampsAtTheEdges)
{
    enHMap map;
    Load(map);
    struct Case {
        float u, v, expected;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.125f, 0.0f, 0.5f},          // half-way between columns 0 and 1
        {0.25f, 0.5f, 16.0f},          // x 1, y 1.5
        {1.0f, 1.0f, 23.0f},           // last row and column, zero fraction
        {-0.5f, 1.0f / 3, 10.0f},      // west of the map: the first column
        {0.5f, -2.0f, 2.0f},           // north of the map: the first row
        {2.0f, 5.0f, 23.0f},           // far beyond the south-east corner
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, map(c.u, c.v), 1e-5f) << c.u << ", " << c.v;
}

TEST(enHMap, NormalsFollowTheSlopeAndAreUpOutside)
{
    enHMap map;
    Load(map);
    map.fSpacingX = 1.0f;
    map.fSpacingZ = 1.0f;
    D3DXVECTOR3 n;
    map.getNormal(&n, 0.5f, 0.5f);
    EXPECT_NEAR(1.0f, D3DXVec3Length(&n), 1e-5f);
    EXPECT_LT(n.x, 0.0f);       // rising to the east tilts it west
    EXPECT_GT(n.z, 0.0f);       // rising with the rows (towards -z) tilts it to +z
    map.getNormal(&n, 1.5f, 0.5f);
    EXPECT_EQ(D3DXVECTOR3(0, 1, 0), n);

    // Near an edge the missing side uses the edge sample over the full span.
    map.getN(&n, 0, 0);
    const float gx = 3.0f, gz = 20.0f;
    D3DXVECTOR3 expected(-20 * gx, 400, 20 * gz);
    D3DXVec3Normalize(&expected, &expected);
    EXPECT_NEAR(expected.x, n.x, 1e-5f);
    EXPECT_NEAR(expected.y, n.y, 1e-5f);
    EXPECT_NEAR(expected.z, n.z, 1e-5f);
}

TEST(enHMap, BasisTakesItsUpVectorByMoveType)
{
    enHMap map;
    Load(map);
    map.fSpacingX = map.fSpacingZ = 1.0f;
    D3DXVECTOR3 right, up, forward;

    up = D3DXVECTOR3(1, 0, 0);      // kept for type 3
    map.GetBasis(&right, &up, &forward, 0.5f, 0.5f, 0.75f, 0.5f, (EN_MOVE_TYPE)3);
    EXPECT_EQ(D3DXVECTOR3(1, 0, 0), up);

    map.GetBasis(&right, &up, &forward, 0.5f, 0.5f, 0.75f, 0.5f, EN_MOVE_UPRIGHT);
    EXPECT_EQ(D3DXVECTOR3(0, 1, 0), up);
    // Travelling east: forward along +x, right along -z.
    EXPECT_NEAR(1.0f, forward.x, 1e-5f);
    EXPECT_NEAR(-1.0f, right.z, 1e-5f);

    map.GetBasis(&right, &up, &forward, 0.5f, 0.5f, 0.5f, 0.25f, EN_MOVE_FOLLOW_GROUND);
    D3DXVECTOR3 n;
    map.getNormal(&n, 0.5f, 0.5f);
    EXPECT_EQ(n, up);
    EXPECT_NEAR(0.0f, D3DXVec3Dot(&up, &forward), 1e-5f);
}
