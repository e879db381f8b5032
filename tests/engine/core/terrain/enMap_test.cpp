// The terrain map: reading the terrain stream, hexes and world points,
// ground heights and the ground search along a ray.

#include <gtest/gtest.h>

#include "engine/core/terrain/TerrainStream.h"
#include "engine/core/terrain/enGroundPicture.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/terrain/enMapPatch.h"
#include "engine/core/texture/enTexture.h"
#include "support/TexturePixels.h"

using namespace Windows;
using korvane_test::texturePixels;
using terrain_test::TerrainSpec;

namespace {

class TerrainMap : public ::testing::Test {
protected:
    int Load(const TerrainSpec& spec)
    {
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        return map.Load(&stream);
    }
    enMap map;
};

} // namespace

TEST_F(TerrainMap, LoadsEveryBlock)
{
    TerrainSpec spec;
    spec.texturesPerPatch = 3;
    ASSERT_EQ(0, Load(spec)) << map.GetLastError();
    EXPECT_EQ(8u, map.nWidth);
    EXPECT_EQ(17.0f, map.fHexHeight);
    ASSERT_EQ(2, map.GetPatchesAcross());
    ASSERT_EQ(2, map.GetPatchesDown());

    // The first two of three textures are made (the picture and its
    // grains); the stream stays aligned, so every later block reads right.
    const enMapPatch* patch = map.GetPatch(1, 0);
    ASSERT_TRUE(patch);
    EXPECT_EQ(1u, patch->nPatchX);
    EXPECT_EQ(0u, patch->nPatchY);
    ASSERT_EQ(3, patch->GetTextures().size());
    ASSERT_TRUE(patch->GetTextures()[0]);
    EXPECT_EQ(10, texturePixels(patch->GetTextures()[0]).at(0));
    ASSERT_TRUE(patch->GetTextures()[1]);
    EXPECT_EQ(255, texturePixels(patch->GetTextures()[1]).at(0));
    EXPECT_FALSE(patch->GetTextures()[2]);
    EXPECT_FALSE(patch->GetStageTexture(1));
    EXPECT_EQ(map.pDetailTexture, patch->GetStageTexture(2));
    EXPECT_EQ(2u, patch->nPrimitiveCount);
    EXPECT_EQ(4u, patch->nVertexCount);

    // Spacings are twice the world size of one sample.
    EXPECT_FLOAT_EQ(2 * 8 * 30.0f / 4, map.GetHeightMap()->fSpacingX);
    EXPECT_FLOAT_EQ(2 * 8 * 17.0f / 4, map.GetHeightMap()->fSpacingZ);

    ASSERT_TRUE(map.pWaterTexture && map.pOuterWaterTexture && map.pSkyTexture);
    EXPECT_EQ(200, texturePixels(map.pWaterTexture).at(2));
    EXPECT_EQ(250, texturePixels(map.pSkyTexture).at(2));

    // Parameters: word i is 0.5·i; the land material is words 24 to 40.
    EXPECT_EQ(0.5f, map.Params.Colour[1]);
    EXPECT_EQ(D3DXVECTOR3(2.0f, 2.5f, 3.0f), map.Params.SunDirection);
    EXPECT_EQ(12.0f, map.Params.LandMaterial.Diffuse.r);
    EXPECT_EQ(20.0f, map.Params.LandMaterial.Power);
    EXPECT_EQ(30.5f, map.Params.ClearColour[3]);
    EXPECT_EQ(12.0f, patch->Material.Diffuse.r);

    ASSERT_EQ(2u, map.Forest.size());
    EXPECT_EQ(301, map.Forest[1].EffectType);
    EXPECT_EQ(D3DXVECTOR3(10, 1, -5), map.Forest[1].Position);
    EXPECT_EQ(1032u, map.Forest[1].Rest[32]);

    // Coast points: x and z scaled from u and v, y on the ground.
    ASSERT_EQ(1u, map.lstSeaCoast.size());
    const enPolyline& coast = map.lstSeaCoast.front();
    ASSERT_EQ(2u, coast.size());
    EXPECT_FLOAT_EQ(60.0f, coast.front().x);
    EXPECT_FLOAT_EQ(-68.0f, coast.front().z);
    EXPECT_FLOAT_EQ(map.getLandLevel(60.0f, -68.0f), coast.front().y);
}

TEST_F(TerrainMap, HexCentresRoundTrip)
{
    TerrainSpec spec;
    spec.columns = 16;
    spec.halfRows = 16;
    ASSERT_EQ(0, Load(spec));
    for (int y = 0; y < 16; ++y) {
        for (int x = y % 2; x < 16; x += 2) {
            D3DXVECTOR3 p;
            const float level = map.LogicToWorld(p, XPOS(x, y));
            EXPECT_EQ(level, p.y);
            EXPECT_FLOAT_EQ(x * 30.0f + 20.0f, p.x);
            XPOS back;
            map.WorldToLogic(back, p);
            EXPECT_EQ(XPOS(x, y), back) << x << ", " << y;
        }
    }
    // Exactly between the even hex (0, 0) and the odd hex (1, 1): the odd one.
    XPOS hex;
    map.WorldToLogic(hex, D3DXVECTOR3(15.0f + 20.0f, 0, -(8.5f + 17.0f)));
    EXPECT_EQ(XPOS(1, 1), hex);
}

TEST_F(TerrainMap, GroundLevelsOverLandAndWater)
{
    TerrainSpec spec;
    spec.water = 1.5f;      // the slope rises 0, 1, 2, 3 to the east
    ASSERT_EQ(0, Load(spec));
    const float west = 0.0f, east = 8 * 30.0f;
    EXPECT_FLOAT_EQ(1.7f, map.getLandLevel(west, -10));
    EXPECT_FLOAT_EQ(0.2f, map.getLandGeometryLevel(west, -10));
    EXPECT_FLOAT_EQ(3.2f, map.getLandLevel(east, -10));
    EXPECT_FLOAT_EQ(3.2f, map.getLandGeometryLevel(east, -10));
    EXPECT_FLOAT_EQ(0.2f, map.getFallLevel(west, -10, nullptr, nullptr) - 1.5f);
}

TEST_F(TerrainMap, RayMarchEndsOnTheGroundOrAtItsBounds)
{
    ASSERT_EQ(0, Load(TerrainSpec()));
    struct Case {
        const char* name;
        D3DXVECTOR3 origin, dir;
        bool grounded;
    } cases[] = {
        {"below the ground", {100, -5, -100}, {0, -1, 0}, true},
        {"down and east", {10, 200, -100}, {0.6f, -0.8f, 0}, true},
        {"straight up", {100, 50, -100}, {0, 1, 0}, false},
        {"no direction", {100, 50, -100}, {0, 0, 0}, false},
        {"level to the east", {100, 50, -100}, {1, 0, 0}, false},
        {"slightly up to the north", {100, 50, -100}, {0, 0.001f, 0.9999995f}, false},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 hit;
        map.apiGetIntersectionPoint(&hit, &c.dir, &c.origin);
        const bool below = map.getLandLevel(hit.x, hit.z) >= hit.y;
        EXPECT_EQ(c.grounded, below) << c.name;
        if (!c.grounded && c.dir.x == 0 && c.dir.z == 0) {
            EXPECT_EQ(c.origin, hit) << c.name;
        }
    }
    // A level ray stops at the first step outside the bounds.
    D3DXVECTOR3 hit;
    const D3DXVECTOR3 origin(100, 50, -100), east(1, 0, 0);
    map.apiGetIntersectionPoint(&hit, &east, &origin);
    EXPECT_GT(hit.x, enMap::RAY_MAX_X);
    EXPECT_LE(hit.x, enMap::RAY_MAX_X + enMap::RAY_STEP);
}

// The water's program leaves out its picture's alpha only where every texel
// of the picture is opaque; a reload finds it again.
TEST_F(TerrainMap, WaterPicturesAreMarkedOpaqueOnlyWhenEveryTexelIs)
{
    TerrainSpec spec;
    spec.waterAlpha = 254;
    ASSERT_EQ(0, Load(spec)) << map.GetLastError();
    EXPECT_FALSE(map.bWaterOpaque);
    EXPECT_TRUE(map.bOuterWaterOpaque);
    spec.waterAlpha = 255;
    XMemoryStream stream;
    terrain_test::Fill(stream, terrain_test::Build(spec));
    ASSERT_EQ(0, map.reLoad(&stream)) << map.GetLastError();
    EXPECT_TRUE(map.bWaterOpaque);
    EXPECT_TRUE(map.bOuterWaterOpaque);
}

TEST_F(TerrainMap, ReloadRefillsTexturesInPlace)
{
    TerrainSpec spec;
    ASSERT_EQ(0, Load(spec));
    enTexture* first = map.GetPatch(0, 1)->GetTextures()[0];
    enTexture* water = map.pWaterTexture;
    spec.patchColour = {99, 1, 1};
    XMemoryStream stream;
    terrain_test::Fill(stream, terrain_test::Build(spec));
    ASSERT_EQ(0, map.reLoad(&stream)) << map.GetLastError();
    EXPECT_EQ(first, map.GetPatch(0, 1)->GetTextures()[0]);
    EXPECT_EQ(99, texturePixels(first).at(0));
    EXPECT_EQ(water, map.pWaterTexture);

    // A stream cut short is refused and the map keeps what it has.
    std::vector<unsigned char> bytes = terrain_test::Build(spec);
    bytes.resize(bytes.size() / 2);
    XMemoryStream cut;
    terrain_test::Fill(cut, bytes);
    EXPECT_NE(0, map.reLoad(&cut));
    EXPECT_EQ(2, map.GetPatchesAcross());
    EXPECT_EQ(8u, map.nWidth);
}

// Each patch gets one ground picture (its colour, and the grain where the
// patch has grain shares), in its place in the map's one ground texture or
// a texture of its own, made again by a reload; an older map with the
// colour picture alone keeps its colour ungrained.
TEST_F(TerrainMap, EachPatchHasAGroundPictureOfItsColourAndGrain)
{
    struct Case {
        int textures, alpha;
    };
    // The stream's shares give rock, sand and forest floor full shares and
    // its detail's full alpha doubles the brightness: clamped at 255.
    const unsigned W = enGroundPicture::WIDTH, H = enGroundPicture::HEIGHT;
    // The first texel of patch (x, y)'s picture.
    auto texel = [&](int x, int y) {
        const enTexture* ground = map.GetPatch(x, y)->GetGroundTexture();
        const std::vector<uint8_t> pixels = ground ? texturePixels(ground) : std::vector<uint8_t>();
        const size_t at = 4 * ((map.fGroundShare[0] > 0 ? size_t(y) * H * ground->GetWidth() + size_t(x) * W : 0));
        return pixels.size() >= at + 4 ? std::vector<uint8_t>(pixels.begin() + ptrdiff_t(at),
                                                              pixels.begin() + ptrdiff_t(at) + 4)
                                       : std::vector<uint8_t>();
    };
    for (const Case c : {Case{1, 128}, Case{2, 255}}) {
        SCOPED_TRACE(c.textures);
        TerrainSpec spec;
        spec.texturesPerPatch = c.textures;
        ASSERT_EQ(0, Load(spec)) << map.GetLastError();
        const enTexture* one = map.GetPatch(0, 0)->GetGroundTexture();
        ASSERT_TRUE(one);
        EXPECT_EQ(2 * W, one->GetWidth());
        EXPECT_EQ(2 * H, one->GetHeight());
        EXPECT_EQ((std::vector<float>{1, 1}), (std::vector<float>{map.fGroundShare[0], map.fGroundShare[1]}));
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y) {
                EXPECT_EQ(one, map.GetPatch(x, y)->GetGroundTexture());
                EXPECT_EQ((std::vector<uint8_t>{10, 200, 30, uint8_t(c.alpha)}), texel(x, y));
            }
        // A texture a patch, as for a map too large for one.
        ASSERT_TRUE(map.MakeGroundPictures(nullptr, false));
        EXPECT_EQ(0.0f, map.fGroundShare[0]);
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y) {
                const enTexture* ground = map.GetPatch(x, y)->GetGroundTexture();
                ASSERT_TRUE(ground);
                EXPECT_EQ(W, ground->GetWidth());
                EXPECT_EQ(H, ground->GetHeight());
                EXPECT_EQ((std::vector<uint8_t>{10, 200, 30, uint8_t(c.alpha)}), texel(x, y));
            }
        spec.patchColour = {99, 1, 1};
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        ASSERT_EQ(0, map.reLoad(&stream)) << map.GetLastError();
        EXPECT_GT(map.fGroundShare[0], 0.0f);
        EXPECT_EQ((std::vector<uint8_t>{99, 1, 1, uint8_t(c.alpha)}), texel(1, 1));
    }
}

// A map loaded again takes its ground pictures from those kept at the first
// load, texel for texel.
TEST_F(TerrainMap, LoadedAgainTheGroundPicturesAreTheKeptOnes)
{
    enGroundPictureCache::Clear();
    TerrainSpec spec;
    spec.texturesPerPatch = 2;
    ASSERT_EQ(0, Load(spec)) << map.GetLastError();
    const size_t kept = enGroundPictureCache::KeptBytes();
    EXPECT_GT(kept, size_t(4 * enGroundPicture::WIDTH * enGroundPicture::HEIGHT * 4 - 1));
    const std::vector<uint8_t> first = texturePixels(map.GetPatch(1, 0)->GetGroundTexture());
    ASSERT_FALSE(first.empty());
    enMap again;
    XMemoryStream stream;
    terrain_test::Fill(stream, terrain_test::Build(spec));
    ASSERT_EQ(0, again.Load(&stream)) << again.GetLastError();
    EXPECT_EQ(kept, enGroundPictureCache::KeptBytes());
    EXPECT_EQ(first, texturePixels(again.GetPatch(1, 0)->GetGroundTexture()));
    enGroundPictureCache::Clear();
}
