// The sprite, light, trajectory and emitter records: their telling rows,
// field by field, and the rules every row of a family keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/effects/enEffectDefinitionTable.h"

using namespace Windows;

namespace {

// Builds the whole definition table once for the suite and lets every test read it through at and
// typesOf. The table is shared, so a test must not change it, and references taken from at hold
// only until the suite is torn down.
class FamilyRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The table is made and filled before the first test of the suite runs; the helpers
        // dereference it without a check.
        table = std::make_unique<enEffectDefinitionTable>();
        FillEffectDefinitions(*table);
    }
    static void TearDownTestSuite() { table.reset(); }

    static const enEffectsCreationParameters& at(int type)
    {
        const enEffectsCreationParameters* r = table->get(type);
        // A type without a record throws, so that at can return a reference and the gap is
        // reported as a failure of the test that asked for it.
        if (!r)
            throw std::out_of_range("type");
        return *r;
    }
    static std::vector<int> typesOf(int classType)
    {
        std::vector<int> out;
        // Walks the whole range of type numbers, so the result is in rising order and is empty
        // when no record has the class.
        for (int t = 0; t < enEffectDefinitionTable::TYPE_COUNT; ++t)
            if (table->getClassType(t) == classType)
                out.push_back(t);
        return out;
    }

    static std::unique_ptr<enEffectDefinitionTable> table;
};

// A static member needs this definition outside the class; it is null until SetUpTestSuite fills
// it.
std::unique_ptr<enEffectDefinitionTable> FamilyRecords::table;

using Keys = std::vector<std::pair<float, float>>;

// Turns a curve into (time, value) pairs so that one EXPECT_EQ compares all of it, the number of
// keys included. Entries of Keys from KeyCount on are left out.
Keys keysOf(const enInterpolatorDescription& i)
{
    Keys out;
    for (unsigned k = 0; k < i.KeyCount; ++k)
        out.emplace_back(i.Keys[k].time, i.Keys[k].value);
    return out;
}

// Tells whether the key times strictly rise: 0.4, 0.8, 1 passes, while two keys at the same time
// fail. A curve of no keys or one key passes too, so a caller that needs a real curve must check
// KeyCount itself.
bool rising(const enInterpolatorDescription& i)
{
    // Starting at 1 and looking back keeps the index in range for an empty curve; KeyCount - 1
    // would wrap round there, as the count is unsigned.
    for (unsigned k = 1; k < i.KeyCount; ++k)
        if (!(i.Keys[k].time > i.Keys[k - 1].time))
            return false;
    return true;
}

// As a vector the three components compare in one check and are all printed when it fails.
std::vector<float> vec(const D3DXVECTOR3& v)
{
    return {v.x, v.y, v.z};
}

} // namespace

// Compares chosen sprite records field by field. Floats are compared exactly, without a tolerance,
// so a row must use the same literal as the record, such as 0.35f.
TEST_F(FamilyRecords, SpriteRows)
{
    const struct {
        int type;
        const char* file;
        int axis;
        float w, h;
        int center;
        std::vector<float> orient, bind;
        int queue, renderType;
        std::vector<float> pos;
        int posType;
        std::vector<float> emissive;   // r, g, b, a
        // In seconds, 1e10f is more than 300 years, so such a sprite does not end by age; 286, 289
        // and 395 have a real lifetime.
        float life;
        int activity, aim, aimPoint, ownerSpace, animate;
    } rows[] = {
        {43, "health_bar.bmp", 0, 20, 2, 0, {1, 0, 0}, {0, -1, 0}, 13, 0, {0, 0, 0}, 9, {0, 1, 0, 1}, 1e10f, 3, 0, 0, 1, 0},
        {44, "blast.tga", 1, 80, 80, 0, {0, 1, 0}, {0, -1, 0}, 11, 0, {0, 0, 0}, 0, {1, 1, 1, 1}, 1e10f, 3, 0, 0, 1, 0},
        {79, "blast.tga", 0, 50, 50, 0, {1, 0, 0}, {0, -1, 0}, 11, 0, {0, 0, 0}, 0, {1, 1, 1, 1}, 1e10f, 3, 0, 0, 1, 1},
        {46, "laser_streak.jpg", 2, 4, 100, 4, {0, 0, -1}, {0, 1, 0}, 11, 0, {0, 0, 0}, 14, {1, 1, 1, 1}, 1e10f, 3, 0, 0, 1, 0},
        {45, "exhaust_flame.dds", 1, 8, 20, 4, {0, 0, -1}, {0, -1, 0}, 7, 0, {0, 0, 0}, 14, {1, 0.7f, 0, 1}, 1e10f, 3, 0, 0, 1, 0},
        {77, "lightning.tga", 1, 10, 200, 4, {0, 0, -1}, {0, -1, 0}, 11, 0, {0, 0, 0}, 0, {1, 1, 1, 1}, 1e10f, 3, 1, 15, 1, 0},
        {80, "laser_red.tga", 1, 10, 200, 4, {0, 0, -1}, {0, -1, 0}, 11, 0, {0, 0, 0}, 0, {1, 1, 1, 1}, 1e10f, 3, 1, 20, 1, 0},
        {96, "laser_red.tga", 1, 10, 200, 4, {-0.7f, 0, 0.7f}, {0, -1, 0}, 11, 0, {0, 0, 0}, 14, {1, 1, 1, 1}, 1e10f, 3, 0, 0, 1, 0},
        {106, "attack_arrow.tga", 1, 8, 0, 4, {1, 0, 0}, {0, -1, 0}, 11, 0, {0, 0, 0}, 9, {1, 1, 1, 1}, 1e10f, 3, 1, 9, 0, 0},
        {227, "country_label.tga", 0, 35, 20, 0, {1, 0, 0}, {0, -1, 0}, 11, 0, {0, 35, 0}, 9, {1, 1, 1, 1}, 1e10f, 3, 0, 0, 1, 0},
        {286, "ship_wake.tga", 2, 50, 100, 3, {0, 0, 1}, {0, -1, 0}, 11, 0, {0, 0.2f, 0}, 0, {1, 1, 1, 1}, 2, 0, 0, 0, 1, 0},
        // The standing wake lives as long as its keys (3 s), not forever: a
        // standing ship throws out two a second.
        {289, "ship_wake_idle.tga", 2, 30, 65, 0, {0, 0, 1}, {0, -1, 0}, 11, 0, {0, 0.2f, 5}, 0, {1, 1, 1, 1}, 3, 2, 0, 0, 1, 0},
        {330, "tank_shadow.tga", 2, 40, 40, 0, {0, 0, 1}, {0, -1, 0}, 19, 1, {0, 10, 0}, 0, {0.35f, 0.35f, 0.35f, 1}, 1e10f, 3, 0, 0, 1, 0},
        {361, "ground_glow.tga", 2, 1, 1, 0, {0, 0, 1}, {0, -1, 0}, 9, 1, {0, 10, 0}, 0, {1, 1, 1, 1}, 1e10f, 3, 0, 0, 0, 0},
        {383, "strategic_arrow.tga", 2, 0, 0, 4, {0.7f, 0, -0.7f}, {0, -1, 0}, 11, 0, {0, 0, 0}, 0, {1, 1, 1, 1}, 1e10f, 3, 0, 0, 1, 0},
        {395, "splash_ring.tga", 2, 50, 50, 0, {1, 0, 0}, {0, -1, 0}, 11, 0, {0, 1, 0}, 25, {1, 1, 1, 0.5f}, 4, 2, 0, 0, 0, 0},
        {406, "splash_ring.tga", 2, 30, 30, 0, {1, 0, 0}, {0, -1, 0}, 11, 0, {0, 1, -10}, 24, {1, 1, 1, 0.5f}, 1e10f, 0, 0, 0, 0, 0},
    };
    for (const auto& c : rows) {
        // Every row runs through the same lines, so the trace is what names the failing type.
        SCOPED_TRACE(c.type);
        const enEffectsCreationParameters& r = at(c.type);
        const enOrientedSpriteEffectCreationParameters& s = r.OrientedSprite;
        EXPECT_EQ(1, r.ClassType);
        EXPECT_EQ(c.file, r.ResourceName);
        EXPECT_EQ(c.axis, s.AxisMode);
        EXPECT_EQ(c.w, s.Width);
        EXPECT_EQ(c.h, s.Height);
        EXPECT_EQ(c.center, s.Centering);
        EXPECT_EQ(c.orient, vec(s.OrientAxis));
        EXPECT_EQ(c.bind, vec(s.BindAxis));
        EXPECT_EQ(c.queue, r.RenderQueue);
        EXPECT_EQ(c.renderType, r.RenderType);
        EXPECT_EQ(c.pos, vec(r.LocalPosition));
        EXPECT_EQ(c.posType, r.LocalPositionType);
        const D3DMATERIAL8& m = r.Material;
        // The outer parentheses keep the macro from taking the commas inside the braces as
        // separators between its arguments.
        EXPECT_EQ(c.emissive, (std::vector<float>{m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a}));
        // Ambient and diffuse are black with alpha 1 in all these rows, which is why the rows list
        // only the emissive colour.
        EXPECT_EQ((std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1}),
                  (std::vector<float>{m.Ambient.r, m.Ambient.g, m.Ambient.b, m.Ambient.a, m.Diffuse.r, m.Diffuse.g,
                                      m.Diffuse.b, m.Diffuse.a}));
        EXPECT_EQ(c.life, r.Lifetime);
        EXPECT_EQ(c.activity, r.ActivityType);
        EXPECT_EQ(c.aim, s.AimAtTarget);
        EXPECT_EQ(c.aimPoint, s.AimPointType);
        EXPECT_EQ(c.ownerSpace, s.AxesInOwnerSpace);
        EXPECT_EQ(c.animate, r.AnimateTexture);
    }
}

// The decals on the land are the sprites drawn with render type 1, in
// queue 19 but the light map in 9; eleven sprites animate their scale and
// alpha; one has a label child.
TEST_F(FamilyRecords, SpriteDecalsInterpolatorsAndChild)
{
    // Types are gathered during the walk and compared as whole sets at the end, so both a missing
    // and an unexpected type fail.
    std::set<int> decals, animated;
    for (int type : typesOf(1)) {
        const enEffectsCreationParameters& r = at(type);
        if (r.RenderType == 1) {
            decals.insert(type);
            EXPECT_EQ(type == 361 ? 9 : 19, r.RenderQueue) << type;
        }
        if (!r.Interpolators.empty()) {
            animated.insert(type);
            // This has to stop the test, since the iterator below steps through three entries
            // without looking for the end.
            ASSERT_EQ(3u, r.Interpolators.size()) << type;
            // The order of the entries is part of the rule: scale x, scale y, then alpha. The
            // checks after the loop rely on it when they take front as a scale and back as the
            // alpha.
            auto it = r.Interpolators.begin();
            EXPECT_EQ(ENIT_SCALE_X, (it++)->Target);
            EXPECT_EQ(ENIT_SCALE_Y, (it++)->Target);
            // Type 293 is the one sprite whose fade drives the ambient alpha instead of the
            // emissive one.
            EXPECT_EQ(type == 293 ? ENIT_AMBIENT_ALPHA : ENIT_EMISSIVE_ALPHA, it->Target) << type;
            for (const InterpolatorInfo_tag& e : r.Interpolators) {
                EXPECT_EQ(0, e.Interpolator.Mode) << type;   // factors of the value at attaching
                EXPECT_TRUE(rising(e.Interpolator)) << type;
            }
        }
    }
    EXPECT_EQ((std::set<int>{330, 331, 333, 361}), decals);
    EXPECT_EQ((std::set<int>{278, 286, 289, 291, 293, 388, 395, 404, 405, 406, 407}), animated);

    // The scale grows until 3 but the alpha is 0 from 2 on, so the sprite has faded out before it
    // reaches full size.
    const auto& shock = at(278).Interpolators;
    EXPECT_EQ((Keys{{0, 0.1f}, {3, 2}, {4, 2}}), keysOf(shock.front().Interpolator));
    EXPECT_EQ((Keys{{0, 0.8f}, {2, 0}}), keysOf(shock.back().Interpolator));
    // As a factor, 0.8 on the emissive alpha of 0.5 in the record of 395 gives 0.4 at the start.
    // The last key, at 10, lies beyond that sprite's lifetime of 4.
    EXPECT_EQ((Keys{{0, 0.8f}, {2, 0}, {10, 0}}), keysOf(at(395).Interpolators.back().Interpolator));
    EXPECT_EQ((Keys{{0, 0}, {0.5f, 0.5f}, {2, 0}}), keysOf(at(407).Interpolators.back().Interpolator));
    EXPECT_EQ((Keys{{0, 1}, {2, 0}}), keysOf(at(293).Interpolators.back().Interpolator));

    // Must stop the test when it fails, because front is read next.
    ASSERT_EQ(1u, at(227).AdditionalEffects.size());
    EXPECT_EQ(228, at(227).AdditionalEffects.front().EffectType);
    const enEffectParameters zero;
    // The child carries the same parameters as a default-made set. The comparison is by bytes, so
    // padding and the sign of a zero count as well.
    EXPECT_EQ(0, std::memcmp(&zero, &at(227).AdditionalEffects.front().Parameters, sizeof zero));
    for (int type : typesOf(1))
        EXPECT_EQ(type == 227 ? 1u : 0u, at(type).AdditionalEffects.size()) << type;
}

// Compares the four curves of chosen lights key by key, then checks the rules that hold for the
// whole family.
TEST_F(FamilyRecords, LightRows)
{
    const struct {
        int type;
        Keys range, red, green, blue;
        float life;
        int activity;
    } rows[] = {
        {47, {{0, 2400}, {5, 1000}, {10, 0}}, {{0, 10}, {10, 10}}, {{0, 10}, {10, 10}}, {{0, 10}, {10, 10}}, 1000, 3},
        {48, {{0, 240}, {5, 100}, {10, 240}}, {{0, 1}, {5, 0.5f}, {10, 1}}, {{0, 1}, {5, 0}, {10, 1}},
         {{0, 1}, {5, 0}, {10, 1}}, 1000, 0},
        {50, {{0, 100}, {0.15f, 300}, {0.45f, 200}}, {{0, 0.6f}, {0.45f, 0.6f}}, {{0, 0.3f}, {0.45f, 0.3f}},
         {{0, 0}, {0.45f, 0}}, 0.45f, 3},
        {116, {{0, 50}, {15, 50}}, {{0, 0.2f}, {45, 0.2f}}, {{0, 0.2f}, {45, 0.2f}}, {{0, 1}, {45, 1}}, 1000, 3},
        {124, {{0, 300}, {0.1f, 500}, {1, 1}, {10.5f, 1}}, {{0, 1}, {10.5f, 1}}, {{0, 1}, {10.5f, 1}},
         {{0, 1}, {10.5f, 1}}, 1000, 3},
        // The red keys of 266 are put in rising order.
        {266, {{0, 200}, {1, 200}}, {{0.4f, 0.6f}, {0.8f, 0.4f}, {1, 1}}, {{0, 0.4f}, {1, 0.4f}}, {{0, 0.1f}, {1, 0.1f}},
         1000, 3},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.type);
        const enEffectsCreationParameters& r = at(c.type);
        const enLightDescription& l = *r.Light;
        EXPECT_EQ(4, r.ClassType);
        EXPECT_EQ(c.range, keysOf(l.rangeInterpolator));
        EXPECT_EQ(c.red, keysOf(l.redInterpolator));
        EXPECT_EQ(c.green, keysOf(l.greenInterpolator));
        EXPECT_EQ(c.blue, keysOf(l.blueInterpolator));
        // The lifetime is separate from the curves: those of 47 end at 10 though it lives 1000,
        // while those of 50 end together with it at 0.45.
        EXPECT_EQ(c.life, l.lightLifetime);
        EXPECT_EQ(c.activity, r.ActivityType);
    }
    // Every light: four absolute curves of rising keys, living 1000 s but
    // the muzzle flash; the three shrinking lights end at range 1.
    const std::vector<int> lights = typesOf(4);
    // Fixes the size of the family, and also keeps the loop below from passing on an empty list.
    EXPECT_EQ(23u, lights.size());
    for (int type : lights) {
        SCOPED_TRACE(type);
        const enLightDescription& l = *at(type).Light;
        for (const enInterpolatorDescription* i :
             {&l.rangeInterpolator, &l.redInterpolator, &l.greenInterpolator, &l.blueInterpolator}) {
            // Mode 1 means the keys are the values themselves, unlike the factors of mode 0 on the
            // sprites: the first key of 47 is a range of 2400, not 2400 times something.
            EXPECT_EQ(1, i->Mode);
            // Needed beside the next check, as rising also accepts a curve with fewer than two
            // keys.
            EXPECT_GE(i->KeyCount, 2u);
            EXPECT_TRUE(rising(*i));
        }
        EXPECT_EQ(type == 50 ? 0.45f : 1000.0f, l.lightLifetime);
        EXPECT_EQ(type == 48 ? 0 : 3, at(type).ActivityType);
    }
    for (int type : {250, 252, 254}) {
        const enInterpolatorDescription& range = at(type).Light->rangeInterpolator;
        // Reads the last key, which relies on the curve having at least one; the loop above checks
        // for two.
        EXPECT_EQ(1.0f, range.Keys[range.KeyCount - 1].value) << type;
    }
}

// Compares the six selectors of chosen trajectories, then counts the family by shape and checks
// which records drive their speed.
TEST_F(FamilyRecords, TrajectoryRows)
{
    const struct {
        int type, aim, cut, shape, curve, spin, restart;
    } rows[] = {
        {7, 0, 0, 7, 0, 0, 0},   {39, 0, 3, 4, 0, 0, 0},   {40, 0, 0, 14, 0, 0, 0},  {41, 0, 0, 18, 0, 0, 0},
        {64, 0, 0, 23, 0, 0, 0}, {129, 0, 0, 6, 0, 2, 0},  {162, 0, 0, 21, 2, 0, 0}, {178, 0, 0, 4, 0, 1, 0},
        {179, 0, 0, 24, 0, 1, 0}, {192, 0, 3, 25, 1, 0, 1}, {261, 0, 4, 12, 0, 0, 0}, {269, 2, 3, 0, 0, 0, 0},
        {274, 2, 3, 26, 0, 0, 0}, {385, 0, 0, 2, 0, 0, 0}, {391, 0, 0, 20, 0, 3, 0}, {393, 0, 0, 29, 0, 0, 0},
        {413, 0, 0, 31, 0, 0, 0}, {423, 2, 3, 6, 0, 0, 0}, {429, 0, 0, 32, 0, 4, 0}, {431, 0, 0, 7, 0, 6, 0},
        {450, 0, 3, 4, 1, 1, 0},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.type);
        const enTrajectoryDescription& t = at(c.type).Trajectory;
        EXPECT_EQ(5, at(c.type).ClassType);
        // Both lists must name the fields in the same order; comparing them whole shows all six
        // values when one differs.
        EXPECT_EQ((std::vector<int>{c.aim, c.cut, c.shape, c.curve, c.spin, c.restart}),
                  (std::vector<int>{t.TargetPointType, t.CutType, t.Shape, t.CurveType, t.SpinType,
                                    t.RestartSegments}));
    }
    // A shape not met before starts at 0 in the map, so the increment alone does the counting.
    std::map<int, int> shapes;
    for (int type : typesOf(5))
        ++shapes[at(type).Trajectory.Shape];
    EXPECT_EQ(43u, typesOf(5).size());
    // Three of the seven are in the rows above: 39, 178 and 450.
    EXPECT_EQ(7, shapes[4]);    // straight shots

    // Only 234 drives its speed: 0 to 4 times and back to once its speed.
    for (int type : typesOf(5)) {
        const auto& entries = at(type).Interpolators;
        if (type != 234) {
            EXPECT_TRUE(entries.empty()) << type;
            continue;
        }
        // Guards the reads of front that follow.
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ(ENIT_SPEED, entries.front().Target);
        // Mode 0 again makes the keys factors: a shot of 234 starts at rest, reaches four times
        // its own speed at 0.8 and keeps to that speed from 1.35 on.
        EXPECT_EQ(0, entries.front().Interpolator.Mode);
        EXPECT_EQ((Keys{{0, 0}, {0.8f, 4}, {1.35f, 1}, {6, 1}}), keysOf(entries.front().Interpolator));
    }
}

// Checks every emitter record, and that each one points at a record of the sprite class.
TEST_F(FamilyRecords, EmitterRows)
{
    const struct {
        int type, emitted;
        float rate;
        std::vector<float> pos;
        int posType, activity;
    } rows[] = {
        {287, 286, 4.0f, {0, 0, -10}, 24, 3}, {290, 289, 2.0f, {0, 0, 0}, 0, 3}, {292, 291, 3.0f, {0, 0, 0}, 0, 3},
        {294, 293, 50.0f, {0, 0, 0}, 0, 3},   {396, 395, 2.0f, {0, 0, 0}, 0, 0}, {403, 404, 25.0f, {0, 0, 0}, 0, 0},
    };
    // The rows name six different types and each is checked for class 9, so with this count no
    // emitter goes unchecked. A new emitter needs both a row and a higher count.
    EXPECT_EQ(6u, typesOf(9).size());
    for (const auto& c : rows) {
        SCOPED_TRACE(c.type);
        const enEffectsCreationParameters& r = at(c.type);
        EXPECT_EQ(9, r.ClassType);
        // The emitted types are all among the eleven animated sprites, so whatever is thrown out
        // also has an alpha curve.
        EXPECT_EQ(c.emitted, r.EmittedEffectType);
        // Rate and lifetime together decide how many sprites exist at once: 290 throws out 2 a
        // second and 289 lives 3 s, which makes about 6; for 287 and 286 it is 4 times 2, about 8.
        EXPECT_EQ(c.rate, r.EmissionRate);
        EXPECT_EQ(c.pos, vec(r.LocalPosition));
        EXPECT_EQ(c.posType, r.LocalPositionType);
        EXPECT_EQ(c.activity, r.ActivityType);
        // What it emits is a sprite.
        EXPECT_EQ(1, table->getClassType(c.emitted));
    }
}
