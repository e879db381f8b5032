// The game window's handle before and without a screen: its rectangles
// come from CreateWindowExA, and an opening that cannot work says so.

#include <gtest/gtest.h>

#include "Shared/WindowsCompat/Shell/GameWindow.h"
#include "support/LogCapture.h"

using namespace Windows;

TEST(GameWindow, ClosedHandleAnswersItsCreationSize)
{
    HWND hwnd = CreateWindowExA(0, "c", "name", 0, 5, 5, 800, 600, nullptr, nullptr, nullptr,
                                nullptr);
    RECT client{}, frame{};
    EXPECT_EQ(GetClientRect(hwnd, &client), TRUE);
    EXPECT_EQ(GetWindowRect(hwnd, &frame), TRUE);
    for (const RECT& r : {client, frame}) {
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, 800);
        EXPECT_EQ(r.bottom, 600);
    }
    EXPECT_EQ(GetClientRect(nullptr, &client), FALSE);
    EXPECT_EQ(CloseWindow(hwnd), TRUE);
}

TEST(GameWindow, AnOpeningThatFailsIsReported)
{
    HWND hwnd = CreateWindowExA(0, "c", "name", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    auto* wind = static_cast<Quorvel::BasicHWNDImpOBJC*>(hwnd);
    korvane_test::LogCapture log;
    EXPECT_FALSE(wind->openOnAdapter(0, 0, 0, 32, false, {}));
    EXPECT_TRUE(log.contains("ERROR"));
    EXPECT_EQ(Quorvel::getGLContext(), nullptr);
    Quorvel::presentScreen(); // nothing to swap
    EXPECT_FALSE(Quorvel::needRecreateResources());
    EXPECT_EQ(CloseWindow(hwnd), TRUE);
    EXPECT_EQ(Quorvel::getMainWind(), nullptr);
    Quorvel::Rect bounds = Quorvel::getScreenBounds();
    EXPECT_EQ(bounds.right - bounds.left, 0);
}
