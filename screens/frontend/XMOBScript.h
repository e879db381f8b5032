#pragma once
// Briefing scripts (".msc"): one command a line, the command's name first,
// its arguments after it as blank-separated tokens, texts with blanks in
// double quotes. A blank line or one starting with ';' is a comment.

#include <string>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "game/rules/RulesTypes.h"

namespace Windows {

class XStream;

enum MOB_COMMAND : int {
    MOB_NO_COMMAND = 0,
    MOB_SET_CAMERA = 1,
    MOB_MOVE_CAMERA = 2,
    MOB_FLY_CAMERA = 3,
    MOB_SELECT_UNIT = 4,
    MOB_UNSELECT_UNIT = 5,
    MOB_SELECT_UNIT2 = 6,
    MOB_UNSELECT_UNIT2 = 7,
    MOB_SELECT_COUNTRY = 8,
    MOB_UNSELECT_COUNTRY = 9,
    MOB_SELECT_CITY = 10,
    MOB_UNSELECT_CITY = 11,
    MOB_SHOW_OBJECT = 12,
    MOB_HIDE_OBJECT = 13,
    MOB_SHOW_BALLON = 14,
    MOB_HIDE_BALLON = 15,
    MOB_PAUSE = 16,
    MOB_FLY_CAMERA_POINTS = 17,
};

enum MOB_BALLON_STYLE : int { MBS_LEFT = 0, MBS_RIGHT = 1, MBS_CENTER = 2 };

struct MOB_COMMAND_NAME {
    int code;
    const char* name;
};
// Entry 0 is "NO_COMMAND", never matched; entries 1..17 by code.
extern const MOB_COMMAND_NAME _mob_commands[18];

// The portrait type of a balloon without a portrait.
const int MOB_NO_PORTRAIT = 26;

// One parsed line.
struct MOB_CMD {
    static constexpr int TEXT_SIZE = 512;

    int code = MOB_NO_COMMAND;
    int id = 0;                        // unit, country, city, object or balloon
    float transform[16] = {};
    int pause = 0;                     // milliseconds
    MOB_BALLON_STYLE style = MBS_LEFT;
    char text[TEXT_SIZE] = {};
    int x = 0, y = 0;                  // the balloon's hex
    int portrait = MOB_NO_PORTRAIT;    // UNIT_TYPE
    std::vector<D3DXVECTOR3> points;
    int kind = 0;                      // 0 "ARROW"
    // MOVE_CAMERA: x, y. SHOW_OBJECT: colour, height, value, x1, y1, x2, y2.
    std::vector<int> ints;
};

// Reads one line into buffer (at most length - 1 characters and the zero):
// '\r' is dropped, '\n' ends it. 1 when a line was read, also a last one
// without a line end; 0 at the end of the stream with nothing read.
int MOBGets(char* buffer, int length, XStream* stream);

// 1 for a valid line (appended to out) or a comment, 0 for an invalid one.
int MOBParseLine(const char* line, std::vector<MOB_CMD>& out);

// Every valid line of the file in order; each invalid one is logged with
// its number and left out. False (out empty) when the file cannot be read.
bool MOBReadScript(const char* path, std::vector<MOB_CMD>& out);

} // namespace Windows
