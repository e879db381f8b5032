#pragma once
// The records of the localised tables: one text per key (the foundation's
// XTextTable.h), and one button layout per key. Each reads itself from the
// rest of its table line.

#include <string>

#include "include/XTextTable.h"

namespace Windows {

struct BUTTON_LOCAL_INFO {
    // At most NAME_SIZE - 1 characters per picture name; longer ones are cut.
    static const int NAME_SIZE = 256;

    int x, y;  // relative to the parent's top-left corner
    int w, h;
    char normal[NAME_SIZE];
    char over[NAME_SIZE];
    char pressed[NAME_SIZE];
    char disabled[NAME_SIZE];  // empty when the line gives none
    char focused[NAME_SIZE];   // empty when the line gives none

    // x, y, w, h (all required), then the pictures normal, over, pressed,
    // disabled and focused; missing names stay empty. 0 for a missing
    // integer or an unterminated quote.
    int Restore(const char* rest);
};

// The printf conversions of a format, one "%" and a letter each (lengths
// kept: "%ld"), by the kind of argument they take: d for the integer ones
// (d i o u x X c), f for the floating ones, s, p, and d for a '*' width or
// precision. False for a conversion this reading does not allow (%n, a
// numbered argument, an unknown or unfinished one).
bool FormatConversions(const char* format, std::string* out);
// True when the text takes exactly the arguments that the conversions
// (written as a format, "%s%d") describe.
bool FormatMatches(const char* text, const char* conversions);

} // namespace Windows
