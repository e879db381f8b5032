/*
 * Drops the text without reading the pointer, so null is accepted.
 */
#include "Shared/WindowsCompat/DebugOutput.h"

namespace Windows {

void OutputDebugStringA(const char*)
{
}

} // namespace Windows
