/*
 * Checks a water simulation on a grid of cells and the surface patches drawn from it. In the
 * solver, ApplyForce() pushes on one cell and Simulate() carries the push into volumes and
 * heights. A surface builds its vertices and triangles in Initialize(), leaving out cells that the
 * static enWaterSurface::Ground puts above the sea, and later takes solver heights through
 * updateGeometry(). Ground therefore has to be set before Initialize().
 */
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include "engine/core/texture/enTexture.h"
#include "engine/core/water/enWater.h"
#include "include/helpers.h"
#include "support/LogCapture.h"

using namespace Windows;

namespace {

float total(const enWaterSolver& s)
{
    return std::accumulate(s.pVolumes.begin(), s.pVolumes.end(), 0.0f);
}

// Sea level 0; land rises above it east of x = landFrom.
class Shore : public enWaterGround {
public:
    explicit Shore(float from) : landFrom(from) {}
    float seaLevel() const override { return 0.0f; }
    // Shore(40) gives -5 at x = 30, 0 at 40 and 5 at 50. The exact 0 lets a test tell "at sea
    // level" from "above it".
    float landGeometryLevel(float x, float) const override { return x >= landFrom ? (x > landFrom ? 5.0f : 0.0f) : -5.0f; }
    int patchesX() const override { return 2; }
    int patchesZ() const override { return 2; }
    float patchWidth() const override { return 80.0f; }
    float patchDepth() const override { return 80.0f; }
    float landFrom;
};

class WaterTest : public ::testing::Test {
protected:
    ~WaterTest() override
    {
        // Tests point this static at a Shore on their own stack, which is gone by now; the next
        // test must not find the old pointer.
        enWaterSurface::Ground = nullptr;
        SAFE_RELEASE(stage1);
    }
    enTexture* stage1 = new enTexture();
};

} // namespace

TEST(enWaterSolver, StaysAtRestAtHeightOne)
{
    enWaterSolver s(6, 4);
    for (int step = 0; step < 5; ++step)
        s.Simulate();
    for (int k = 0; k < s.nCells; ++k) {
        EXPECT_NEAR(s.pHeights[k], 1.0f, 1e-5);
        EXPECT_NEAR(s.pNormals[k].z, 1.0f, 1e-6);
    }
}

TEST(enWaterSolver, APushLowersTheCellRaisesItsNeighboursAndKeepsTheVolume)
{
    enWaterSolver s(8, 8);
    const float before = total(s);
    ASSERT_TRUE(s.ApplyForce(3, 4, 1000.0f));
    s.Simulate();
    // Cells are stored row by row, so column 3 of row 4 is 4 * 8 + 3 = 35, and the loop below
    // reaches its eight neighbours.
    const int k = 4 * 8 + 3;
    EXPECT_LT(s.pHeights[k], 1.0f);
    for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di)
            if (di || dj) {
                EXPECT_GT(s.pHeights[k + dj * 8 + di], 1.0f) << di << "," << dj;
            }
    // Cell (0, 0) does not touch the pushed one, so a single step leaves it at rest.
    EXPECT_NEAR(s.pHeights[0], 1.0f, 1e-5);
    EXPECT_NEAR(total(s), before, 1e-6);
    for (int step = 0; step < 20; ++step)
        s.Simulate();
    // The bound is ten times wider than after one step, leaving room for rounding in 20 more.
    EXPECT_NEAR(total(s), before, 1e-5);
}

TEST(enWaterSolver, ClipsEmptiedCellsAndRefusesCellsOutsideTheGrid)
{
    enWaterSolver s(4, 4);
    const float before = total(s);
    s.ApplyForce(1, 1, 1e7f);
    s.Simulate();
    // Cell (1, 1) is 1 * 4 + 1 = 5. Its volume stops at 0 while the neighbours keep all they
    // received, so the total grows here.
    EXPECT_EQ(s.pVolumes[5], 0.0f);
    EXPECT_GT(total(s), before);

    enWaterSolver t(4, 4);
    // Each coordinate needs its own check: (4, 0) would give index 4, which is a valid cell of the
    // next row.
    for (auto [i, j] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 4}, {1000000, 1000000}})
        EXPECT_FALSE(t.ApplyForce(i, j, 1.0f));
    EXPECT_EQ(std::count(t.pFlowX.begin(), t.pFlowX.end(), 0.0f), long(t.pFlowX.size()));
}

TEST_F(WaterTest, OpenSeaPatchHasTheWholeGrid)
{
    enWaterSurface w;
    ASSERT_EQ(w.Initialize(0.0f, 80.0f, 80.0f, 1, 0, stage1), 0);
    EXPECT_EQ(w.GetVertices().size(), 81u);
    // 8 x 8 cells of two triangles each, on 9 x 9 vertices.
    EXPECT_EQ(w.GetPrimitiveCount(), 128u);
    EXPECT_EQ(w.GetColumn(), 1);
    // The last vertex, column 8 of row 8: the patch in column 1 starts at x = 80 and ends at 160.
    const enWaterVertex& corner = w.GetVertices()[80];
    EXPECT_FLOAT_EQ(corner.x, 160.0f);
    EXPECT_FLOAT_EQ(corner.z, 0.0f);
    EXPECT_FLOAT_EQ(corner.u0, 1.6f);   // repeats every 100 units
    EXPECT_EQ(w.GetBoxMin().x, 80.0f);
    EXPECT_EQ(w.GetPixelShader(), EN_PS_PLAIN_WATER);
}

TEST_F(WaterTest, CellsWhollyAboveTheSeaAreLeftOut)
{
    // Columns of 10 units, land east of x = 40: the three eastern columns
    // go; the one whose west corners lie exactly at sea level stays.
    Shore shore(40.0f);
    enWaterSurface::Ground = &shore;
    enWaterSurface w;
    ASSERT_EQ(w.Initialize(0.0f, 80.0f, 80.0f, 0, 0, stage1), 0);
    // Three columns of 8 cells with two triangles each are missing: 128 - 48 = 80.
    EXPECT_EQ(w.GetPrimitiveCount(), 128u - 3 * 8 * 2);
    Shore dry(-1.0f);
    enWaterSurface::Ground = &dry;
    enWaterSurface none;
    none.Initialize(0.0f, 80.0f, 80.0f, 0, 0, stage1);
    EXPECT_EQ(none.GetPrimitiveCount(), 0u);
    // A surface left without triangles can still be drawn; it just submits nothing.
    none.Draw();
    EXPECT_EQ(none.nSubmitted, 0u);
}

TEST_F(WaterTest, NeedsAStage1Texture)
{
    korvane_test::LogCapture log("stage-1");
    enWaterSurface w;
    // The code is E_INVALIDARG; the cast makes the unsigned constant the negative int that
    // Initialize() returns.
    EXPECT_EQ(w.Initialize(0.0f, 80.0f, 80.0f, 0, 0, (enTexture*)nullptr), (int)0x80070057);
    const D3DXVECTOR3 a(0, 0, 0), b(10, 0, -10);
    EXPECT_EQ(w.Initialize(&a, &b, nullptr), (int)0x80070057);
    EXPECT_EQ(log.lines.size(), 2u);
    w.Draw();
    EXPECT_EQ(w.nSubmitted, 0u);
}

TEST_F(WaterTest, CornerFormHasNoPatchAndWavesAdvanceWhenDrawn)
{
    enWaterSurface w;
    const D3DXVECTOR3 a(-400, 0, 400), b(0, 0, -400);
    ASSERT_EQ(w.Initialize(&a, &b, stage1), 0);
    EXPECT_EQ(w.GetColumn(), enWaterSurface::NO_PATCH);
    EXPECT_GT(w.GetVertices()[0].u1, 100.0f);
    w.apiUpdate(0.5f);
    w.Draw();
    w.Draw();
    EXPECT_FLOAT_EQ(w.fWaveStep, 0.2f);
    // Two draws after one update move the phase by one step, not two, though both are submitted.
    EXPECT_FLOAT_EQ(w.fWavePhase, 0.2f);
    EXPECT_EQ(w.nSubmitted, 2u);
}

TEST_F(WaterTest, TakesTheSolversHeightsForItsPatch)
{
    enWaterSurface w;
    w.Initialize(0.0f, 80.0f, 80.0f, 1, 1, stage1);
    enWaterSolver small(9, 9);
    // Patch (1, 1) needs solver columns and rows 8 to 16, which a 9 x 9 grid does not have; 17 x
    // 17 just fits.
    EXPECT_FALSE(w.updateGeometry(small, 3.0f));
    enWaterSolver s(17, 17);
    s.ApplyForce(12, 12, 50.0f);
    s.Simulate();
    ASSERT_TRUE(w.updateGeometry(s, 3.0f));
    // Vertex row 0 is the patch's far edge: solver row 8·1 + 8.
    const int k = 16 * 17 + 8;
    EXPECT_FLOAT_EQ(w.GetVertices()[0].y, s.pHeights[k] + 3.0f);
    // Vertex 40 is column 4 of row 4, the middle of the patch. Vertex rows run against solver
    // rows, so this is solver column 8 + 4 and row 16 - 4, the pushed cell (12, 12).
    EXPECT_FLOAT_EQ(w.GetVertices()[40].y, s.pHeights[12 * 17 + 12] + 3.0f);
}
