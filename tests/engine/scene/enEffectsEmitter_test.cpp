// The effects emitter: spawns by rate with the remainder carried, bursts in
// long frames, the box spawns are placed in, suspension, and the detaching
// instruction each spawned effect gets.
#include <gtest/gtest.h>

#include <vector>

#include "engine/effects/enBoundingBox.h"
#include "engine/scene/enEffectsEmitter.h"
#include "include/helpers.h"

using namespace Windows;

namespace {

// A spawned effect that notes the instructions it is given.
class Spawned : public enDummyEffect {
public:
    using enTransform::apiAddEffect;
    enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters*) override
    {
        instructions.push_back(type);
        return enWait();
    }
    std::vector<int> instructions;
};

// An emitter whose spawns are noted, with the box each was placed in.
class NotingEmitter : public enEffectsEmitter {
public:
    using enTransform::apiAddEffect;
    ~NotingEmitter() override
    {
        for (Spawned* s : spawned)
            intrusive_ptr_release(s);
    }
    enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters*) override
    {
        types.push_back(type);
        boxes.push_back(getBoundingBox());
        spawned.push_back(new Spawned());
        return enWait(spawned.back());
    }
    std::vector<int> types;
    std::vector<enBoundingBox*> boxes;
    std::vector<Spawned*> spawned;
};

NotingEmitter* notingEmitter(float rate)
{
    auto* e = new NotingEmitter();
    e->SpawnType = 286;
    e->Rate = rate;
    return e;
}

TEST(EffectsEmitter, SpawnsOnceAPeriodHasGatheredAndCarriesTheRest)
{
    NotingEmitter* e = notingEmitter(4.0f);
    EXPECT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_TRUE(e->types.empty());
    EXPECT_EQ(e->apiUpdate(0.1f), 0);
    ASSERT_EQ(e->types.size(), 1u);
    EXPECT_EQ(e->types[0], 286);
    EXPECT_NEAR(e->Accumulator, 0.05f, 1e-6f);
    // Each spawn is let loose in the world.
    EXPECT_EQ(e->spawned[0]->instructions, std::vector<int>{enEffectsEmitter::DETACH_INSTRUCTION});

    // A long frame spawns several at once, all in the same box.
    e->RateFactor = 2.0f;   // a period of 0.125 s
    EXPECT_EQ(e->apiUpdate(0.33f), 0);
    ASSERT_EQ(e->types.size(), 4u);
    EXPECT_EQ(e->boxes[1], e->boxes[3]);
    EXPECT_NEAR(e->Accumulator, 0.005f, 1e-5f);
    intrusive_ptr_release(e);
}

TEST(EffectsEmitter, ItsOwnEmptyBoxWidensWhileAParentsRealBoxStandsIn)
{
    NotingEmitter* alone = notingEmitter(10.0f);
    enBoundingBox* own = alone->getBoundingBox();
    ASSERT_NE(own, nullptr);
    alone->apiUpdate(0.1f);
    ASSERT_EQ(alone->boxes.size(), 1u);
    EXPECT_EQ(alone->boxes[0], own);
    EXPECT_FLOAT_EQ(own->MinCorner.x, -100.0f);
    EXPECT_FLOAT_EQ(own->MaxCorner.y, 10.0f);
    EXPECT_FLOAT_EQ(own->Centre.y, 5.0f);

    auto* unit = new enDummyEffect();
    SAFE_RELEASE(unit->pBBox);
    unit->pBBox = new enBoundingBox(unit, D3DXVECTOR3(-5, 0, -8), D3DXVECTOR3(5, 6, 8));
    auto* middle = new enDummyEffect();   // its box is empty: passed over
    middle->pParent = unit;
    NotingEmitter* e = notingEmitter(10.0f);
    e->pParent = middle;
    e->apiUpdate(0.1f);
    ASSERT_EQ(e->boxes.size(), 1u);
    EXPECT_EQ(e->boxes[0], unit->getBoundingBox());
    // The own box is back, untouched.
    EXPECT_NE(e->getBoundingBox(), unit->getBoundingBox());
    EXPECT_FLOAT_EQ(e->getBoundingBox()->MaxCorner.x, 0.0f);
    // A chain of empty boxes only: the fixed box around the emitter.
    auto* empty = new enDummyEffect();
    NotingEmitter* lone = notingEmitter(10.0f);
    lone->pParent = empty;
    lone->apiUpdate(0.1f);
    ASSERT_EQ(lone->boxes.size(), 1u);
    EXPECT_EQ(lone->boxes[0], lone->getBoundingBox());
    EXPECT_FLOAT_EQ(lone->getBoundingBox()->MaxCorner.z, 100.0f);
    intrusive_ptr_release(lone);
    intrusive_ptr_release(empty);
    intrusive_ptr_release(e);
    intrusive_ptr_release(middle);
    intrusive_ptr_release(unit);
    intrusive_ptr_release(alone);
}

TEST(EffectsEmitter, SuspendedOrWithoutARateItSpawnsNothingButAges)
{
    NotingEmitter* e = notingEmitter(4.0f);
    e->bSuspended = 1;
    e->fLifetime = 1.0f;
    EXPECT_EQ(e->apiUpdate(0.6f), 0);
    EXPECT_TRUE(e->types.empty());
    EXPECT_EQ(e->apiUpdate(0.6f), enTransform::EN_NODE_DIED);
    intrusive_ptr_release(e);

    NotingEmitter* idle = notingEmitter(0.0f);
    EXPECT_EQ(idle->apiUpdate(5.0f), 0);
    EXPECT_TRUE(idle->types.empty());
    intrusive_ptr_release(idle);
}

} // namespace
