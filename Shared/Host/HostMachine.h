#pragma once
// Facts about the machine for the engine's automatic settings and its
// description line.

#include <cstdint>
#include <string>

namespace Quorvel::Host {

class HostMachine {
public:
    // Three lines "ProductName:\t…", "ProductVersion:\t…", "BuildVersion:\t…"
    // from /etc/os-release (PRETTY_NAME, else NAME) and uname (system and
    // release; version).
    static std::string osVersionText();
    // The same from the given os-release text and uname fields.
    static std::string osVersionText(const std::string& osRelease, const char* sysname,
                                     const char* release, const char* version);

    // Physical memory in bytes (0 when unknown).
    static uint64_t physicalMemoryBytes();

    // Video memory in bytes of the renderer of the current OpenGL context,
    // where the driver tells it and the renderer is accelerated; 0 otherwise.
    static uint64_t videoMemoryBytes();
};

} // namespace Quorvel::Host
