// The built-in script table as start-up stores it: every set's commands, the
// scripts written out step for step, the rules that hold across the table,
// the replacements of the bomb-bay scripts, and that every step names an
// instruction its receiver carries out or an effect type with a definition.

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestNodes.h"
#include "engine/effects/enEffectDefinitionTable.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enNodeInstructions.h"
#include "engine/scene/enScriptSet.h"
#include "tables/script_scripts.h"
#include "tables/script_stores.h"

using namespace Windows;
using namespace scene_test;

namespace {

// set: command:instructions (closing steps included; 0 is an empty script).
const char* const kTable =
    "0: 11:0 19:0\n"
    "1: 1:24 2:4 3:8 4:2 5:2 6:3 7:5 8:2 10:2 11:14 12:18 14:2 16:1 17:2 18:2 19:9\n"
    "2: 2:7 11:0 12:9 19:0\n"
    "3: 3:6 11:0 12:9 19:0\n"
    "4: 2:22 3:22\n"
    "5: 1:32 2:5 3:5 4:2 5:2 6:3 7:5 8:2 10:2 11:14 12:15 14:2 16:1 17:2 18:2 19:9\n"
    "6: 2:20 3:6 11:0 12:9 19:0\n"
    "7: 1:32 2:13 3:13 4:2 5:2 6:3 7:5 8:2 10:2 11:13 12:18 14:2 16:1 17:2 18:2 19:8\n"
    "8: 1:32 2:4 3:4 4:2 5:2 6:3 7:5 8:2 10:2 11:14 12:15 14:2 16:1 17:2 18:2 19:9\n"
    "9: 2:18 3:18 11:0 12:9 19:0\n"
    "10: 2:25 3:25 11:0 12:9 19:0\n"
    "11: 1:9 2:4 3:4 4:2 5:2 6:3 7:5 8:2 10:2 11:18 12:11 14:2 16:1 17:2 18:2 19:8\n"
    "12: 2:25 3:6 11:0 12:9 19:0\n"
    "13: 1:25 2:5 3:5 4:2 5:2 6:3 7:5 8:2 10:2 11:11 12:15 14:2 16:1 17:2 18:2 19:6\n"
    "14: 2:25 3:25 11:0 12:9 19:0\n"
    "15: 1:9 2:10 3:10 4:2 5:2 6:3 7:5 8:2 10:2 11:14 12:18 14:2 16:1 17:2 18:2 19:9\n"
    "16: 2:5 3:5 11:0 12:9 19:0\n"
    "17: 1:31 2:0 3:0 4:2 5:2 6:2 7:5 8:2 10:2 11:13 12:18 14:2 16:1 17:2 18:2 19:8\n"
    "18: 1:9 2:4 3:4 4:2 5:2 6:0 7:5 8:2 10:2 11:11 12:18 14:2 16:1 17:2 18:2 19:6\n"
    "19: 2:4 3:4 11:0 12:9 19:0\n"
    "20: 1:9 2:4 3:6 4:2 5:2 6:3 7:5 8:2 10:2 11:25 12:12 14:2 16:1 17:2 18:2 19:13\n"
    "21: 2:6 11:0 12:9 19:0\n"
    "22: 3:5 11:0 12:9 19:0\n"
    "23: 2:18 3:18\n"
    "24: 2:4 3:4\n"
    "25: 1:2 2:9 6:10 13:2 17:1\n"
    "26: 2:2 3:2\n"
    "27: 2:21 3:21\n"
    "28: 1:9 2:5 3:5 4:2 5:2 6:0 7:5 8:2 10:2 11:8 12:18 14:2 16:1 17:2 18:2 19:8\n"
    "29: 2:11 3:11 11:0 12:9 19:0\n"
    "30: 2:12 3:12\n"
    "31: 2:4 3:4\n"
    "32: 2:8 3:8\n"
    "33: 2:12 3:12\n"
    "34: 1:7 2:0 3:0 4:2 5:2 6:2 7:5 8:2 10:2 11:24 12:12 14:2 16:1 17:2 18:2 19:12\n"
    "35: 1:9 2:8 3:8 4:2 5:2 6:3 7:5 8:2 10:2 11:25 12:12 14:2 16:1 17:2 18:2 19:13\n"
    "36: 2:28 3:28 11:0 12:9 19:0\n"
    "37: 2:14 3:14\n"
    "38: 11:0 12:9 19:0\n"
    "39: 1:19 2:6 3:6 4:2 5:2 6:3 7:5 8:2 10:2 11:13 12:15 14:2 16:1 17:2 18:2 19:8\n"
    "40: 2:12 3:12 11:0 12:9 19:0\n"
    "41: 2:12 3:12\n"
    "42: 1:32 2:4 3:4 4:2 5:2 6:3 7:5 8:2 10:2 11:13 12:15 14:2 16:1 17:2 18:2 19:8\n"
    "43: 2:11 3:5 11:0 12:9 19:0\n"
    "44: 2:23 3:23\n"
    "45: 1:7 2:2 3:2 4:2 5:2 6:3 7:5 8:2 10:2 11:23 12:12 13:3 14:2 16:1 17:2 18:2 19:11\n"
    "46: 1:7 2:3 3:3 4:2 5:2 6:3 7:5 8:2 10:2 11:23 12:12 13:3 14:2 16:1 17:2 18:2 19:11\n"
    "47: 1:32 2:13 3:13 4:2 5:2 6:3 7:5 8:2 10:2 11:13 12:18 14:2 16:1 17:2 18:2 19:8\n"
    "48: 2:12 3:12 11:0 12:9 19:0\n"
    "49: 1:9 2:5 3:5 4:2 5:2 6:3 7:5 8:2 10:2 11:18 12:11 14:2 16:1 17:2 18:2 19:8\n"
    "50: 2:22 3:22 11:0 12:9 19:0\n"
    "51: 1:9 2:5 3:6 4:2 5:2 6:3 7:5 8:2 10:2 11:24 12:12 14:2 16:1 17:2 18:2 19:12\n"
    "52: 2:6 11:0 12:9 19:0\n"
    "53: 3:5 11:0 12:9 19:0\n"
    "54: 2:5 3:5 11:8 19:8\n"
    "56: 2:11 3:11\n"
    "57: 11:0 19:0\n"
    "58: 1:7 2:7 3:7 4:2 5:2 6:2 7:5 8:2 10:2 11:23 12:12 14:2 16:1 17:2 18:2 19:11\n"
    "59: 1:31 2:0 3:0 4:2 5:2 6:2 7:5 8:2 10:2 11:12 12:18 14:2 16:1 17:2 18:2 19:7\n"
    "60: 2:23 3:23\n"
    "61: 2:2 3:2 11:0 12:9 19:0\n"
    "62: 2:2 3:2 11:0 12:9 19:0\n"
    "63: 2:32 3:32 7:5 11:3 12:12 13:30 19:3\n"
    "64: 2:30 3:30 7:5 11:4 12:12 13:28 19:4\n"
    "65: 1:9 2:3 3:3 4:2 5:2 6:2 7:5 8:2 10:2 11:1 12:18 13:3 14:2 15:2 16:1 17:2 18:2 19:1\n"
    "66: 2:2 3:2 11:0 19:0\n"
    "67: 2:10 3:10\n"
    "68: 2:9 3:9\n"
    "69: 2:12 3:12\n"
    "70: 1:32 2:4 3:4 4:2 5:2 6:3 7:5 8:2 10:2 11:13 12:15 14:2 16:1 17:2 18:2 19:8\n"
    "71: 2:12 3:12 11:0 12:9 19:0\n"
    "72: 1:24 2:8 3:8 4:2 5:2 6:3 7:5 8:2 10:2 11:13 12:18 14:2 16:1 17:2 18:2 19:8\n"
    "73: 2:38 3:6 11:0 12:9 19:0\n"
    "74: 1:9 2:6 3:6 4:2 5:2 6:3 7:5 8:2 10:2 11:25 12:12 14:2 16:1 17:2 18:2 19:13\n"
    "76: 1:9 2:5 3:5 4:2 5:2 6:3 7:5 8:2 10:2 11:13 12:18 14:2 16:1 17:2 18:2 19:8\n"
    "77: 2:19 3:19 11:0 12:9 19:0\n"
    "78: 2:10 3:10\n"
    "79: 2:10 3:10\n"
    "81: 2:14 3:14\n"
    "82: 2:14 3:14\n"
    "83: 2:2 3:2 11:0 16:1 17:2 19:0\n"
    "84: 2:25 3:25\n"
    "85: 2:17 3:17\n"
    "86: 2:11 3:11\n"
    "87: 2:10 3:10\n"
    "88: 2:12 3:12\n"
    "89: 2:20 3:20\n"
    "90: 2:32 3:32 11:0 12:9 19:0\n"
    "91: 11:0 12:9 19:0\n"
    "92: 2:15 3:6 11:0 12:3 19:0\n"
    "94: 2:9 11:0\n"
    "95: 1:0 2:0 3:0 4:0 5:0 6:0 7:0 8:0 10:0 11:0 12:0 13:0 14:0 15:0 16:0 17:0 18:0 19:0\n";

using Commands = std::map<int, unsigned>;

// Parses one set per line. In "25: 1:2 2:9" the set is 25, and each later word is split at its
// colon, so command 1 has 2 instructions and command 2 has 9. A set or command that isn't listed
// has no entry in the maps.
std::map<int, Commands> tableOfSets()
{
    std::map<int, Commands> sets;
    std::istringstream in(kTable);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int set = 0;
        char colon = 0;
        words >> set >> colon;
        Commands& commands = sets[set];
        std::string entry;
        while (words >> entry) {
            const size_t at = entry.find(':');
            commands[std::stoi(entry.substr(0, at))] = (unsigned)std::stoul(entry.substr(at + 1));
        }
    }
    return sets;
}

// A script in the notation "type [w] [Cell=value ...]; ...", "closing" for
// the closing step. Each step's block holds only the cells named.
struct Step {
    int Type = 0;
    int Wait = 0;
    enEffectParameters Block;
};

// Turns the short notation into steps that can be compared with stored ones. Items are split at
// ';', and the first word is the type. A text must not end in a ';' followed by a space: the blank
// item would reach std::stoi as an empty word, and that throws.
std::vector<Step> parseScript(const std::string& text)
{
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        std::istringstream words(item);
        std::string word;
        Step step;
        words >> word;
        // The closing step is a type 18 that is waited for, with a Time of 0.001.
        if (word == "closing") {
            step.Type = 18;
            step.Wait = 1;
            step.Block.Time = 0.001f;
            steps.push_back(step);
            continue;
        }
        step.Type = std::stoi(word);
        while (words >> word) {
            if (word == "w") {
                step.Wait = 1;
                continue;
            }
            // A word without '=' such as Green gives npos, so name is the whole word, and npos + 1
            // wraps round to 0, which keeps substr in range.
            const size_t at = word.find('=');
            const std::string name = word.substr(0, at);
            const std::string value = word.substr(at + 1);
            enEffectParameters& b = step.Block;
            if (name == "Time") b.Time = std::stof(value);
            else if (name == "TimeStep") b.TimeStep = std::stof(value);
            else if (name == "Value1") b.Value1 = std::stof(value);
            else if (name == "Value2") b.Value2 = std::stof(value);
            else if (name == "BoneType") b.BoneType = std::stoi(value);
            else if (name == "BoneNumber") b.BoneNumber = std::stoi(value);
            else if (name == "Target") b.TargetEffectType = std::stoi(value);
            else if (name == "Emitter") b.EmitterEffectType = std::stoi(value);
            else if (name == "Radius") b.Radius = std::stof(value);
            else if (name == "Divisor") b.Divisor = (uint32_t)std::stoul(value);
            else if (name == "CommandType") b.CommandType = std::stoi(value);
            else if (name == "Green") b.Color[1] = 1.0f;
            else ADD_FAILURE() << "unknown cell " << name;
        }
        steps.push_back(step);
    }
    return steps;
}

// Null means that no script is stored for the command. An empty script is a valid pointer with a
// Count of 0, and the tests keep the two apart.
const enSimpleScript* scriptOf(int set, int command)
{
    return enTransform::ScriptSets[set].Scripts[command];
}

// Compares a stored script with its written form step by step. The ASSERT macros leave only this
// function, so a caller goes on with its next script.
void expectScript(int set, int command, const std::string& text)
{
    SCOPED_TRACE("set " + std::to_string(set) + " command " + std::to_string(command));
    const enSimpleScript* script = scriptOf(set, command);
    ASSERT_NE(nullptr, script);
    const std::vector<Step> want = parseScript(text);
    // The counts must agree before the loop, which indexes both lists by the stored Count.
    ASSERT_EQ(want.size(), script->Count);
    for (unsigned i = 0; i < script->Count; ++i) {
        const enSimpleScriptInstruction& got = script->Instructions[i];
        EXPECT_EQ(want[i].Type, got.Type) << "step " << i;
        EXPECT_EQ(want[i].Wait, got.Wait) << "step " << i;
        ASSERT_NE(nullptr, got.Parameters) << "step " << i;
        // The whole block is compared byte by byte, so cells the text doesn't name must hold what
        // a fresh block holds. Floats have to match to the last bit: a number in the notation
        // needs enough digits to give the stored float.
        EXPECT_EQ(0, std::memcmp(&want[i].Block, got.Parameters, sizeof(enEffectParameters))) << "cells of step " << i;
    }
}

// Tells whether two scripts have the same types, waits and blocks in the same order. It backs the
// check that both fire scripts of a shot match and the check that the bomb bays' scripts were
// replaced.
bool sameSteps(const enSimpleScript& a, const enSimpleScript& b)
{
    if (a.Count != b.Count)
        return false;
    for (unsigned i = 0; i < a.Count; ++i) {
        const enSimpleScriptInstruction& x = a.Instructions[i];
        const enSimpleScriptInstruction& y = b.Instructions[i];
        // The two negations turn the pointers into "has a block" flags, so one null block against
        // a real one counts as a difference while two null blocks are equal.
        if (x.Type != y.Type || x.Wait != y.Wait || !x.Parameters != !y.Parameters)
            return false;
        if (x.Parameters && std::memcmp(x.Parameters, y.Parameters, sizeof(enEffectParameters)) != 0)
            return false;
    }
    return true;
}

// The sets run by unit models, by bones, by the camera; the rest are run by
// projectiles, dummies, the beam and the stones, or by nothing.
const std::set<int> kHumanUnitSets = {1, 5, 7, 8, 11, 13, 15, 17, 18, 20, 28, 34, 35, 45, 54};
const std::set<int> kAlienUnitSets = {39, 42, 46, 47, 49, 51, 58, 59, 70, 72, 74, 76};
// The human and alien sets together, with 54 left out and 65 added. Set 54 holds only commands 2,
// 3, 11 and 19, so it can't meet the checks for a full unit model.
const std::set<int> kUnitModelSets = {1,  5,  7,  8,  11, 13, 15, 17, 18, 20, 28, 34, 35, 39, 42, 45,
                                      46, 47, 49, 51, 58, 59, 65, 70, 72, 74, 76};
const std::set<int> kAircraftSets = {63, 64};
const std::set<int> kBoneSets = {2,  3,  6,  9,  10, 12, 14, 16, 19, 21, 22, 29, 36, 38, 40, 43,
                                 48, 50, 52, 53, 56, 61, 62, 66, 71, 73, 77, 90, 91, 92};
// Sets 0, 25, 57, 83, 94 and 95 belong to none of these groups and are named directly where a test
// needs them.
const std::set<int> kShotSets = {4,  23, 24, 26, 27, 30, 31, 32, 33, 37, 41, 44, 60, 67,
                                 68, 69, 78, 79, 81, 82, 84, 85, 86, 87, 88, 89};

// The instruction types each receiver carries out itself.
std::set<int> nodeTypes()
{
    // Taken from the live table, so an instruction added there is accepted here without a change;
    // the model, bone and camera lists below are kept by hand.
    const EN_EFFECT_TYPE* types = nodeInstructionTypes();
    return std::set<int>(types, types + NODE_INSTRUCTION_COUNT);
}
const std::set<int> kModelTypes = {12,  13,  19,  38,  42,  68,  73,  74,  104, 128, 170, 172, 175, 180, 213, 214,
                                   215, 216, 225, 244, 281, 285, 295, 364, 366, 367, 368, 369, 372, 380, 381, 433};
// Types 19 and 68 stand in the model list as well: a receiver of either kind carries them out.
const std::set<int> kBoneTypes = {14, 19, 20, 62, 63, 68, 169, 171, 190, 191, 198, 199, 362, 363};
const std::set<int> kCameraTypes = {435, 436, 438, 439, 440, 441, 442, 443, 444, 445, 446, 447, 448, 449, 451, 452};
// Made by the factory in code, without a definition: the timer and the labels.
const std::set<int> kBuiltInEffects = {18, 75, 78};

// The script sets are static and shared by the whole test program. Each test fills them anew and
// clears them afterwards, so neither order nor an earlier test's changes matter.
class BuiltInScripts : public ::testing::Test {
protected:
    void SetUp() override { enTransform::InitializeScriptSets(); }
    void TearDown() override
    {
        for (enScriptSet& set : enTransform::ScriptSets)
            set.clear();
    }
};

} // namespace

TEST_F(BuiltInScripts, EverySetHoldsItsCommandsAndNothingElse)
{
    const std::map<int, Commands> sets = tableOfSets();
    // The numbers run from 0 to 95, and 55, 75, 80 and 93 have no row: 96 - 4 = 92.
    ASSERT_EQ(92u, sets.size());
    unsigned scripts = 0, empties = 0;
    // Walks every slot, not just the listed ones, so a script stored under a wrong set or command
    // is found too.
    for (int set = 0; set < EN_SCRIPTSET_TYPES; ++set) {
        const auto it = sets.find(set);
        for (int command = 0; command < EN_COMMAND_TYPES; ++command) {
            SCOPED_TRACE("set " + std::to_string(set) + " command " + std::to_string(command));
            const enSimpleScript* script = scriptOf(set, command);
            EXPECT_EQ(nullptr, enTransform::ScriptSets[set].ScriptNames[command]);
            const bool listed = it != sets.end() && it->second.count(command);
            // Fatal on a mismatch, because the lines below look the command up in the row and need
            // it to be there.
            ASSERT_EQ(listed, script != nullptr);
            if (!script)
                continue;
            ++scripts;
            empties += script->Count == 0;
            // The city bases do not move: their move script is left empty.
            const bool empty = it->second.at(command) == 0 || (set == 65 && command == ENCT_MOVE);
            EXPECT_EQ(empty, script->Count == 0);
        }
    }
    EXPECT_EQ(677u, scripts);
    // The rows hold 91 zero counts, and the empty move script of set 65 makes 92. That this equals
    // the number of sets is chance.
    EXPECT_EQ(92u, empties);
    // Four more stores than scripts: the fire and shared fire scripts of sets 29 and 56 are stored
    // twice, and the second store takes the slot of the first, 681 - 4 = 677.
    EXPECT_EQ(681u, ScriptStoresCount);
}

TEST_F(BuiltInScripts, ScriptsEndWithTheClosingStepButForSetUpDeathAndTheCamerasInstruction)
{
    for (int set = 0; set < 96; ++set)
        for (int command = 1; command < 20; ++command) {
            const enSimpleScript* script = scriptOf(set, command);
            if (!script || script->Count == 0)
                continue;
            SCOPED_TRACE("set " + std::to_string(set) + " command " + std::to_string(command));
            const enSimpleScriptInstruction& last = script->Instructions[script->Count - 1];
            // Set-up, death and repeated set-up may end with any step, so they are left out, as
            // are empty scripts above.
            if (command == ENCT_SETUP || command == ENCT_DIE || command == ENCT_RESETUP)
                continue;
            // The camera's script for this command is a single 375 that is waited for, where unit
            // models run 375 without a wait and then the closing step.
            if (set == 25 && command == ENCT_RUN_EFFECT) {
                ASSERT_EQ(1u, script->Count);
                EXPECT_EQ(375, last.Type);
                EXPECT_EQ(1, last.Wait);
                continue;
            }
            // Only type and wait are checked, not Time. That admits endings such as the Time=0.3
            // of the camera's move script and the Time=0.6 in set 35.
            EXPECT_EQ(18, last.Type);
            EXPECT_EQ(1, last.Wait);
        }
}

TEST_F(BuiltInScripts, TheCamerasScripts)
{
    expectScript(25, ENCT_MOVE, "385 w Value1=400; 18 w Time=0.3");
    // The letter w marks the steps the script waits for: 452 starts and the script goes straight
    // on, while 451 and 440 hold it up.
    expectScript(25, ENCT_FIRE,
                 "438; 451 w; 452; 440 w; 18 w Time=1.0 TimeStep=0.9; 444 w; 18 w Time=0.0001; 439; closing");
    expectScript(25, ENCT_SELECT, "438; 435 w; 436; 441; 444 w; 18 w Time=0.0001; 442; 449 w; 439; closing");
    expectScript(25, ENCT_TRANSFER, "431 w Value1=250; closing");
    expectScript(25, ENCT_RUN_EFFECT, "375 w");
}

TEST_F(BuiltInScripts, TheLightTanksScripts)
{
    // Four groups of steps begin with 295 and end with 189, which makes the node the host of its
    // command again. A 189 that is dropped or moved would leave a different host for the steps
    // after it.
    expectScript(5, ENCT_MOVE,
                 "104 Value1=3.141593; 469; 295 BoneType=13; 382; 295 BoneType=13 BoneNumber=1; 382; 189; "
                 "8 w Value1=5.654867; 73 Value1=15.70796; 295 BoneType=13; 296; 295 BoneType=13 BoneNumber=1; 296; "
                 "189; 7 w Value1=100; 74; 30 Target=469; 474; 30 Target=474; 295 BoneType=13; "
                 "288 Time=70 Target=296; 390 Target=296; 295 BoneType=13 BoneNumber=1; 288 Time=70 Target=296; "
                 "390 Target=296; 189; 295 BoneType=13; 27 Emitter=382; 295 BoneType=13 BoneNumber=1; "
                 "27 Emitter=382; 189; closing");
    expectScript(5, ENCT_FIRE, "12; 18 w Time=1; 107 w; 106; closing");
    // 219 comes first, so the value is already halved when 12 runs; a command with 10 goes on with
    // 5. Unlike the plain fire script, there is no timed wait of 1.
    expectScript(5, ENCT_FIRE_SHARED, "219 Divisor=2; 12; 107 w; 106; closing");
    expectScript(5, ENCT_SELECT, "301 Radius=15; 374 Radius=90; closing");
    expectScript(5, ENCT_SELECT_SECOND, "94; closing");
    expectScript(5, ENCT_SELECT_THIRD, "386 Radius=15; closing");
    expectScript(5, ENCT_HIDE, "28; closing");
    expectScript(5, ENCT_SHOW, "29; closing");
    // There is no closing step: this is one of the three commands exempt from that rule.
    expectScript(5, ENCT_SETUP,
                 "24; 78 Green; 75; 213; 332; 19; 68; 38; 381; 592; 30 Target=592; 398; 27 Emitter=398; "
                 "390 Target=398");
    expectScript(5, ENCT_EXPLODE,
                 "589; 27 Emitter=67; 27 Emitter=4; 133; 18 w Time=0.25; 368; 369; 18 w Time=0.25; 408; "
                 "288 Time=70 Target=408; 390 Target=408; 42 Radius=35; 31 Target=217; 27 w Emitter=133; closing");
    expectScript(5, ENCT_DIE, "17");
    expectScript(5, ENCT_RUN_EFFECT, "375; closing");
    // Set 6 is a bone set, not the unit model's own. Here too the steps between 190 and 189 belong
    // together, and the effects made in the first group are ended in the second.
    expectScript(6, ENCT_FIRE,
                 "468; 9 w Value1=2.513274; 30 Target=468; 40 w BoneNumber=0 Value1=0.3141593; "
                 "41 BoneNumber=0 Value1=0.2 Value2=10; 190; 185; 187; 189; 470; 20; 18 w Time=0.2; 190; "
                 "27 Emitter=185; 30 Target=187; 189; 30 Target=470; 19 Value1=6.283185; "
                 "57 w BoneNumber=0 Value1=0.3141593 Value2=10; closing");
}

TEST_F(BuiltInScripts, TheOtherScriptsWrittenOut)
{
    expectScript(17, ENCT_SELECT, "301 Radius=25; closing");
    expectScript(17, ENCT_UNSELECT, "30 Target=301; 30 Target=94; 30 Target=374; 30 Target=386; closing");
    // The scripts exist but hold no steps. That differs from a missing script, and the last test
    // shows what a node does with such a command.
    EXPECT_EQ(0u, scriptOf(17, ENCT_FIRE)->Count);
    EXPECT_EQ(0u, scriptOf(17, ENCT_FIRE_SHARED)->Count);
    // The order matters. 15 detaches the node and keeps its old owner as parent, 163 makes that
    // parent the target, and 414 follows the target, so it must come after 163. 164 near the end
    // needs the same parent to attach the node again.
    expectScript(63, ENCT_TRANSFER,
                 "15; 30 Target=532; 531; 370; 163; 414; 416; 295 BoneType=13; 415; 295 BoneType=13 BoneNumber=1; "
                 "415; 189; 162 w Value1=100 Value2=5; 295 BoneType=13; 27 Emitter=415; 390 Target=415; "
                 "295 BoneType=13 BoneNumber=1; 27 Emitter=415; 390 Target=415; 189; 27 Emitter=416; "
                 "179 w Value1=1.57 Value2=5; 30 Target=531; 532; 178 w Value1=100 Value2=100; 30 Target=532; 164; "
                 "18 w Time=2; 425; closing");
    expectScript(35, ENCT_MOVE,
                 "520; 8 w Value1=2.199115; 287; 7 w Value1=80; 30 Target=520; 521; 30 Target=521; "
                 "288 Time=2 Target=287; 18 w Time=0.6");
    expectScript(65, ENCT_SETUP, "75");
    expectScript(65, ENCT_TRANSFER, "364; 107 w; closing");
    // Command type 2 is ENCT_FIRE, sent on to the child of type 229.
    expectScript(65, ENCT_DISCLOSE, "279 Target=229 CommandType=2; closing");
    for (int command = 1; command < 20; ++command) {
        const enSimpleScript* script = scriptOf(95, command);
        // Command 9 has no script in this set, and no row of kTable lists it either.
        EXPECT_EQ(command == 9, script == nullptr) << command;
        EXPECT_TRUE(!script || script->Count == 0) << command;
    }
}

TEST_F(BuiltInScripts, EveryUnitModelSharesItsMarkHitAndDeathScripts)
{
    const std::map<int, Commands> sets = tableOfSets();
    // These texts hold for every set in kUnitModelSets. A unit model that needs its own version of
    // one of them has to be taken out of this comparison.
    const std::map<int, std::string> shared = {
        {ENCT_HIDE, "28; closing"},
        {ENCT_SHOW, "29; closing"},
        {ENCT_UNSELECT, "30 Target=301; 30 Target=94; 30 Target=374; 30 Target=386; closing"},
        {ENCT_HIT, "225 Target=386; closing"},
        {ENCT_SELECT_SECOND, "94; closing"},
        {ENCT_HIT_SPLASH, "225 Target=386; closing"},
        {ENCT_DIE, "17"},
        {ENCT_RUN_EFFECT, "375; closing"},
        {ENCT_SELECT_THIRD, "386 Radius=15; closing"},
    };
    // The commands every unit model has. 9, 13 and 15 are missing: nothing uses 9, and 13 and 15
    // are added below for the few sets that hold them.
    const std::set<int> unitCommands = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 16, 17, 18, 19};
    for (int set : kUnitModelSets) {
        std::set<int> commands;
        for (auto [command, count] : sets.at(set)) {
            commands.insert(command);
            if (shared.count(command)) {
                expectScript(set, command, shared.at(command));
                // For the shared scripts the count written in kTable is checked against the stored
                // one as well, not just whether it is zero.
                EXPECT_EQ(count, scriptOf(set, command)->Count) << set << ":" << command;
            }
        }
        std::set<int> want = unitCommands;
        if (set == 45 || set == 46 || set == 65)
            want.insert(ENCT_TRANSFER);
        if (set == 65)
            want.insert(ENCT_DISCLOSE);
        // The sets must be equal, so an extra command fails as surely as a missing one.
        EXPECT_EQ(want, commands) << set;
    }
    for (int set : kAircraftSets) {
        std::set<int> commands;
        for (auto [command, count] : sets.at(set))
            commands.insert(command);
        // Aircraft have seven commands and share only the script that removes the selection marks.
        // The extra parentheses keep the commas of the list from being read as macro arguments.
        EXPECT_EQ((std::set<int>{2, 3, 7, 11, 12, 13, 19}), commands);
        expectScript(set, ENCT_UNSELECT, shared.at(ENCT_UNSELECT));
    }
}

TEST_F(BuiltInScripts, SelectionRingsBySize)
{
    struct Rings {
        std::set<int> Sets;
        int Ring = 0;   // radius of 301, 0 for none
        int Outer = 0;  // radius of 374, 0 for none
    };
    // Sets 18 and 28 are unit models too, but their select script is empty, so they have no row
    // here.
    const Rings rows[] = {
        {{5, 11, 13, 39, 42, 49}, 15, 90}, {{1, 8, 70, 72}, 15, 160}, {{7, 15, 47, 76}, 15, 290},
        {{20, 51}, 20, 160},               {{35, 74}, 25, 235},       {{45, 46}, 30, 420},
        {{17, 34, 58, 59}, 25, 0},         {{65}, 0, 420},
    };
    for (const Rings& r : rows)
        for (int set : r.Sets) {
            // Builds the expected text from the row: 15 and 90 give "301 Radius=15; 374 Radius=90;
            // closing", and set 65, with no inner ring, gives "374 Radius=420; closing".
            std::string steps;
            if (r.Ring)
                steps += "301 Radius=" + std::to_string(r.Ring) + "; ";
            if (r.Outer)
                steps += "374 Radius=" + std::to_string(r.Outer) + "; ";
            expectScript(set, ENCT_SELECT, steps + "closing");
        }
}

TEST_F(BuiltInScripts, BoneProjectileAndDummySetsHoldTheirFewCommands)
{
    const std::map<int, Commands> sets = tableOfSets();
    for (int set : kBoneSets) {
        SCOPED_TRACE("bone set " + std::to_string(set));
        const Commands& commands = sets.at(set);
        // Set 56 is the one bone set without set-up and explode scripts, so it leaves the loop
        // before the lines that read them.
        if (set == 56) {
            EXPECT_EQ((Commands{{2, 11}, {3, 11}}), commands);
            continue;
        }
        // Every other bone set has at least one fire script, except 38 and 91, which only have
        // set-up and explode scripts.
        EXPECT_TRUE(commands.count(2) || commands.count(3) || set == 38 || set == 91);
        EXPECT_EQ(0u, scriptOf(set, ENCT_SETUP)->Count);
        EXPECT_EQ(0u, scriptOf(set, ENCT_RESETUP)->Count);
        const enSimpleScript* explode = scriptOf(set, ENCT_EXPLODE);
        EXPECT_EQ(set == 66, explode == nullptr);
        // Nine steps are the rule. Set 92 has a short script of three, and set 66 has none, which
        // counts as 0 here.
        EXPECT_EQ(set == 66 ? 0u : set == 92 ? 3u : 9u, explode ? explode->Count : 0u);
        for (auto [command, count] : commands)
            EXPECT_TRUE(command == 2 || command == 3 || command == 11 || command == 12 || command == 19) << command;
    }
    for (int set : kShotSets) {
        SCOPED_TRACE("shot set " + std::to_string(set));
        std::set<int> commands;
        for (auto [command, count] : sets.at(set))
            commands.insert(command);
        EXPECT_EQ((std::set<int>{2, 3}), commands);
        // For shots both fire commands run the same steps; they have no 219 in just one of the two
        // to divide the value, as the unit sets do.
        EXPECT_TRUE(sameSteps(*scriptOf(set, ENCT_FIRE), *scriptOf(set, ENCT_FIRE_SHARED)));
    }
    EXPECT_LT(0u, scriptOf(94, ENCT_FIRE)->Count);
    EXPECT_EQ(0u, scriptOf(94, ENCT_SETUP)->Count);
}

TEST_F(BuiltInScripts, NumberLabelsAreRedForTheAliensAndGreenForTheHumans)
{
    // Which of the two lists the pointer names decides the expected colour: for the aliens red is
    // 1 and green 1 - 1 = 0, for the humans the other way round. Blue is 0 for both.
    for (const std::set<int>* sides : {&kHumanUnitSets, &kAlienUnitSets})
        for (int set : *sides)
            for (int command : {ENCT_SETUP, ENCT_RESETUP}) {
                const enSimpleScript* script = scriptOf(set, command);
                ASSERT_NE(nullptr, script);
                // Counted so that a script without a label fails as well; the colour checks alone
                // would pass it, since they would never run.
                unsigned labels = 0;
                for (unsigned i = 0; i < script->Count; ++i) {
                    const enSimpleScriptInstruction& step = script->Instructions[i];
                    if (step.Type != 78)
                        continue;
                    ++labels;
                    const float red = sides == &kAlienUnitSets ? 1.0f : 0.0f;
                    EXPECT_EQ(red, step.Parameters->Color[0]) << set << ":" << command;
                    EXPECT_EQ(1.0f - red, step.Parameters->Color[1]) << set << ":" << command;
                    EXPECT_EQ(0.0f, step.Parameters->Color[2]);
                }
                EXPECT_EQ(1u, labels) << set << ":" << command;
            }
}

TEST_F(BuiltInScripts, TheBombBaysGetTheirLaterScripts)
{
    // SetUp has already stored the whole table. It is cleared so that InitializeScriptSets_5 alone
    // fills the slots and the first versions can be seen.
    for (enScriptSet& set : enTransform::ScriptSets)
        set.clear();
    enTransform::InitializeScriptSets_5();
    enSimpleScript first[2][2];
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 2; ++c) {
            const enSimpleScript* script = scriptOf(i ? 56 : 29, ENCT_FIRE + c);
            ASSERT_NE(nullptr, script);
            EXPECT_EQ(3u, script->Count);
            // Kept aside because the full start-up below stores other scripts in the same slots.
            // The first versions have 3 steps, the final ones 11.
            first[i][c] = *script;
        }
    enTransform::InitializeScriptSets();
    std::map<std::pair<int, int>, int> lastStore;
    // Rows are walked in store order and a later row overwrites an earlier one, so each pair ends
    // up with the builder whose script remains.
    for (unsigned i = 0; i < ScriptStoresCount; ++i)
        lastStore[{ScriptStores[i].set, ScriptStores[i].command}] = ScriptStores[i].builder;
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(9, (lastStore[{i ? 56 : 29, ENCT_FIRE + c}]));
            EXPECT_FALSE(sameSteps(first[i][c], *scriptOf(i ? 56 : 29, ENCT_FIRE + c)));
        }
    // The only pairs stored twice.
    std::map<std::pair<int, int>, int> stores;
    for (unsigned i = 0; i < ScriptStoresCount; ++i)
        ++stores[{ScriptStores[i].set, ScriptStores[i].command}];
    // Each pair must be stored once, except commands 2 and 3 of sets 29 and 56, which are stored
    // twice. A new pair stored twice by mistake would silently lose its first script, and this
    // check reports it.
    for (auto [pair, count] : stores)
        EXPECT_EQ(pair.first == 29 || pair.first == 56 ? (pair.second <= 3 ? 2 : 1) : 1, count)
            << pair.first << ":" << pair.second;
}

TEST_F(BuiltInScripts, TheStepRowsFormWholeScriptsAndEachIsStored)
{
    // For each script number, the step number its next row must carry. A missing entry starts at
    // 0, so the first row of a script must be step 0.
    std::map<int, int> nextStep;
    int previous = 0;
    for (unsigned i = 0; i < ScriptStepsCount; ++i) {
        const enScriptStepRow& row = ScriptSteps[i];
        // A row either continues the script of the row before it or starts one not seen yet. This
        // must be asked before the next line, which creates the entry for the number.
        EXPECT_TRUE(row.script == previous || !nextStep.count(row.script)) << "script " << row.script << " is split";
        EXPECT_EQ(nextStep[row.script]++, row.step) << "script " << row.script;
        previous = row.script;
    }
    std::set<int> stored;
    for (unsigned i = 0; i < ScriptStoresCount; ++i) {
        const int id = ScriptStores[i].script;
        // Script number 0 stands for an empty script and has no rows of its own.
        EXPECT_TRUE(id == 0 || nextStep.count(id)) << "script " << id;
        stored.insert(id);
    }
    // The opposite direction: rows that no store refers to would be dead data.
    for (auto [id, steps] : nextStep)
        EXPECT_TRUE(stored.count(id)) << "script " << id << " is never stored";
}

TEST_F(BuiltInScripts, EveryStepIsCarriedOutByItsReceiverOrHasADefinition)
{
    enEffectDefinitionTable definitions;
    FillEffectDefinitions(definitions);
    // An effect type counts as known when the factory makes it in code or when its definition has
    // a class type other than 0.
    const auto defined = [&](int type) {
        return kBuiltInEffects.count(type) || definitions.getClassType(type) != 0;
    };
    const std::set<int> node = nodeTypes();
    for (int set = 0; set < 96; ++set) {
        // Every receiver starts with the node's own instructions, and the group of its set adds
        // the rest. Shot sets add nothing, so their steps must be node instructions or effects.
        std::set<int> own = node;
        // kHumanUnitSets is asked as well because set 54 is missing from kUnitModelSets, and 83 is
        // in no group at all.
        if (kUnitModelSets.count(set) || kHumanUnitSets.count(set) || kAircraftSets.count(set) || set == 83)
            own.insert(kModelTypes.begin(), kModelTypes.end());
        if (kBoneSets.count(set))
            own.insert(kBoneTypes.begin(), kBoneTypes.end());
        if (set == 25)
            own.insert(kCameraTypes.begin(), kCameraTypes.end());
        for (int command = 1; command < 20; ++command) {
            const enSimpleScript* script = scriptOf(set, command);
            for (unsigned i = 0; script && i < script->Count; ++i) {
                const enSimpleScriptInstruction& step = script->Instructions[i];
                SCOPED_TRACE("set " + std::to_string(set) + " command " + std::to_string(command) + " step " +
                             std::to_string(i) + " type " + std::to_string(step.Type));
                EXPECT_TRUE(own.count(step.Type) || defined(step.Type));
                // The effect types that cells name are made or found by type.
                const enEffectParameters& p = *step.Parameters;
                // A cell of 0 names nothing. Any other value must be a real effect type; an
                // instruction number is not enough here, since these cells say what to make or
                // find.
                for (int named : {p.TargetEffectType, p.EmitterEffectType, p.SurfaceChoice[0], p.SurfaceChoice[1],
                                  p.SurfaceChoice[2]})
                    EXPECT_TRUE(named == 0 || defined(named)) << named;
            }
        }
    }
}

TEST_F(BuiltInScripts, TransportsAcceptFireAndEndAtOnce)
{
    Held<> node;
    // Set 17 has an empty fire script. The command is taken as current at first and is over after
    // one update, with the count of active commands back at 0.
    node->nScriptSet = 17;
    enCommandData fire = Command(ENCT_FIRE);
    node->apiExecuteCommand(&fire, 0);
    EXPECT_EQ(ENCT_FIRE, node->CurrentCommand.Command);
    node->apiUpdate(0.1f);
    EXPECT_EQ(ENCT_NONE, node->CurrentCommand.Command);
    EXPECT_EQ(0u, node->nActiveCommands);
    // 96 is one past the last set in the table, so the command finds no script and none may be
    // left running.
    node->nScriptSet = 96;
    node->apiExecuteCommand(&fire, 0);
    EXPECT_FALSE(node->pRunningScript);
}
