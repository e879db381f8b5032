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

    // Processors this process may run on (at least 1).
    static int processorCount();
    // The clock of one processor in MHz: "cpu MHz" of /proc/cpuinfo, else
    // cpufreq's maximum; 0 when neither tells.
    static float processorMHz();
    // The processor's model name; "unknown" when the system does not tell.
    static std::string processorName();

    // Video memory in bytes of the renderer of the current OpenGL context,
    // where the driver tells it (GLX_MESA_query_renderer for an accelerated
    // renderer, GL_NVX_gpu_memory_info, GL_ATI_meminfo's free texture
    // memory); 0 otherwise and without a current context.
    static uint64_t videoMemoryBytes();
};

} // namespace Quorvel::Host
