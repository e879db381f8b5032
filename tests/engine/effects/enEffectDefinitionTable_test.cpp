/*
 * Pins the contents of the effect definition table: the default record, the records of chosen
 * types, and counts over the whole range. The fixture fills one table before the first test, and
 * the tests read it through at(), get() and the class and usage getters. Whole-table tests walk
 * types 0 to TYPE_COUNT - 1, tally what they find and compare the tallies with fixed totals, so
 * adding, removing or reclassifying a definition means updating these numbers. The totals depend
 * on each other: the class counts add up to the number of defined types, and the geometry kinds
 * add up to the count of class 2.
 */
#include <array>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/effects/enEffectDefinitionTable.h"

using namespace Windows;

namespace {

// Holds the one table that the tests of this suite share. They only read it; a test that wrote to
// it would change what the tests after it see.
class EffectDefinitionTable : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, not before each test, so the
    // 1780 records are filled a single time.
    static void SetUpTestSuite()
    {
        table = std::make_unique<enEffectDefinitionTable>();
        FillEffectDefinitions(*table);
    }
    // Frees the table after the last test of the suite instead of leaving it to static destruction
    // at exit.
    static void TearDownTestSuite() { table.reset(); }

    // Turns a null record into an exception, which GoogleTest reports as a failure of the running
    // test. A wrong type number then fails one test instead of dereferencing null and ending the
    // whole run. The reference points at the table's record, so assign it to a local record before
    // changing anything.
    static const enEffectsCreationParameters& at(int type)
    {
        const enEffectsCreationParameters* r = table->get(type);
        if (!r)
            throw std::out_of_range("type");
        return *r;
    }

    static std::unique_ptr<enEffectDefinitionTable> table;
};

// A static data member that is not inline needs this one definition outside the class. It stays
// null until SetUpTestSuite runs.
std::unique_ptr<enEffectDefinitionTable> EffectDefinitionTable::table;

// Wants at least one character before the tail: "a.wav" passes for ".wav", while ".wav" alone does
// not. The size test must come first, because the subtraction after it is unsigned and would wrap
// for a string shorter than the tail.
bool endsWith(const std::string& s, const char* tail)
{
    const std::string t(tail);
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The fields a type record copies from the default record and the families
// of this table leave alone.
void expectDefaultFamilyFields(const enEffectsCreationParameters& r, int type)
{
    // Adds the type number to every failure below. Callers run this helper in loops, where the
    // line of a failed check alone would not tell which record is wrong.
    SCOPED_TRACE(type);
    EXPECT_EQ(1, r.RenderQueue);
    EXPECT_EQ(0, r.RenderType);
    EXPECT_EQ(1e10f, r.Lifetime);
    EXPECT_EQ(38, r.BoneScriptSet);
    EXPECT_EQ(19, r.Trajectory.Shape);
    EXPECT_EQ(1.0f, r.Material.Emissive.r);
    EXPECT_EQ(1u, r.ParticleEmitter->layerCount);
    EXPECT_STREQ("smoke.dds", r.ParticleEmitter->Layers[0].textureName);
    EXPECT_EQ(10.0f, r.OrientedSprite.Width);
    EXPECT_EQ(100.0f, r.Light->rangeInterpolator.Keys[1].value);
    EXPECT_EQ(0, r.EmittedEffectType);
    EXPECT_TRUE(r.AdditionalEffects.empty());
    EXPECT_TRUE(r.Interpolators.empty());
}

} // namespace

TEST_F(EffectDefinitionTable, TheDefaultRecordHoldsEveryDefault)
{
    const enEffectsCreationParameters& d = table->getDefault();
    EXPECT_EQ(0, d.AnimateTexture);
    EXPECT_EQ(0, d.RenderType);
    EXPECT_EQ(1, d.RenderQueue);
    EXPECT_EQ(0.0f, d.LocalPosition.x);
    EXPECT_EQ(0, d.LocalPositionType);
    const D3DMATERIAL8& m = d.Material;
    // Comparing whole arrays checks the four channels in one expectation. The comparison is exact,
    // which suits values that are assigned and not computed. Diffuse and ambient are opaque black,
    // specular is zero in alpha too, and emissive is full white.
    EXPECT_EQ((std::array<float, 4>{0, 0, 0, 1}), (std::array<float, 4>{m.Diffuse.r, m.Diffuse.g, m.Diffuse.b, m.Diffuse.a}));
    EXPECT_EQ((std::array<float, 4>{0, 0, 0, 1}), (std::array<float, 4>{m.Ambient.r, m.Ambient.g, m.Ambient.b, m.Ambient.a}));
    EXPECT_EQ((std::array<float, 4>{0, 0, 0, 0}),
              (std::array<float, 4>{m.Specular.r, m.Specular.g, m.Specular.b, m.Specular.a}));
    EXPECT_EQ((std::array<float, 4>{1, 1, 1, 1}),
              (std::array<float, 4>{m.Emissive.r, m.Emissive.g, m.Emissive.b, m.Emissive.a}));
    EXPECT_EQ(0.0f, m.Power);
    EXPECT_TRUE(d.ResourceName.empty());
    EXPECT_TRUE(d.SecondResourceName.empty());
    EXPECT_EQ(0, d.ScriptSet);
    EXPECT_EQ(0, d.PlacementType);
    EXPECT_EQ(10000000000.0f, d.Lifetime);
    EXPECT_EQ(5, d.GeometryKind);
    EXPECT_EQ(0, d.ClassType);
    EXPECT_EQ(3, d.ActivityType);
    EXPECT_EQ(0, d.UsageType);
    EXPECT_EQ(0, d.EmittedEffectType);
    EXPECT_EQ(0.0f, d.EmissionRate);
    EXPECT_EQ(19, d.Trajectory.Shape);
    EXPECT_EQ(0, d.Trajectory.CutType);
    EXPECT_EQ(0, d.GunFireEffectType);
    EXPECT_EQ(0, d.ScriptSetBoneType3);
    EXPECT_EQ(0, d.ScriptSetBoneType4);
    EXPECT_EQ(38, d.BoneScriptSet);
    EXPECT_EQ(0, d.DamageFireEffectType);
    EXPECT_EQ(0, d.Pickable);
    EXPECT_EQ(0, d.GeometryPlacementType);
    EXPECT_EQ(0, d.CreationCommand);
    EXPECT_EQ(0, d.IsRing);
    EXPECT_EQ(0.0f, d.StepLength);
    EXPECT_EQ(0u, d.StepKeyCount);
    EXPECT_EQ(0u, d.StepFrameCount);
    EXPECT_EQ(0, d.StopOnDestroy);
    EXPECT_EQ(0, d.Looped);
    EXPECT_EQ(0u, d.SoundResourceKind);

    const enOrientedSpriteEffectCreationParameters& s = d.OrientedSprite;
    // Both axes are compared at once: the orient axis is (1, 0, 0) and the bind axis is (0, -1,
    // 0).
    EXPECT_EQ((std::array<float, 6>{1, 0, 0, 0, -1, 0}),
              (std::array<float, 6>{s.OrientAxis.x, s.OrientAxis.y, s.OrientAxis.z, s.BindAxis.x, s.BindAxis.y,
                                    s.BindAxis.z}));
    EXPECT_EQ(0, s.AxisMode);
    EXPECT_EQ(10.0f, s.Width);
    EXPECT_EQ(10.0f, s.Height);
    EXPECT_EQ(0, s.Centering);
    EXPECT_EQ(0, s.AimAtTarget);
    EXPECT_EQ(1, s.AxesInOwnerSpace);

    const enLightDescription& l = *d.Light;
    EXPECT_EQ(0.0f, l.lightLifetime);
    // Each light channel has two keys with the same value, at times 0 and 1, so the default light
    // keeps a constant range of 100 and a constant white colour.
    const struct {
        const enInterpolatorDescription* i;
        float value;
    } lights[] = {{&l.rangeInterpolator, 100.0f}, {&l.redInterpolator, 1.0f}, {&l.greenInterpolator, 1.0f},
                  {&l.blueInterpolator, 1.0f}};
    for (const auto& c : lights) {
        // An ASSERT, because the checks below read Keys[0] and Keys[1], which mean nothing if
        // fewer keys were set.
        ASSERT_EQ(2u, c.i->KeyCount);
        EXPECT_NE(0, c.i->Mode);   // absolute values
        EXPECT_EQ(0, c.i->Relaunch);
        EXPECT_EQ(0.0f, c.i->Keys[0].time);
        EXPECT_EQ(1.0f, c.i->Keys[1].time);
        EXPECT_EQ(c.value, c.i->Keys[0].value);
        EXPECT_EQ(c.value, c.i->Keys[1].value);
    }

    const enParticleEmitter& e = *d.ParticleEmitter;
    ASSERT_EQ(1u, e.layerCount);
    const enParticleLayer& p = e.Layers[0];
    EXPECT_STREQ("smoke.dds", p.textureName);
    EXPECT_EQ(0, p.localSpace);
    EXPECT_EQ(1, p.sortBias);
    EXPECT_EQ(7, p.material);
    EXPECT_EQ(1.0f, p.emissionRate);
    EXPECT_EQ(0u, p.burstCount);
    EXPECT_EQ(1.0f, p.life);
    EXPECT_EQ(1.0f, p.size);
    EXPECT_EQ(0.2f, p.lifeVariation);
    EXPECT_EQ(0.0f, p.sizeVariation);
    EXPECT_EQ(1, p.randomSpinSign);
    EXPECT_EQ((std::array<float, 3>{0, 1, 1}), (std::array<float, 3>{p.direction1.x, p.direction1.y, p.direction1.z}));
    // These eight curves hold 1 at both of their first two keys. The lift curve is left out of the
    // list because its second key holds 0, and it is checked on its own below.
    for (const enParticleCurve* c : {&p.sizeCurve, &p.speed1Curve, &p.speed2Curve, &p.spinCurve, &p.redCurve,
                                     &p.greenCurve, &p.blueCurve, &p.alphaCurve}) {
        EXPECT_EQ(1.0f, c->Keys[0].value);
        EXPECT_EQ(1.0f, c->Keys[1].time);
        EXPECT_EQ(1.0f, c->Keys[1].value);
    }
    EXPECT_EQ(1.0f, p.liftCurve.Keys[1].time);
    EXPECT_EQ(0.0f, p.liftCurve.Keys[1].value);
    // Layers past the first are all zero.
    EXPECT_EQ('\0', e.Layers[1].textureName[0]);
    // The last key time of a filled curve is 1, as checked above, so a zero here shows that the
    // tenth layer was not given the first layer's values.
    EXPECT_EQ(0.0f, e.Layers[9].alphaCurve.Keys[1].time);
}

TEST_F(EffectDefinitionTable, EveryTypeHasARecordAndOnlyTheTableRange)
{
    // The types are the indexes 0 to 1779. The numbers just outside, -1 and 1780, give a null
    // record, while the two getters answer 0 for a type out of range. A class of 0 therefore does
    // not prove that a record exists.
    EXPECT_EQ(1780u, table->Types.size());
    EXPECT_EQ(nullptr, table->get(-1));
    EXPECT_EQ(nullptr, table->get(1780));
    EXPECT_EQ(0, table->getClassType(1780));
    EXPECT_EQ(0, table->getUsageType(-5));
    // These are inside the range but have no class. Among them are 755, the gap in the run of
    // class 8, 779, the first type after the last defined one, and 1779, the last record of the
    // table.
    for (int type : {0, 1, 3, 755, 779, 1779}) {
        EXPECT_EQ(0, table->getClassType(type)) << type;
        EXPECT_EQ(0, table->getUsageType(type)) << type;
    }
}

// Takes each type without a class and checks that its record still equals the default one. A
// filler that writes to a wrong index, or sets a field without setting the class, shows up here.
TEST_F(EffectDefinitionTable, UndefinedTypesHoldTheDefaultRecord)
{
    int undefined = 0;
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type) {
        const enEffectsCreationParameters& r = at(type);
        if (r.ClassType != 0)
            continue;
        ++undefined;
        SCOPED_TRACE(type);
        EXPECT_TRUE(r.ResourceName.empty());
        EXPECT_TRUE(r.SecondResourceName.empty());
        EXPECT_EQ(0, r.ScriptSet);
        EXPECT_EQ(5, r.GeometryKind);
        EXPECT_EQ(3, r.ActivityType);
        // Type 5 is the single exception: it has a usage type but no class, so it counts as
        // undefined here.
        EXPECT_EQ(type == 5 ? 1 : 0, r.UsageType);
        expectDefaultFamilyFields(r, type);
    }
    // 1780 records less the 621 that have a class leaves 1159.
    EXPECT_EQ(1780 - 621, undefined);
    // Equal emitters are stored once.
    EXPECT_TRUE(at(0).ParticleEmitter.sharesWith(table->getDefault().ParticleEmitter));
}

TEST_F(EffectDefinitionTable, ClassCountsAndRanges)
{
    // Indexing a map creates a missing entry as 0, so no class needs setting up before it is
    // counted.
    std::map<int, int> count, lowest, highest;
    int defined = 0, highestType = 0;
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type) {
        const int c = table->getClassType(type);
        if (!c)
            continue;
        ++defined;
        highestType = type;
        // The old count is 0 only for the first type met of a class. Types are visited in rising
        // order, so that first one is the lowest, and the last one to overwrite highest is the
        // highest. For class 2 these are 2 and 455.
        if (!count[c]++)
            lowest[c] = type;
        highest[c] = type;
    }
    // With type 5, which has a usage type only, 622 types are defined.
    EXPECT_EQ(621, defined);
    EXPECT_EQ(778, highestType);
    // The counts add up to the total above: 29 + 133 + 67 + 23 + 43 + 320 + 6 = 621. A type moved
    // from one class to another keeps the total but breaks two rows.
    const struct {
        int classType, count, lowest, highest;
    } classes[] = {{1, 29, 43, 407}, {2, 133, 2, 455}, {3, 67, 4, 432}, {4, 23, 47, 266},
                   {5, 43, 7, 450},  {8, 320, 458, 778}, {9, 6, 287, 403}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.classType);
        EXPECT_EQ(c.count, count[c.classType]);
        EXPECT_EQ(c.lowest, lowest[c.classType]);
        EXPECT_EQ(c.highest, highest[c.classType]);
    }
    // The range holds 321 numbers and class 8 has 320 types, so exactly one number is free. This
    // loop pins it to 755.
    for (int type = 458; type <= 778; ++type)
        EXPECT_EQ(type == 755 ? 0 : 8, table->getClassType(type)) << type;
}

// A few types of each class, with every identity field.
TEST_F(EffectDefinitionTable, RepresentativeTypesOfEachClass)
{
    // Kind 5, script 0, usage 0 and activity 3 are the default record's values. In the rows of
    // classes other than 2, the kind and script columns therefore check that the filler left those
    // fields alone.
    const struct {
        int type, classType, kind;
        const char* file;
        const char* second;
        int script, usage, activity;
    } rows[] = {
        {82, 2, 2, "human_heavybot.rmd", "", 1, 0, 3},
        {145, 2, 2, "alien_bomber.rmd", "", 64, 0, 3},
        {148, 2, 2, "city_base_small.rmd", "", 65, 0, 3},
        {417, 2, 2, "city_base_medium.rmd", "", 65, 0, 3},
        {418, 2, 2, "city_base_large.rmd", "", 65, 0, 3},
        {229, 2, 2, "city_flag.rmd", "", 83, 2, 3},
        {332, 2, 2, "human_tank_shadow.rmd", "", 0, 0, 3},
        {66, 2, 4, "human_heavybot_unfold.fmd", "", 26, 0, 3},
        {155, 2, 4, "winged_rocket.fmd", "", 44, 1, 3},
        {95, 2, 5, "rocket.smd", "", 4, 1, 3},
        {231, 2, 5, "sky.smd", "", 0, 0, 3},
        {306, 2, 5, "tree_acacia.smd", "", 0, 2, 3},
        {427, 2, 5, "rocks_1.smd", "", 94, 2, 3},
        {301, 2, 5, "", "selection_ring.txs", 0, 0, 3},
        {52, 2, 6, "", "", 23, 1, 3},
        {264, 2, 6, "", "", 88, 1, 3},
        {296, 2, 8, "", "tank_tracks.txs", 0, 0, 0},
        {408, 2, 8, "", "blast_scorch.txs", 0, 0, 0},
        {4, 3, 5, "", "", 0, 0, 2},
        {21, 3, 5, "", "", 0, 0, 2},
        {134, 3, 5, "", "", 0, 0, 0},
        {197, 3, 5, "", "", 0, 0, 2},
        {411, 3, 5, "", "", 0, 0, 0},
        {43, 1, 5, "health_bar.bmp", "", 0, 0, 3},
        {44, 1, 5, "blast.tga", "", 0, 0, 3},
        {286, 1, 5, "ship_wake.tga", "", 0, 0, 0},
        {289, 1, 5, "ship_wake_idle.tga", "", 0, 0, 2},
        {361, 1, 5, "ground_glow.tga", "", 0, 0, 3},
        {47, 4, 5, "", "", 0, 0, 3},
        {48, 4, 5, "", "", 0, 0, 0},
        {7, 5, 5, "", "", 0, 0, 3},
        {450, 5, 5, "", "", 0, 0, 3},
        {287, 9, 5, "", "", 0, 0, 3},
        {396, 9, 5, "", "", 0, 0, 0},
        {458, 8, 5, "human_lightbot_move.wav", "", 0, 0, 3},
        {576, 8, 5, "alien_sea_transport_unload.wav", "", 0, 0, 3},
        {778, 8, 5, "antarcticus.ogg", "", 0, 0, 3},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.type);
        const enEffectsCreationParameters& r = at(c.type);
        EXPECT_EQ(c.classType, r.ClassType);
        EXPECT_EQ(c.kind, r.GeometryKind);
        EXPECT_EQ(c.file, r.ResourceName);
        EXPECT_EQ(c.second, r.SecondResourceName);
        EXPECT_EQ(c.script, r.ScriptSet);
        EXPECT_EQ(c.usage, r.UsageType);
        EXPECT_EQ(c.activity, r.ActivityType);
        // Geometry, sprites, lights, trajectories and emitters fill their
        // own fields (their tests have them).
        if (c.classType == 3 || c.classType == 8)
            expectDefaultFamilyFields(r, c.type);
    }
}

// Checks three independent sound fields, first on sample types and then as totals over the whole
// range.
TEST_F(EffectDefinitionTable, SoundFlagsByGroup)
{
    // Types 647 and 777 name the same file but differ in the stop flag, so the flags belong to the
    // type and cannot be looked up by file name.
    const struct {
        int type;
        const char* file;
        int stop, loop;
        unsigned kind;
    } rows[] = {
        {458, "human_lightbot_move.wav", 1, 1, 0},  // looping unit sound
        {459, "human_lightbot_fire.wav", 0, 0, 0},  // one-shot
        {533, "human_bomber_bomb_fall.wav", 1, 0, 0},
        {576, "alien_sea_transport_unload.wav", 0, 0, 0},
        {593, "voice_disclosure_a.wav", 0, 0, 1},
        {647, "voice_changed_mind.wav", 0, 0, 1},
        {777, "voice_changed_mind.wav", 1, 0, 1},
        {756, "narration_01.wav", 1, 0, 1},
        {776, "gui_button_click.wav", 0, 0, 1},
        {778, "antarcticus.ogg", 1, 1, 2},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.type);
        const enEffectsCreationParameters& r = at(c.type);
        EXPECT_EQ(c.file, r.ResourceName);
        EXPECT_EQ(c.stop, r.StopOnDestroy);
        EXPECT_EQ(c.loop, r.Looped);
        EXPECT_EQ(c.kind, r.SoundResourceKind);
    }
    std::map<unsigned, int> kinds;
    int looped = 0;
    for (int type = 458; type <= 778; ++type) {
        const enEffectsCreationParameters& r = at(type);
        // Skips the unused type 755, whose default kind of 0 would otherwise be counted as a sound
        // and make the first total 136.
        if (r.ClassType != 8)
            continue;
        ++kinds[r.SoundResourceKind];
        if (r.Looped) {
            ++looped;
            EXPECT_EQ(1, r.StopOnDestroy) << type;   // a looping sound always stops with its effect
        }
        EXPECT_TRUE(endsWith(r.ResourceName, ".wav") || endsWith(r.ResourceName, ".ogg")) << type;
    }
    // The three kinds cover all of class 8: 135 + 184 + 1 = 320.
    EXPECT_EQ(135, kinds[0]);
    EXPECT_EQ(184, kinds[1]);
    EXPECT_EQ(1, kinds[2]);
    EXPECT_EQ(57, looped);
}

// Ties each geometry kind to the resource names its records must carry: which of the two names is
// set, and with which extension.
TEST_F(EffectDefinitionTable, GeometryKindsAndTheirResources)
{
    std::map<int, int> kinds;
    int withScript = 0;
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type) {
        const enEffectsCreationParameters& r = at(type);
        // Stands before the class filter on purpose of coverage: a script set on a record of any
        // other class fails here, where the filter would have skipped it.
        if (r.ScriptSet) {
            ++withScript;
            EXPECT_EQ(2, r.ClassType) << type;
        }
        if (r.ClassType != 2)
            continue;
        SCOPED_TRACE(type);
        ++kinds[r.GeometryKind];
        switch (r.GeometryKind) {
        case 2: EXPECT_TRUE(endsWith(r.ResourceName, ".rmd")); break;
        case 4: EXPECT_TRUE(endsWith(r.ResourceName, ".fmd")); break;
        case 5:
            // A mesh, or a ring that names only its texture skin.
            if (r.ResourceName.empty())
                EXPECT_TRUE(endsWith(r.SecondResourceName, ".txs"));
            else
                EXPECT_TRUE(endsWith(r.ResourceName, ".smd"));
            break;
        case 6: EXPECT_TRUE(r.ResourceName.empty() && r.SecondResourceName.empty()); break;
        case 8: EXPECT_TRUE(r.ResourceName.empty() && endsWith(r.SecondResourceName, ".txs")); break;
        // Reports an unexpected kind but lets the loop go on, so one run lists every such type.
        default: ADD_FAILURE() << "kind " << r.GeometryKind;
        }
    }
    // Comparing the whole map also fails on a kind that is not listed. The counts add up to the
    // 133 types of class 2: 58 + 3 + 47 + 17 + 8.
    EXPECT_EQ((std::map<int, int>{{2, 58}, {4, 3}, {5, 47}, {6, 17}, {8, 8}}), kinds);
    EXPECT_EQ(59, withScript);
}

TEST_F(EffectDefinitionTable, TheProjectileVariantDiffersOnlyInUsage)
{
    // Each pair is a model type and the projectile type that shares its resource and script set.
    // Changing either of these on one type of a pair means changing the other as well.
    for (auto [model, projectile] : {std::pair{91, 158}, std::pair{145, 159}}) {
        SCOPED_TRACE(model);
        EXPECT_EQ(at(model).ResourceName, at(projectile).ResourceName);
        EXPECT_EQ(at(model).ScriptSet, at(projectile).ScriptSet);
        EXPECT_EQ(0, at(model).UsageType);
        EXPECT_EQ(1, at(projectile).UsageType);
    }
}

TEST_F(EffectDefinitionTable, UsageTypesAndTheParticleFixUp)
{
    std::map<int, int> usage;
    // Types with usage 0 never enter the map, so it holds real usages only.
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type)
        if (int u = table->getUsageType(type))
            ++usage[u];
    // This total includes type 5, which has usage 1 without a class.
    EXPECT_EQ(28, usage[1]);
    EXPECT_EQ(28, usage[2]);
    EXPECT_EQ(1, table->getUsageType(5));
    EXPECT_EQ(0, table->getClassType(5));
    for (int type : {229, 304, 329, 427})
        EXPECT_EQ(2, table->getUsageType(type)) << type;

    std::map<int, int> particleActivity;
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type)
        if (table->getClassType(type) == 3)
            ++particleActivity[at(type).ActivityType];
    // 6 + 61 covers all 67 types of class 3. The default activity of 3 does not appear, so each of
    // these records has had the field overwritten.
    EXPECT_EQ((std::map<int, int>{{0, 6}, {2, 61}}), particleActivity);
}

TEST_F(EffectDefinitionTable, ACopiedOutRecordLeavesTheTableAlone)
{
    // Built empty and then assigned, so the assignment operator is what runs here, not the copy
    // constructor.
    enEffectsCreationParameters copy;
    copy = at(82);
    copy.ResourceName = "other.rmd";
    copy.ClassType = 0;
    // Growing the list in the copy would show in the table's record if the two shared their
    // storage.
    copy.AdditionalEffects.emplace_back();
    EXPECT_EQ("human_heavybot.rmd", at(82).ResourceName);
    EXPECT_EQ(2, table->getClassType(82));
    EXPECT_TRUE(at(82).AdditionalEffects.empty());
}
