#pragma once
// The game window's view: on the main thread it turns the window system's
// input into what the game reads: DirectInput records in the keyboard's and
// the mouse's queues, the mouse's absolute state, and WM_CHAR messages for
// typed characters.

#include <cstdint>
#include <memory>
#include <mutex>

#include "Shared/WindowsCompat/WinTypes.h"

namespace Quorvel::Host {
struct HostEvent;
class HostCursor;
}

namespace Quorvel {

class BasicViewImp {
public:
    // Constant tags of the two keyboard producers (dwSequence).
    static constexpr Windows::DWORD kKeyTag = 0x4B4559;   // key changes
    static constexpr Windows::DWORD kFlagsTag = 0x464C47; // modifier changes

    void handleEvent(const Host::HostEvent& e);

    // A key record for the character's key code (when it has one) and, for
    // a press of a character outside the function-key block when `typed`,
    // a WM_CHAR (127 sent as 8). Answers true.
    bool handleKey(uint32_t c, bool down, unsigned flags, bool typed = true);
    // Typed characters become WM_CHAR messages.
    void insertText(const uint32_t* text, int length);
    void flagsChanged(unsigned flags);

    // Modifier bits of a keyboard record from host modifier flags.
    static Windows::DWORD convertModifiers(unsigned flags);
    // The DirectInput key code of a character (US keyboard), 0 for none.
    static int DInputScanCodeFromUnicode(uint32_t c);

    // The pointer is at (x, y): the mouse's position and its movement
    // records, and with `button` >= 0 that button's change, together.
    // Nothing happens before the mouse device exists.
    void updateMouseTo(float x, float y, int button = -1, bool pressed = false);
    void scrollWheel(float deltaY);

    // Game thread: the image shown over the view (null: the system's arrow).
    // It is shown, and the one it replaces freed, on the main thread.
    void setCursor(std::shared_ptr<Host::HostCursor> cursor);
    // Main thread: shows the current image.
    void resetCursorRects();

private:
    void mouseButton(const Host::HostEvent& e, int button, bool pressed);

    float mLastPos[2] = {0, 0};
    bool mWasRightClick = false;
    std::mutex mMouseLock; // guards mCurCursor
    std::shared_ptr<Host::HostCursor> mCurCursor;
};

} // namespace Quorvel
