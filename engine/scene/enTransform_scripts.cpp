// Filling the table of built-in script sets at engine start-up. The scripts
// are data: engine/scene/tables/scripts.tbl holds their steps and
// stores.tbl which set keeps which script for which command, builder by
// builder; both are compiled into the engine.

#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enScriptSet.h"
#include "engine/scene/enTransform.h"
#include "tables/script_scripts.h"
#include "tables/script_stores.h"

namespace Windows {

namespace {

// Where each script's steps lie among the compiled rows (which keep a
// script's steps together and in order).
struct StepRange {
    unsigned First = 0;
    unsigned Count = 0;
};

const std::vector<StepRange>& stepRanges()
{
    static const std::vector<StepRange> ranges = [] {
        std::vector<StepRange> r;
        for (unsigned i = 0; i < ScriptStepsCount; ++i) {
            const unsigned id = (unsigned)ScriptSteps[i].script;
            if (id >= r.size())
                r.resize(id + 1);
            if (r[id].Count == 0)
                r[id].First = i;
            ++r[id].Count;
        }
        return r;
    }();
    return ranges;
}

enEffectParameters blockOf(const enScriptStepRow& row)
{
    enEffectParameters p;
    p.Time = row.Time;
    p.TimeStep = row.TimeStep;
    for (unsigned i = 0; i < row.Color.size() && i < 4; ++i)
        p.Color[i] = row.Color[i];
    p.BoneNumber = row.BoneNumber;
    p.EmitterEffectType = row.EmitterEffectType;
    p.TargetEffectType = row.TargetEffectType;
    for (unsigned i = 0; i < row.SurfaceChoice.size() && i < enEffectParameters::SURFACE_CHOICES; ++i)
        p.SurfaceChoice[i] = row.SurfaceChoice[i];
    p.AnimationNumber = row.AnimationNumber;
    p.DefaultAnimationNumber = row.DefaultAnimationNumber;
    p.AnimationRepeatCount = row.AnimationRepeatCount;
    p.Value1 = row.Value1;
    p.Value2 = row.Value2;
    p.Value3 = row.Value3;
    p.Divisor = (uint32_t)row.Divisor;
    p.CommandType = row.CommandType;
    p.BoneType = row.BoneType;
    p.Radius = row.Radius;
    return p;
}

// Empties work and appends the steps of a script; false (reported) when the
// table has no script of that number. Script 0 is the empty script.
bool buildScript(int id, enSimpleScript& work)
{
    work.apiSetSize(0);
    if (id == 0)
        return true;
    const std::vector<StepRange>& ranges = stepRanges();
    if (id < 0 || (unsigned)id >= ranges.size() || ranges[id].Count == 0) {
        QV_assert_failed("script number in scripts.tbl", "enTransform_scripts", __LINE__);
        return false;
    }
    for (unsigned i = 0; i < ranges[id].Count; ++i) {
        const enScriptStepRow& row = ScriptSteps[ranges[id].First + i];
        const enEffectParameters block = blockOf(row);
        work.append(row.type, &block, row.wait);
    }
    return true;
}

// Stores every script of one builder, in the table's order.
void storeScriptsOf(int builder)
{
    enSimpleScript work;
    for (unsigned i = 0; i < ScriptStoresCount; ++i) {
        const enScriptStoreRow& row = ScriptStores[i];
        if (row.builder != builder || !buildScript(row.script, work))
            continue;
        if (enScriptSet* set = enTransform::getScriptSet(row.set))
            set->apiAddScript((EN_COMMAND_TYPE)row.command, &work, row.closing);
    }
}

} // namespace

void enTransform::InitializeScriptSets()
{
    for (enScriptSet& set : ScriptSets)
        set.clear();
    storeScriptsOf(0);
    InitializeScriptSets_1();
    InitializeScriptSets_3();
    InitializeScriptSets_4();
    InitializeScriptSets_5();
    InitializeScriptSets_6();
    InitializeScriptSets_7();
    InitializeScriptSets_8();
    InitializeScriptSets_9();
    InitializeScriptSets_2();
}

void enTransform::InitializeScriptSets_1() { storeScriptsOf(1); }
void enTransform::InitializeScriptSets_2() { storeScriptsOf(2); }
void enTransform::InitializeScriptSets_3() { storeScriptsOf(3); }
void enTransform::InitializeScriptSets_4() { storeScriptsOf(4); }
void enTransform::InitializeScriptSets_5() { storeScriptsOf(5); }
void enTransform::InitializeScriptSets_6() { storeScriptsOf(6); }
void enTransform::InitializeScriptSets_7() { storeScriptsOf(7); }
void enTransform::InitializeScriptSets_8() { storeScriptsOf(8); }
void enTransform::InitializeScriptSets_9() { storeScriptsOf(9); }

} // namespace Windows
