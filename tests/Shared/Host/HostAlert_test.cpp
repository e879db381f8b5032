// Alerts: a message box only where a display is named and SDL may use it;
// everywhere else one log line, so a headless run never waits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Host/HostAlert.h"
#include "Shared/Host/SystemLog.h"
#include "support/TestSupport.h"

using Quorvel::Host::HostAlert;
using Quorvel::Host::SystemLog;

using korvane_test::ScopedEnv;

TEST(HostAlert, DisplayOnlyWhenNamedAndNotOffscreen)
{
    struct Case {
        // For all three variables a null entry and an empty string are distinct inputs. Neither
        // null nor "" in both display columns counts as a named display.
        const char* display;
        const char* wayland;
        const char* driver;
        bool available;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", nullptr, false},
        {":0", nullptr, "offscreen", false},
        {nullptr, "wayland-0", "dummy", false},
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", "x11", true},
    };
    for (const Case& c : cases) {
        // The three guards last for one pass of the loop, so no row inherits the settings of the
        // row before.
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        EXPECT_EQ(HostAlert::displayAvailable(), c.available)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.driver ? c.driver : "-");
    }
}

TEST(HostAlert, HeadlessAlertIsOneLogLine)
{
    // Covers both ways of being headless: no display named at all, and a display named while the
    // driver is offscreen.
    for (const char* driver : {static_cast<const char*>(nullptr), "offscreen"}) {
        ScopedEnv display("DISPLAY", driver ? ":0" : nullptr);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv video("SDL_VIDEODRIVER", driver);
        std::vector<std::string> lines;
        // The sink holds a reference to lines, so the previous sink must be put back before lines
        // goes out of scope.
        SystemLog::Sink previous =
            SystemLog::setSink([&lines](const char* line) { lines.push_back(line); });
        HostAlert::runAlertPanel("Title", "First line.\nSecond line.\n\nLast (3)");
        SystemLog::setSink(previous);
        // Each newline becomes one space, so the blank line leaves two spaces before "Last".
        // Comparing the whole vector also proves that only one line was logged.
        EXPECT_EQ(lines, std::vector<std::string>{"Title: First line. Second line.  Last (3)"});
    }
}
