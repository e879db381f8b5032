#pragma once
// Modal alert panels with one OK button. With a display they are message
// boxes; without one (a console, a test run, the offscreen driver) the alert
// becomes a line on the system log, so nothing ever waits for a click that
// cannot come.

namespace Quorvel::Host {

class HostAlert {
public:
    // Shows the alert and returns when the user has closed it.
    static void runAlertPanel(const char* title, const char* message);

    // Whether a display is there to show a panel on: an X11 or Wayland
    // display is named and SDL is not told to run offscreen or without video.
    static bool displayAvailable();

private:
    static void logAlert(const char* title, const char* message);
};

} // namespace Quorvel::Host
