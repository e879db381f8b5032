/*
 * Answers questions about the machine by asking the host layer and converting the results for the
 * engine. The version text is cached by setupHardwareInfo, so getOSVersionString gives an empty
 * string before that has run; the other facts are asked for on each call.
 */
#include "Shared/WindowsCompat/Shell/MachineFacts.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "Shared/Host/HostGL.h"
#include "Shared/Host/HostMachine.h"
#include "Shared/Host/HostThread.h"
#include "Shared/WindowsCompat/Shell/GameApp.h"

namespace Windows {

void GlobalMemoryStatus(MEMORYSTATUS*)
{
}

} // namespace Windows

namespace Quorvel {

namespace {

std::mutex gOSVersionMutex;
std::string gOSVersion;

int megs(uint64_t bytes)
{
    // Rounds down and caps at INT_MAX: 3221225472 bytes give 3072, and 1048575 bytes give 0.
    uint64_t m = bytes / 1048576;
    return m > INT_MAX ? INT_MAX : static_cast<int>(m);
}

} // namespace

void setupHardwareInfo()
{
    std::string text = Host::HostMachine::osVersionText();
    std::lock_guard<std::mutex> lock(gOSVersionMutex);
    gOSVersion = text;
}

void getOSVersionString(char* buf, int len)
{
    if (!buf || len <= 0)
        return;
    std::memset(buf, 0, static_cast<size_t>(len));
    {
        std::lock_guard<std::mutex> lock(gOSVersionMutex);
        // Copying at most len - 1 bytes into the zeroed buffer keeps a terminator: with len 8, a
        // text of 10 characters is cut to 7.
        std::memcpy(buf, gOSVersion.data(), std::min(gOSVersion.size(), static_cast<size_t>(len - 1)));
    }
    for (int i = 0; i < len; ++i)
        if (buf[i] == '\n' || buf[i] == '\t')
            buf[i] = ' ';
}

int getPhysicalMemoryMegs()
{
    return megs(Host::HostMachine::physicalMemoryBytes());
}

int getVideoMemoryMegs(void*)
{
    if (Host::HostGL::currentContext().context)
        return megs(Host::HostMachine::videoMemoryBytes());
    uint64_t bytes = 0;
    // The lock is taken before the work is handed over, as for other window system access.
    beginOSAccess();
    Host::MainThread::run([&bytes] {
        const Host::HostGLContext previous = Host::HostGL::currentContext();
        const Host::HostGLContext query = Host::HostGL::createQueryContext();
        // bytes stays 0 when no query context can be made or made current.
        if (query.context && Host::HostGL::makeCurrent(query))
            bytes = Host::HostMachine::videoMemoryBytes();
        // The main thread's own context is put back first, so the query context is no longer
        // current when it is destroyed.
        Host::HostGL::makeCurrent(previous);
        Host::HostGL::destroyQueryContext(query);
    });
    endOSAccess();
    return megs(bytes);
}

int getProcessorCount()
{
    return Host::HostMachine::processorCount();
}

float getProcessorMHz()
{
    return Host::HostMachine::processorMHz();
}

std::string getProcessorName()
{
    return Host::HostMachine::processorName();
}

} // namespace Quorvel
