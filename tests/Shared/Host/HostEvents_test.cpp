// SDL events as the game view takes them: key characters, modifier
// changes, typed text, pointer, buttons, wheel, activation and quit.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "Shared/Host/HostEvents.h"

using namespace Quorvel::Host;

namespace {

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0)
{
    // Value-initialised, so the fields a test does not set are zero instead of leftovers that
    // translateEvent might read.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

} // namespace

TEST(HostEvents, KeyCharacters)
{
    struct Case {
        SDL_Keycode sym;
        // Zero means the key gives no character, as with Caps Lock, keypad 5 and F13. Backspace
        // yields 127, so forward Delete needs a code of its own. The function keys are
        // consecutive, which makes F12 equal to HostKeyF1 + 11.
        uint32_t character;
    } cases[] = {
        {SDLK_a, 'a'},           {SDLK_2, '2'},           {SDLK_SPACE, ' '},
        {SDLK_RETURN, 13},       {SDLK_TAB, 9},           {SDLK_ESCAPE, 27},
        {SDLK_BACKSPACE, 127},   {SDLK_DELETE, HostKeyDelete},
        {SDLK_UP, HostKeyUp},    {SDLK_F1, HostKeyF1},    {SDLK_F12, HostKeyF1 + 11},
        {SDLK_PAGEDOWN, HostKeyPageDown},                 {SDLK_HELP, HostKeyHelp},
        {SDLK_CAPSLOCK, 0},      {SDLK_KP_5, 0},          {SDLK_F13, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyCharacter(c.sym), c.character) << SDL_GetKeyName(c.sym);
}

TEST(HostEvents, KeysCarryTheirModifiersAndRepeat)
{
    HostEvent out;
    ASSERT_TRUE(translateEvent(key(SDL_KEYDOWN, SDLK_2, KMOD_LSHIFT | KMOD_RALT, 1), &out));
    EXPECT_EQ(out.type, HostEventType::KeyDown);
    EXPECT_EQ(out.character, uint32_t('2'));
    // Left and right variants collapse into one flag, and Alt is reported as Option. The character
    // stays '2' despite Shift, since shifted characters arrive as text events.
    EXPECT_EQ(out.modifiers, unsigned(HostModShift | HostModOption));
    EXPECT_TRUE(out.repeat);

    ASSERT_TRUE(translateEvent(key(SDL_KEYUP, SDLK_q, KMOD_LGUI | KMOD_RCTRL), &out));
    EXPECT_EQ(out.type, HostEventType::KeyUp);
    // The GUI key maps to Command. The second event also checks that flags from the first do not
    // linger in the reused out.
    EXPECT_EQ(out.modifiers, unsigned(HostModCommand | HostModControl));
}

TEST(HostEvents, ModifierKeysChangeTheFlagsWhateverSDLCounted)
{
    HostEvent out;
    // Pressed: the key's own bit is set even when SDL's state lacks it.
    ASSERT_TRUE(translateEvent(key(SDL_KEYDOWN, SDLK_LGUI, KMOD_LSHIFT), &out));
    EXPECT_EQ(out.type, HostEventType::FlagsChanged);
    // Command comes from the pressed key itself and Shift from SDL's state, so the two sources
    // must be combined.
    EXPECT_EQ(out.modifiers, unsigned(HostModCommand | HostModShift));
    // Released: cleared even when SDL's state still has it.
    ASSERT_TRUE(translateEvent(key(SDL_KEYUP, SDLK_RSHIFT, KMOD_RSHIFT | KMOD_LCTRL), &out));
    EXPECT_EQ(out.modifiers, unsigned(HostModControl));
    // A held modifier's repeats are no change.
    EXPECT_FALSE(translateEvent(key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, 1), &out));
}

TEST(HostEvents, TextIsDecodedAndBadBytesSkipped)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Holds one-, two- and three-byte UTF-8 characters, then FF, which is never valid, and a lead
    // byte C3 cut off by the terminator. C3 A9 decodes as 3 * 64 + 41 = 233, or E9 in hex.
    std::strcpy(e.text.text, "@\xC3\xA9\xE2\x82\xAC\xFF\xC3");
    HostEvent out;
    ASSERT_TRUE(translateEvent(e, &out));
    EXPECT_EQ(out.type, HostEventType::Text);
    // Counts decoded characters, not bytes: the two bad bytes at the end add nothing.
    ASSERT_EQ(out.textLength, 3);
    EXPECT_EQ(out.text[0], uint32_t('@'));
    EXPECT_EQ(out.text[1], 0xE9u);
    EXPECT_EQ(out.text[2], 0x20ACu);

    std::strcpy(e.text.text, "\xFF");
    // When every byte is dropped the event is refused, so callers never get a text event of length
    // zero.
    EXPECT_FALSE(translateEvent(e, &out)); // nothing typed
}

TEST(HostEvents, PointerButtonsAndWheel)
{
    HostEvent out;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 12;
    e.motion.y = 34;
    ASSERT_TRUE(translateEvent(e, &out));
    EXPECT_EQ(out.type, HostEventType::MouseMoved);
    EXPECT_EQ(out.x, 12.0f);
    EXPECT_EQ(out.y, 34.0f);

    struct Case {
        Uint32 type;
        Uint8 button;
        // None marks a button that must be refused. The middle button is such a case, and
        // translateEvent then returns false.
        HostEventType expected;
    } buttons[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, HostEventType::LeftMouseDown},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, HostEventType::LeftMouseUp},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, HostEventType::RightMouseDown},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, HostEventType::RightMouseUp},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, HostEventType::None},
    };
    for (const Case& c : buttons) {
        SDL_Event b{};
        b.type = c.type;
        b.button.button = c.button;
        b.button.x = 5;
        b.button.y = 6;
        bool taken = translateEvent(b, &out);
        EXPECT_EQ(taken, c.expected != HostEventType::None);
        // After a refusal out may still hold the previous row's event, so its fields are checked
        // only when the event was taken.
        if (taken) {
            EXPECT_EQ(out.type, c.expected);
            EXPECT_EQ(out.x, 5.0f);
        }
    }

    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    // Only preciseY is set and the whole-step y stays 0, so the fraction can only come from the
    // precise field.
    w.wheel.preciseY = -1.7f;
    ASSERT_TRUE(translateEvent(w, &out));
    EXPECT_FLOAT_EQ(out.deltaY, -1.7f);
    // A flipped wheel reports the opposite sign, so the value is negated: -1.7 becomes 1.7.
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    ASSERT_TRUE(translateEvent(w, &out));
    EXPECT_FLOAT_EQ(out.deltaY, 1.7f);
}

TEST(HostEvents, ActivationAndQuit)
{
    HostEvent out;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_TRUE(translateEvent(e, &out));
    EXPECT_EQ(out.type, HostEventType::BecameActive);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_TRUE(translateEvent(e, &out));
    EXPECT_EQ(out.type, HostEventType::ResignedActive);
    // Window events other than the focus changes tested above can be refused. Moving the window
    // must not look like an activation.
    e.window.event = SDL_WINDOWEVENT_MOVED;
    EXPECT_FALSE(translateEvent(e, &out));

    SDL_Event q{};
    q.type = SDL_QUIT;
    ASSERT_TRUE(translateEvent(q, &out));
    EXPECT_EQ(out.type, HostEventType::Quit);
}
