// Particle systems without drawing to a screen: pools and the cap, emission
// by phase, deaths and reuse of slots, curves, intensity, the stop and
// die-when-empty words, what reaches the vertex buffer and the render
// queues, the factory's creation, and random records that must not break it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/device/enDevice.h"
#include "engine/core/device/enVertexBuffer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "include/helpers.h"
#include "support/TestSupport.h"

using namespace Windows;

namespace {

using System = enSimpleParticleSystemEffect;

void setCurve(enParticleCurve& c, std::initializer_list<enTimedBehaviorKey> keys)
{
    // Starts from a fresh curve so that no keys of an earlier one remain behind the new ones. The
    // number of keys is not checked, so the list must fit into Keys.
    c = enParticleCurve{};
    unsigned i = 0;
    for (const enTimedBehaviorKey& k : keys)
        c.Keys[i++] = k;
}

// A still layer: no speeds, no spread, a point surface, curves of 1, a
// life that outlasts the tests unless given.
enParticleLayer stillLayer(float rate, uint32_t burst, float life = 100.0f)
{
    // lifeVariation is not set here and keeps the layer's default, so tests that need a death at
    // an exact time set it to 0 themselves.
    enParticleLayer l;
    std::strcpy(l.textureName, "missing.tga");
    l.material = 7;
    l.sortBias = 1;
    l.emissionRate = rate;
    l.burstCount = burst;
    l.life = life;
    l.size = 1.0f;
    l.directionFrame = 1;
    for (enParticleCurve* c : {&l.sizeCurve, &l.speed1Curve, &l.speed2Curve, &l.spinCurve, &l.redCurve,
                               &l.greenCurve, &l.blueCurve, &l.alphaCurve})
        setCurve(*c, {{0, 1}, {1, 1}});
    // Lift is the exception among the curves. Its value adds upward speed instead of scaling
    // something, so it has to be 0 for a particle to stay still.
    setCurve(l.liftCurve, {{0, 0}, {1, 0}});
    return l;
}

enParticleEmitter emitterOf(std::initializer_list<enParticleLayer> layers)
{
    enParticleEmitter e;
    // layerCount serves as the next free index while the layers are copied in, so it ends as their
    // number. The caller must not pass more than Layers can hold.
    for (const enParticleLayer& l : layers)
        e.Layers[e.layerCount++] = l;
    return e;
}

class ParticleSystems : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.pResourceManager = new enResourceManager();
        engine.pDevice = new enDevice();
        engine.pDevice->InitializeMaterials();
        engine.pRenderer = new enRenderer();
        engine.pMainCamera = new enCamera();
        // The cap is static and applies to systems made afterwards. Tests change it, so it is set
        // back both here and in TearDown.
        System::intensityCap = 1.0f;
        // A fixed seed makes the random spread repeat from run to run with the same C library.
        std::srand(7);
    }
    void TearDown() override
    {
        // The systems go first, while the renderer, device and resource manager they were made
        // with still exist. Those then go in the reverse of the order they were made in.
        systems.clear();
        System::intensityCap = 1.0f;
        SAFE_RELEASE(engine.pMainCamera);
        SAFE_DELETE(engine.pRenderer);
        SAFE_DELETE(engine.pDevice);
        SAFE_DELETE(engine.pResourceManager);
    }

    System& make(const enParticleEmitter& e)
    {
        // The deleter drops the reference from new instead of deleting the object, so the engine's
        // own counting decides when it goes.
        std::shared_ptr<System> s(new System(), [](System* p) { intrusive_ptr_release(p); });
        // Without a device the buffers are not made; the rest runs.
        s->Initialize(&e);
        // The list stores pointers, so the reference returned here stays valid when later calls
        // make the list grow.
        systems.push_back(s);
        return *s;
    }
    int queued() const
    {
        int n = 0;
        for (int q = 0; q < enRenderer::QUEUES; ++q)
            n += int(engine.pRenderer->GetQueueCount(q));
        return n;
    }

    // The folder has to be declared before the directory change that uses its path. Members go in
    // reverse order, so the change is undone before the folder is.
    korvane_test::TempDir folder;
    korvane_test::ScopedChdir cwd{folder.path()};
    enEngine engine;
    std::vector<std::shared_ptr<System>> systems;
};

} // namespace

TEST_F(ParticleSystems, PoolsComeFromRateLifeAndBurstAtTheCap)
{
    // The pool does not shrink with the cap: at cap 0.5 the burst of 100 lets out 50 particles but
    // still has 110 slots. A rate of 6 over a life of 6 keeps about 36 alive, within 48 slots.
    // With a rate of 0 the pool still allows for the burst, 30 slots for 20 particles, yet none of
    // them is emitted. That is why tests that want only a burst use a rate of 0.001 and not 0.
    const struct Case {
        const char* what;
        float cap, rate, life, lifeVariation;
        uint32_t burst, slots, firstUpdate;
    } cases[] = {
        {"burst only", 1.0f, 0.001f, 100, 0.0f, 100, 110, 100},
        {"burst at half cap", 0.5f, 0.001f, 100, 0.0f, 100, 110, 50},
        {"steady rate", 1.0f, 6.0f, 6, 0.2f, 0, 48, 0},
        {"no rate: burst lost", 1.0f, 0.0f, 1, 0.2f, 20, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        System::intensityCap = c.cap;
        enParticleLayer l = stillLayer(c.rate, c.burst, c.life);
        l.lifeVariation = c.lifeVariation;
        System& s = make(emitterOf({l}));
        EXPECT_EQ(s.State.Layers[0].ParticleCount, c.slots);
        EXPECT_EQ(s.State.TotalParticles, c.slots);
        EXPECT_FLOAT_EQ(s.State.Layers[0].LayerIntensity, c.cap);
        // The step is too short for the rate to add a particle (6 per second over 0.01 s is 0.06),
        // so whatever is alive came from the burst.
        s.apiUpdate(0.01f);
        EXPECT_EQ(s.countAlive(0), c.firstUpdate);
    }
}

TEST_F(ParticleSystems, PoolsNeverPassWhatSixteenBitIndicesReach)
{
    // A huge rate at cap 1, and a real definition's size at a cap of 50.
    enParticleLayer flood = stillLayer(100000.0f, 0, 10.0f);
    enParticleLayer big = stillLayer(500.0f, 0, 2.0f);
    // Both cases ask for far more than fits: 100000 per second for 10 s is a million particles per
    // layer, and 500 for 2 s at a cap of 50 is 50000.
    for (const auto& [cap, layers] : {std::pair{1.0f, emitterOf({flood, flood})}, std::pair{50.0f, emitterOf({big})}}) {
        System::intensityCap = cap;
        System& s = make(layers);
        // Each particle takes 6 indices, so at most 10922 particles fit in a system (10922 * 6 =
        // 65532). The limit is on the total of all layers, not on each one.
        EXPECT_LE(6u * s.State.TotalParticles, 65536u);
        // The system is made to fit by lowering the layer's intensity below the cap, so it emits
        // less.
        EXPECT_LT(s.State.Layers[0].LayerIntensity, cap);
        // A whole second at once asks for many more particles than there are slots, and the
        // surplus must not be written past the layer's pool.
        s.apiUpdate(1.0f);
        EXPECT_LE(s.countAlive(0), s.State.Layers[0].ParticleCount);
    }
}

TEST_F(ParticleSystems, EmissionFollowsThePeriodAndKeepsTheRemainder)
{
    // At a rate of 10 the period is 0.1 s. A step of 2.5 periods emits 2 particles and leaves 0.05
    // s on the clock, which counts towards the next one.
    const struct Case {
        float periods;
        uint32_t emitted;
        float clockLeft;   // in periods
    } cases[] = {{1.0f, 1, 0.0f}, {2.5f, 2, 0.5f}, {0.5f, 0, 0.5f}, {3.0f, 3, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periods);
        // Each case gets a new system, so no remainder passes from one to the next.
        System& s = make(emitterOf({stillLayer(10.0f, 0)}));
        s.apiUpdate(c.periods * 0.1f);
        EXPECT_EQ(s.countAlive(0), c.emitted);
        EXPECT_NEAR(s.State.Layers[0].EmissionClock, c.clockLeft * 0.1f, 1e-5f);
    }
}

TEST_F(ParticleSystems, ParticlesOfOneFrameLieAlongThePathTheEffectMoved)
{
    enParticleLayer world = stillLayer(40.0f, 0);
    enParticleLayer local = world;
    local.localSpace = 1;
    // The two layers differ only in localSpace, so any difference in their positions comes from
    // that.
    System& s = make(emitterOf({world, local}));
    // The system was made at the origin, so this frame takes it from x = 0 to x = 10. At 40 per
    // second a frame of 0.1 s has 4 births.
    s.setLocalPosition(10.0f, 0.0f, 0.0f);
    s.apiUpdate(0.1f);
    ASSERT_EQ(s.countAlive(0), 4u);
    const enSimpleParticle* p = s.getParticles();
    // Due a quarter, a half, three quarters and all through the frame.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].ParticlePosition.x, 2.5f * float(i + 1), 1e-4f) << i;
        EXPECT_EQ(p[i].ParticlePosition.y, 0.0f);
    }
    // A local-space layer keeps offsets from the effect.
    const enSimpleParticle* q = p + s.State.Layers[1].FirstParticle;
    EXPECT_EQ(q[0].ParticlePosition.x, 0.0f);
    // The effect stays; world particles stay where they were born.
    s.setLocalPosition(50.0f, 0.0f, 0.0f);
    // A step of 0 emits nothing and moves no particle, so only the effect's own move could change
    // the position.
    s.apiUpdate(0.0f);
    EXPECT_NEAR(p[0].ParticlePosition.x, 2.5f, 1e-4f);
}

TEST_F(ParticleSystems, AParticleDiesAtItsLifeAndItsSlotTakesTheNextOneAtOnce)
{
    enParticleLayer l = stillLayer(1.0f, 0, 1.0f);
    l.lifeVariation = 0.0f;
    System& s = make(emitterOf({l}));
    // One second at a rate of 1 gives one particle, born at the very end of the step and so with
    // age 0.
    s.apiUpdate(1.0f);
    ASSERT_EQ(s.countAlive(0), 1u);
    EXPECT_EQ(s.getParticles()[0].ParticleAge, 0.0f);
    s.apiUpdate(1.0f);   // age 1 of life 1: dies, and the slot is refilled
    EXPECT_EQ(s.countAlive(0), 1u);
    // FreeSlot is 0 for a slot in use. Slot 0 living at age 0 while slot 1 is still free shows
    // that the new particle took the dead one's place within the same update.
    EXPECT_EQ(s.getParticles()[0].FreeSlot, 0u);
    EXPECT_EQ(s.getParticles()[0].ParticleAge, 0.0f);
    EXPECT_EQ(s.getParticles()[1].FreeSlot, 1u);
}

TEST_F(ParticleSystems, CurvesMoveForwardOnlyAndStayWithinTheirKeys)
{
    enParticleCurve c;
    setCurve(c, {{0, 0}, {0.5f, 1}, {1, 0}});
    // The cases run in order on one segment counter, so their order matters. At 0.5 the first
    // segment still answers with its end value; 0.75 moves on to segment 1. At 0.999 the fall from
    // 1 to 0 over half a unit leaves 0.002. Going back to 0.25 in segment 1 gives that segment's
    // first value, 1, and not the 1.5 its line would reach if drawn backwards.
    const struct Case {
        float t, value;
        uint32_t segment;
    } cases[] = {{0, 0, 0}, {0.25f, 0.5f, 0}, {0.5f, 1, 0}, {0.75f, 0.5f, 1}, {0.999f, 0.002f, 1},
                 // Back in time the segment stays where it was.
                 {0.25f, 1, 1}};
    uint32_t segment = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.t);
        EXPECT_NEAR(EvaluateParticleCurve(c, &segment, k.t), k.value, 1e-4f);
        EXPECT_EQ(segment, k.segment);
    }
    // Broken curves: all zero, equal times, falling times.
    enParticleCurve zero, equal, falling;
    setCurve(equal, {{0, 2}, {0, 3}, {0, 4}});
    setCurve(falling, {{0.9f, 1}, {0.2f, 2}, {1, 3}});
    for (const enParticleCurve* broken : {&zero, &equal, &falling})
        for (float t : {0.0f, 0.5f, 1.0f, 7.0f}) {
            uint32_t seg = 0;
            EXPECT_TRUE(std::isfinite(EvaluateParticleCurve(*broken, &seg, t)));
            // A segment n runs from key n to key n + 1, so the last one that may be used is KEYS -
            // 2; a higher one would read past the keys.
            EXPECT_LE(seg, enParticleCurve::KEYS - 2);
        }
}

TEST_F(ParticleSystems, ParticlesFollowTheirCurvesOverLife)
{
    enParticleLayer l = stillLayer(1.0f, 0, 2.0f);
    l.lifeVariation = 0.0f;
    l.speed1 = 10.0f;
    l.direction1 = D3DXVECTOR3(1, 0, 0);
    setCurve(l.sizeCurve, {{0, 1}, {1, 3}});
    setCurve(l.alphaCurve, {{0, 0}, {0.5f, 1}, {1, 0}});
    setCurve(l.liftCurve, {{0, 4}, {1, 4}});
    System& s = make(emitterOf({l}));
    // The newborn already moves for the whole of this step although its age stays 0, which is why
    // the distance below is 20 and not 10.
    s.apiUpdate(1.0f);   // born at the end of this update
    s.apiUpdate(1.0f);   // half its life
    const enSimpleParticle& p = s.getParticles()[0];
    // The curves work as factors on the layer's values: halfway from 1 to 3 is 2, times a size of
    // 1.
    EXPECT_FLOAT_EQ(p.ParticleSize, 2.0f);
    EXPECT_FLOAT_EQ(p.ParticleColour[3], 1.0f);
    // Half its life is exactly the time of the middle key, which still belongs to the first
    // segment.
    EXPECT_EQ(p.CurveSegments[EN_PC_ALPHA], 0u);
    EXPECT_FLOAT_EQ(p.CurrentSpeed1, 10.0f);
    // 10 units in each of the two updates; lift 4 x 1 s twice: 4 + 8.
    EXPECT_NEAR(p.ParticlePosition.x, 20.0f, 1e-4f);
    EXPECT_NEAR(p.ParticlePosition.y, 12.0f, 1e-4f);
}

TEST_F(ParticleSystems, IntensityBelowTheCapScalesEmissionAndZeroStopsIt)
{
    System& s = make(emitterOf({stillLayer(10.0f, 0)}));
    // An intensity of 0 does not switch the layer off for good, as 0.5 starts it again. A value
    // above the cap is ignored and not cut down to it: 2.0 leaves the 0.5 set before.
    const struct Step {
        float intensity, expected;
        uint32_t newParticles;
    } steps[] = {{1.0f, 1.0f, 10}, {0.0f, 0.0f, 0}, {0.5f, 0.5f, 5}, {2.0f, 0.5f, 5}};
    uint32_t alive = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.intensity);
        s.SetIntensity(&st.intensity);
        EXPECT_FLOAT_EQ(s.State.Layers[0].LayerIntensity, st.expected);
        // Clears what the earlier step left on the clock, so the count depends on this intensity
        // alone.
        s.State.Layers[0].EmissionClock = 0.0f;
        s.apiUpdate(1.0f);
        // The life of 100 s outlasts the four steps, so nothing dies and the counts add up: 10,
        // 10, 15, 20.
        EXPECT_EQ(s.countAlive(0), alive + st.newParticles);
        alive = s.countAlive(0);
    }
}

TEST_F(ParticleSystems, StoppedSystemsEmitNothingAndDieOnceEmpty)
{
    enParticleLayer l = stillLayer(10.0f, 0, 0.25f);
    l.lifeVariation = 0.0f;
    System& s = make(emitterOf({l}));
    EXPECT_EQ(s.apiUpdate(0.1f), 0);
    ASSERT_EQ(s.countAlive(0), 1u);
    // The flags are added with the first particle already alive, so there is something to wait
    // for.
    s.EmitterFlags |= System::STOP_EMISSION | System::DIE_WHEN_EMPTY;
    // The living particle still counts in the update it dies in.
    EXPECT_EQ(s.apiUpdate(0.1f), 0);
    EXPECT_EQ(s.apiUpdate(0.1f), 0);
    // The particle is 0.3 s old here, past its life of 0.25, and dies. The system still answers 0
    // and reports its own death only in the next update, which starts with nothing alive.
    EXPECT_EQ(s.apiUpdate(0.1f), 0);
    EXPECT_EQ(s.countAlive(0), 0u);
    EXPECT_GT(s.State.Layers[0].EmissionClock, 0.25f);   // it kept counting
    EXPECT_EQ(s.apiUpdate(0.1f), enTransform::EN_NODE_DIED);

    // Dying when empty while it still emits never ends it.
    System& busy = make(emitterOf({l}));
    busy.EmitterFlags |= System::DIE_WHEN_EMPTY;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(busy.apiUpdate(0.1f), 0);
}

TEST_F(ParticleSystems, SurfacesPlaceParticlesWithoutGarbage)
{
    const D3DXVECTOR3 centre(1, 2, 3), extent(4, 2, 8);
    // Types 9 and -3 lie outside the known ones and must act like the point surface, type 1, by
    // giving the centre.
    for (int type : {0, 1, 2, 3, 4, 5, 9, -3}) {
        SCOPED_TRACE(type);
        // Each call draws a new random point, so every type is tried many times.
        for (int i = 0; i < 200; ++i) {
            // The start values are far outside any surface, so a function that leaves a coordinate
            // unwritten fails the checks.
            D3DXVECTOR3 out(1e30f, 1e30f, 1e30f);
            float scale = -1.0f;
            GetVectorVariance(&out, &centre, &extent, 0, EN_EMITTINGSURFACE_TYPE(type), &scale);
            const D3DXVECTOR3 d = out - centre;
            if (type == 1 || type == 9 || type == -3) {
                EXPECT_EQ(out, centre);
            } else if (type == 0) {
                // For the box the extent is a half size: the offset goes up to it on either side
                // of the centre.
                EXPECT_LE(std::fabs(d.x), 4.0f);
                EXPECT_LE(std::fabs(d.y), 2.0f);
                EXPECT_LE(std::fabs(d.z), 8.0f);
            } else if (type == 2 || type == 3) {
                // Both sphere types take extent.x as their radius. Type 2 fills the ball, and type
                // 3 stays on its skin.
                EXPECT_LE(D3DXVec3Length(&d), 4.0f + 1e-4f);
                if (type == 3) {
                    EXPECT_NEAR(D3DXVec3Length(&d), 4.0f, 1e-4f);
                }
            } else if (type == 4) {
                EXPECT_NEAR(std::hypot(d.x, d.y), 2.0f, 1e-4f);
            } else {
                // From extent.x towards extent.y.
                EXPECT_GE(scale, 2.0f - 1e-4f);
                EXPECT_LE(scale, 4.0f + 1e-4f);
            }
            // The -1 set before the call is still there for every type but 5, so only that type
            // hands back a scale.
            EXPECT_EQ(scale != -1.0f, type == 5);
        }
    }
    // A spiral without pitch.
    const D3DXVECTOR3 flat(4, 2, 0);
    D3DXVECTOR3 out;
    GetVectorVariance(&out, &centre, &flat, 1, EN_EMITTINGSURFACE_SPIRAL, nullptr);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
}

TEST_F(ParticleSystems, ASecondSpeedFollowsTheFirstsFactorEvenWhenTheFirstIsZero)
{
    enParticleLayer l = stillLayer(0.001f, 50);
    // With a first speed of 0 the random factor cannot be found again by dividing the varied speed
    // by the base one, as 0 / 0 is not a number. The second speed has to get the factor itself.
    l.speed1 = 0.0f;
    l.speed1Variation = 0.5f;
    l.speed2 = 10.0f;
    l.speed2FollowsSpeed1 = 1;
    l.direction2 = D3DXVECTOR3(0, 0, 1);
    System& s = make(emitterOf({l}));
    s.apiUpdate(0.01f);
    ASSERT_EQ(s.countAlive(0), 50u);
    bool varied = false;
    for (uint32_t i = 0; i < 50; ++i) {
        const float b = s.getParticles()[i].BaseSpeed2;
        ASSERT_TRUE(std::isfinite(b));
        // A variation of 0.5 gives factors from 0.5 to 1.5, so a second speed of 10 lies between 5
        // and 15.
        EXPECT_GE(b, 5.0f - 1e-4f);
        EXPECT_LE(b, 15.0f + 1e-4f);
        // At least one of the 50 must differ clearly from 10, otherwise a variation that was never
        // applied would pass as well.
        varied = varied || std::fabs(b - 10.0f) > 0.1f;
    }
    EXPECT_TRUE(varied);
}

TEST_F(ParticleSystems, ParticlesDrawnToTheCentreArriveAtTheEndOfTheirLife)
{
    enParticleLayer l = stillLayer(0.001f, 20, 1.0f);
    l.lifeVariation = 0.0f;
    l.surfaceType = EN_EMITTINGSURFACE_SPHERE_SURFACE;
    l.surfaceExtent = D3DXVECTOR3(10, 0, 0);
    // The layer has no speed of its own, so the whole movement comes from this direction frame.
    l.directionFrame = 2;
    System& s = make(emitterOf({l}));
    // A step of 0 lets the burst out at age 0, so the steps below count from birth.
    s.apiUpdate(0.0f);
    // Ten steps of 0.0999 come to 0.999 s, just short of the life of 1 s, so the particles are
    // still there to be measured. With a thousandth of the way left from a radius of 10, they are
    // about 0.01 from the centre.
    for (int i = 0; i < 10; ++i)
        s.apiUpdate(0.0999f);
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_LT(D3DXVec3Length(&s.getParticles()[i].ParticlePosition), 0.05f) << i;
}

TEST_F(ParticleSystems, AnEmptyLayersBoxIsTheSurfaceCentreAtTheEffect)
{
    enParticleLayer l = stillLayer(0.0f, 0);
    l.surfaceCentre = D3DXVECTOR3(0, 5, 0);
    System& s = make(emitterOf({l}));
    s.setLocalPosition(3, 0, -4);
    s.apiUpdate(0.1f);
    // With no particle to measure, both corners collapse to one point: the effect at (3, 0, -4)
    // plus the surface centre (0, 5, 0).
    EXPECT_EQ(s.State.Layers[0].LayerBox->MinCorner, D3DXVECTOR3(3, 5, -4));
    EXPECT_EQ(s.State.Layers[0].LayerBox->MaxCorner, D3DXVECTOR3(3, 5, -4));
}

// The factory and the definitions.
class ParticleFactory : public ParticleSystems {
protected:
    void SetUp() override
    {
        // The base comes first because it makes the device, renderer and resource manager that the
        // effects are built on.
        ParticleSystems::SetUp();
        engine.pEffectsFactory = factory = new enEffectsFactory();
        owner = new enDummyEffect();
    }
    void TearDown() override
    {
        // The effects leave their owner before the base takes the renderer and device away, so
        // none of them outlives what it uses.
        owner->removeAllEffects();
        intrusive_ptr_release(owner);
        ParticleSystems::TearDown();
    }
    enEffectsFactory* factory = nullptr;
    enDummyEffect* owner = nullptr;
};

TEST_F(ParticleFactory, MakesTheDefinitionsSystemOnItsOwnerOrNothingAtCapZero)
{
    // The owner keeps the system made here, so the test does not release it. The cast gives null
    // both when nothing was made and when it was some other class.
    auto* smoke = dynamic_cast<System*>(factory->apiAddEffect(4, owner, nullptr));
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->getClassID(), ENCLASS_PARTICLESYSTEM);
    EXPECT_EQ(smoke->pOwner, owner);
    EXPECT_EQ(smoke->Emitter.layerCount, 2u);
    EXPECT_EQ(smoke->nActivityType, 2);
    EXPECT_EQ(smoke->EmitterFlags, 0u);
    // Its first update has run: the burst of layer 1 is out.
    EXPECT_EQ(smoke->countAlive(1), 1u);

    // CreateEffect without an owner leaves the reference with the caller, so this one has to be
    // released by the test.
    auto* snow = dynamic_cast<System*>(factory->CreateEffect(411, nullptr, nullptr));
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->nActivityType, 0);
    intrusive_ptr_release(snow);

    // At cap 0 no system is made at all, so callers of the factory must be ready for null.
    System::intensityCap = 0.0f;
    EXPECT_EQ(factory->apiAddEffect(4, owner, nullptr), nullptr);
    // Not-a-number must not end up in the cap, where every later comparison with it would be
    // false.
    System::setIntensityCap(std::nanf(""));
    EXPECT_EQ(System::intensityCap, 0.0f);
}

TEST_F(ParticleFactory, InstructionsStopAndRunOutTheHostsSystem)
{
    auto* smoke = dynamic_cast<System*>(factory->apiAddEffect(61, owner, nullptr));
    ASSERT_NE(smoke, nullptr);
    enEffectParameters p;
    // Names the effect type the instruction is meant for, so it can find the right system among
    // the owner's children.
    p.EmitterEffectType = 61;
    owner->apiAddEffect(25, &p);
    EXPECT_EQ(smoke->EmitterFlags, System::STOP_EMISSION);
    // The second instruction adds its flag and keeps the first. What it returns is the system
    // itself, so a caller can wait until that has run out.
    const enWait wait = owner->apiAddEffect(27, &p);
    EXPECT_EQ(smoke->EmitterFlags, System::STOP_EMISSION | System::DIE_WHEN_EMPTY);
    EXPECT_EQ(wait, enWait(smoke));
}

// Random records through the factory: every field anything, never a crash,
// never a pool past the indices.
TEST_F(ParticleFactory, RandomRecordsNeverBreakIt)
{
    // Replaces the seed from SetUp, so the records do not depend on anything drawn before.
    std::srand(20261214);
    // Gives a fraction from 0 to 1 where rand goes up to 2147483647.
    auto u = [] { return float(std::rand()) / 2147483648.0f; };
    auto wild = [&]() -> float {
        // Five of the eight outcomes are one special kind each: zero, negative, huge, not-a-number
        // and infinite. The other three are ordinary values up to 20, so many records still get as
        // far as emitting.
        switch (std::rand() % 8) {
        case 0: return 0.0f;
        case 1: return -u() * 100.0f;
        case 2: return u() * 1e6f;
        case 3: return std::nanf("");
        case 4: return INFINITY;
        default: return u() * 20.0f;
        }
    };
    enEffectsCreationParameters record;
    // Starts from a real definition, so the fields outside the emitter are sensible and the record
    // gets as far as the particle code.
    factory->getEffectDescription(4, &record);
    for (int i = 0; i < 2000; ++i) {
        // Every hundredth record has a cap up to 50, every seventh of the rest up to 2, and the
        // others the normal 1.
        System::intensityCap = i % 100 == 0 ? u() * 50.0f : (i % 7 == 0 ? u() * 2.0f : 1.0f);
        enParticleEmitter& e = record.ParticleEmitter.edit();
        e.layerCount = uint32_t(std::rand() % 14);
        // Every layer is filled whatever the random count says, so no layer keeps values from the
        // round before by accident.
        for (uint32_t k = 0; k < enParticleEmitter::LAYERS; ++k) {
            enParticleLayer& l = e.Layers[k];
            float* scalars[] = {&l.emissionRate, &l.life, &l.size, &l.speed1, &l.speed2, &l.spin, &l.angle,
                                &l.lifeVariation, &l.sizeVariation, &l.speed1Variation, &l.speed2Variation,
                                &l.spreadMin, &l.spreadMax, &l.direction1.x, &l.direction2.z,
                                &l.surfaceExtent.x, &l.surfaceExtent.z, &l.surfaceCentre.y};
            for (float* f : scalars)
                *f = wild();
            // Rates and lives of any size in one record of 100; the others
            // keep small pools (and the loop quick under the sanitizers)
            // with odd values all the same.
            if (i % 100 != 0) {
                // About one in six values is still a wild one. The factor brings the huge ones
                // down to 1 at most but leaves infinity and not-a-number as they are, so those
                // cases are still tried with small pools.
                l.emissionRate = std::rand() % 6 ? u() * 20.0f : wild() * 1e-6f;
                l.life = std::rand() % 6 ? u() * 2.0f : wild() * 1e-6f;
                l.lifeVariation = std::rand() % 6 ? u() : wild() * 1e-6f;
            }
            l.burstCount = uint32_t(std::rand()) % (i % 100 == 0 ? 4000000000u : 60u);
            // Runs from -1 to 7, past both ends of the types 0 to 5 that the surface test tells
            // apart.
            l.surfaceType = std::rand() % 9 - 1;
            l.directionFrame = std::rand() % 4;
            l.speed2FollowsSpeed1 = std::rand() % 2;
            l.localSpace = std::rand() % 2;
            l.sortBias = std::rand() % 5 - 2;
            // Key times are random too, so they may fall, repeat or not be numbers at all.
            for (enParticleCurve* c : {&l.sizeCurve, &l.alphaCurve, &l.liftCurve, &l.speed1Curve})
                for (enTimedBehaviorKey& key : c->Keys)
                    key = {wild(), wild()};
            // A name without its terminating zero now and then; mostly
            // none, so the loop does not spend its time on failed lookups.
            std::memset(l.textureName, 0, sizeof l.textureName);
            if (i % 50 == 0)
                for (char& ch : l.textureName)
                    ch = char('a' + std::rand() % 26);
        }
        enEffect* made = factory->CreateEffect(&record, owner, nullptr);
        auto* s = dynamic_cast<System*>(made);
        if (!s) {
            // A refused record must give null, and not an effect of some other class that the cast
            // would hide and the loop would leak.
            EXPECT_EQ(made, nullptr);
            continue;
        }
        EXPECT_LE(6u * s->State.TotalParticles, 65536u);
        // Three updates, of which the middle one has a wild step: it may be negative, infinite or
        // not a number. The last, ordinary step then has to cope with whatever state that left.
        for (int f = 0; f < 3; ++f)
            s->apiUpdate(f == 1 ? wild() : 0.05f);
        s->apiRenderEffect();
        // The scene is flushed before the release, so nothing this system queued is left waiting
        // when it goes.
        engine.pRenderer->flushScene();
        intrusive_ptr_release(made);
        // The factory lets go of the copy's record and effect.
        factory->updateCreatedEffects();
    }
    // Also covers the rounds that made nothing and skipped the cleanup above: their copies must
    // not pile up either.
    EXPECT_EQ(factory->getCopiedRecordCount(), 0u);
}
