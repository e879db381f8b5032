#pragma once
// The debugger's output: there is no debugger to read it here, so the
// text goes nowhere.

namespace Windows {

void OutputDebugStringA(const char* text);

// Whether anything reads the debugger's output; callers skip building
// text nobody reads.
inline bool IsDebuggerPresent()
{
    return false;
}

} // namespace Windows
