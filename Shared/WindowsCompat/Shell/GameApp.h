#pragma once
// The application shell. The main thread owns the window system: it takes
// the events and runs the window work that other threads hand it. The game
// thread runs the game's entry function (WinMain) and may touch the window
// system only between beginOSAccess and endOSAccess, through the main
// thread. Quitting is a handshake: the shell asks the game to quit, waits
// for its entry function to return, then ends.

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

#include "Shared/WindowsCompat/WinTypes.h"

namespace Quorvel::Host {
struct HostEvent;
}

namespace Windows {

struct OpaqueMemPool;

// A thread's pool of things released together (empty here: nothing needs
// collecting, but threads still bracket their bodies with a pool).
OpaqueMemPool* startMemoryPool();
void cleanMemoryPool(OpaqueMemPool* pool);

} // namespace Windows

namespace Quorvel {

// The game's entry function.
using GameEntry = int (*)(Windows::HINSTANCE, Windows::HINSTANCE, char*, int);
// What the game does when the application asks it to quit (the engine's
// quit request).
using QuitHandler = void (*)();

// 1 until the game's entry sets it to 0 at its start.
extern std::atomic<int> gNormalEvents;

// Runs the application on the calling (main) thread until the game's entry
// has returned or the user closed the window and the game has ended.
// Answers the process status: 0, or 1 when the application cannot start.
int runApplication(int argc, char** argv, GameEntry entry);

// The engine installs what a quit request does; null removes it. Removing
// waits for a call in progress, so none comes after removal.
void setQuitHandler(QuitHandler handler);
// Whether the application has asked the game to quit during this run.
bool gameQuitWasRequested();

// Takes the input in place of the game view while installed (a movie
// playing over the game's window): called on the main thread for every key,
// text, pointer, button and wheel event. Installing or removing it waits
// for a call in progress, so no call comes after removal.
using InputTap = void (*)(const Host::HostEvent& e, void* owner);
void setInputTap(InputTap tap, void* owner);

void beginOSAccess();
void endOSAccess();
void startWaitState();
void doneWaitState();

class GameAppDelegate {
public:
    explicit GameAppDelegate(GameEntry entry);
    ~GameAppDelegate();
    GameAppDelegate(const GameAppDelegate&) = delete;
    GameAppDelegate& operator=(const GameAppDelegate&) = delete;

    static GameAppDelegate* getMain();

    // Main thread.
    bool applicationDidFinishLaunching();
    bool applicationShouldTerminate();
    void applicationWillTerminate();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    // Routes one event: activation, quit, or input for the game view.
    void sendEvent(const Host::HostEvent& e);
    // The game thread asked the application to end.
    bool terminateRequested() const { return mTerminate.load() || mQuitAsked.load(); }

    // Any thread; acts on the game thread only, once a minute.
    void watchReleasePools();
    void startWaitState();
    void doneWaitState();

    // The game thread's result: 1 when it could not run the game.
    int gameStatus() const { return mGameStatus.load(); }

private:
    void mainWinThreadProc();
    // Waits out the game thread's first second; false when the application
    // quit meanwhile (the game then never starts).
    bool waitToStart();
    bool isGameThread() const;

    GameEntry mEntry;
    std::atomic<bool> mThreadDone{true};
    std::atomic<bool> mAppQuitThrown{false};
    std::atomic<bool> mGameQuitThrown{false};
    std::atomic<bool> mTerminate{false};
    std::atomic<int> mGameStatus{0};
    std::mutex mStartMutex; // start of the game against a quit
    std::condition_variable_any mStartChanged;
    std::thread gameThread;
    std::atomic<bool> mThreadExited{false};
    std::atomic<bool> mQuitAsked{false}; // by the user: window closed, Command-Q
    std::atomic<std::thread::id> mGameThreadId{};
    Windows::OpaqueMemPool* lp = nullptr;
    Windows::OpaqueMemPool* lastlp = nullptr;
    std::time_t lastRelease = 0;
    std::atomic<bool> mWaiting{false};
};

// Asks the game to quit (the installed handler); answers 1.
int gameQuitRequested(int);

} // namespace Quorvel
