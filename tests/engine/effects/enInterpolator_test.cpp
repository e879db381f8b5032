/*
 * Drives enInterpolator, which moves a bound float along time and value keys. The tests build a
 * curve, bind it with Instantiate to a local float and in one test also to a node, then step the
 * clock with apiUpdate and read the float back. The curve writes through the pointer it was given,
 * also when it ends, so float and node must outlive it. The cases cover looping, scaling, refused
 * curves, clocks below 0 and putting a node back at a wrap.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/enInterpolator.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enTransform.h"

using namespace Windows;

namespace {

// Keys beyond MAX_KEYS are not stored but still counted. A list that is too long thus leaves
// KeyCount above the limit, and the curve can be refused instead of running on a cut-off list.
enInterpolator Curve(std::initializer_list<std::pair<float, float>> keys, int mode)
{
    enInterpolator i;
    i.Mode = mode;
    for (const auto& [t, v] : keys) {
        if (i.KeyCount < enInterpolator::MAX_KEYS) {
            i.Keys[i.KeyCount][0] = t;
            i.Keys[i.KeyCount][1] = v;
        }
        ++i.KeyCount;
    }
    return i;
}

// A node that counts the relaunch instructions it is sent.
class CountingNode : public enTransform {
public:
    // Counts first, then hands the call on unchanged, so the node still does what enTransform does
    // with it.
    enWait apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params) override
    {
        if (type == 164)
            ++rejoined;
        if (type == 15)
            ++detached;
        return enTransform::apiAddEffect(type, params);
    }
    int rejoined = 0, detached = 0;
};

} // namespace

TEST(Interpolator, AbsoluteKeysLoopWithTheLastKeysPeriod)
{
    for (bool shuffled : {false, true}) {
        float value = 7.0f;
        // The same three keys in another order must give the same values, so a curve may not
        // depend on the order in which its keys were added.
        enInterpolator i = shuffled ? Curve({{5, 1000}, {10, 0}, {0, 2400}}, 1)
                                    : Curve({{0, 2400}, {5, 1000}, {10, 0}}, 1);
        i.Instantiate(&value, nullptr, 0.0f);
        // The time steps add up to 2.5, 5, 10, 12.5 and 30. With a period of 10 these fall at 2.5,
        // 5, 0, 2.5 and 0 in the curve; 2.5 lies halfway from 2400 to 1000, hence 1700. The last
        // step crosses more than one period.
        const struct {
            float dt, value;
        } steps[] = {{2.5f, 1700}, {2.5f, 1000}, {5.0f, 2400}, {2.5f, 1700}, {17.5f, 2400}};
        for (const auto& s : steps) {
            i.apiUpdate(s.dt);
            EXPECT_NEAR(value, s.value, 0.05f) << "clock " << i.Clock << (shuffled ? " shuffled" : "");
        }
    }
}

TEST(Interpolator, RelativeKeysScaleTheValueAtAttachingAndDestroyingRestoresIt)
{
    float value = 2.0f;
    {
        // The inner scope ends the curve before value is read for the last time, which is what
        // shows the restoring.
        enInterpolator i = Curve({{0, 0.5f}, {1, 0.5f}}, enInterpolator::MODE_RELATIVE);
        i.Instantiate(&value, nullptr, 0.25f);
        EXPECT_EQ(i.Clock, 0.25f);
        i.apiUpdate(0.1f);
        EXPECT_FLOAT_EQ(value, 1.0f);
        i.apiUpdate(0.1f);
        EXPECT_FLOAT_EQ(value, 1.0f); // not 0.5: the factor is of the first value
    }
    EXPECT_FLOAT_EQ(value, 2.0f);
}

TEST(Interpolator, CurvesItCannotRunAreRefusedAndDivideByNothing)
{
    // To run, a curve needs at least two keys, no more than MAX_KEYS, and a last key later than 0,
    // because that time is the period the clock is wrapped by.
    const struct {
        const char* what;
        enInterpolator curve;
        bool runs;
    } cases[] = {
        {"no keys", Curve({}, 1), false},
        {"one key", Curve({{0, 5}}, 1), false},
        {"eleven keys", Curve({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}}, 1),
         false},
        {"period 0", Curve({{0, 1}, {0, 2}}, 1), false},
        {"all before 0", Curve({{-2, 1}, {-1, 2}}, 1), false},
        {"two keys at one time", Curve({{0, 0}, {5, 10}, {5, 20}, {10, 0}}, 1), true},
        {"a clock before 0", Curve({{0, 0}, {4, 8}}, 1), true},
        {"two keys at time 0", Curve({{0, 0}, {0, 5}, {4, 8}}, 1), true},
    };
    for (const auto& c : cases) {
        float value = 3.0f;   // outlives the curve, whose end restores it
        // The table is const and updating changes a curve, so each case runs on a copy.
        enInterpolator i = c.curve;
        // Runnable curves start at -1 to cover a negative clock. The 40 steps of 0.3 then add 12,
        // enough to pass the longest period here, 10.
        i.Instantiate(&value, nullptr, c.runs ? -1.0f : 0.0f);
        EXPECT_EQ(i.IsRunnable(), c.runs) << c.what;
        for (int step = 0; step < 40; ++step) {
            i.apiUpdate(0.3f);
            ASSERT_TRUE(std::isfinite(value)) << c.what;
            if (!c.runs) {
                ASSERT_EQ(value, 3.0f) << c.what;
            }
        }
    }
    // With two keys at one time the later holds from that time.
    float value = 0.0f;
    enInterpolator step = Curve({{0, 0}, {5, 10}, {5, 20}, {10, 0}}, 1);
    step.Instantiate(&value, nullptr, 0.0f);
    step.apiUpdate(5.0f);
    // At exactly 5 the segment that ends there still decides, giving 10. Half a unit later the
    // next segment runs from 20 towards 0 over 5 units: 20 - 20 * 0.5 / 5 = 18.
    EXPECT_FLOAT_EQ(value, 10.0f);
    step.apiUpdate(0.5f);
    EXPECT_NEAR(value, 18.0f, 1e-3f);
    enInterpolator atZero = Curve({{0, 0}, {0, 5}, {4, 8}}, 1);
    atZero.Instantiate(&value, nullptr, 0.0f);
    atZero.apiUpdate(0.0f);
    // At time 0 no segment ends, so the later of the two keys gives the value.
    EXPECT_FLOAT_EQ(value, 5.0f);
    // A clock started before 0 runs into the curve from the end of a period.
    enInterpolator early = Curve({{0, 0}, {4, 8}}, 1);
    early.Instantiate(&value, nullptr, -1.0f);
    early.apiUpdate(0.5f);
    // The clock is at -0.5, which is 3.5 in a period of 4: 8 * 3.5 / 4 = 7.
    EXPECT_NEAR(value, 7.0f, 1e-4f);
}

TEST(Interpolator, RelaunchingPutsTheNodeBackOncePerWrap)
{
    // Declared before the curve, so it is destroyed after it.
    CountingNode node;
    node.setLocalPosition(10, 0, 0);
    float value = 1.0f;
    enInterpolator i = Curve({{0, 0}, {2, 1}}, 1);
    i.Relaunch = 1;
    i.Instantiate(&value, &node, 0.0f);
    // Moved after Instantiate: relaunching must bring back x = 10, the place at binding, and not
    // the place just before the wrap.
    node.setLocalPosition(50, 0, 0);
    i.apiUpdate(1.0f);
    EXPECT_EQ(node.rejoined, 0);
    EXPECT_FLOAT_EQ(node.LocalTransform._41, 50.0f);
    // The clock passes the period of 2 and stands at 2.5, which is one wrap.
    i.apiUpdate(1.5f);
    EXPECT_EQ(node.rejoined, 1);
    EXPECT_EQ(node.detached, 1);
    EXPECT_FLOAT_EQ(node.LocalTransform._41, 10.0f);
    // Several periods in one step relaunch once.
    node.setLocalPosition(70, 0, 0);
    i.apiUpdate(9.0f);
    EXPECT_EQ(node.rejoined, 2);
    EXPECT_FLOAT_EQ(node.LocalTransform._41, 10.0f);
    // Without the flag nothing is relaunched.
    CountingNode still;
    enInterpolator plain = Curve({{0, 0}, {2, 1}}, 1);
    plain.Instantiate(&value, &still, 0.0f);
    plain.apiUpdate(5.0f);
    EXPECT_EQ(still.rejoined, 0);
}
