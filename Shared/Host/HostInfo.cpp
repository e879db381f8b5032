/*
 * Answers the basic host record from sysconf and the compiler's processor checks. hostInfo
 * validates the request, has readMachine fill the whole record, and then lays an injected family
 * and subtype over it if one is set. The injected values are process-wide and hold until
 * clearInjected.
 */
#include "Shared/Host/HostInfo.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace Quorvel::Host {

namespace {

bool gInjected = false;
int32_t gInjectedType = 0;
int32_t gInjectedSubtype = 0;

int32_t machineCpuType()
{
#if defined(__x86_64__)
    return HostInfo::CPU_TYPE_X86_64;
#elif defined(__aarch64__)
    return HostInfo::CPU_TYPE_ARM64;
#else
    return HostInfo::CPU_TYPE_ANY;
#endif
}

#if defined(__x86_64__)
// Whether the processor and the system run x86-64 level 2 or 3. Clang before
// 15 names single features only, not the levels: there the level's newest
// features stand for it.
bool runsFeatureLevel(int level)
{
#if defined(__clang__) && __clang_major__ < 15
    if (level >= 3)
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma");
    return __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt");
#else
    return level >= 3 ? __builtin_cpu_supports("x86-64-v3") : __builtin_cpu_supports("x86-64-v2");
#endif
}
#endif

// The highest x86-64 feature level the processor and the system both run.
int32_t machineCpuSubtype()
{
#if defined(__x86_64__)
    // Prepares the data __builtin_cpu_supports reads, which matters if this runs before static
    // constructors.
    __builtin_cpu_init();
    // The highest level is asked first, because a processor that runs level 3 also passes the test
    // for level 2.
    if (runsFeatureLevel(3))
        return HostInfo::CPU_SUBTYPE_X86_64_V3;
    if (runsFeatureLevel(2))
        return HostInfo::CPU_SUBTYPE_X86_64_V2;
    return HostInfo::CPU_SUBTYPE_X86_64_BASELINE;
#else
    return 0;
#endif
}

int32_t processorCount(int name)
{
    long n = sysconf(name);
    // sysconf answers -1 when it cannot tell, which becomes one processor.
    return n < 1 ? 1 : static_cast<int32_t>(std::min<long>(n, INT32_MAX));
}

uint32_t memorySize()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // Widened before multiplying, then capped: 4194304 pages of 4096 bytes are 17179869184 bytes,
    // reported as 4294967295.
    uint64_t bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}

} // namespace

void HostInfo::readMachine(HostBasicInfo& info)
{
    info.max_cpus = processorCount(_SC_NPROCESSORS_CONF);
    info.avail_cpus = processorCount(_SC_NPROCESSORS_ONLN);
    info.memory_size = memorySize();
    info.cpu_type = machineCpuType();
    info.cpu_subtype = machineCpuSubtype();
}

int HostInfo::hostInfo(int flavor, HostBasicInfo* info, unsigned* count)
{
    // *count is in 32-bit words, not bytes. A refused request leaves both the record and *count as
    // they were.
    if (flavor != HOST_BASIC_INFO || !info || !count || *count < HOST_BASIC_INFO_COUNT)
        return 1;
    readMachine(*info);
    // Only family and subtype are replaced; processor counts and memory size remain the machine's
    // own.
    if (gInjected) {
        info->cpu_type = gInjectedType;
        info->cpu_subtype = gInjectedSubtype;
    }
    *count = HOST_BASIC_INFO_COUNT;
    return 0;
}

void HostInfo::inject(int32_t cpuType, int32_t cpuSubtype)
{
    gInjected = true;
    gInjectedType = cpuType;
    gInjectedSubtype = cpuSubtype;
}

void HostInfo::clearInjected()
{
    // The stored values stay behind, but hostInfo ignores them while the flag is false.
    gInjected = false;
}

} // namespace Quorvel::Host
