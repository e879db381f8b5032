/*
 * Turns the compiled definition tables into one creation record per effect type, indexed by the
 * type number. FillEffectDefinitions first resets the records from Default, then runs one pass per
 * effect family; each pass looks up its row's record through recordOf, which also sets the class,
 * and writes the columns over the defaults. Two closing passes adjust particle activity types and
 * add usage types, so they depend on what the family passes left behind. Empty list columns mostly
 * mean that the default stays.
 */
#include "engine/effects/enEffectDefinitionTable.h"

#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "engine/effects/enInterpolator.h"
#include "tables/effect_emitters.h"
#include "tables/effect_geometry.h"
#include "tables/effect_lights.h"
#include "tables/effect_particles.h"
#include "tables/effect_sounds.h"
#include "tables/effect_sprites.h"
#include "tables/effect_trajectories.h"
#include "tables/effect_usage.h"

namespace Windows {

// The list gets its full size here, so a type number can index it directly once the range check in
// get has passed.
enEffectDefinitionTable::enEffectDefinitionTable() : Types(TYPE_COUNT) {}

const enEffectsCreationParameters* enEffectDefinitionTable::get(int type) const
{
    return type >= 0 && type < TYPE_COUNT ? &Types[type] : nullptr;
}

enEffectsCreationParameters* enEffectDefinitionTable::get(int type)
{
    return type >= 0 && type < TYPE_COUNT ? &Types[type] : nullptr;
}

int enEffectDefinitionTable::getClassType(int type) const
{
    // A type outside the table answers 0 instead of failing.
    const enEffectsCreationParameters* r = get(type);
    return r ? r->ClassType : 0;
}

int enEffectDefinitionTable::getUsageType(int type) const
{
    const enEffectsCreationParameters* r = get(type);
    return r ? r->UsageType : 0;
}

namespace {

// The record a family row writes; the compiled rows are range-checked when
// they are built, so a miss here is a broken table.
enEffectsCreationParameters& recordOf(enEffectDefinitionTable& table, int type, int classType)
{
    enEffectsCreationParameters* r = table.get(type);
    QV_ASSERT(r != nullptr);
    if (!r)
        r = &table.Default;   // never reached with a table built by the generator
    // The class is overwritten on each lookup, so a type listed in two families ends with the
    // class of the pass that runs later, while fields set only by the earlier one remain.
    r->ClassType = classType;
    return *r;
}

void InitializeParticleSystemCreationParameters(enEffectDefinitionTable& table)
{
    for (unsigned i = 0; i < ParticleDefinitionsCount; ++i) {
        const enParticleDefinitionRow& row = ParticleDefinitions[i];
        enEffectsCreationParameters& r = recordOf(table, row.type, EN_EFFECTCLASS_PARTICLE_SYSTEM);
        r.ActivityType = row.activity;
    }
}

// A vector column: left empty, the record keeps its value.
void setVector(D3DXVECTOR3& out, const enTableSpan<float>& v)
{
    if (v.size() == 3)
        out = D3DXVECTOR3(v[0], v[1], v[2]);
}

// Keys of an interpolator as written: its mode, keys and key count.
void setKeys(enInterpolatorDescription& out, int mode, const enTableSpan<enTablePair>& keys)
{
    // Starting from a fresh description drops keys already there; addKey would otherwise add to
    // them.
    out = enInterpolatorDescription{};
    out.Mode = mode;
    for (const enTablePair& k : keys)
        out.addKey(k.first, k.second);
}

// An interpolator entry with keys that are factors of the target's value.
void addInterpolator(enEffectsCreationParameters& r, const enTableSpan<enTablePair>& keys,
                     EN_INTERPOLATOR_TARGET target)
{
    // An empty column adds no entry at all, so the target has no interpolator from this row.
    if (keys.empty())
        return;
    InterpolatorInfo_tag entry;
    setKeys(entry.Interpolator, enInterpolator::MODE_RELATIVE, keys);
    entry.Target = target;
    // Entries are appended, not replaced, so this relies on the list having been cleared before
    // the family passes run.
    r.Interpolators.push_back(entry);
}

void InitializeOrientedSpriteCreationParameters(enEffectDefinitionTable& table)
{
    for (unsigned i = 0; i < SpriteDefinitionsCount; ++i) {
        const enSpriteDefinitionRow& row = SpriteDefinitions[i];
        enEffectsCreationParameters& r = recordOf(table, row.type, EN_EFFECTCLASS_ORIENTED_SPRITE);
        r.ResourceName = row.file;
        r.ActivityType = row.activity;
        r.RenderQueue = row.queue;
        r.RenderType = row.render;
        r.AnimateTexture = row.animate;
        r.Lifetime = row.life;
        setVector(r.LocalPosition, row.pos);
        r.LocalPositionType = row.postype;
        // Diffuse and ambient are fixed for sprites; only the emissive colour comes from the row.
        r.setMaterialDiffuseColor(1.0f, 0.0f, 0.0f, 0.0f);
        r.setMaterialAmbientColor(1.0f, 0.0f, 0.0f, 0.0f);
        // The row's fourth value is passed first: a row of 0.5, 0.4, 0.3, 1 becomes the arguments
        // 1, 0.5, 0.4, 0.3. A list of any other length leaves the default emissive colour.
        if (row.color.size() == 4)
            r.setMaterialEmissiveColor(row.color[3], row.color[0], row.color[1], row.color[2]);

        enOrientedSpriteEffectCreationParameters& s = r.OrientedSprite;
        setVector(s.OrientAxis, row.orient);
        setVector(s.BindAxis, row.bind);
        s.AxisMode = row.axis;
        s.Width = row.w;
        s.Height = row.h;
        s.Centering = row.center;
        s.AimAtTarget = row.aim;
        s.AimPointType = row.aimpoint;
        s.AxesInOwnerSpace = row.ownerspace;

        addInterpolator(r, row.sx, ENIT_SCALE_X);
        addInterpolator(r, row.sy, ENIT_SCALE_Y);
        addInterpolator(r, row.alpha, ENIT_EMISSIVE_ALPHA);
        addInterpolator(r, row.ambalpha, ENIT_AMBIENT_ALPHA);
        // Child type 0 means no child; any other is attached with default parameters.
        if (row.child)
            r.AdditionalEffects.push_back(AdditionalEffectsInfo_tag{row.child, enEffectParameters()});
    }
}

void InitializeLightSourceCreationParameters(enEffectDefinitionTable& table)
{
    // Absolute values.
    const int mode = 1;
    for (unsigned i = 0; i < LightDefinitionsCount; ++i) {
        const enLightDefinitionRow& row = LightDefinitions[i];
        enEffectsCreationParameters& r = recordOf(table, row.type, EN_EFFECTCLASS_LIGHT_SOURCE);
        r.ActivityType = row.activity;
        enLightDescription& light = r.Light.edit();
        // Pairs each output with its column by reference, so the loop writes straight into the
        // light. A channel without keys keeps the interpolator the record already had.
        const struct {
            enInterpolatorDescription& out;
            const enTableSpan<enTablePair>& keys;
        } channels[] = {{light.rangeInterpolator, row.range},
                        {light.redInterpolator, row.red},
                        {light.greenInterpolator, row.green},
                        {light.blueInterpolator, row.blue}};
        for (const auto& c : channels)
            if (!c.keys.empty())
                setKeys(c.out, mode, c.keys);
        light.lightLifetime = row.life;
    }
}

void InitializeTrajectoryCreationParameters(enEffectDefinitionTable& table)
{
    for (unsigned i = 0; i < TrajectoryDefinitionsCount; ++i) {
        const enTrajectoryDefinitionRow& row = TrajectoryDefinitions[i];
        enEffectsCreationParameters& r = recordOf(table, row.type, EN_EFFECTCLASS_TRAJECTORY);
        enTrajectoryDescription& t = r.Trajectory;
        t.TargetPointType = row.aim;
        t.CutType = row.cut;
        t.Shape = row.shape;
        t.CurveType = row.curve;
        t.SpinType = row.spin;
        t.RestartSegments = row.restart;
        // The speed keys are factors of the speed, not speeds, because addInterpolator stores them
        // in relative mode.
        addInterpolator(r, row.speed, ENIT_SPEED);
    }
}

// A colour of a row: one grey value or red, green, blue; an empty list
// keeps the record's colour.
void setColour(D3DCOLORVALUE& c, const enTableSpan<float>& v)
{
    // A single value is spread over red, green and blue: 0.5 becomes 0.5, 0.5, 0.5 with alpha 1.
    // Alpha is 1 in both forms, since rows carry none here.
    QV_ASSERT(v.size() == 0 || v.size() == 1 || v.size() == 3);
    if (v.size() == 1)
        c = {v[0], v[0], v[0], 1.0f};
    else if (v.size() == 3)
        c = {v[0], v[1], v[2], 1.0f};
}

// Runs for every geometry row, so the step fields of these records come from the row even when it
// lays no marks.
void setStepEmitter(enEffectsCreationParameters& r, const enGeometryDefinitionRow& row)
{
    r.StepLength = row.steplen;
    r.StepWidth = row.stepw;
    r.StepSpacing = row.stepgap;
    r.StepLifetime = row.steplife;
    // Counting restarts at 0, so keys inherited from Default don't count and a row without keys
    // ends with none. Keys past STEP_KEYS are dropped, which keeps the writes inside the fixed
    // array.
    r.StepKeyCount = 0;
    for (const enTablePair& k : row.stepkeys)
        if (r.StepKeyCount < enEffectsCreationParameters::STEP_KEYS)
            r.StepKeys[r.StepKeyCount++] = {k.first, k.second};
    r.SyncToAnimation = row.sync;
    // Same scheme as the keys: the count says how many entries of the array are valid, and frames
    // past STEP_FRAMES are ignored.
    r.StepFrameCount = 0;
    for (float f : row.stepframes)
        if (r.StepFrameCount < enEffectsCreationParameters::STEP_FRAMES)
            r.StepFrames[r.StepFrameCount++] = f;
    r.Centred = row.centred;
}

void InitializeGeometryCreationParameters(enEffectDefinitionTable& table)
{
    for (unsigned i = 0; i < GeometryDefinitionsCount; ++i) {
        const enGeometryDefinitionRow& row = GeometryDefinitions[i];
        enEffectsCreationParameters& r = recordOf(table, row.type, EN_EFFECTCLASS_GEOMETRY);
        r.GeometryKind = row.kind;
        r.ResourceName = row.file;
        r.SecondResourceName = row.tex;
        r.ScriptSet = row.script;
        r.ActivityType = row.activity;
        r.RenderType = row.rtype;
        r.RenderQueue = row.queue;
        r.LocalPositionType = row.lpos;
        setColour(r.Material.Ambient, row.amb);
        setColour(r.Material.Diffuse, row.dif);
        setColour(r.Material.Emissive, row.emi);
        r.PlacementType = row.place;
        r.GeometryPlacementType = row.gplace;
        r.CreationCommand = row.cmd;
        r.GunFireEffectType = row.gun1;
        r.SecondGunFireEffectType = row.gun2;
        r.ScriptSetBoneType3 = row.bone3;
        r.ScriptSetBoneType4 = row.bone4;
        r.BoneScriptSet = row.bones;
        r.DamageFireEffectType = row.fire;
        r.Pickable = row.pick;
        // Only a pair of values makes the effect a ring; otherwise the three ring fields keep
        // their defaults.
        if (row.ring.size() == 2) {
            r.IsRing = 1;
            r.RingParam1 = row.ring[0];
            r.RingParam2 = row.ring[1];
        }
        setStepEmitter(r, row);
        // Extra effects are appended in row order, each with default parameters apart from its
        // type.
        for (int32_t type : row.extra) {
            AdditionalEffectsInfo_tag extra;
            extra.EffectType = type;
            r.AdditionalEffects.push_back(extra);
        }
    }
}

void InitializeSoundCreationParameters(enEffectDefinitionTable& table)
{
    // Sound rows carry no activity type, so these records keep the default one.
    for (unsigned i = 0; i < SoundDefinitionsCount; ++i) {
        const enSoundDefinitionRow& row = SoundDefinitions[i];
        enEffectsCreationParameters& r = recordOf(table, row.type, EN_EFFECTCLASS_SOUND);
        r.ResourceName = row.file;
        r.StopOnDestroy = row.stop;
        r.Looped = row.loop;
        r.SoundResourceKind = (uint32_t)row.kind;
    }
}

void InitializeEffectsEmitterCreationParameters(enEffectDefinitionTable& table)
{
    for (unsigned i = 0; i < EmitterDefinitionsCount; ++i) {
        const enEmitterDefinitionRow& row = EmitterDefinitions[i];
        enEffectsCreationParameters& r = recordOf(table, row.type, EN_EFFECTCLASS_EFFECTS_EMITTER);
        r.ActivityType = row.activity;
        // These two fields were zeroed for all types during the reset, so only emitter rows give
        // them a value.
        r.EmittedEffectType = row.emit;
        r.EmissionRate = row.rate;
        setVector(r.LocalPosition, row.pos);
        r.LocalPositionType = row.postype;
    }
}

// A particle system left at the default activity type 3 is updated by the
// world tree's second list (2) instead.
void fixParticleActivityTypes(enEffectDefinitionTable& table)
{
    // Looks at the final class and activity, so a particle row that asked for 3 explicitly is
    // changed to 2 as well; a row with 1 stays at 1.
    for (enEffectsCreationParameters& r : table.Types)
        if (r.ClassType == EN_EFFECTCLASS_PARTICLE_SYSTEM && r.ActivityType == 3)
            r.ActivityType = 2;
}

void initializeEffectUsageTypes(enEffectDefinitionTable& table)
{
    for (unsigned i = 0; i < EffectUsagesCount; ++i) {
        // Uses get, not recordOf, because a usage must not change the record's class. A row with a
        // type outside the table is skipped.
        enEffectsCreationParameters* r = table.get(EffectUsages[i].type);
        QV_ASSERT(r != nullptr);
        if (r)
            r->UsageType = EffectUsages[i].usage;
    }
}

} // namespace

void FillEffectDefinitions(enEffectDefinitionTable& table)
{
    // Default must be complete before the loop, which copies it into each record.
    InitializeDefaultEffectsCreationParameters(table.Default);
    for (enEffectsCreationParameters& r : table.Types) {
        r = table.Default;
        // The family passes append to these two lists, so they start empty whatever Default holds.
        // This also keeps a second fill from doubling the entries.
        r.AdditionalEffects.clear();
        r.Interpolators.clear();
        r.EmittedEffectType = 0;
        r.EmissionRate = 0.0f;
    }
    InitializeParticleSystemCreationParameters(table);
    InitializeOrientedSpriteCreationParameters(table);
    InitializeLightSourceCreationParameters(table);
    InitializeTrajectoryCreationParameters(table);
    InitializeGeometryCreationParameters(table);
    InitializeSoundCreationParameters(table);
    InitializeEffectsEmitterCreationParameters(table);
    // Has to follow the family passes: before them no record has its class or its row's activity
    // type yet.
    fixParticleActivityTypes(table);
    initializeEffectUsageTypes(table);
}

} // namespace Windows
