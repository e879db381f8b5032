// How the application routes events without a window: activation becomes
// WM_SIZE, the window's close and Command-Q end the application, and an
// installed input tap takes the input in place of the game view.

#include <gtest/gtest.h>

#include <vector>

#include "Shared/Host/HostEvents.h"
#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "ShellTestSupport.h"

using namespace Quorvel;
using Host::HostEvent;
using Host::HostEventType;

namespace {

int neverRuns(Windows::HINSTANCE, Windows::HINSTANCE, char*, int)
{
    return 0;
}

HostEvent event(HostEventType type, uint32_t character = 0, unsigned modifiers = 0)
{
    HostEvent e;
    e.type = type;
    e.character = character;
    e.modifiers = modifiers;
    return e;
}

} // namespace

TEST(GameAppEvents, ActivationBecomesSizeMessages)
{
    shell_test::Devices devices;
    GameAppDelegate app(neverRuns);
    app.sendEvent(event(HostEventType::ResignedActive));
    app.sendEvent(event(HostEventType::BecameActive));
    static std::vector<Windows::WindowMessage> got;
    got.clear();
    Windows::sendWindowMessages([](Windows::HWND h, unsigned m, unsigned w, long l) {
        got.push_back({h, m, w, l});
        return 0L;
    });
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].hwnd, Windows::kActivationHandle);
    EXPECT_EQ(got[0].message, unsigned(WM_SIZE));
    EXPECT_EQ(got[0].wParam, unsigned(SIZE_MINIMIZED));
    EXPECT_EQ(got[1].wParam, 0u);
    EXPECT_FALSE(app.terminateRequested());
}

TEST(GameAppEvents, CloseAndCommandQEndTheApplication)
{
    struct Case {
        HostEvent e;
        bool ends;
    } cases[] = {
        {event(HostEventType::Quit), true},
        {event(HostEventType::KeyDown, 'q', Host::HostModCommand), true},
        {event(HostEventType::KeyDown, 'q', Host::HostModControl), false},
        {event(HostEventType::KeyDown, 'w', Host::HostModCommand), false},
    };
    for (const Case& c : cases) {
        GameAppDelegate app(neverRuns);
        app.sendEvent(c.e);
        EXPECT_EQ(app.terminateRequested(), c.ends);
    }
}

TEST(GameAppEvents, AnInputTapTakesTheInputUntilRemoved)
{
    shell_test::Devices devices;
    GameAppDelegate app(neverRuns);
    int taken = 0;
    setInputTap([](const HostEvent& e, void* owner) {
        if (e.type == HostEventType::KeyDown && e.character == 27)
            ++*static_cast<int*>(owner);
    }, &taken);
    app.sendEvent(event(HostEventType::KeyDown, 27));
    setInputTap(nullptr, nullptr);
    app.sendEvent(event(HostEventType::KeyDown, 27));
    EXPECT_EQ(taken, 1);
}
