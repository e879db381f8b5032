/*
 * Gathers the system's name, processor, memory and video memory from the os-release and /proc text
 * files, sysconf, uname and the OpenGL driver. The calls keep no state between them and read their
 * source afresh each time. A source that is missing leads to the next one or to a fixed fallback,
 * not to an error. videoMemoryBytes also needs a context current on the calling thread.
 */
#include "Shared/Host/HostMachine.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace Quorvel::Host {

namespace {

// A value of an os-release text, quotes removed; empty when missing.
std::string osReleaseValue(const std::string& text, const std::string& key)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The comparison is anchored at the line's start and includes the equals sign, so the key
        // NAME does not match a PRETTY_NAME line.
        if (line.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        std::string v = line.substr(key.size() + 1);
        // Removes one matching pair of quotes. The length check keeps a lone quote character from
        // being taken for both ends.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return std::string();
}

// The value after the colon of the first "/proc/cpuinfo" line with the key.
std::string cpuInfoField(const std::string& key)
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // Matches by prefix, so a key that begins another field's name would match that field as
        // well.
        if (line.compare(0, key.size(), key) != 0)
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // For "cpu MHz : 2400.000" the search starts after the colon, skips the blank and returns
        // "2400.000". A line with nothing after the colon is passed over and the next match tried.
        const size_t value = line.find_first_not_of(" \t", colon + 1);
        if (value != std::string::npos)
            return line.substr(value);
    }
    return std::string();
}

// Renderer queries of the GLX query-renderer extension, the NVX and the ATI
// ones.
constexpr int kRendererAccelerated = 0x8186;
constexpr int kRendererVideoMemory = 0x8187; // megabytes
constexpr unsigned kNvxDedicatedVidmem = 0x9047; // kilobytes
constexpr unsigned kAtiTextureFreeMemory = 0x87FC; // kilobytes, first of four
using QueryRenderer = int (*)(int attribute, unsigned* value);
using GetIntegerv = void (*)(unsigned pname, int* data);

} // namespace

std::string HostMachine::osVersionText(const std::string& osRelease, const char* sysname,
                                       const char* release, const char* version)
{
    std::string name = osReleaseValue(osRelease, "PRETTY_NAME");
    if (name.empty())
        name = osReleaseValue(osRelease, "NAME");
    // Reached when the os-release text is empty or names neither key.
    if (name.empty())
        name = sysname;
    return "ProductName:\t" + name + "\nProductVersion:\t" + sysname + " " + release +
           "\nBuildVersion:\t" + version + "\n";
}

std::string HostMachine::osVersionText()
{
    std::ifstream in("/etc/os-release");
    std::stringstream text;
    // If the file cannot be opened the text stays empty, and the name falls back to the system
    // name.
    text << in.rdbuf();
    struct utsname u{};
    // Without uname the release and version are left blank, but all three lines are still
    // produced.
    if (uname(&u) != 0)
        return osVersionText(text.str(), "Linux", "", "");
    return osVersionText(text.str(), u.sysname, u.release, u.version);
}

uint64_t HostMachine::physicalMemoryBytes()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0)
        return 0;
    // Widened before multiplying, so the product is not limited by the size of long.
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

int HostMachine::processorCount()
{
    // The library answers 0 when it cannot tell.
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

float HostMachine::processorMHz()
{
    const std::string mhz = cpuInfoField("cpu MHz");
    if (!mhz.empty())
        return std::strtof(mhz.c_str(), nullptr);
    // This file is in kilohertz: 3600000 becomes 3600 MHz. If it cannot be opened or read, the
    // extraction fails and the answer is 0.
    std::ifstream khz("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long value = 0;
    return (khz >> value) && value > 0 ? static_cast<float>(value) / 1000.0f : 0.0f;
}

std::string HostMachine::processorName()
{
    std::string name = cpuInfoField("model name");
    return name.empty() ? std::string("unknown") : name;
}

uint64_t HostMachine::videoMemoryBytes()
{
    if (!SDL_GL_GetCurrentContext())
        return 0;
    // Only a GLX context answers the GLX query; elsewhere the name may
    // resolve to a stub.
    const char* driver = SDL_GetCurrentVideoDriver();
    // Stays null under other video drivers, which sends the function on to the extension queries
    // below.
    QueryRenderer query = nullptr;
    if (driver && std::strcmp(driver, "x11") == 0)
        query = reinterpret_cast<QueryRenderer>(
            SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"));
    unsigned accelerated = 0, megs = 0;
    // A renderer that is not accelerated is passed over. Megabytes are widened before the shift:
    // 8192 becomes 8589934592 bytes, where 32 bits would overflow from 4096 on.
    if (query && query(kRendererAccelerated, &accelerated) && accelerated &&
        query(kRendererVideoMemory, &megs))
        return static_cast<uint64_t>(megs) << 20;
    auto getInt = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    if (!getInt)
        return 0;
    if (SDL_GL_ExtensionSupported("GL_NVX_gpu_memory_info")) {
        // Starts at 0, so a query that writes nothing falls through to the next source.
        int kb = 0;
        getInt(kNvxDedicatedVidmem, &kb);
        if (kb > 0)
            return static_cast<uint64_t>(kb) << 10;
    }
    if (SDL_GL_ExtensionSupported("GL_ATI_meminfo")) {
        // The query writes four integers, so the array must hold them all although only the first
        // is used.
        int kb[4] = {0, 0, 0, 0};
        getInt(kAtiTextureFreeMemory, kb);
        if (kb[0] > 0)
            return static_cast<uint64_t>(kb[0]) << 10;
    }
    return 0;
}

} // namespace Quorvel::Host
