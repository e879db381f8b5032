/*
 * Wraps SDL's window-system side in static calls. startVideo comes first, and stopVideo gives back
 * what it took: the GL library and the video subsystem. Events run from SDL's queue through
 * translateEvent into a HostEvent, and those it refuses are dropped. The cursor pointers have no
 * lock and belong to the main thread, while the sound state sits behind a mutex.
 */
#include "Shared/Host/HostApp.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "Shared/Host/HostEvents.h"

extern char** environ;

namespace Quorvel::Host {

namespace {

// The mutex covers both fields below it. startedAudio records that this code holds one reference
// on SDL's counted audio subsystem, so stopSound gives back just that one.
struct Sound {
    std::mutex mutex;
    SDL_AudioDeviceID device = 0;
    bool startedAudio = false;
};

Sound& sound()
{
    static Sound s;
    return s;
}

SDL_Cursor* gSavedCursor = nullptr;
SDL_Cursor* gBusyCursor = nullptr;

// Whether the comma-separated list of SDL_VIDEODRIVER names the driver.
bool namesVideoDriver(const char* list, const char* driver)
{
    if (!list)
        return false;
    const size_t length = std::strlen(driver);
    for (const char* p = list; *p;) {
        const char* end = std::strchr(p, ',');
        const size_t n = end ? size_t(end - p) : std::strlen(p);
        // The length test keeps a prefix from matching. In "x11,offscreen" with the driver
        // "offscreen", the first name has 3 characters against 9 and is passed over, then the
        // second matches.
        if (n == length && SDL_strncasecmp(p, driver, n) == 0)
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

} // namespace

bool HostApp::startVideo(std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = SDL_GetError();
        return false;
    }
    // SDL falls back to drivers that show nothing when it finds no display;
    // those run only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !namesVideoDriver(std::getenv("SDL_VIDEODRIVER"), driver)) {
        *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY names one; "
                 "SDL_VIDEODRIVER=offscreen runs without a display)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // The GL library stays loaded until the video stops: threads that had a
    // context current run its clean-up when they end.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

void HostApp::stopVideo()
{
    // The saved cursor is borrowed from SDL and just forgotten; the busy one was created here and
    // must be freed. Clearing both lets a later start create it afresh.
    if (gBusyCursor) {
        SDL_FreeCursor(gBusyCursor);
        gBusyCursor = nullptr;
        gSavedCursor = nullptr;
    }
    SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool HostApp::nextEvent(HostEvent* out)
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (translateEvent(e, out))
            return true;
    return false;
}

void HostApp::postQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void HostApp::setBusyCursor(bool on)
{
    // A non-null gSavedCursor means the busy cursor is showing. A repeated call is then ignored,
    // or the busy cursor would be saved as the one to go back to.
    if (on && !gSavedCursor) {
        if (!gBusyCursor)
            gBusyCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        if (!gBusyCursor)
            return;
        gSavedCursor = SDL_GetCursor();
        SDL_SetCursor(gBusyCursor);
    } else if (!on && gSavedCursor) {
        SDL_SetCursor(gSavedCursor);
        gSavedCursor = nullptr;
    }
}

bool HostApp::playSoundFile(const char* path)
{
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // Loading comes before the device is closed, so an unreadable file leaves the earlier sound
    // playing.
    if (!path || !SDL_LoadWAV(path, &spec, &data, &length))
        return false;
    Sound& s = sound();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.device) {
        SDL_CloseAudioDevice(s.device);
        s.device = 0;
    }
    if (!s.startedAudio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_FreeWAV(data);
            return false;
        }
        s.startedAudio = true;
    }
    // Without a callback the device plays what is queued. SDL_QueueAudio copies the samples, so
    // the WAV buffer can be freed right after.
    spec.callback = nullptr;
    s.device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    bool ok = s.device != 0 && SDL_QueueAudio(s.device, data, length) == 0;
    SDL_FreeWAV(data);
    if (ok)
        SDL_PauseAudioDevice(s.device, 0);
    return ok;
}

void HostApp::stopSound()
{
    Sound& s = sound();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.device)
        SDL_CloseAudioDevice(s.device);
    s.device = 0;
    if (s.startedAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.startedAudio = false;
}

bool HostApp::openAddress(const char* url)
{
    if (!url)
        return false;
    char opener[] = "xdg-open";
    char* argv[] = {opener, const_cast<char*>(url), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener may take its time; reap it without waiting here.
    std::thread([pid] {
        // Without this wait the ended opener would stay a zombie. pid is captured by value because
        // the thread outlives the call.
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace Quorvel::Host
