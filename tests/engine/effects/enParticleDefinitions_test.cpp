// The particle definitions: invariants over all 67 types and their layers,
// and the rows that must be as written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "engine/effects/enEffectDefinitionTable.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"

using namespace Windows;

namespace {

// Shares one filled table among the tests. They only read from it, so filling it once for the
// suite is enough and their order does not matter.
class ParticleDefinitions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        table = std::make_unique<enEffectDefinitionTable>();
        FillEffectDefinitions(*table);
    }
    static void TearDownTestSuite() { table.reset(); }
    // Dereferences without a check, so the type has to have a record in the table.
    static const enEffectsCreationParameters& at(int type) { return *table->get(type); }
    // Usable just for types that have a particle emitter, and for k below LAYERS.
    static const enParticleLayer& layer(int type, unsigned k) { return at(type).ParticleEmitter->Layers[k]; }
    static std::unique_ptr<enEffectDefinitionTable> table;
};

std::unique_ptr<enEffectDefinitionTable> ParticleDefinitions::table;

// The keys in use rise and end at 1; true when some value is not zero.
bool checkCurve(const enParticleCurve& c, const char* what)
{
    SCOPED_TRACE(what);
    bool nonZero = false;
    // Reading stops at the first key whose time is exactly 1; slots after it are not in use and
    // are not checked. Keys at 0, 0.2 and 1 return at i = 2.
    for (unsigned i = 0; i < enParticleCurve::KEYS; ++i) {
        nonZero = nonZero || c.Keys[i].value != 0.0f;
        // Comparing exactly is fine here, as 1 has an exact float value and the definitions have
        // to hit it.
        if (c.Keys[i].time == 1.0f)
            return nonZero;
        EXPECT_LT(i + 1, unsigned(enParticleCurve::KEYS)) << "no key at 1";
        if (i + 1 < enParticleCurve::KEYS) {
            // Strictly rising: two keys at the same time fail as well.
            EXPECT_GT(c.Keys[i + 1].time, c.Keys[i].time) << "key " << i + 1;
        }
    }
    // Reached when the slots ran out without a key at 1.
    ADD_FAILURE() << "no key at 1";
    return nonZero;
}

} // namespace

TEST_F(ParticleDefinitions, EveryTypeHasSoundLayersAndPoolsWithinTheIndices)
{
    unsigned types = 0, layers = 0;
    // Indexed by the layer count itself, 1 to 5; slot 0 stays unused.
    unsigned byCount[6] = {};
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type) {
        const enEffectsCreationParameters& r = at(type);
        if (r.ClassType != EN_EFFECTCLASS_PARTICLE_SYSTEM)
            continue;
        SCOPED_TRACE(type);
        ++types;
        const enParticleEmitter& e = *r.ParticleEmitter;
        ASSERT_GE(e.layerCount, 1u);
        // ASSERT, because a larger count would index past byCount below.
        ASSERT_LE(e.layerCount, 5u);
        ++byCount[e.layerCount];
        layers += e.layerCount;
        EXPECT_NE(r.ActivityType, 3);
        double slots = 0;
        for (unsigned k = 0; k < enParticleEmitter::LAYERS; ++k) {
            const enParticleLayer& l = e.Layers[k];
            // Slots beyond the count are checked too, so a layer that was filled in but not
            // counted is noticed.
            if (k >= e.layerCount) {
                // Beyond the count: the default record's zeros.
                EXPECT_EQ(l.textureName[0], 0);
                EXPECT_EQ(l.emissionRate, 0.0f);
                continue;
            }
            SCOPED_TRACE(k);
            // More than four characters, so a bare extension such as ".dds" does not pass as a
            // name.
            EXPECT_GT(std::strlen(l.textureName), 4u);
            // A layer with neither a rate nor a burst would never emit a particle.
            EXPECT_TRUE(l.emissionRate > 0.0f || l.burstCount > 0);
            EXPECT_TRUE(l.material == 7 || l.material == 18);
            EXPECT_GT(l.life, 0.0f);
            EXPECT_GT(l.size, 0.0f);
            // The alpha curve must also have a value other than 0, or the layer could never be
            // seen. For the other curves all zeros are allowed, so their result is dropped.
            EXPECT_TRUE(checkCurve(l.alphaCurve, "alpha"));
            for (const auto& [c, what] : {std::pair{&l.sizeCurve, "size"}, {&l.speed1Curve, "speed 1"},
                                          {&l.speed2Curve, "speed 2"}, {&l.liftCurve, "lift"},
                                          {&l.spinCurve, "spin"}, {&l.redCurve, "red"}, {&l.greenCurve, "green"},
                                          {&l.blueCurve, "blue"}})
                checkCurve(*c, what);
            // Particles that can be alive at once: the rate times the longest life, with a margin.
            // A rate of 6, a life of 6 and a variation of 0.5 give 36 * 1.6 = 57.6, rounded up to
            // 58, plus 1 makes 59.
            const double need = std::ceil(l.emissionRate * l.life * (l.lifeVariation + 1.1)) + 1;
            // The pool takes the larger of the steady need and the burst plus 10. With a need of
            // 59 and no burst, 59 beats 10.
            slots += need > l.burstCount + 10.0 ? need : l.burstCount + 10.0;
        }
        // Six indices per particle, for the two triangles of its quad. The layers of one effect
        // share the limit, which allows 10922 slots together.
        EXPECT_LE(6 * slots, 65536.0);
    }
    EXPECT_EQ(types, 67u);
    // Agrees with the counts below: 30 * 1 + 21 * 2 + 9 * 3 + 2 * 4 + 5 * 5 = 132, and 30 + 21 + 9
    // + 2 + 5 = 67 types.
    EXPECT_EQ(layers, 132u);
    EXPECT_EQ(byCount[1], 30u);
    EXPECT_EQ(byCount[2], 21u);
    EXPECT_EQ(byCount[3], 9u);
    EXPECT_EQ(byCount[4], 2u);
    EXPECT_EQ(byCount[5], 5u);
}

// Spot checks on rows of differing kinds, to catch a value that slipped into a neighbouring field.
// The general test above would let such a slip pass as long as the ranges still hold.
TEST_F(ParticleDefinitions, TellingRowsAreAsWritten)
{
    // Rising smoke with sparks.
    const enParticleLayer& smoke = layer(4, 0);
    EXPECT_STREQ(smoke.textureName, "smoke.dds");
    EXPECT_EQ(smoke.localSpace, 0);
    EXPECT_EQ(smoke.sortBias, 1);
    EXPECT_EQ(smoke.material, 7);
    EXPECT_EQ(smoke.emissionRate, 6.0f);
    EXPECT_EQ(smoke.burstCount, 0u);
    EXPECT_EQ(smoke.life, 6.0f);
    EXPECT_EQ(smoke.size, 10.0f);
    EXPECT_EQ(smoke.speed1, 25.0f);
    EXPECT_EQ(smoke.direction1, D3DXVECTOR3(0, 1, 0));
    EXPECT_FLOAT_EQ(smoke.spin, 0.4f);
    EXPECT_FLOAT_EQ(smoke.spinVariation, 0.5f);
    EXPECT_FLOAT_EQ(smoke.angleVariation, 0.5f);
    EXPECT_EQ(smoke.randomSpinSign, 1);
    EXPECT_EQ(smoke.surfaceCentre, D3DXVECTOR3(0, -5, 0));
    // No extent in y, so the smoke starts from a flat area 5 below the node.
    EXPECT_EQ(smoke.surfaceExtent, D3DXVECTOR3(5, 0, 5));
    EXPECT_FLOAT_EQ(smoke.sizeCurve.Keys[0].value, 0.8f);
    EXPECT_FLOAT_EQ(smoke.speed1Curve.Keys[1].time, 0.2f);
    EXPECT_FLOAT_EQ(smoke.alphaCurve.Keys[2].time, 0.7f);
    EXPECT_FLOAT_EQ(smoke.alphaCurve.Keys[2].value, 0.2f);
    const enParticleLayer& sparks = layer(4, 1);
    EXPECT_EQ(sparks.sortBias, 2);
    EXPECT_EQ(sparks.burstCount, 1u);
    EXPECT_FLOAT_EQ(sparks.lifeVariation, 0.8f);
    EXPECT_FLOAT_EQ(sparks.alphaCurve.Keys[1].value, 0.5f);
    for (int type : {4, 67, 130})
        EXPECT_EQ(at(type).LocalPositionType, 9) << type;
    EXPECT_EQ(at(272).LocalPosition, D3DXVECTOR3(0, 15, 0));
    for (int type : {382, 398, 399, 400})
        EXPECT_EQ(at(type).LocalPosition, D3DXVECTOR3(0, 5, 0)) << type;

    // Dense trail, fire burst, snow.
    EXPECT_EQ(layer(21, 0).emissionRate, 350.0f);
    EXPECT_EQ(layer(21, 0).direction1, D3DXVECTOR3(0, 0, -1));
    EXPECT_FLOAT_EQ(layer(21, 0).liftCurve.Keys[0].value, 2.5f);
    const enParticleLayer& burst = layer(134, 0);
    EXPECT_EQ(burst.material, 18);
    EXPECT_EQ(burst.burstCount, 400u);
    EXPECT_EQ(burst.speed2, 400.0f);
    EXPECT_EQ(burst.directionFrame, 1);
    EXPECT_FLOAT_EQ(burst.spreadMax, 6.28f);
    EXPECT_FLOAT_EQ(burst.speed2Curve.Keys[2].time, 0.55f);
    const enParticleLayer& snow = layer(411, 0);
    EXPECT_EQ(snow.emissionRate, 500.0f);
    EXPECT_EQ(snow.speed1, 25.0f);
    EXPECT_EQ(snow.surfaceExtent, D3DXVECTOR3(275, 50, 275));
    EXPECT_EQ(layer(382, 0).size, 7.0f);

    // One-shot bursts of the large explosion, the glowing sphere, the
    // water explosion with its shockwave.
    for (unsigned k = 0; k < 5; ++k) {
        // At 0.001 a layer emits 0.004 particles in a life of 4, so practically everything seen
        // comes from the burst. Its pool is then sized by the burst too: 100 + 10 = 110 for the
        // first layer.
        EXPECT_EQ(layer(127, k).emissionRate, 0.001f);
        EXPECT_EQ(layer(127, k).life, 4.0f);
    }
    EXPECT_EQ(layer(127, 0).burstCount, 100u);
    EXPECT_EQ(layer(127, 2).burstCount, 50u);
    EXPECT_EQ(layer(232, 0).localSpace, 1);
    EXPECT_EQ(layer(232, 0).burstCount, 120u);
    EXPECT_EQ(layer(232, 0).directionFrame, 2);
    EXPECT_EQ(layer(232, 1).life, 0.08f);
    // ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(at(232).AdditionalEffects.size(), 1u);
    EXPECT_EQ(at(232).AdditionalEffects.front().EffectType, 234);
    EXPECT_EQ(at(232).AdditionalEffects.front().Parameters.Value1, 5.0f);
    EXPECT_EQ(layer(273, 0).burstCount, 40u);
    EXPECT_EQ(layer(273, 1).speed2FollowsSpeed1, 1);
    EXPECT_EQ(at(273).AdditionalEffects.front().EffectType, 278);
    EXPECT_EQ(at(387).AdditionalEffects.front().EffectType, 388);

    // Activity types: six stay drawn everywhere, the rest by the second list.
    for (int type : {134, 387, 398, 399, 400, 411})
        EXPECT_EQ(at(type).ActivityType, 0) << type;
    EXPECT_EQ(at(197).ActivityType, 2);
    EXPECT_EQ(at(21).ActivityType, 2);
}
