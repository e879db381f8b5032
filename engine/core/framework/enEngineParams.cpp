#include "engine/core/framework/enEngineParams.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "include/XSmartLog.h"

namespace Windows {

namespace {

// The value after the colon of the first "/proc/cpuinfo" line with the key.
std::string cpuInfoField(const std::string& key)
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        const size_t value = line.find_first_not_of(" \t", line.find(':') + 1);
        if (line.find(':') != std::string::npos && value != std::string::npos)
            return line.substr(value);
    }
    return std::string();
}

float processorMHz()
{
    const std::string mhz = cpuInfoField("cpu MHz");
    if (!mhz.empty())
        return std::strtof(mhz.c_str(), nullptr);
    std::ifstream khz("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long value = 0;
    return (khz >> value) ? float(value) / 1000.0f : 0.0f;
}

} // namespace

enMachineFacts ReadMachineFacts()
{
    enMachineFacts m;
    m.nProcessors = int(std::thread::hardware_concurrency());
    if (m.nProcessors < 1)
        m.nProcessors = 1;
    m.fProcessorMHz = processorMHz();
    m.sProcessor = cpuInfoField("model name");
    if (m.sProcessor.empty())
        m.sProcessor = "unknown";
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        m.nMemoryMB = uint64_t(pages) * uint64_t(pageSize) / (1024u * 1024u);
    return m;
}

float getCPUInfo(const enMachineFacts& machine)
{
    const float rate = machine.fProcessorMHz * float(machine.nProcessors);
    XSmartLog::WriteInfo("Processor(s): %d %s at %.2f MHz", machine.nProcessors,
                         machine.sProcessor.c_str(), double(rate));
    return rate;
}

int floatVolumeToD3Dvolume(float v)
{
    float a = std::log10(9.0f * v + 1.0f);
    if (!(a > 0.0f))
        return -10000;
    if (a > 1.0f)
        a = 1.0f;
    const int level = int((1.0f - a) * -10000.0f);
    return int(float(level) / 3.0f);
}

EN_PERFORMANCE_LEVEL choosePerformanceLevel(uint64_t memoryMB, float cpuMHz, uint64_t videoMemory)
{
    const uint64_t memory = memoryMB * 1048576u;
    EN_PERFORMANCE_LEVEL level = EN_PERFORMANCE_HIGH;
    if (memory <= 0x17BFFFFFu || cpuMHz < 730.0f || videoMemory <= 0x18FFFFFu)
        level = EN_PERFORMANCE_LOW;
    else if (memory <= 0x2FFFFFFFu || cpuMHz < 1130.0f || videoMemory <= 0x2FFFFFFu)
        level = EN_PERFORMANCE_MEDIUM;
    if (videoMemory > 0x4000000u)
        level = EN_PERFORMANCE_HIGH;
    return level;
}

} // namespace Windows
