// Script sets and their closing rules, the parameter block's cells, the
// command record's deep copies, and the range checks on every lookup.

#include <cstring>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "SceneTestNodes.h"

using namespace Windows;
using namespace scene_test;

namespace {

// Tests store into the static table enTransform::ScriptSets, which outlives each test object, so
// TearDown clears the test sets before the next test can see them.
class ScriptSets : public ::testing::Test {
protected:
    void TearDown() override { ClearTestSets(); }
    enScriptSet& set = enTransform::ScriptSets[FIRST_TEST_SET];
};

// Tells an added closing step from a type 18 step the script brought itself: the added one waits
// and carries a block with Time 0.001 and TimeStep 0, while a bare 18 appended with wait 0 fails
// here. The empty check comes first because Count - 1 would otherwise index outside the steps.
bool EndsWithClosingStep(const enSimpleScript* s)
{
    if (!s || s->Count == 0)
        return false;
    const enSimpleScriptInstruction& last = s->Instructions[s->Count - 1];
    return last.Type == 18 && last.Wait == 1 && last.Parameters && last.Parameters->Time == 0.001f &&
           last.Parameters->TimeStep == 0.0f;
}

} // namespace

TEST_F(ScriptSets, ClosingStepIsAddedOnlyWhereTheRulesSay)
{
    struct Case {
        const char* name;
        int command;
        std::vector<int> types;
        int closing;
        bool closed;
    };
    // A closing step needs the closing argument, at least one step, a last step other than 18, and
    // a command outside the set-up and death kinds. Each refusing case breaks one of these.
    const Case cases[] = {
        {"plain move", ENCT_MOVE, {7, 8}, 1, true},
        {"closing off", ENCT_MOVE, {7, 8}, 0, false},
        {"ends in its own timer", ENCT_FIRE, {7, 18}, 1, false},
        {"set-up", ENCT_SETUP, {7}, 1, false},
        {"death", ENCT_DIE, {7}, 1, false},
        {"set-up again", ENCT_RESETUP, {7}, 1, false},
        {"empty", ENCT_MOVE, {}, 1, false},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh script, since apiAddScript appends the closing step to the
        // caller's script as well.
        enSimpleScript work;
        for (int t : c.types)
            work.append(t, nullptr, 0);
        set.apiAddScript((EN_COMMAND_TYPE)c.command, &work, c.closing);
        const enSimpleScript* stored = set.getScript(c.command);
        // An empty script is stored too: the last case expects a script with Count 0, not null.
        ASSERT_TRUE(stored) << c.name;
        // For example, {7, 8} with closing on gives 2 + 1 = 3, while {7, 18} stays at 2.
        const unsigned long expected = c.types.size() + (c.closed ? 1 : 0);
        EXPECT_EQ(expected, stored->Count) << c.name;
        EXPECT_EQ(expected, work.Count) << c.name << ": the caller's script grows too";
        EXPECT_EQ(c.closed, EndsWithClosingStep(stored)) << c.name;
    }
}

TEST_F(ScriptSets, WorkScriptHandedToTwoSetsClosesOnce)
{
    enSimpleScript work = Script({{7, 0}});
    set.apiAddScript(ENCT_MOVE, &work, 1);
    enScriptSet& other = enTransform::ScriptSets[FIRST_TEST_SET + 1];
    // By now work ends in the 18 that the first call added, so the own-timer rule keeps it at 2
    // steps. Without that rule this call would make it 3.
    other.apiAddScript(ENCT_MOVE, &work, 1);
    EXPECT_EQ(2u, work.Count);
    EXPECT_EQ(2u, other.getScript(ENCT_MOVE)->Count);
    // The stored scripts are copies of their own.
    EXPECT_NE(set.getScript(ENCT_MOVE)->Instructions[1].Parameters, work.Instructions[1].Parameters);
}

TEST_F(ScriptSets, StoringAgainReplacesTheScript)
{
    // The second script differs in length and first type, so steps left over from the first would
    // show in the checks.
    enSimpleScript a = Script({{7, 0}}), b = Script({{9, 0}, {10, 1}});
    set.apiAddScript(ENCT_HIDE, &a, 0);
    set.apiAddScript(ENCT_HIDE, &b, 0);
    ASSERT_EQ(2u, set.getScript(ENCT_HIDE)->Count);
    EXPECT_EQ(9, set.getScript(ENCT_HIDE)->Instructions[0].Type);
}

TEST_F(ScriptSets, ResizingKeepsTheLeadingStepsWithTheirBlocks)
{
    enSimpleScript s;
    enEffectParameters p;
    p.Radius = 4.0f;
    s.append(5, &p, 1);
    s.append(6, nullptr, 0);
    s.append(7, &p, 0);
    // Cuts 3 steps to 2: type 7 goes, while 5 keeps its wait flag and block and 6 stays without
    // one.
    s.apiSetSize(2);
    ASSERT_EQ(2u, s.Count);
    EXPECT_EQ(5, s.Instructions[0].Type);
    EXPECT_EQ(1, s.Instructions[0].Wait);
    ASSERT_TRUE(s.Instructions[0].Parameters);
    EXPECT_EQ(4.0f, s.Instructions[0].Parameters->Radius);
    EXPECT_FALSE(s.Instructions[1].Parameters);

    enSimpleScript& self = s;
    // Self-assignment must keep the steps; freeing the old array before copying from it would lose
    // them.
    s = self;
    EXPECT_EQ(2u, s.Count);
    EXPECT_EQ(4.0f, s.Instructions[0].Parameters->Radius);

    s.apiSetSize(0);
    EXPECT_EQ(0u, s.Count);
    EXPECT_FALSE(s.Instructions);
}

// Every lookup by number is checked: a bad number is reported and finds
// nothing, and nothing past the tables is read.
TEST_F(ScriptSets, BadNumbersAreReportedAndFindNothing)
{
    korvane_test::AssertCapture asserts;
    EXPECT_EQ(nullptr, enTransform::getScriptSet(-1));
    EXPECT_EQ(nullptr, enTransform::getScriptSet(EN_SCRIPTSET_TYPES));
    EXPECT_EQ(&enTransform::ScriptSets[EN_SCRIPTSET_TYPES - 1], enTransform::getScriptSet(EN_SCRIPTSET_TYPES - 1));
    // The two reports come from -1 and EN_SCRIPTSET_TYPES; the last valid number adds none.
    EXPECT_EQ(2, asserts.count("set < EN_SCRIPTSET_TYPES"));

    EXPECT_EQ(nullptr, set.getScript(EN_COMMAND_TYPES));
    EXPECT_EQ(nullptr, set.getScript(-3));
    EXPECT_EQ(nullptr, set.getScriptName(1000));
    enSimpleScript s = Script({{7, 0}});
    set.apiAddScript((EN_COMMAND_TYPE)EN_COMMAND_TYPES, &s, 1);
    // A bad command is refused before the closing step is added, so the caller's script stays at 1
    // step although closing was asked for.
    EXPECT_EQ(1u, s.Count);
    // Two script lookups, one name lookup and one refused store make 4.
    EXPECT_EQ(4, asserts.count("command < EN_COMMAND_TYPES"));

    EXPECT_EQ(nullptr, s.getInstruction(1));
    EXPECT_TRUE(asserts.contains("index < Count"));

    enEffectParameters p;
    p.EmissiveAlpha = 0.5f;
    // Cell 52 is the last valid one and reads without a report. Cell 53 reads as 0 with a report,
    // and the write to 200 gives the second.
    EXPECT_EQ(0.5f, p.getFloat(52));
    EXPECT_EQ(0, p.getInt(53));
    p.setInt(200, 7);
    EXPECT_EQ(2, asserts.count("cell < enEffectParameters::CELLS"));
    p.SurfaceChoice[2] = 33;
    EXPECT_EQ(33, p.surfaceChoice(2));
    EXPECT_EQ(0, p.surfaceChoice(3));
    EXPECT_EQ(0, p.surfaceChoice(-1));
    EXPECT_EQ(2, asserts.count("TerrainKind < 3"));
}

// A node whose set number or command is out of range runs nothing.
TEST_F(ScriptSets, NodesRefuseOutOfRangeSetsAndCommands)
{
    korvane_test::AssertCapture asserts;
    Held<> node;
    node->nScriptSet = EN_SCRIPTSET_TYPES + 5;
    enCommandData move = Command(ENCT_MOVE);
    // The result is 1 even for a refused command, so the running script and the active count are
    // what tell whether anything started.
    EXPECT_EQ(1, node->apiExecuteCommand(&move, 0));
    EXPECT_FALSE(node->pRunningScript);
    // With a valid set the lookup gets as far as the command number, so the second refusal is due
    // to 5000.
    node->nScriptSet = FIRST_TEST_SET;
    enCommandData wild = Command(5000);
    EXPECT_EQ(1, node->apiExecuteCommand(&wild, 0));
    EXPECT_FALSE(node->pRunningScript);
    EXPECT_EQ(0u, node->nActiveCommands);
    EXPECT_TRUE(asserts.contains("set < EN_SCRIPTSET_TYPES"));
    EXPECT_TRUE(asserts.contains("command < EN_COMMAND_TYPES"));
}

TEST_F(ScriptSets, EmptyScriptIsAcceptedAndEndsAtOnce)
{
    enSimpleScript empty;
    set.apiAddScript(ENCT_SETUP, &empty, 1);
    Held<> node;
    node->nScriptSet = FIRST_TEST_SET;
    enCommandData setup = Command(ENCT_SETUP);
    node->apiExecuteCommand(&setup, 0);
    EXPECT_EQ(ENCT_SETUP, node->CurrentCommand.Command);
    // A script with no steps still counts as running until the next update, which finds nothing to
    // run and ends it.
    EXPECT_EQ(1u, node->nActiveCommands);
    node->apiUpdate(0.1f);
    EXPECT_EQ(ENCT_NONE, node->CurrentCommand.Command);
    EXPECT_EQ(0u, node->nActiveCommands);
}

TEST(ScriptTable, StartUpDropsWhatWasStoredBefore)
{
    enSimpleScript s = Script({{7, 0}});
    enTransform::ScriptSets[3].apiAddScript(ENCT_MOVE, &s, 0);
    enTransform::ScriptSets[FIRST_TEST_SET].apiAddScript(ENCT_MOVE, &s, 0);
    enTransform::InitializeScriptSets();
    EXPECT_FALSE(enTransform::ScriptSets[3].Scripts[ENCT_MOVE]);
    // From set 96 on, each script and name slot must be empty after start-up; below that the test
    // looks at one slot, MOVE of set 3.
    for (int set = 96; set < EN_SCRIPTSET_TYPES; ++set)
        for (int c = 0; c < enScriptSet::COMMANDS; ++c)
            ASSERT_FALSE(enTransform::ScriptSets[set].Scripts[c] || enTransform::ScriptSets[set].ScriptNames[c]);
    // This test does not use the fixture, so it has to empty the shared table itself.
    for (enScriptSet& set : enTransform::ScriptSets)
        set.clear();
}

TEST(EffectParameters, NewBlockIsZeroAndCellsAreNumbered)
{
    enEffectParameters p;
    for (unsigned c = 0; c < enEffectParameters::CELLS; ++c)
        ASSERT_EQ(0, p.getInt(c)) << c;
    p.TargetEffectType = 77;
    p.Position[1] = 2.5f;
    p.Divisor = 4;
    // Fields and numbered cells are the same storage: Position[1] is cell 43, so Position starts
    // at 42. Moving a field in the block would shift these numbers.
    EXPECT_EQ(77, p.getInt(28));
    EXPECT_EQ(2.5f, p.getFloat(43));
    EXPECT_EQ(4, p.getInt(46));
    p.setFloat(1, 0.25f);
    EXPECT_EQ(0.25f, p.Time);
    p.clear();
    EXPECT_EQ(0.0f, p.Time);
}

TEST(CommandRecord, CopiesOwnTheirArraysBlockAndText)
{
    const D3DXVECTOR3 path[2] = {D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(4, 5, 6)};
    enEffectParameters params;
    params.Radius = 9.0f;
    enCommandData a;
    a.Command = ENCT_MOVE;
    a.Value = 1.5f;
    a.setPath(path, nullptr, 2);
    a.setParams(&params);
    a.setText("hex");

    {
        // The copy lives in an inner scope so that its destructor has run before the source is
        // checked again; a shared array would be gone by then.
        enCommandData b(a);
        EXPECT_NE(a.Path, b.Path);
        EXPECT_TRUE(b.Path[1] == path[1]);
        EXPECT_EQ(nullptr, b.Path2);
        EXPECT_EQ(2, b.PathCount);
        EXPECT_NE(a.Params, b.Params);
        EXPECT_EQ(9.0f, b.Params->Radius);
        EXPECT_NE(a.Text, b.Text);
        EXPECT_STREQ("hex", b.Text);
        EXPECT_EQ(1.5f, b.Value);
    }
    // The copy's end left the source whole.
    EXPECT_TRUE(a.Path[0] == path[0]);
    EXPECT_EQ(9.0f, a.Params->Radius);
    EXPECT_STREQ("hex", a.Text);

    D3DXVECTOR3* keptPath = a.Path;
    enCommandData& self = a;
    a = self;
    // An unchanged pointer shows that self-assignment leaves the array alone and does not free and
    // rebuild it.
    EXPECT_EQ(keptPath, a.Path);

    enCommandData noText;
    // Text is filled by hand instead of through setText so that it disagrees with TextLength. The
    // copy goes by the length, so 0 gives a null Text despite the three letters.
    noText.Text = new char[4]{'a', 'b', 'c', 0};
    noText.TextLength = 0;
    enCommandData copy(noText);
    EXPECT_EQ(nullptr, copy.Text);
}
