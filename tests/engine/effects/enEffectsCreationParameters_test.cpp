/*
 * Checks that an effect record behaves as a plain value: it starts out zero, and a copy can be
 * changed without touching its source. Light and emitter data are read through the arrow operator
 * and written through edit(), which gives the writer its own data when the emitter is shared. The
 * copy tests change one record and then read the other. The rest covers the argument order of the
 * setters and the key limit of an interpolator.
 */
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/effects/enEffectsCreationParameters.h"

using namespace Windows;

namespace {

// Fills both names, the light and both lists, so that a copy has something of each to get wrong.
// Value1 is derived from the type, which makes the two entries tell apart: 5 + 412 = 417 and 5 +
// 234 = 239.
enEffectsCreationParameters sampleRecord()
{
    enEffectsCreationParameters r;
    r.ResourceName = "human_tank.rmd";
    r.SecondResourceName = "tank_tracks.txs";
    r.ClassType = EN_EFFECTCLASS_GEOMETRY;
    // Keys are appended in call order, so this one becomes Keys[0] and the next Keys[1].
    r.Light.edit().rangeInterpolator.addKey(0.0f, 2400.0f);
    r.Light.edit().rangeInterpolator.addKey(5.0f, 1000.0f);
    for (int type : {412, 234}) {
        AdditionalEffectsInfo_tag e;
        e.EffectType = type;
        e.Parameters.Value1 = 5.0f + (float)type;
        e.Parameters.Position[1] = 15.0f;
        r.AdditionalEffects.push_back(e);
    }
    for (auto target : {ENIT_SCALE_X, ENIT_EMISSIVE_ALPHA}) {
        InterpolatorInfo_tag i;
        i.Target = target;
        i.Interpolator.addKey(0.0f, 0.1f);
        i.Interpolator.addKey(3.0f, 2.0f);
        r.Interpolators.push_back(i);
    }
    return r;
}

} // namespace

// Construction gives zeros even where the table's default record does not, such as render queue 1
// or geometry kind 5. Code that needs those defaults has to take them from the table.
TEST(EffectsCreationParameters, ANewRecordIsEmptyAndZero)
{
    const enEffectsCreationParameters r;
    EXPECT_TRUE(r.ResourceName.empty());
    EXPECT_TRUE(r.SecondResourceName.empty());
    EXPECT_TRUE(r.AdditionalEffects.empty());
    EXPECT_TRUE(r.Interpolators.empty());
    EXPECT_EQ(0, r.ClassType);
    // The table's defaults come from its own filler, not from construction.
    EXPECT_EQ(0, r.RenderQueue);
    EXPECT_EQ(0.0f, r.Lifetime);
    EXPECT_EQ(0, r.GeometryKind);
    EXPECT_EQ(0, r.ActivityType);
    EXPECT_EQ(0, r.BoneScriptSet);
    EXPECT_EQ(0, r.Trajectory.Shape);
    EXPECT_EQ(0u, r.ParticleEmitter->layerCount);
    EXPECT_EQ('\0', r.ParticleEmitter->Layers[0].textureName[0]);
    EXPECT_EQ(0.0f, r.Material.Emissive.a);
    EXPECT_EQ(0.0f, r.OrientedSprite.Width);
    // The addresses come from read access through the arrow operator, so looking at the four
    // channels does not ask for a writable light.
    for (const enInterpolatorDescription* i : {&r.Light->rangeInterpolator, &r.Light->redInterpolator,
                                               &r.Light->greenInterpolator, &r.Light->blueInterpolator}) {
        EXPECT_EQ(0u, i->KeyCount);
        EXPECT_EQ(0, i->Mode);
        EXPECT_EQ(0, i->Relaunch);
    }
}

TEST(EffectsCreationParameters, ACopyOwnsEverythingItHolds)
{
    const enEffectsCreationParameters source = sampleRecord();
    enEffectsCreationParameters copy;
    // Assigns to an existing record, which exercises the assignment operator instead of the copy
    // constructor.
    copy = source;

    // These sizes are asserted because front() and back() on an empty list are undefined
    // behaviour.
    ASSERT_EQ(2u, copy.AdditionalEffects.size());
    ASSERT_EQ(2u, copy.Interpolators.size());
    EXPECT_EQ(412, copy.AdditionalEffects.front().EffectType);
    EXPECT_EQ(234, copy.AdditionalEffects.back().EffectType);
    EXPECT_EQ(239.0f, copy.AdditionalEffects.back().Parameters.Value1);
    EXPECT_EQ(ENIT_EMISSIVE_ALPHA, copy.Interpolators.back().Target);
    EXPECT_EQ(2.0f, copy.Interpolators.back().Interpolator.Keys[1].value);
    EXPECT_EQ(1000.0f, copy.Light->rangeInterpolator.Keys[1].value);

    // Changes one thing of each sort in the copy: the names, an entry and the length of a list, an
    // interpolator key and a light key. Any storage still shared would show up in the checks of
    // the source below.
    copy.ResourceName = "changed.rmd";
    copy.SecondResourceName.clear();
    copy.AdditionalEffects.front().Parameters.Value1 = -1.0f;
    copy.AdditionalEffects.pop_back();
    copy.Interpolators.front().Interpolator.Keys[0].value = 9.0f;
    copy.Light.edit().rangeInterpolator.Keys[0].value = 1.0f;

    EXPECT_EQ("human_tank.rmd", source.ResourceName);
    EXPECT_EQ("tank_tracks.txs", source.SecondResourceName);
    EXPECT_EQ(2u, source.AdditionalEffects.size());
    // 5 + 412, the value from before the copy's entry was set to -1.
    EXPECT_EQ(417.0f, source.AdditionalEffects.front().Parameters.Value1);
    EXPECT_EQ(0.1f, source.Interpolators.front().Interpolator.Keys[0].value);
    EXPECT_EQ(2400.0f, source.Light->rangeInterpolator.Keys[0].value);
}

TEST(EffectsCreationParameters, AssigningARecordToItselfKeepsIt)
{
    enEffectsCreationParameters r = sampleRecord();
    enEffectsCreationParameters& alias = r;
    // An assignment that emptied the target's lists before reading the source would lose both
    // lists here, since the two are the same object.
    r = alias;
    EXPECT_EQ("human_tank.rmd", r.ResourceName);
    ASSERT_EQ(2u, r.AdditionalEffects.size());
    EXPECT_EQ(15.0f, r.AdditionalEffects.back().Parameters.Position[1]);
    EXPECT_EQ(2u, r.Interpolators.size());
}

TEST(EffectsCreationParameters, SettersTakeTheAlphaFirstAndStoreItLast)
{
    enEffectsCreationParameters r;
    // The first argument is the alpha: (0.5, 1, 0, 0) is stored as r = 1, g = 0, b = 0, a = 0.5.
    // Each of the three colours has a different alpha and a different channel set, so mixing up
    // arguments or materials is noticed.
    r.setMaterialDiffuseColor(0.5f, 1.0f, 0.0f, 0.0f);
    r.setMaterialAmbientColor(0.25f, 0.0f, 1.0f, 0.0f);
    r.setMaterialEmissiveColor(0.75f, 0.0f, 0.0f, 1.0f);
    r.setLocalPosition(1.0f, 2.0f, 3.0f);
    r.OrientedSprite.setOrientAxis(0.0f, 0.0f, -1.0f);
    r.OrientedSprite.setBindAxis(0.0f, 1.0f, 0.0f);

    const D3DCOLORVALUE& d = r.Material.Diffuse;
    EXPECT_EQ((std::array<float, 4>{1, 0, 0, 0.5f}), (std::array<float, 4>{d.r, d.g, d.b, d.a}));
    const D3DCOLORVALUE& a = r.Material.Ambient;
    EXPECT_EQ((std::array<float, 4>{0, 1, 0, 0.25f}), (std::array<float, 4>{a.r, a.g, a.b, a.a}));
    const D3DCOLORVALUE& e = r.Material.Emissive;
    EXPECT_EQ((std::array<float, 4>{0, 0, 1, 0.75f}), (std::array<float, 4>{e.r, e.g, e.b, e.a}));
    EXPECT_EQ(3.0f, r.LocalPosition.z);
    EXPECT_EQ(-1.0f, r.OrientedSprite.OrientAxis.z);
    EXPECT_EQ(1.0f, r.OrientedSprite.BindAxis.y);
}

TEST(EffectsCreationParameters, AnInterpolatorTakesAtMostTenKeys)
{
    // Keys 0 to 9 fit. The eleventh is refused with false and leaves the count at 10, so a caller
    // that ignores the result loses the key without further notice.
    enInterpolatorDescription i;
    for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(i.addKey((float)k, 1.0f));
    EXPECT_FALSE(i.addKey(10.0f, 1.0f));
    EXPECT_EQ(10u, i.KeyCount);
}

// The emitter is stored once while copies are equal; a write gives the
// writer its own, so a record still behaves as a plain value.
TEST(EffectsCreationParameters, AnEmitterWrittenInACopyLeavesTheSourceAlone)
{
    enEffectsCreationParameters source;
    source.ParticleEmitter.edit().layerCount = 2;
    std::strcpy(source.ParticleEmitter.edit().Layers[1].textureName, "spark.tga");

    enEffectsCreationParameters copy;
    copy = source;
    // Assignment alone does not duplicate the emitter; both records refer to one until one of them
    // is written.
    EXPECT_TRUE(copy.ParticleEmitter.sharesWith(source.ParticleEmitter));
    EXPECT_STREQ("spark.tga", copy.ParticleEmitter->Layers[1].textureName);

    // This call separates the copy from the source. The reference leads to the copy's own emitter,
    // so both writes through it leave the source with 2 layers and its old texture name.
    enParticleEmitter& own = copy.ParticleEmitter.edit();
    own.layerCount = 3;
    own.Layers[1].textureName[0] = 'S';
    EXPECT_FALSE(copy.ParticleEmitter.sharesWith(source.ParticleEmitter));
    EXPECT_EQ(2u, source.ParticleEmitter->layerCount);
    EXPECT_STREQ("spark.tga", source.ParticleEmitter->Layers[1].textureName);
    EXPECT_EQ(3u, copy.ParticleEmitter->layerCount);

    // New records start from an all-zero emitter, which writing never changes.
    enEffectsCreationParameters fresh;
    // If the write went into a shared blank emitter, the next new record would start with 7
    // layers.
    fresh.ParticleEmitter.edit().layerCount = 7;
    EXPECT_EQ(0u, enEffectsCreationParameters().ParticleEmitter->layerCount);
}
