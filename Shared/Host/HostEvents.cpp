/*
 * Turns SDL events into HostEvents. translateEvent clears the output, picks a helper by event type
 * and answers false for what the game does not take. Pointer positions pass through mapPointer,
 * which scales window coordinates to the picture using the area last given to setPointerArea. That
 * area is the one piece of changing state here, and a mutex guards it. Key events carry a key's
 * plain character, while typed text comes separately as decoded code points.
 */
#include "Shared/Host/HostEvents.h"

#include <SDL.h>

#include <mutex>

namespace Quorvel::Host {

namespace {

// Where the picture lies in the window, and the picture's own size. While any of the sizes is
// zero, as at the start, mapPointer leaves coordinates as they are.
struct PointerArea {
    int x = 0, y = 0, width = 0, height = 0;
    int pictureWidth = 0, pictureHeight = 0;
};

std::mutex gPointerMutex;
PointerArea gPointerArea;

struct KeyChar {
    SDL_Keycode key;
    uint32_t character;
};

const KeyChar kSpecialKeys[] = {
    {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},
    {SDLK_TAB, 9},
    {SDLK_ESCAPE, 27},
    {SDLK_BACKSPACE, HostKeyBackspace},
    {SDLK_DELETE, HostKeyDelete},
    {SDLK_UP, HostKeyUp},
    {SDLK_DOWN, HostKeyDown},
    {SDLK_LEFT, HostKeyLeft},
    {SDLK_RIGHT, HostKeyRight},
    {SDLK_INSERT, HostKeyInsert},
    {SDLK_HOME, HostKeyHome},
    {SDLK_END, HostKeyEnd},
    {SDLK_PAGEUP, HostKeyPageUp},
    {SDLK_PAGEDOWN, HostKeyPageDown},
    {SDLK_HELP, HostKeyHelp},
};

// The modifier bit a modifier key itself sets; 0 for other keys.
unsigned modifierOfKey(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: return HostModShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return HostModControl;
    case SDLK_LALT: case SDLK_RALT: return HostModOption;
    case SDLK_LGUI: case SDLK_RGUI: return HostModCommand;
    case SDLK_CAPSLOCK: return HostModCapsLock;
    default: return 0;
    }
}

bool translateKey(const SDL_KeyboardEvent& k, HostEvent* out)
{
    bool down = k.type == SDL_KEYDOWN;
    unsigned mods = modifiersFromSDL(k.keysym.mod);
    // A modifier key is reported as a change of flags, not as a key press. Its own bit is set or
    // cleared by hand, so the result is right whether or not SDL's state has caught up.
    if (unsigned own = modifierOfKey(k.keysym.sym)) {
        // SDL may or may not count the key in its own event's state.
        if (k.repeat)
            return false;
        out->type = HostEventType::FlagsChanged;
        out->modifiers = down ? (mods | own) : (mods & ~own);
        return true;
    }
    out->type = down ? HostEventType::KeyDown : HostEventType::KeyUp;
    out->modifiers = mods;
    // Keys without a character give 0 and are still reported.
    out->character = keyCharacter(k.keysym.sym);
    out->repeat = k.repeat != 0;
    return true;
}

bool translateButton(const SDL_MouseButtonEvent& b, HostEvent* out)
{
    bool down = b.type == SDL_MOUSEBUTTONDOWN;
    if (b.button == SDL_BUTTON_LEFT)
        out->type = down ? HostEventType::LeftMouseDown : HostEventType::LeftMouseUp;
    else if (b.button == SDL_BUTTON_RIGHT)
        out->type = down ? HostEventType::RightMouseDown : HostEventType::RightMouseUp;
    else
        return false;
    out->x = static_cast<float>(b.x);
    out->y = static_cast<float>(b.y);
    mapPointer(&out->x, &out->y);
    // SDL's button event carries no modifier state, so it is asked for separately.
    out->modifiers = modifiersFromSDL(SDL_GetModState());
    return true;
}

bool translateWindow(const SDL_WindowEvent& w, HostEvent* out)
{
    if (w.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        out->type = HostEventType::BecameActive;
    else if (w.event == SDL_WINDOWEVENT_FOCUS_LOST)
        out->type = HostEventType::ResignedActive;
    else
        return false;
    return true;
}

} // namespace

void setPointerArea(int x, int y, int width, int height, int pictureWidth, int pictureHeight)
{
    std::lock_guard<std::mutex> lock(gPointerMutex);
    gPointerArea = PointerArea{x, y, width, height, pictureWidth, pictureHeight};
}

void mapPointer(float* x, float* y)
{
    PointerArea a;
    {
        // Copying the whole area under the lock keeps one mapping from mixing old and new values.
        std::lock_guard<std::mutex> lock(gPointerMutex);
        a = gPointerArea;
    }
    // Guards the divisions below. With x 100, width 800 and pictureWidth 400, a pointer at 300
    // maps to (300 - 100) * 400 / 800 = 100. Nothing is clamped: 50 maps to -25, left of the
    // picture.
    if (a.width <= 0 || a.height <= 0 || a.pictureWidth <= 0 || a.pictureHeight <= 0)
        return;
    *x = (*x - static_cast<float>(a.x)) * static_cast<float>(a.pictureWidth) / static_cast<float>(a.width);
    *y = (*y - static_cast<float>(a.y)) * static_cast<float>(a.pictureHeight) / static_cast<float>(a.height);
}

uint32_t keyCharacter(int32_t sdlKey)
{
    for (const KeyChar& k : kSpecialKeys)
        if (k.key == sdlKey)
            return k.character;
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return HostKeyF1 + static_cast<uint32_t>(sdlKey - SDLK_F1);
    // SDL names letter keys by their lower-case character, so A with Shift still gives 97; the
    // shift shows in the modifiers.
    if (sdlKey >= 32 && sdlKey < 127)
        return static_cast<uint32_t>(sdlKey);
    return 0;
}

unsigned modifiersFromSDL(unsigned sdlMod)
{
    unsigned m = 0;
    // Each KMOD mask here except KMOD_CAPS covers the left and the right key, so the sides are not
    // told apart.
    if (sdlMod & KMOD_SHIFT) m |= HostModShift;
    if (sdlMod & KMOD_CTRL) m |= HostModControl;
    if (sdlMod & KMOD_ALT) m |= HostModOption;
    if (sdlMod & KMOD_GUI) m |= HostModCommand;
    if (sdlMod & KMOD_CAPS) m |= HostModCapsLock;
    return m;
}

int decodeUTF8(const char* text, uint32_t* out, int max)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    int n = 0;
    while (*s && n < max) {
        unsigned char c = *s;
        // The lead byte's top bits tell how many bytes follow; -1 marks a stray continuation byte
        // or an invalid lead, which is skipped.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            ++s;
            continue;
        }
        // Drops the length bits of the lead byte. For C3 A9, extra is 1 and C3 & 1F gives 3; the
        // next byte adds its low six bits, 3 * 64 + 41 = 233, which is é.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        int i = 1;
        // The closing zero is no continuation byte, so a sequence cut off by the end of the text
        // stops here without reading past it.
        for (; i <= extra && (s[i] & 0xC0) == 0x80; ++i)
            cp = (cp << 6) | (s[i] & 0x3F);
        if (i <= extra) { // cut short: skip the lead byte only
            ++s;
            continue;
        }
        s += extra + 1;
        out[n++] = cp;
    }
    return n;
}

bool translateEvent(const SDL_Event& e, HostEvent* out)
{
    *out = HostEvent();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return translateKey(e.key, out);
    case SDL_TEXTINPUT:
        out->type = HostEventType::Text;
        out->textLength = decodeUTF8(e.text.text, out->text, 32);
        // Text that decodes to nothing is no event.
        return out->textLength > 0;
    case SDL_MOUSEMOTION:
        out->type = HostEventType::MouseMoved;
        out->x = static_cast<float>(e.motion.x);
        out->y = static_cast<float>(e.motion.y);
        mapPointer(&out->x, &out->y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return translateButton(e.button, out);
    case SDL_MOUSEWHEEL:
        out->type = HostEventType::ScrollWheel;
        out->deltaY = e.wheel.preciseY;
        // SDL reports the opposite sign under flipped scrolling. Turning it back gives deltaY the
        // same meaning under either setting.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            out->deltaY = -out->deltaY;
        return true;
    case SDL_WINDOWEVENT:
        return translateWindow(e.window, out);
    case SDL_QUIT:
        out->type = HostEventType::Quit;
        return true;
    default:
        return false;
    }
}

} // namespace Quorvel::Host
