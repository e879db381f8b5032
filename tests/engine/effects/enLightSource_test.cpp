// Light sources: attenuation by range, the packed light-map colour, the
// range and colour keys, the lifetime, and what the light hands its glow
// and its light map.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/enLightDescription.h"
#include "engine/effects/enLightSource.h"
#include "engine/effects/enOrientedSpriteEffect.h"
#include "include/helpers.h"

using namespace Windows;

namespace {

// The packed order is alpha, red, green, blue from the top byte down. Channels are rounded to the
// nearest step: 0.5 * 255 = 127.5 becomes 0x80 and 0.25 * 255 = 63.75 becomes 0x40. Values outside
// 0 to 1 are clamped, and NaN gives 0.
TEST(LightSource, PackedColoursAreScaledBy255AndClamped)
{
    const struct {
        float a, r, g, b;
        uint32_t packed;
    } cases[] = {
        {0, 0, 0, 0, 0x00000000u},
        {1, 1, 1, 1, 0xFFFFFFFFu},          // 1.0 is 255 and carries into nothing
        {0.5f, 0.5f, 0.25f, 0.25f, 0x80804040u},
        {1, 10, 10, 10, 0xFFFFFFFFu},       // the bright flash of type 47
        {1, -0.5f, 0, 2, 0xFF0000FFu},
        {1, NAN, 0, 0, 0xFF000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(enLightSource::PackColour(c.a, c.r, c.g, c.b), c.packed) << c.a << " " << c.r;
}

TEST(LightSource, AttenuationHalvesAtRangeOverRootEightAndARangeOfZeroReachesNothing)
{
    EXPECT_FLOAT_EQ(enLightSource::QuadraticAttenuationFor(1700), 8.0f / (1700.0f * 1700.0f));
    // With q = 8 / range², the distance range / sqrt(8) makes q * d * d equal to 1, so the light
    // falls to 1 / (1 + 1).
    const float range = 400, d = range / std::sqrt(8.0f);
    EXPECT_NEAR(1.0f / (1.0f + enLightSource::QuadraticAttenuationFor(range) * d * d), 0.5f, 1e-6f);
    // 1e-30 is above 0, but its square underflows to 0 in a float, so a check of the range alone
    // would still let a division by 0 through.
    for (float none : {0.0f, -3.0f, NAN, 1e-30f}) {
        const float q = enLightSource::QuadraticAttenuationFor(none);
        EXPECT_TRUE(std::isfinite(q)) << none;
        EXPECT_FLOAT_EQ(q, 0.0f) << none;
    }
}

// The range falls from 2400 over 1000 to 0 in a period of 10. Each colour has the same value at
// both its keys, so it stays constant whatever the clock says.
enLightDescription flash(float lifetime)
{
    enLightDescription d;
    d.rangeInterpolator.Mode = 1;
    d.rangeInterpolator.addKey(0, 2400);
    d.rangeInterpolator.addKey(5, 1000);
    d.rangeInterpolator.addKey(10, 0);
    enInterpolatorDescription* colours[3] = {&d.redInterpolator, &d.greenInterpolator, &d.blueInterpolator};
    const float values[3] = {1.0f, 0.5f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        colours[i]->Mode = 1;
        colours[i]->addKey(0, values[i]);
        colours[i]->addKey(45, values[i]);
    }
    d.lightLifetime = lifetime;
    return d;
}

TEST(LightSource, RangeAndColourFollowTheirKeysAndFeedTheGlowAndTheLightMap)
{
    auto* light = new enLightSource();
    const enLightDescription d = flash(1000);
    light->Initialize(&d);
    // Initialize leaves the range at 1; the keys take effect with the first update.
    EXPECT_FLOAT_EQ(light->Range, 1.0f);
    auto* glow = new enOrientedSpriteEffect();
    glow->nEffectType = enLightSource::GLOW_TYPE;
    light->apiAddEffect(glow);
    // Drops the creator's reference. The light keeps its own, so glow and map can be read below
    // for as long as the light lives.
    intrusive_ptr_release(glow);
    auto* map = new enLigtMapEffect(100, 0x80804040u, 0);
    map->nEffectType = enLightSource::LIGHT_MAP_TYPE;
    light->apiAddEffect(map);
    intrusive_ptr_release(map);

    // 2.5 is halfway between the keys 2400 and 1000, so the range is 1700, and the same number
    // must arrive in the map and the glow.
    ASSERT_EQ(light->apiUpdate(2.5f), 0);
    EXPECT_NEAR(light->Range, 1700.0f, 1e-2f);
    EXPECT_NEAR(light->Attenuation2, 8.0f / (1700.0f * 1700.0f), 1e-10f);
    EXPECT_FLOAT_EQ(light->Attenuation0, 1.0f);
    EXPECT_FLOAT_EQ(light->Attenuation1, 0.0f);
    EXPECT_FLOAT_EQ(light->Diffuse[0], 1.0f);
    EXPECT_FLOAT_EQ(light->ShadingGroup.MaterialColors.Ambient.g, 0.5f);

    EXPECT_NEAR(map->LightMapSize, 1700.0f, 1e-2f);
    // The colour 1, 0.5, 0.25 packs to FF, 80, 40 under full alpha and replaces the colour the map
    // was made with.
    EXPECT_EQ(map->LightMapColour, 0xFFFF8040u);
    EXPECT_NEAR(glow->ShadingGroup.Extra[0], 1700.0f, 1e-2f);
    // The glow's emissive colour is twice the light's: 1 gives 2 and 0.25 gives 0.5.
    EXPECT_FLOAT_EQ(glow->ShadingGroup.MaterialColors.Emissive.r, 2.0f);
    EXPECT_FLOAT_EQ(glow->ShadingGroup.MaterialColors.Emissive.b, 0.5f);
    EXPECT_FLOAT_EQ(glow->ShadingGroup.MaterialColors.Diffuse.r, 0.0f);

    // At the last key the range is 0: no infinite attenuation.
    ASSERT_EQ(light->apiUpdate(7.4999f), 0);
    EXPECT_TRUE(std::isfinite(light->Attenuation2));
    intrusive_ptr_release(light);
}

TEST(LightSource, ALightDiesInTheFirstFrameItsClockPassesItsLifetime)
{
    auto* light = new enLightSource();
    const enLightDescription d = flash(0.45f);
    light->Initialize(&d);
    // The clock goes 0.3, 0.4, 0.5 against a lifetime of 0.45, so the third update is the first to
    // pass it.
    EXPECT_EQ(light->apiUpdate(0.3f), 0);
    EXPECT_EQ(light->apiUpdate(0.1f), 0);
    EXPECT_EQ(light->apiUpdate(0.1f), enTransform::EN_NODE_DIED);
    // A dead node is reported, not freed: the test still holds its reference and has to release
    // it.
    intrusive_ptr_release(light);
}

} // namespace
