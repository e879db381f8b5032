// Typing through the whole keyboard road: SDL events, the host's
// translation, the game view, the emulated keyboard and the engine's
// reading of one key a frame, to the characters the focused window gets.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "Shared/Host/HostApp.h"
#include "Shared/Host/HostEvents.h"
#include "Shared/WindowsCompat/Shell/BasicViewImp.h"
#include "Shared/WindowsCompat/Shell/WinMessages.h"
#include "engine/core/input/enInput.h"

using namespace Windows;

namespace {

struct Typing : testing::Test {
    Typing()
    {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        input.initialize(nullptr, nullptr);
        input.flushBuffers();
        frames(4);
    }
    ~Typing() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void push(Uint32 type, SDL_Keycode sym, bool repeat = false)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    static void text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    // What the host hands the view before a frame.
    void pump()
    {
        Quorvel::Host::HostEvent e;
        while (Quorvel::Host::HostApp::nextEvent(&e))
            view.handleEvent(e);
    }
    // Frames of the engine: one keyboard read, then the window messages.
    void frames(int n)
    {
        static std::string* sink;
        sink = &typed;
        for (int i = 0; i < n; ++i) {
            pump();
            input.Keyboard.checkIt();
            sendWindowMessages([](HWND, unsigned msg, unsigned w, long) {
                if (msg == WM_CHAR)
                    sink->push_back(char(w));
                return 0L;
            });
        }
    }

    Quorvel::BasicViewImp view;
    enInput input;
    std::string typed;
};

} // namespace

TEST_F(Typing, TwoPressesOfOneKeyInAFrameTypeTwice)
{
    struct Case {
        const char* what;
        bool releaseBetween;  // the window system reports the first release
    } cases[] = {{"plain", true}, {"release taken for a repeat", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typed.clear();
        push(SDL_KEYDOWN, SDLK_a), text("a"), push(SDL_KEYUP, SDLK_a);
        push(SDL_KEYDOWN, SDLK_n), text("n");
        if (c.releaseBetween)
            push(SDL_KEYUP, SDLK_n);
        push(SDL_KEYDOWN, SDLK_n, !c.releaseBetween), text("n"), push(SDL_KEYUP, SDLK_n);
        frames(12);
        EXPECT_EQ(typed, "ann");
    }
}
