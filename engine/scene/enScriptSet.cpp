/*
 * Stores the command scripts that scene nodes run as nested owners: a static table of sets, one
 * script and one name per command in a set, an array of steps in a script, and a parameter block
 * in a step. Data enters through apiAddScript and setScriptName, which copy what they are given.
 * It leaves as pointers that still belong to the table, so a caller must not keep one after its
 * entry is replaced or cleared.
 */
#include "engine/scene/enScriptSet.h"

#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enTransform.h"

namespace Windows {

// ---------------------------------------------------------------------------
// Instructions

enSimpleScriptInstruction& enSimpleScriptInstruction::operator=(const enSimpleScriptInstruction& o)
{
    // Without this test a self-assignment would delete the block and then try to copy it.
    if (this == &o)
        return *this;
    delete Parameters;
    Parameters = o.Parameters ? new enEffectParameters(*o.Parameters) : nullptr;
    Type = o.Type;
    Wait = o.Wait;
    return *this;
}

enSimpleScriptInstruction::~enSimpleScriptInstruction()
{
    delete Parameters;
}

// ---------------------------------------------------------------------------
// Scripts

enSimpleScript& enSimpleScript::operator=(const enSimpleScript& o)
{
    if (this == &o)
        return *this;
    apiSetSize(0);
    if (o.Count == 0)
        return *this;
    Instructions = new enSimpleScriptInstruction[o.Count];
    for (unsigned long i = 0; i < o.Count; ++i)
        Instructions[i] = o.Instructions[i];
    Count = o.Count;
    return *this;
}

enSimpleScript::~enSimpleScript()
{
    delete[] Instructions;
}

void enSimpleScript::apiSetSize(unsigned long n)
{
    if (n == 0) {
        delete[] Instructions;
        Instructions = nullptr;
        Count = 0;
        return;
    }
    // The array has exactly n steps and no spare room, so each append reallocates it and
    // deep-copies the earlier steps. Going from 5 steps to 2 copies the first two and frees all
    // the old ones with their blocks.
    enSimpleScriptInstruction* grown = new enSimpleScriptInstruction[n];
    for (unsigned long i = 0; i < n && i < Count; ++i)
        grown[i] = Instructions[i];
    delete[] Instructions;
    Instructions = grown;
    Count = n;
}

// params is read only after the array has been reallocated, so it must not point to a block of
// this same script.
void enSimpleScript::append(EN_EFFECT_TYPE type, const enEffectParameters* params, int wait)
{
    apiSetSize(Count + 1);
    enSimpleScriptInstruction& last = Instructions[Count - 1];
    last.Type = type;
    last.Wait = wait;
    last.Parameters = params ? new enEffectParameters(*params) : nullptr;
}

const enSimpleScriptInstruction* enSimpleScript::getInstruction(unsigned long index) const
{
    if (index < Count)
        return &Instructions[index];
    QV_assert_failed("index < Count", "enSimpleScript", __LINE__);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Script sets

enScriptSet::~enScriptSet()
{
    clear();
}

void enScriptSet::clear()
{
    for (int c = 0; c < COMMANDS; ++c) {
        delete Scripts[c];
        // Nulling the entries lets the set be filled again, and lets the destructor call clear a
        // second time without a double delete.
        Scripts[c] = nullptr;
        delete[] ScriptNames[c];
        ScriptNames[c] = nullptr;
    }
}

bool enScriptSet::isCommandInRange(int command)
{
    if (command >= 0 && command < COMMANDS)
        return true;
    QV_assert_failed("command < EN_COMMAND_TYPES", "enScriptSet", __LINE__);
    return false;
}

void enScriptSet::apiAddScript(EN_COMMAND_TYPE command, enSimpleScript* script, int closing)
{
    if (!script || !isCommandInRange(command))
        return;
    const bool keepsOpen = command == ENCT_SETUP || command == ENCT_DIE || command == ENCT_RESETUP;
    // With closing set, three steps ending in type 5 become four. Passing the same script again
    // for another command finds type 18 at the end and appends nothing.
    if (script->Count > 0 && script->Instructions[script->Count - 1].Type != 18 && closing && !keepsOpen) {
        enEffectParameters oneFrame;
        oneFrame.Time = 0.001f;
        script->append(18, &oneFrame, 1);
    }
    delete Scripts[command];
    // Copied after the closing step went in, so the stored script has it too. The caller keeps its
    // own script, which must not be the stored one just deleted.
    Scripts[command] = new enSimpleScript();
    *Scripts[command] = *script;
}

const enSimpleScript* enScriptSet::getScript(int command) const
{
    return isCommandInRange(command) ? Scripts[command] : nullptr;
}

const char* enScriptSet::getScriptName(int command) const
{
    return isCommandInRange(command) ? ScriptNames[command] : nullptr;
}

void enScriptSet::setScriptName(int command, const char* name)
{
    if (!isCommandInRange(command))
        return;
    // The old text is freed before name is read, so name must not be the pointer getScriptName
    // returned for this command. A null name just removes the old one.
    delete[] ScriptNames[command];
    ScriptNames[command] = nullptr;
    if (!name)
        return;
    const size_t n = std::strlen(name);
    ScriptNames[command] = new char[n + 1];
    std::memcpy(ScriptNames[command], name, n + 1);
}

// ---------------------------------------------------------------------------
// The table

enScriptSet enTransform::ScriptSets[EN_SCRIPTSET_TYPES];

enScriptSet* enTransform::getScriptSet(int set)
{
    if (set >= 0 && set < EN_SCRIPTSET_TYPES)
        return &ScriptSets[set];
    QV_assert_failed("set < EN_SCRIPTSET_TYPES", "enTransform", __LINE__);
    return nullptr;
}

void enTransform::lua_registerCommand(EN_SCRIPTSET_TYPE set, EN_COMMAND_TYPE command, const char* name)
{
    if (enScriptSet* s = getScriptSet(set))
        s->setScriptName(command, name);
}

} // namespace Windows
