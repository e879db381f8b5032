// The geometry family of the definition table: unit models, shadows,
// meshes, rings, dummies and track-mark emitters with every field they set.
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/effects/enEffectDefinitionTable.h"

using namespace Windows;

namespace {

// Rows of the definition table are compared here with literal expected values. The table is filled
// once for the whole suite and only read afterwards, so the tests can run in any order. Some tests
// pin chosen types field by field. Others sweep every type number and count what they find, so a
// row that is added, lost or moved shows up even if no test names it.
class GeometryDefinitions : public ::testing::Test {
protected:
    // Runs once before the first test, so the table has to be static: each test gets a fresh
    // fixture object.
    static void SetUpTestSuite()
    {
        table = std::make_unique<enEffectDefinitionTable>();
        FillEffectDefinitions(*table);
    }
    // Frees the table when the last test is done instead of leaving it to the destruction of
    // statics at exit.
    static void TearDownTestSuite() { table.reset(); }
    // Dereferences the result of get without a check, so callers pass numbers that have a row; the
    // sweeps stay below TYPE_COUNT.
    static const enEffectsCreationParameters& at(int type) { return *table->get(type); }

    static std::unique_ptr<enEffectDefinitionTable> table;
};

std::unique_ptr<enEffectDefinitionTable> GeometryDefinitions::table;

// Matches the part anywhere in the name, case-sensitively.
bool contains(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

// Alpha is expected to be 1 for every colour, so callers give three channels. The trace adds the
// colour's name to a failure, as ambient, diffuse and emissive all fail on the same lines here.
void expectColour(const D3DCOLORVALUE& c, float r, float g, float b, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_FLOAT_EQ(r, c.r);
    EXPECT_FLOAT_EQ(g, c.g);
    EXPECT_FLOAT_EQ(b, c.b);
    EXPECT_FLOAT_EQ(1.0f, c.a);
}

TEST_F(GeometryDefinitions, UnitModelRows)
{
    // One row per type, in the order of the member names. Types 91 and 158 differ only in usage
    // and cmd (0, 0 against 1, 11), and 148 and 418 are equal throughout.
    const struct {
        int type, script, place, gun1, gun2, bone3, bone4, bones, fire, usage, cmd, pick;
    } rows[] = {
        {81, 13, 1, 114, 0, 14, 14, 91, 67, 0, 0, 0},   {82, 1, 2, 166, 95, 2, 3, 38, 4, 0, 0, 0},
        {84, 5, 1, 184, 0, 6, 0, 91, 67, 0, 0, 0},      {85, 7, 1, 0, 6, 10, 0, 38, 4, 0, 0, 0},
        {88, 17, 1, 0, 0, 0, 0, 38, 4, 0, 0, 0},        {90, 20, 2, 120, 222, 21, 22, 38, 4, 0, 0, 0},
        {91, 63, 5, 270, 0, 0, 29, 38, 67, 0, 0, 0},    {135, 39, 1, 152, 0, 0, 40, 91, 67, 0, 0, 0},
        {147, 74, 2, 52, 0, 0, 90, 38, 4, 0, 0, 0},     {148, 65, 2, 0, 229, 0, 66, 38, 4, 0, 0, 1},
        {158, 63, 5, 270, 0, 0, 29, 38, 67, 1, 11, 0},  {159, 64, 5, 270, 0, 0, 56, 38, 67, 1, 11, 0},
        {229, 83, 4, 0, 0, 0, 0, 38, 0, 2, 0, 0},       {418, 65, 2, 0, 229, 0, 66, 38, 4, 0, 0, 1},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.type);
        const enEffectsCreationParameters& r = at(c.type);
        EXPECT_EQ(2, r.GeometryKind);
        EXPECT_EQ(c.script, r.ScriptSet);
        EXPECT_EQ(c.place, r.PlacementType);
        EXPECT_EQ(c.gun1, r.GunFireEffectType);
        EXPECT_EQ(c.gun2, r.SecondGunFireEffectType);
        EXPECT_EQ(c.bone3, r.ScriptSetBoneType3);
        EXPECT_EQ(c.bone4, r.ScriptSetBoneType4);
        EXPECT_EQ(c.bones, r.BoneScriptSet);
        EXPECT_EQ(c.fire, r.DamageFireEffectType);
        EXPECT_EQ(c.usage, r.UsageType);
        EXPECT_EQ(c.cmd, r.CreationCommand);
        EXPECT_EQ(c.pick, r.Pickable);
        EXPECT_EQ(0, r.RenderType);
        // Type 229 is the exception among these rows: queue 35 instead of 0, and a darker ambient
        // of 0.3 instead of 0.5.
        EXPECT_EQ(c.type == 229 ? 35 : 0, r.RenderQueue);
        expectColour(r.Material.Ambient, c.type == 229 ? 0.3f : 0.5f, c.type == 229 ? 0.3f : 0.5f,
                     c.type == 229 ? 0.3f : 0.5f, "ambient");
        expectColour(r.Material.Diffuse, 0.5f, 0.5f, 0.5f, "diffuse");
        expectColour(r.Material.Emissive, 0.0f, 0.0f, 0.0f, "emissive");
    }
    // The projectile variants of the aircraft name the same model and set.
    for (auto [model, projectile] : {std::pair{91, 158}, std::pair{145, 159}}) {
        EXPECT_EQ(at(model).ResourceName, at(projectile).ResourceName);
        // The model itself has no creation command, while the rows above expect 11 for both
        // projectile types.
        EXPECT_EQ(0, at(model).CreationCommand);
    }
}

// Shadows are found by class 2 and their resource name, not from a list of types, so a new shadow
// must meet the same rules and also changes the total.
TEST_F(GeometryDefinitions, ShadowsCarryNoScriptAndKeepTheirBlackMaterial)
{
    int shadows = 0;
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type) {
        const enEffectsCreationParameters& r = at(type);
        if (r.ClassType != 2 || !contains(r.ResourceName, "_shadow")) {
            // The land decals among the sprites draw with render type 1 too.
            if (r.ClassType == 2) {
                // Together with the check for shadows below, this makes render type 1 within class
                // 2 mean exactly "shadow"; the placement count in the next test relies on that.
                EXPECT_EQ(0, r.RenderType) << type;
            }
            continue;
        }
        SCOPED_TRACE(type);
        ++shadows;
        EXPECT_EQ(1, r.RenderType);
        EXPECT_EQ(0, r.ScriptSet);
        EXPECT_EQ(26, r.RenderQueue);
        EXPECT_EQ(4, r.GeometryPlacementType);
        // The name contains "_shadow" at this point, so it is longer than four characters and the
        // subtraction can't wrap.
        EXPECT_EQ(r.GeometryKind == 5 ? ".smd" : ".rmd", r.ResourceName.substr(r.ResourceName.size() - 4));
        expectColour(r.Material.Ambient, 0, 0, 0, "ambient");
        expectColour(r.Material.Diffuse, 0, 0, 0, "diffuse");
        // Kind 5 is tested first and gives 0.3 whatever the type. Of the rest, 332 and 336 to 341
        // give 0.35 and the others 0, so a shadow of type 335 that isn't kind 5 is fully black.
        const float grey = r.GeometryKind == 5 ? 0.3f : (type == 332 || (type >= 336 && type <= 341)) ? 0.35f : 0.0f;
        expectColour(r.Material.Emissive, grey, grey, grey, "emissive");
    }
    // Keeps the loop from passing on no matches. The next test also finds 28 types in queue 26, so
    // no other class 2 type shares the shadows' queue.
    EXPECT_EQ(28, shadows);
    EXPECT_EQ("human_tank_shadow.rmd", at(332).ResourceName);
}

// How the 133 types share the render queues and ground-fit types.
TEST_F(GeometryDefinitions, QueueAndPlacementCounts)
{
    std::map<int, int> queues, placements;
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type) {
        const enEffectsCreationParameters& r = at(type);
        if (r.ClassType != 2)
            continue;
        ++queues[r.RenderQueue];
        // Kind 2 is left out unless it draws with render type 1, so a shadow is counted whatever
        // its kind. All 28 shadows are therefore among the 58 with placement 4.
        if (r.GeometryKind != 2 || r.RenderType == 1)
            ++placements[r.GeometryPlacementType];
    }
    // Comparing whole maps also catches a queue nobody expected, since it would add a key. The
    // counts add up to 133, so moving one type to another queue changes two entries.
    EXPECT_EQ((std::map<int, int>{{0, 31}, {1, 33}, {11, 3}, {14, 1}, {16, 3}, {22, 1}, {23, 24}, {26, 28},
                                  {31, 8}, {35, 1}}),
              queues);
    // Unit models (31 and the flag) place themselves by PlacementType.
    EXPECT_EQ((std::map<int, int>{{0, 14}, {2, 29}, {4, 58}}), placements);
}

TEST_F(GeometryDefinitions, MeshesRingsAndDummies)
{
    // Each material colour is one number because these are greys: the same value is expected in
    // red, green and blue. Local position 9 goes with ground placement 0 (types 94 and 117); the
    // other rows have 0 there.
    const struct {
        int type, queue, gplace, lpos;
        float ambient, diffuse, emissive;
    } meshes[] = {
        {95, 1, 4, 0, 0.4f, 0.4f, 0.0f},  {222, 1, 2, 0, 0.4f, 0.4f, 0.0f}, {94, 1, 0, 9, 0, 0, 1},
        {117, 1, 0, 9, 0.5f, 0.5f, 0.0f}, {306, 23, 2, 0, 0.6f, 1.0f, 0.0f}, {312, 23, 2, 0, 0.9f, 1.0f, 0.0f},
        {319, 1, 2, 0, 0.3f, 0.3f, 0.0f}, {427, 1, 4, 0, 0.3f, 0.3f, 0.0f}, {230, 16, 4, 0, 0.5f, 0.5f, 0.0f},
        {231, 22, 4, 0, 0.0f, 0.0f, 0.4f}, {69, 14, 4, 0, 0, 0, 1},          {52, 1, 4, 0, 0, 0, 1},
    };
    for (const auto& c : meshes) {
        SCOPED_TRACE(c.type);
        const enEffectsCreationParameters& r = at(c.type);
        EXPECT_EQ(c.queue, r.RenderQueue);
        EXPECT_EQ(c.gplace, r.GeometryPlacementType);
        EXPECT_EQ(c.lpos, r.LocalPositionType);
        expectColour(r.Material.Ambient, c.ambient, c.ambient, c.ambient, "ambient");
        expectColour(r.Material.Diffuse, c.diffuse, c.diffuse, c.diffuse, "diffuse");
        expectColour(r.Material.Emissive, c.emissive, c.emissive, c.emissive, "emissive");
        EXPECT_EQ(0, r.IsRing);
    }
    // The table above has no column for a command or script set, so type 66 is checked by itself.
    EXPECT_EQ(2, at(66).CreationCommand);
    EXPECT_EQ(26, at(66).ScriptSet);

    // The rings share a texture and a first parameter of 1.5; they differ in the second parameter
    // and in the colour, which is held in Emissive.
    const struct {
        int type;
        float second, r, g, b;
    } rings[] = {{301, 2.0f, 0, 1, 1}, {374, 6.0f, 1, 0, 0}, {386, 2.0f, 1, 1, 0}};
    for (const auto& c : rings) {
        SCOPED_TRACE(c.type);
        const enEffectsCreationParameters& r = at(c.type);
        EXPECT_EQ(1, r.IsRing);
        // A ring names no model; its texture is in the second name.
        EXPECT_TRUE(r.ResourceName.empty());
        EXPECT_EQ("selection_ring.txs", r.SecondResourceName);
        EXPECT_FLOAT_EQ(1.5f, r.RingParam1);
        EXPECT_FLOAT_EQ(c.second, r.RingParam2);
        EXPECT_EQ(11, r.RenderQueue);
        expectColour(r.Material.Emissive, c.r, c.g, c.b, "ring colour");
    }

    // Thirteen trees carry one child of type 412 with an all-zero block.
    int withExtra = 0;
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type) {
        const enEffectsCreationParameters& r = at(type);
        if (r.ClassType != 2 || r.AdditionalEffects.empty())
            continue;
        ++withExtra;
        EXPECT_EQ(2, r.UsageType) << type;
        // Exactly one child is required, so front() below stands for the whole list.
        ASSERT_EQ(1u, r.AdditionalEffects.size());
        EXPECT_EQ(412, r.AdditionalEffects.front().EffectType);
        EXPECT_EQ(0.0f, r.AdditionalEffects.front().Parameters.Value1);
    }
    EXPECT_EQ(13, withExtra);
    EXPECT_EQ(1u, at(306).AdditionalEffects.size());
}

TEST_F(GeometryDefinitions, TrackMarkEmitters)
{
    // Types 299 and 300 differ only in their frame, 8 against 0, and so do 401 and 402 with 9
    // against 0. Where frames is 0, the frame column is a filler that isn't compared.
    const struct {
        int type;
        const char* texture;
        float length, width, spacing;
        int sync;
        unsigned frames;
        float frame;
        int centred;
    } rows[] = {
        {296, "tank_tracks.txs", 8, 2, 0, 0, 0, 0, 0},
        {297, "lightbot_tracks.txs", 6, 1.6f, 0, 0, 0, 0, 0},
        {298, "tank_tracks.txs", 8, 3, 0, 0, 0, 0, 0},
        {299, "heavybot_footprints.txs", 18, 9, 40, 1, 1, 8, 0},
        {300, "heavybot_footprints.txs", 18, 9, 40, 1, 1, 0, 0},
        {401, "alien_heavybot_footprints.txs", 22, 11, 40, 1, 1, 9, 0},
        {402, "alien_heavybot_footprints.txs", 22, 11, 40, 1, 1, 0, 0},
        {408, "blast_scorch.txs", 60, 34, 28, 0, 0, 0, 1},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.type);
        const enEffectsCreationParameters& r = at(c.type);
        EXPECT_EQ(8, r.GeometryKind);
        EXPECT_EQ(c.texture, r.SecondResourceName);
        EXPECT_EQ(0, r.ActivityType);
        EXPECT_EQ(31, r.RenderQueue);
        EXPECT_FLOAT_EQ(c.length, r.StepLength);
        EXPECT_FLOAT_EQ(c.width, r.StepWidth);
        EXPECT_FLOAT_EQ(c.spacing, r.StepSpacing);
        EXPECT_FLOAT_EQ(60.0f, r.StepLifetime);
        EXPECT_EQ(c.sync, r.SyncToAnimation);
        // An assertion, because StepFrames is indexed next and its first entry is read only when
        // the count isn't zero.
        ASSERT_EQ(c.frames, r.StepFrameCount);
        if (c.frames) {
            EXPECT_FLOAT_EQ(c.frame, r.StepFrames[0]);
        }
        EXPECT_EQ(c.centred, r.Centred);
        // A fade: full until 50 s, gone at 60 s; the last key covers the life.
        ASSERT_EQ(3u, r.StepKeyCount);
        EXPECT_FLOAT_EQ(50.0f, r.StepKeys[1].time);
        EXPECT_FLOAT_EQ(1.0f, r.StepKeys[1].value);
        // Compared with the lifetime rather than with 60, so changing one without the other fails.
        EXPECT_FLOAT_EQ(r.StepLifetime, r.StepKeys[2].time);
        EXPECT_FLOAT_EQ(0.0f, r.StepKeys[2].value);
    }
}

} // namespace
