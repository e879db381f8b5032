/*
 * Turns a briefing file into the list of commands the dialog runs. MOBReadScript decodes the file
 * into memory, MOBGets cuts it into lines and MOBParseLine makes one MOB_CMD of a line, matching
 * the name against _mob_commands and leaving the arguments to ReadArguments. The token helpers
 * share one moving pointer p, so arguments have to be read in the order in which they stand. A
 * line that fails at some token adds nothing, and reading goes on with the following line.
 */
#include "screens/frontend/XMOBScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Shared/Elements/vHelpers.h"
#include "game/rules/XUnit.h"
#include "include/XSecureFile.h"
#include "include/XSmartLog.h"
#include "include/stream.h"

namespace Windows {

// An entry's index equals its code. MOBParseLine walks indexes 1 to 17 with a fixed bound, so a
// new command needs an entry here, a larger array size and a larger bound there.
const MOB_COMMAND_NAME _mob_commands[18] = {
    {MOB_NO_COMMAND, "NO_COMMAND"},
    {MOB_SET_CAMERA, "SET_CAMERA"},
    {MOB_MOVE_CAMERA, "MOVE_CAMERA"},
    {MOB_FLY_CAMERA, "FLY_CAMERA"},
    {MOB_SELECT_UNIT, "SELECT_UNIT"},
    {MOB_UNSELECT_UNIT, "UNSELECT_UNIT"},
    {MOB_SELECT_UNIT2, "SELECT_UNIT2"},
    {MOB_UNSELECT_UNIT2, "UNSELECT_UNIT2"},
    {MOB_SELECT_COUNTRY, "SELECT_COUNTRY"},
    {MOB_UNSELECT_COUNTRY, "UNSELECT_COUNTRY"},
    {MOB_SELECT_CITY, "SELECT_CITY"},
    {MOB_UNSELECT_CITY, "UNSELECT_CITY"},
    {MOB_SHOW_OBJECT, "SHOW_OBJECT"},
    {MOB_HIDE_OBJECT, "HIDE_OBJECT"},
    {MOB_SHOW_BALLON, "SHOW_BALLON"},
    {MOB_HIDE_BALLON, "HIDE_BALLON"},
    {MOB_PAUSE, "PAUSE"},
    {MOB_FLY_CAMERA_POINTS, "FLY_CAMERA_POINTS"},
};

namespace {

const int LINE_SIZE = 8000;

// The next token; false when it is missing or empty.
bool Next(const char*& p, char* out, size_t size)
{
    // A null p counts as a missing token, so reads can be chained with && without testing p in
    // between.
    if (!p)
        return false;
    out[0] = 0;
    p = GetToken(p, out, size);
    return p && out[0];
}

// Only a missing token fails, and *value then keeps what it had. atoi gives 0 for a word that is
// no number, so "PAUSE abc" is a valid pause of 0.
bool NextInt(const char*& p, int* value)
{
    char token[64];
    if (!Next(p, token, sizeof token))
        return false;
    *value = std::atoi(token);
    return true;
}

bool NextFloat(const char*& p, float* value)
{
    char token[64];
    if (!Next(p, token, sizeof token))
        return false;
    *value = static_cast<float>(std::atof(token));
    return true;
}

// Tries the unit types 0 to 25 by name. Without a match the result is 26, so a balloon with an
// unknown portrait name is still a valid command.
int PortraitOf(const char* name)
{
    for (int type = 0; type < MOB_NO_PORTRAIT; ++type) {
        const UNIT* unit = XUnit::Get(static_cast<UNIT_TYPE>(type));
        if (unit && unit->name == name)
            return type;
    }
    return MOB_NO_PORTRAIT;
}

// Fills cmd as the tokens arrive, so after a false return it may be half filled and MOBParseLine
// drops it. Tokens after the last expected argument are not looked at.
bool ReadArguments(const char*& p, MOB_CMD& cmd)
{
    char word[MOB_CMD::TEXT_SIZE];
    int value = 0;
    switch (cmd.code) {
    case MOB_SET_CAMERA:
    case MOB_FLY_CAMERA:
        for (float& f : cmd.transform)
            if (!NextFloat(p, &f))
                return false;
        return true;
    case MOB_MOVE_CAMERA:
        for (int i = 0; i < 2; ++i) {
            if (!NextInt(p, &value))
                return false;
            cmd.ints.push_back(value);
        }
        return true;
    case MOB_SHOW_OBJECT: {
        if (!Next(p, word, sizeof word))
            return false;
        cmd.kind = std::strcmp(word, "ARROW") == 0 ? 0 : 1;
        if (!NextInt(p, &cmd.id) || !Next(p, word, sizeof word))
            return false;
        // The colour is hexadecimal with or without "0x": "ff0000" becomes 16711680. It takes
        // index 0 of ints; the loop below puts height, value and the two hexes at 1 to 6.
        unsigned colour = 0;
        if (std::sscanf(word, "%x", &colour) != 1)
            return false;
        cmd.ints.push_back(static_cast<int>(colour));
        for (int i = 0; i < 6; ++i) {
            if (!NextInt(p, &value))
                return false;
            cmd.ints.push_back(value);
        }
        return true;
    }
    case MOB_SHOW_BALLON:
        if (!NextInt(p, &cmd.id) || !Next(p, word, sizeof word))
            return false;
        cmd.portrait = PortraitOf(word);
        if (!Next(p, word, sizeof word))
            return false;
        // A word other than RIGHT or CENTER, a misspelt one too, gives MBS_LEFT.
        cmd.style = std::strcmp(word, "RIGHT") == 0 ? MBS_RIGHT
                    : std::strcmp(word, "CENTER") == 0 ? MBS_CENTER
                                                       : MBS_LEFT;
        return NextInt(p, &cmd.x) && NextInt(p, &cmd.y) && Next(p, cmd.text, sizeof cmd.text);
    case MOB_PAUSE:
        return NextInt(p, &cmd.pause);
    case MOB_FLY_CAMERA_POINTS: {
        int n = 0;
        // A line holds fewer than LINE_SIZE characters, so a larger count cannot be met and is
        // refused at once. A count of 0 passes and leaves points empty.
        if (!NextInt(p, &n) || n < 0 || n > LINE_SIZE)
            return false;
        for (int i = 0; i < n; ++i) {
            D3DXVECTOR3 v;
            if (!NextFloat(p, &v.x) || !NextFloat(p, &v.y) || !NextFloat(p, &v.z))
                return false;
            cmd.points.push_back(v);
        }
        return true;
    }
    // A new command lands here until it has its own case, and would then be read as a single id.
    default:    // the commands of one id
        return NextInt(p, &cmd.id);
    }
}

} // namespace

int MOBGets(char* buffer, int length, XStream* stream)
{
    int n = 0;
    bool any = false;
    char c = 0;
    while (stream->Read(&c, 1)) {
        any = true;
        if (c == '\n') {
            buffer[n] = 0;
            return 1;
        }
        // Characters beyond length - 1 are dropped but still read up to the '\n'. Otherwise the
        // tail of a long line would come back as the next line and shift the line numbers.
        if (c != '\r' && n < length - 1)
            buffer[n++] = c;
    }
    buffer[n] = 0;
    return any ? 1 : 0;
}

int MOBParseLine(const char* line, std::vector<MOB_CMD>& out)
{
    char name[64] = {};
    const char* p = GetToken(line, name, sizeof name);
    if (!p || !name[0] || name[0] == ';')
        return p || name[0] == ';' ? 1 : 0;
    MOB_CMD cmd;
    // Starting at 1 means that a line saying NO_COMMAND matches nothing and is refused like an
    // unknown name.
    for (int i = 1; i < 18; ++i)
        if (std::strcmp(name, _mob_commands[i].name) == 0)
            cmd.code = _mob_commands[i].code;
    if (cmd.code == MOB_NO_COMMAND || !ReadArguments(p, cmd))
        return 0;
    out.push_back(std::move(cmd));
    return 1;
}

bool MOBReadScript(const char* path, std::vector<MOB_CMD>& out)
{
    out.clear();
    XMemoryStream stream;
    if (!path || !XSecureFile::Decode(&stream, path))
        return false;
    // Parsing has to begin at the first byte, wherever Decode left the position.
    stream.Seek(0, SM_BEGIN);
    std::vector<char> line(LINE_SIZE);
    // Comment and blank lines are counted too, so the logged number is the line's place in the
    // decoded text.
    for (int number = 1; MOBGets(line.data(), LINE_SIZE, &stream); ++number)
        if (!MOBParseLine(line.data(), out))
            XSmartLog::WriteError("parsing MOBScript. File %s, line %d.", path, number);
    return true;
}

} // namespace Windows
