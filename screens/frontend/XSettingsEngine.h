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
    // The volumes and the speaker arrangement of the record, stored.
    static void (*applyVolume)(const enEngineParams& params);
    // The map view's fire arrows and hit-point bars: set in the engine,
    // read from the settings into it, stored from it.
    static void (*setGamePlay)(int fireArrows, int hitPoints);
    static void (*restoreGamePlay)();
    static void (*saveGamePlay)();
    static void (*playSound)(int effect);
};

} // namespace Windows
