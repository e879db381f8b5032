#pragma once
// The application's side of the window system: starting and ending SDL's
// video on the main thread, taking its events, the busy cursor, a sound
// played once, and addresses handed to the desktop's opener.

#include <string>

namespace Quorvel::Host {

struct HostEvent;

class HostApp {
public:
    // Main thread. False, with the reason in *error, when there is no video,
    // or when only a driver that shows nothing (offscreen, dummy) could start
    // and SDL_VIDEODRIVER did not name it.
    static bool startVideo(std::string* error);
    static void stopVideo();

    // Main thread: the next event the game takes; false when none waits.
    static bool nextEvent(HostEvent* out);
    // Any thread: makes the main thread see a Quit event.
    static void postQuit();

    // Main thread: the system's busy cursor while `on`, then the one before.
    static void setBusyCursor(bool on);

    // Plays a WAV file once on the default output; false when it cannot be
    // read or no output opens. A later call ends the earlier sound.
    static bool playSoundFile(const char* path);
    // Ends the sound of playSoundFile and closes its output.
    static void stopSound();

    // Starts the desktop's opener (xdg-open) with the address as its one
    // argument, without a shell; false when it cannot be started. The
    // caller checks the address.
    static bool openAddress(const char* url);
};

} // namespace Quorvel::Host
