#pragma once
// The window system's input, as the game view takes it: keys as
// characters (the function keys in the U+F700 block), modifier changes,
// typed text, pointer, buttons, wheel, and the application's activation
// and quit. Built from SDL events on the main thread.

#include <cstdint>

union SDL_Event;

namespace Quorvel::Host {

// Modifier flags of an event.
enum HostModifier : unsigned {
    HostModShift = 0x01,
    HostModControl = 0x02,
    HostModOption = 0x04,
    HostModCommand = 0x08,
    HostModCapsLock = 0x10,
};

// Characters of keys that type nothing.
enum HostKeyChar : uint32_t {
    HostKeyUp = 0xF700,
    HostKeyDown = 0xF701,
    HostKeyLeft = 0xF702,
    HostKeyRight = 0xF703,
    HostKeyF1 = 0xF704, // F1 to F12 follow in order
    HostKeyInsert = 0xF727,
    HostKeyDelete = 0xF728, // forward delete
    HostKeyHome = 0xF729,
    HostKeyEnd = 0xF72B,
    HostKeyPageUp = 0xF72C,
    HostKeyPageDown = 0xF72D,
    HostKeyHelp = 0xF746,
    HostKeyBackspace = 127,
};

enum class HostEventType {
    None,
    KeyDown,
    KeyUp,
    FlagsChanged, // a modifier key went down or up
    Text,         // typed characters
    MouseMoved,
    LeftMouseDown,
    LeftMouseUp,
    RightMouseDown,
    RightMouseUp,
    ScrollWheel,
    BecameActive,
    ResignedActive,
    Quit,
};

struct HostEvent {
    HostEventType type = HostEventType::None;
    unsigned modifiers = 0;  // HostModifier bits in force after the event
    uint32_t character = 0;  // KeyDown/KeyUp; 0 for keys the game has no character for
    bool repeat = false;     // KeyDown: auto-repeat
    uint32_t text[32] = {};  // Text: the characters
    int textLength = 0;
    float x = 0, y = 0;      // pointer events: position in the window, top-left origin
    float deltaY = 0;        // ScrollWheel: lines, positive away from the user
};

// Turns an SDL event into a host event; false for events the game does not
// take.
bool translateEvent(const SDL_Event& e, HostEvent* out);

// The character of an SDL key code: printable ASCII as is (letters lower
// case), Return 13, Tab 9, Escape 27, Backspace 127, the navigation and
// function keys as HostKeyChar; 0 for the rest.
uint32_t keyCharacter(int32_t sdlKey);

// HostModifier bits of SDL's modifier state.
unsigned modifiersFromSDL(unsigned sdlMod);

// Where the picture lies in the window when it is shown scaled: pointer
// positions in the rectangle (x, y, width, height) of the window map onto
// a picture of pictureWidth x pictureHeight. A rectangle of no size maps
// positions as they are (the start).
void setPointerArea(int x, int y, int width, int height, int pictureWidth, int pictureHeight);
// A window position as a position in the picture.
void mapPointer(float* x, float* y);

// Decodes UTF-8 into at most `max` characters; malformed bytes are skipped.
int decodeUTF8(const char* text, uint32_t* out, int max);

} // namespace Quorvel::Host
