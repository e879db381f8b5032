// Shadow shades, lighting-texture levels, the reflection's clip projection
// and the small map's colour tables, without a device.
#include <gtest/gtest.h>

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
        {5, 0, 2, 0, true, 0.0f},       // water: black where geometry is not above land
        {5, 3, 2, 0, false, 0.0f},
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
