#pragma once
// The debugger's output: there is no debugger to read it here, so the
// text goes nowhere.

namespace Windows {

void OutputDebugStringA(const char* text);

} // namespace Windows
