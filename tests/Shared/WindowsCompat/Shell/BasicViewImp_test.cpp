// SDL events through the game view into the emulated devices and the
// window-message queue.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "Shared/Host/HostEvents.h"
#include "Shared/WindowsCompat/Shell/BasicViewImp.h"
#include "ShellTestSupport.h"

using namespace Windows;
using Quorvel::BasicViewImp;
using shell_test::Devices;

namespace {

using Codes = std::vector<std::pair<DWORD, DWORD>>;

struct ViewTest : testing::Test {
    Devices devices;
    BasicViewImp view;
    std::vector<unsigned> chars;

    void send(const SDL_Event& e)
    {
        Quorvel::Host::HostEvent h;
        if (Quorvel::Host::translateEvent(e, &h))
            view.handleEvent(h);
    }
    void key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        send(e);
    }
    void text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        send(e);
    }
    void button(Uint32 type, Uint8 which, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    std::vector<DIDEVICEOBJECTDATA> keys() { return Devices::read(devices.keyboard); }
    Codes mouse()
    {
        Codes out;
        for (const DIDEVICEOBJECTDATA& r : Devices::read(devices.mouse))
            out.emplace_back(r.dwOfs, r.dwData);
        return out;
    }
    std::vector<unsigned> typed()
    {
        static std::vector<unsigned>* sink;
        sink = &chars;
        chars.clear();
        sendWindowMessages([](HWND hwnd, unsigned msg, unsigned w, long) {
            EXPECT_EQ(hwnd, kTypedTextHandle);
            EXPECT_EQ(msg, unsigned(WM_CHAR));
            sink->push_back(w);
            return 0L;
        });
        return chars;
    }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }
};

} // namespace

TEST(BasicView, KeyTranslation)
{
    struct Case {
        uint32_t c;
        int code;
    } cases[] = {
        {9, 15}, {13, 28}, {27, 1}, {127, 14}, {' ', 57}, {'1', 2}, {'!', 2}, {'@', 3},
        {'2', 3}, {')', 11}, {'_', 12}, {'+', 13}, {'{', 26}, {'}', 27}, {':', 39},
        {'"', 40}, {'~', 41}, {'|', 43}, {'<', 51}, {'>', 52}, {'?', 53}, {'a', 30},
        {'A', 30}, {'m', 50}, {'q', 16}, {'z', 44}, {8, 0}, {0, 0}, {0xE9, 0},
        {0xF700, 200}, {0xF701, 208}, {0xF702, 203}, {0xF703, 205}, {0xF704, 59},
        {0xF70D, 68}, {0xF70E, 87}, {0xF70F, 88}, {0xF727, 210}, {0xF746, 210},
        {0xF728, 211}, {0xF729, 199}, {0xF72B, 207}, {0xF72C, 201}, {0xF72D, 209},
        {0xF72A, 0}, {0xF710, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BasicViewImp::DInputScanCodeFromUnicode(c.c), c.code) << c.c;
}

TEST_F(ViewTest, ShiftTwoGivesItsKeyAndTheAtSign)
{
    key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
    key(SDL_KEYDOWN, SDLK_2, KMOD_LSHIFT);
    text("@");
    key(SDL_KEYUP, SDLK_2, KMOD_LSHIFT);
    std::vector<DIDEVICEOBJECTDATA> k = keys();
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0].dwOfs, 42u); // Shift, from the modifier change
    EXPECT_EQ(k[1].dwOfs, 3u);
    EXPECT_EQ(k[1].dwData, 0x80u);
    EXPECT_EQ(k[1].uAppData, DWORD(DIModShift));
    EXPECT_EQ(k[1].dwSequence, BasicViewImp::kKeyTag);
    EXPECT_EQ(k[2].dwData, 0u);
    EXPECT_EQ(typed(), (std::vector<unsigned>{'@'}));
}

TEST_F(ViewTest, BackspaceAndArrows)
{
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    key(SDL_KEYDOWN, SDLK_UP);
    key(SDL_KEYUP, SDLK_UP);
    key(SDL_KEYDOWN, SDLK_RETURN);
    std::vector<DIDEVICEOBJECTDATA> k = keys();
    ASSERT_EQ(k.size(), 4u);
    EXPECT_EQ(k[0].dwOfs, 14u);
    EXPECT_EQ(k[1].dwOfs, 200u);
    EXPECT_EQ(k[2].dwOfs, 200u);
    EXPECT_EQ(k[2].dwData, 0u);
    EXPECT_EQ(k[3].dwOfs, 28u);
    EXPECT_EQ(typed(), (std::vector<unsigned>{8, 13})); // no WM_CHAR for the arrow
}

TEST_F(ViewTest, TypedTextComesOutWithItsKeyNotBeforeTheKeysAheadOfIt)
{
    // "x", Tab, "y" typed faster than the frames read the keys, one a frame.
    key(SDL_KEYDOWN, SDLK_x);
    text("x");
    key(SDL_KEYUP, SDLK_x);
    key(SDL_KEYDOWN, SDLK_TAB);
    key(SDL_KEYUP, SDLK_TAB);
    key(SDL_KEYDOWN, SDLK_y);
    text("y");
    key(SDL_KEYUP, SDLK_y);
    struct Frame {
        DWORD key, data;
        std::vector<unsigned> typed;
    };
    const std::vector<Frame> expected = {
        {45, 0x80, {'x'}}, {45, 0, {}}, {15, 0x80, {9}}, {15, 0, {}}, {21, 0x80, {'y'}}, {21, 0, {}},
    };
    for (const Frame& f : expected) {
        DIDEVICEOBJECTDATA r{};
        DWORD n = 1;
        devices.keyboard->GetDeviceData(sizeof r, &r, &n, 0);
        ASSERT_EQ(n, 1u);
        EXPECT_EQ(r.dwOfs, f.key);
        EXPECT_EQ(r.dwData, f.data);
        EXPECT_EQ(typed(), f.typed) << "after key " << f.key << " " << f.data;
    }
}

TEST_F(ViewTest, TextWithoutAKeyCodeIsStillTyped)
{
    text("\xC3\xA9"); // é
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(typed(), (std::vector<unsigned>{0xE9}));
}

TEST_F(ViewTest, ModifierAloneIsOneRecordWithCodeZero)
{
    key(SDL_KEYDOWN, SDLK_LGUI);
    std::lock_guard<std::mutex> lock(Quorvel::IDirectInputKeyboardDeviceImp::mQueueMutex);
    auto& q = Quorvel::IDirectInputKeyboardDeviceImp::mQueue;
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q.front().dwOfs, 0u);
    EXPECT_EQ(q.front().uAppData, DWORD(DIModCommand));
    EXPECT_EQ(q.front().dwSequence, BasicViewImp::kFlagsTag);
}

TEST_F(ViewTest, ControlClickIsTheRightButtonUntilItsRelease)
{
    SDL_SetModState(KMOD_LCTRL);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
    SDL_SetModState(KMOD_NONE); // Control let go before the release
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 5);
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
    EXPECT_EQ(mouse(), (Codes{{DIMOFS_X, 5}, {DIMOFS_Y, 5}, {DIMOFS_BUTTON1, 0x80},
                              {DIMOFS_X, 0}, {DIMOFS_Y, 0}, {DIMOFS_BUTTON1, 0},
                              {DIMOFS_X, 0}, {DIMOFS_Y, 0}, {DIMOFS_BUTTON0, 0x80}}));
}

TEST_F(ViewTest, MovementAndWheel)
{
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 100;
    m.motion.y = 50;
    send(m);
    m.motion.x = 90;
    m.motion.y = 60;
    send(m);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.preciseY = -1.7f;
    send(w);
    Codes moves = mouse();
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[2], std::make_pair(DWORD(DIMOFS_X), DWORD(-10)));
    EXPECT_EQ(moves[3], std::make_pair(DWORD(DIMOFS_Y), DWORD(10)));
    DIMOUSESTATE s{};
    devices.mouse->GetDeviceState(sizeof s, &s);
    EXPECT_EQ(s.lX, 90);
    EXPECT_EQ(s.lY, 60);
    EXPECT_EQ(s.lZ, -1);
}
