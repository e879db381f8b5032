/*
 * Runs the application on two threads. runApplication starts the window system on the calling
 * thread and loops there over handed-in work, events and quit checks, while a GameAppDelegate
 * starts the game thread that calls the entry function. The two meet in the application lock,
 * which covers window work and event delivery, and in a few atomic flags, with the start of the
 * game against a quit decided under mStartMutex. Whichever side ends first, the main thread keeps
 * serving window work until the game thread has left, then joins it and shuts the window system
 * down.
 */
#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "Shared/WindowsCompat/Shell/MovieWindowImp.h"

#include <unistd.h>

#include <chrono>
#include <string>

#include "Shared/Elements/Logging.h"
#include "Shared/Host/HostApp.h"
#include "Shared/Host/HostEvents.h"
#include "Shared/Host/HostPaths.h"
#include "Shared/Host/HostThread.h"
#include "Shared/WindowsCompat/Shell/BasicViewImp.h"
#include "Shared/WindowsCompat/Shell/GameWindow.h"
#include "Shared/WindowsCompat/Shell/MachineFacts.h"
#include "Shared/WindowsCompat/Shell/WinMessages.h"
#include "Shared/WindowsCompat/Shell/WinTime.h"

namespace Windows {

struct OpaqueMemPool {
    int unused = 0;
};

OpaqueMemPool* startMemoryPool()
{
    return new OpaqueMemPool;
}

void cleanMemoryPool(OpaqueMemPool* pool)
{
    delete pool;
}

} // namespace Windows

namespace Quorvel {

std::atomic<int> gNormalEvents{1};

namespace {

Logging gAppLog("code", "GameApp.cpp", Logging::Error);

// Recursive because openOnAdapter holds it while prepareForReset takes it again on the same
// thread; a plain mutex would deadlock there.
std::recursive_mutex gAppLock;
// Points at the delegate on runApplication's stack, from launch until its destructor runs, so
// readers must expect null.
std::atomic<GameAppDelegate*> gAppDelegate{nullptr};
// Held while the handler runs, so removing it waits out a call in progress.
std::mutex gQuitHandlerMutex;
QuitHandler gQuitHandler = nullptr;
std::atomic<bool> gQuitRequested{false};

std::mutex gTapMutex;
InputTap gTap = nullptr;
void* gTapOwner = nullptr;

// Hands the event to the installed tap; false when none is installed.
bool tapInput(const Host::HostEvent& e)
{
    // The lock is held during the call, so a tap must not call setInputTap itself.
    std::lock_guard<std::mutex> lock(gTapMutex);
    if (!gTap)
        return false;
    gTap(e, gTapOwner);
    return true;
}

// The main thread takes the application lock only to hand out events; while
// a game-thread caller holds it, the main thread runs that caller's work.
void lockForEvents()
{
    // A blocking lock() would deadlock with openOnAdapter, which holds the lock while it waits for
    // the main thread to run its window work.
    while (!gAppLock.try_lock())
        Host::MainThread::service(1);
}

void runEventLoop(GameAppDelegate& app)
{
    for (;;) {
        Host::MainThread::service(10);
        lockForEvents();
        Host::HostEvent e;
        while (Host::HostApp::nextEvent(&e))
            app.sendEvent(e);
        gAppLock.unlock();
        // Checked after the queue is drained and the lock released, so the quit handler runs
        // without the application lock held by this loop.
        if (app.terminateRequested() && app.applicationShouldTerminate())
            return;
    }
}

bool isQuitKey(const Host::HostEvent& e)
{
    return e.type == Host::HostEventType::KeyDown && (e.modifiers & Host::HostModCommand) &&
           (e.character == 'q' || e.character == 'Q');
}

} // namespace

void setQuitHandler(QuitHandler handler)
{
    std::lock_guard<std::mutex> lock(gQuitHandlerMutex);
    gQuitHandler = handler;
}

bool gameQuitWasRequested()
{
    return gQuitRequested.load();
}

void setInputTap(InputTap tap, void* owner)
{
    std::lock_guard<std::mutex> lock(gTapMutex);
    gTap = tap;
    gTapOwner = owner;
}

int gameQuitRequested(int)
{
    // Set before the handler runs and even when none is installed, so code that polls
    // gameQuitWasRequested sees the quit either way.
    gQuitRequested = true;
    // The handler runs under this mutex and must not call setQuitHandler.
    std::lock_guard<std::mutex> lock(gQuitHandlerMutex);
    if (gQuitHandler)
        gQuitHandler();
    return 1;
}

void beginOSAccess()
{
    // Calls may nest on one thread, but each needs its own endOSAccess there; until the last one
    // the main thread delivers no events.
    gAppLock.lock();
}

void endOSAccess()
{
    gAppLock.unlock();
}

void startWaitState()
{
    if (GameAppDelegate* app = gAppDelegate.load())
        app->startWaitState();
}

void doneWaitState()
{
    if (GameAppDelegate* app = gAppDelegate.load())
        app->doneWaitState();
}

int runApplication(int, char**, GameEntry entry)
{
    gQuitRequested = false;
    if (!entry)
        return 1;
    std::string error;
    if (!Host::HostApp::startVideo(&error)) {
        gAppLog.error("cannot start the window system: %s", error.c_str());
        return 1;
    }
    Host::MainThread::beginServing();
    MoviePlayer::setWindow(MovieWindowImp::shared());
    int status = 1;
    {
        // The delegate lives in its own block so that the game thread is joined before serving
        // stops and the window system goes away.
        GameAppDelegate app(entry);
        if (app.applicationDidFinishLaunching()) {
            runEventLoop(app);
            app.applicationWillTerminate();
            // Read after the join in applicationWillTerminate, because the game thread may set a
            // failure as late as the return of its entry function.
            status = app.gameStatus();
        }
    }
    MoviePlayer::setWindow(nullptr);
    Host::MainThread::endServing();
    Host::HostApp::stopSound();
    Host::HostApp::stopVideo();
    return status;
}

// GameAppDelegate

GameAppDelegate::GameAppDelegate(GameEntry entry) : mEntry(entry)
{
}

GameAppDelegate::~GameAppDelegate()
{
    // Destroying a std::thread that is still joinable would end the process.
    if (gameThread.joinable())
        gameThread.join();
    GameAppDelegate* self = this;
    gAppDelegate.compare_exchange_strong(self, nullptr);
}

GameAppDelegate* GameAppDelegate::getMain()
{
    return gAppDelegate.load();
}

bool GameAppDelegate::applicationDidFinishLaunching()
{
    // Published before the thread starts, so the game thread finds the delegate through getMain
    // from its first call.
    gAppDelegate = this;
    lastRelease = std::time(nullptr);
    Windows::initPerformanceCounter();
    // The game counts as done until waitToStart lets it begin; a quit before that needs no request
    // to the game.
    mThreadDone = true;
    mGameQuitThrown = false;
    mAppQuitThrown = false;
    setupHardwareInfo();
    try {
        gameThread = std::thread([this] { mainWinThreadProc(); });
    } catch (const std::exception& e) {
        gAppLog.message("ERROR", e);
        return false;
    }
    return true;
}

// The mutex leaves two outcomes only. If a quit at 0.3 s sets mAppQuitThrown first, the wait ends
// early and the game never starts; if the second passes without one, mThreadDone is cleared and a
// later quit has to go through the handler.
bool GameAppDelegate::waitToStart()
{
    std::unique_lock<std::mutex> lock(mStartMutex);
    mStartChanged.wait_for(lock, std::chrono::seconds(1), [this] { return mAppQuitThrown.load(); });
    if (mAppQuitThrown)
        return false;
    mThreadDone = false;
    return true;
}

// Body of the game thread. A failed chdir or a cancelled start skips the entry function but still
// passes through the teardown below, since the main thread waits for mThreadExited on every path.
void GameAppDelegate::mainWinThreadProc()
{
    mGameThreadId = std::this_thread::get_id();
    lp = Windows::startMemoryPool();
    // Every relative path of the game is relative to the resources folder.
    std::string resources = Host::resourcesPath();
    if (chdir(resources.c_str()) != 0) {
        gAppLog.error("cannot enter the resources folder %s", resources.c_str());
        mGameStatus = 1;
    } else if (waitToStart()) {
        static char commandLine[] = "";
        // A game that could not start ends the process with a failure.
        if (mEntry(reinterpret_cast<Windows::HINSTANCE>(intptr_t(-20)), nullptr, commandLine, 0) != 0)
            mGameStatus = 1;
    }
    {
        std::lock_guard<std::mutex> lock(mStartMutex);
        mThreadDone = true;
    }
    // lastlp is null until the first pool swap, and deleting null does nothing.
    Windows::cleanMemoryPool(lp);
    Windows::cleanMemoryPool(lastlp);
    lp = lastlp = nullptr;
    // The game ended on its own: end the application.
    if (!mAppQuitThrown)
        mTerminate = true;
    // Set after the pools are gone and mTerminate is decided; applicationWillTerminate stops
    // serving window work once it sees this.
    mThreadExited = true;
    Host::MainThread::wake();
}

// If the game has already ended or was never started, the answer is yes without calling the quit
// handler. Otherwise the handler is asked once and mGameQuitThrown records it.
bool GameAppDelegate::applicationShouldTerminate()
{
    {
        // Dropped before the handler is called, as the game thread needs this mutex to report that
        // it is done.
        std::lock_guard<std::mutex> lock(mStartMutex);
        mAppQuitThrown = true;
        if (mThreadDone || mGameQuitThrown) {
            mStartChanged.notify_all();
            return true;
        }
    }
    mStartChanged.notify_all();
    if (gameQuitRequested(0)) {
        mGameQuitThrown = true;
        return true;
    }
    mAppQuitThrown = false;
    mGameQuitThrown = false;
    return false;
}

// Waits for the game thread to leave. Joining at once would deadlock when the game closes its
// window, because that work is run by this very thread.
void GameAppDelegate::applicationWillTerminate()
{
    {
        std::lock_guard<std::mutex> lock(mStartMutex);
        mAppQuitThrown = true;
    }
    mStartChanged.notify_all();
    if (!mThreadDone && !mGameQuitThrown) {
        gameQuitRequested(1);
        mGameQuitThrown = true;
    }
    // The game thread tears down with the lock free; its window work still
    // runs here.
    while (!mThreadExited)
        Host::MainThread::service(10);
    if (gameThread.joinable())
        gameThread.join();
}

void GameAppDelegate::applicationDidBecomeActive()
{
    Windows::addWindowMessage(Windows::kActivationHandle, WM_SIZE, 0, 0);
}

void GameAppDelegate::applicationWillResignActive()
{
    Windows::addWindowMessage(Windows::kActivationHandle, WM_SIZE, SIZE_MINIMIZED, 0);
}

void GameAppDelegate::sendEvent(const Host::HostEvent& e)
{
    using Host::HostEventType;
    // Quit and activation are handled ahead of the tap, so they still work while a movie takes the
    // input. Quitting only sets a flag here, which the event loop acts on after it has released
    // the lock.
    if (e.type == HostEventType::Quit || isQuitKey(e)) {
        mQuitAsked = true;
        return;
    }
    if (e.type == HostEventType::BecameActive) {
        applicationDidBecomeActive();
        return;
    }
    if (e.type == HostEventType::ResignedActive) {
        applicationWillResignActive();
        return;
    }
    if (tapInput(e))
        return;
    // The event loop holds the application lock here, and close() takes the same lock before it
    // destroys content and clears the pointer.
    BasicHWNDImpOBJC* wind = getMainWind();
    if (wind && wind->content)
        wind->content->handleEvent(e);
}

bool GameAppDelegate::isGameThread() const
{
    return mGameThreadId.load() == std::this_thread::get_id();
}

// A replaced pool lives on for one more period. With a start at 0 s, a call at 59 s does nothing,
// one at 60 s moves the first pool to lastlp, and one at 120 s deletes it.
void GameAppDelegate::watchReleasePools()
{
    if (!isGameThread() || !lp)
        return;
    std::time_t now = std::time(nullptr);
    if (now - lastRelease <= 59)
        return;
    gAppLog.info("Resetting autorelease pool.");
    lastRelease = now;
    Windows::cleanMemoryPool(lastlp);
    lastlp = lp;
    lp = Windows::startMemoryPool();
}

void GameAppDelegate::startWaitState()
{
    // The window test comes first, so a call without a window leaves mWaiting clear. The flag does
    // not count: after two starts, a single doneWaitState restores the cursor.
    if (!getMainWind() || mWaiting.exchange(true))
        return;
    Host::MainThread::post([] { Host::HostApp::setBusyCursor(true); });
}

void GameAppDelegate::doneWaitState()
{
    if (!mWaiting.exchange(false))
        return;
    Host::MainThread::post([] { Host::HostApp::setBusyCursor(false); });
}

} // namespace Quorvel
