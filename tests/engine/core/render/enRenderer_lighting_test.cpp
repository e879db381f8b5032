// Shadow shades, lighting-texture levels, the reflection's clip projection
// and the small map's colour tables, without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/render/enRenderer.h"

using namespace Windows;

TEST(RendererLighting, CasterShadeFollowsHeightAboveGround)
{
    struct Case {
        float y, geometry, land;
        int forTerrain;
        bool casts;
        float shade;
    } cases[] = {
        {10, 10, 10, 1, true, 0.35f},   // standing on the ground (land <= geometry)
        {30, 10, 12, 1, true, 0.4f},    // 20 above: 20 x 0.02
        {20, 10, 12, 1, true, 0.35f},   // low casters never darker than 0.35
        {34.5f, 10, 12, 1, true, 0.49f},
        {35, 10, 12, 1, false, 0.5f},   // 25 above: no shadow
        {5, 0, 2, 0, true, 0.35f},      // water: the ground's shade where geometry is not above land
        {60, 0, 2, 0, true, 0.35f},     // however high the caster
        {5, 3, 2, 0, false, 0.35f},     // land above the sea: no shadow on the water
    };
    for (const Case& c : cases) {
        float shade = -1;
        EXPECT_EQ(c.casts, enRenderer::CasterShade(c.y, c.geometry, c.land, c.forTerrain, &shade)) << c.y;
        EXPECT_NEAR(c.shade, shade, 1e-5f) << c.y;
    }
}

TEST(RendererLighting, FarPatchesUseCoarserTexturesUpToTheLast)
{
    enRenderer r;
    EXPECT_EQ(0u, r.LightingIndexForDistance(3000)); // none made
    r.nLandLighting = 6;
    EXPECT_EQ(0u, r.LightingIndexForDistance(499));
    EXPECT_EQ(1u, r.LightingIndexForDistance(500));
    EXPECT_EQ(4u, r.LightingIndexForDistance(2400));
    EXPECT_EQ(5u, r.LightingIndexForDistance(500 * 6 + 1));
    EXPECT_EQ(5u, r.LightingIndexForDistance(1e9f));
}

TEST(RendererLighting, OwnLightingTexturesAreNoFinerThanAPixelAndTheirTexelsSquareOnTheGround)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        unsigned long largest;
        float pixels, sizeX, sizeZ;
        unsigned long columns, rows;
    } cases[] = {
        {512, 0, 240, 136, 512, 256},   // no camera: the largest, rows to the patch's depth
        {512, 400, 240, 136, 512, 256}, // 1.3 texels a pixel: kept
        {512, 328, 240, 136, 256, 128}, // 1.6 texels a pixel: halved to 0.8
        {256, 139, 240, 136, 128, 64},
        {512, 10, 240, 136, 64, 64},    // never under 64 either way
        {2, 0, 240, 136, 2, 2},         // smaller than 64 made: kept as made
        {512, 300, 136, 240, 256, 512}, // a deep patch: more rows, never past the largest
        {512, 400, 200, 120, 512, 256}, // 307 rows wanted: the nearer power of two
        {512, 400, 200, 150, 512, 512}, // 384 wanted
        {512, 10000, 100, 900, 512, 512},
        {512, nan, 240, 136, 512, 256}, // not a number: as unknown
        {512, 328, 240, 0, 256, 256},   // no depth: square
        {512, 328, 0, nan, 256, 256},
    };
    for (const Case& c : cases) {
        unsigned long columns = 0, rows = 0;
        enRenderer::OwnLightingSize(c.largest, c.pixels, c.sizeX, c.sizeZ, &columns, &rows);
        EXPECT_EQ(c.columns, columns) << c.largest << " " << c.pixels << " " << c.sizeX << " " << c.sizeZ;
        EXPECT_EQ(c.rows, rows) << c.largest << " " << c.pixels << " " << c.sizeX << " " << c.sizeZ;
    }
}

TEST(RendererLighting, ClipProjectionBendsOnlyTheThirdColumn)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 100, -100), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 10.0f, 1000.0f);
    const D3DXPLANE sea(0, 1, 0, 0);
    const D3DXMATRIX bent = enRenderer::ClipProjection(view, projection, sea);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            if (c != 2) {
                EXPECT_FLOAT_EQ(projection.m[r][c], bent.m[r][c]) << r << c;
            }
        }
    EXPECT_NE(projection._33, bent._33);

    // A plane through the eye in clip space (w = 0) leaves the projection alone.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXMATRIX same = enRenderer::ClipProjection(identity, identity, D3DXPLANE(1, 0, 0, 0));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(identity.m[r][c], same.m[r][c]);
}

// A box is out of view when all its corners lie beyond one plane of the
// view or all the view's corners beyond one face of the box; boxes crossing
// the view are kept.
TEST(RendererLighting, BoxOutsideViewNeedsEveryCornerBeyondOnePlane)
{
    D3DXMATRIX view, projection, viewProjection, rows;
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 10.0f, 1000.0f);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    D3DXMatrixTranspose(&rows, &viewProjection);
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        D3DXVECTOR3 lo, hi;
        bool outside;
    } cases[] = {
        {"ahead", {-5, -5, 100}, {5, 5, 110}, false},
        {"past the far plane", {-5, -5, 1001}, {5, 5, 2000}, true},
        {"across the far plane", {-5, -5, 900}, {5, 5, 2000}, false},
        {"behind the eye", {-5, -5, -200}, {5, 5, -20}, true},
        {"left of the view", {-300, -5, 100}, {-200, 5, 110}, true},
        {"above the view", {-5, 200, 100}, {5, 300, 110}, true},
        {"across the left edge", {-300, -5, 100}, {0, 5, 110}, false},
        // Corners beyond the left plane and beyond the far one, none beyond
        // both: the whole view lies right of the box's right face.
        {"beside a corner of the view", {-3000, -5, 50}, {-600, 5, 3000}, true},
        // Corners beyond the left plane and beyond the right one: the box
        // spans the view.
        {"wider than the view", {-300, -5, 100}, {300, 5, 110}, false},
        {"not finite", {-5, -5, 1001}, {5, 5, inf}, false},
        {"not a number", {NAN, -5, 1001}, {5, 5, 2000}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.outside, enRenderer::BoxOutsideView(rows, c.lo, c.hi)) << c.name;
}

TEST(RendererSmallMap, ColourTablesStayWithinTheirFilledEntries)
{
    const struct {
        int colour;
        uint32_t border, feature;
    } cases[] = {
        {-1, 0xFF808080, 0xFFA08000}, {0, 0xFF808080, 0xFF000000}, {1, 0xFFFF8080, 0xFFFF0000},
        {2, 0xFF80FF80, 0xFF00FF00},  {3, 0xFF808080, 0xFFA08000}, {-2, 0xFF808080, 0xFFA08000},
        {1000, 0xFF808080, 0xFFA08000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.border, enRenderer::SmallMapBorderColour(c.colour)) << c.colour;
        EXPECT_EQ(c.feature, enRenderer::SmallMapFeatureColour(c.colour)) << c.colour;
    }
}
