#pragma once
// What the settings dialogs ask of the engine: its parameter record, the
// record applied (the engine applies and stores it), the display modes, a
// frame drawn and the clock. Tests put their own functions in.

#include <list>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngineParams.h"

namespace Windows {

struct XSettingsEngine {
    // A copy of the engine's record (zeros without an engine).
    static enEngineParams (*current)();
    static void (*apply)(const enEngineParams& params);
    static int (*isWindowed)();
    // The device's modes, in its order, and the mode it runs.
    static void (*modes)(std::list<WHD>& out, WHD& now);
    static void (*render)();
    // Milliseconds.
    static unsigned long (*now)();
};

} // namespace Windows
