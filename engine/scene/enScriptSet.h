#pragma once
// Built-in command scripts. A script is a list of instructions (a type, an
// optional parameter block and a wait flag); a script set holds one script
// per command kind. Everything copies deeply and owns what it points to.
// Lookups by number are range-checked: a bad number is reported through the
// assertion handler and finds nothing.

#include "engine/scene/enSceneTypes.h"

namespace Windows {

struct enEffectParameters;

class enSimpleScriptInstruction {
public:
    enSimpleScriptInstruction() = default;
    enSimpleScriptInstruction(const enSimpleScriptInstruction& o) { *this = o; }
    enSimpleScriptInstruction& operator=(const enSimpleScriptInstruction& o);
    virtual ~enSimpleScriptInstruction();

    EN_EFFECT_TYPE Type = 0;                // 0: a step that stepping skips
    enEffectParameters* Parameters = nullptr; // owned, or null
    int Wait = 0;                           // 1: the script waits on the step's result
};

class enSimpleScript {
public:
    enSimpleScript() = default;
    enSimpleScript(const enSimpleScript& o) { *this = o; }
    enSimpleScript& operator=(const enSimpleScript& o);
    virtual ~enSimpleScript();

    // Resizes to n instructions, keeping the first ones with their blocks;
    // new ones are empty. 0 frees everything.
    void apiSetSize(unsigned long n);
    // Appends an instruction with a copy of params (null: no block).
    void append(EN_EFFECT_TYPE type, const enEffectParameters* params, int wait);
    // The instruction at index, or null (reported) past the end.
    const enSimpleScriptInstruction* getInstruction(unsigned long index) const;

    enSimpleScriptInstruction* Instructions = nullptr; // owned, Count of them
    unsigned long Count = 0;
};

class enScriptSet {
public:
    static constexpr int COMMANDS = EN_COMMAND_TYPES;

    enScriptSet() = default;
    enScriptSet(const enScriptSet&) = delete;
    enScriptSet& operator=(const enScriptSet&) = delete;
    virtual ~enScriptSet();

    // Stores a copy of script for the command, replacing an earlier one.
    // With closing set, a script that is not empty, does not end in type 18
    // and is not for command 11, 16 or 19 first gets a closing step appended
    // to the caller's script itself: type 18, waiting, Time 0.001.
    void apiAddScript(EN_COMMAND_TYPE command, enSimpleScript* script, int closing);
    // The script or name of a command; null when there is none or the
    // command is outside 0..118 (reported).
    const enSimpleScript* getScript(int command) const;
    const char* getScriptName(int command) const;
    // Stores a copy of name as the command's script name.
    void setScriptName(int command, const char* name);
    // Frees every script and name.
    void clear();

    enSimpleScript* Scripts[COMMANDS] = {};  // owned
    char* ScriptNames[COMMANDS] = {};        // owned

private:
    static bool isCommandInRange(int command);
};

} // namespace Windows
