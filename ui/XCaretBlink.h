#pragma once
// The caret blink of the text inputs, and their key repeat timing.

#include "ui/XWin.h"

namespace Windows {

// The blink phase flips every 150 ms of the toolkit's clock.
struct XCaretBlink {
    bool started = false;
    bool on = true;
    DWORD lastFlip = 0;

    // Advances the phase; true when it flipped.
    bool advance()
    {
        const DWORD now = DWORD(XWin::Now());
        if (!started) {
            started = true;
            lastFlip = now;
            return false;
        }
        if (now - lastFlip > 150) {
            on = !on;
            lastFlip = now;
            return true;
        }
        return false;
    }
};

// A held key repeats after this delay, then at this step (seconds).
constexpr float XKEY_REPEAT_DELAY = 0.5f;
constexpr float XKEY_REPEAT_STEP = 0.01f;

} // namespace Windows
