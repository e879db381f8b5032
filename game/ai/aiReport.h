#pragma once
// The first computer player's reasoning trace: one line of debug output per
// call. The platform discards debug output, so this costs next to nothing.

#include <string>

#include "Shared/WindowsCompat/DebugOutput.h"

namespace Windows {

inline void report(const char* text)
{
    std::string line(text ? text : "");
    line += '\n';
    OutputDebugStringA(line.c_str());
}

} // namespace Windows
