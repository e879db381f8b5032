/*
 * Sets up and tears down what the sound buffers share: one mixer, a table of buses, the output
 * device and a thread for streaming refills. prepareGlobals must come first and keeps its outcome
 * in gPrepared. Buffers then claim buses through getFreeBus, each bus guarded by its own mutex.
 * cleanupGlobals stops the device and the thread but leaves the mixer and buses standing.
 */
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Shared/Elements/QVAssert.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/WindowsCompat/Sound/SoundGlobals.h"

namespace Quorvel::sound {

Logging gBufferLog("code", "IDirectSoundBufferImp.cpp", Logging::Error);
std::unique_ptr<Host::HostAudioMixer> gMixer;
Host::HostAudioFormat gOutDesc;
uint32_t gNumBuses = 0;
MixerBus* gBuses = nullptr;

void silence(Host::HostAudioBufferList* io)
{
    for (uint32_t i = 0; i < io->mNumberBuffers; ++i)
        if (io->mBuffers[i].mData)
            std::memset(io->mBuffers[i].mData, 0, io->mBuffers[i].mDataByteSize);
}

} // namespace Quorvel::sound

namespace Quorvel {

using namespace sound;

namespace {

std::thread gStreamThread;
// 0 from just before the thread starts until it is told to stop; the initial 1 lets cleanupGlobals
// skip a thread that never ran.
std::atomic<int32_t> gStreamThreadQuit{1};
std::mutex gQuitMutex;
std::condition_variable gQuitSignal;
// -1 before the first attempt, then 0 or kFail; a failure is kept and returned to later callers
// without a new try.
int gPrepared = -1;
bool gOutputStarted = false;

void check(bool ok, const char* call)
{
    if (!ok)
        throw osExcept(call, -1, __FILE__, __LINE__);
}

void stopStreamThread()
{
    {
        std::lock_guard<std::mutex> lock(gQuitMutex);
        // Set under the mutex so the store cannot fall between the thread's test of the flag and
        // its sleep; the notify would then be lost and join could wait out the full 1000 ms.
        gStreamThreadQuit = 1;
    }
    gQuitSignal.notify_all();
    if (gStreamThread.joinable())
        gStreamThread.join();
}

} // namespace

void IDirectSoundBufferImp::streamingThreadProc()
{
    bool refilled = false;
    while (true) {
        {
            std::unique_lock<std::mutex> lock(gQuitMutex);
            gQuitSignal.wait_for(lock, std::chrono::milliseconds(refilled ? 500 : 1000),
                                 [] { return gStreamThreadQuit.load() != 0; });
            if (gStreamThreadQuit.load() != 0)
                break;
        }
        // Runs without gQuitMutex, so a stop can be signalled during a pass; join then waits for
        // that pass to end.
        refilled = streamingPass();
    }
}

Windows::HRESULT IDirectSoundBufferImp::prepareGlobals(bool)
{
    if (gPrepared != -1)
        return gPrepared;
    try {
        gMixer = std::make_unique<Host::HostAudioMixer>();
        gNumBuses = gMixer->busCount();
        check(gNumBuses > 0, "gNumBuses > 0");
        gBuses = new MixerBus[gNumBuses];
        gOutDesc = gMixer->inputFormat();
        check(gOutDesc.mIsFloat, "Unknown target audio format");
        // The callbacks and their bus pointers are in place before the device starts, since its
        // thread may call them at once.
        for (uint32_t i = 0; i < gNumBuses; ++i) {
            gBuses[i].index = i;
            gBuses[i].proc = preconvertedProc;
            gMixer->setRenderCallback(i, preconvertedProc, &gBuses[i]);
        }
        // A caller that pulls the mixer itself runs the streaming passes too.
        if (!Host::HostAudioOutput::pulledByCaller()) {
            gStreamThreadQuit = 0;
            gStreamThread = std::thread(streamingThreadProc);
        }
        // A process that ends without shutting sound down still stops the
        // device and the thread before the mixer goes.
        static bool exitHook = std::atexit(cleanupGlobals) == 0;
        (void)exitHook;
        gOutputStarted = Host::HostAudioOutput::start(gMixer.get());
        check(gOutputStarted, "HostAudioOutput::start(gMixer)");
        gPrepared = 0;
    } catch (const std::exception& e) {
        gBufferLog.message("ERROR", e);
        stopStreamThread();
        gPrepared = kFail;
    }
    return gPrepared;
}

void IDirectSoundBufferImp::cleanupGlobals()
{
    if (gOutputStarted) {
        Host::HostAudioOutput::stop();
        gOutputStarted = false;
    }
    if (gStreamThreadQuit.load() == 0)
        stopStreamThread();
}

Host::HostAudioMixer* IDirectSoundBufferImp::mixer()
{
    return gMixer.get();
}

uint32_t IDirectSoundBufferImp::freeBusCount()
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < gNumBuses; ++i) {
        std::lock_guard<std::mutex> lock(gBuses[i].mutex);
        n += gBuses[i].inUse == 0;
    }
    return n;
}

void IDirectSoundBufferImp::resetGlobalsForTest()
{
    // The device and the thread must stop before the array goes, as both reach into gBuses.
    cleanupGlobals();
    delete[] gBuses;
    gBuses = nullptr;
    gNumBuses = 0;
    gMixer.reset();
    gPrepared = -1;
}

MixerBus* IDirectSoundBufferImp::getFreeBus()
{
    QV_ASSERT(gBuses != NULL);
    for (uint32_t i = 0; i < gNumBuses; ++i) {
        MixerBus& bus = gBuses[i];
        std::lock_guard<std::mutex> lock(bus.mutex);
        if (bus.inUse)
            continue;
        // Claimed under the lock, so two callers cannot get the same bus. While buffer is null,
        // renderOnBus plays silence.
        bus.inUse = 1;
        bus.needsRefill = 0;
        bus.refilled = 0;
        bus.buffer = nullptr;
        return &bus;
    }
    return nullptr;
}

} // namespace Quorvel
