/*
 * Gathers the machine's processor, memory and video facts and reduces them to a preset level, and
 * converts linear volumes to the logarithmic sound scale. The facts record feeds the summed clock
 * rate, and that rate with the two memory sizes decides the level. The functions here keep no
 * state between calls.
 */
#include "engine/core/framework/enEngineParams.h"

#include <cmath>
#include <cstdio>

#include "Shared/WindowsCompat/Shell/MachineFacts.h"
#include "include/XSmartLog.h"

namespace Windows {

enMachineFacts ReadMachineFacts()
{
    enMachineFacts m;
    m.nProcessors = Quorvel::getProcessorCount();
    m.fProcessorMHz = Quorvel::getProcessorMHz();
    m.sProcessor = Quorvel::getProcessorName();
    const int memory = Quorvel::getPhysicalMemoryMegs();
    m.nMemoryMB = memory > 0 ? uint64_t(memory) : 0;
    const int video = Quorvel::getVideoMemoryMegs(nullptr);
    m.nVideoMemory = (video > 0 ? uint64_t(video) : DEFAULT_VIDEO_MEMORY_MB) * 1048576u;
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
    // 0.5 gives log10(5.5) = 0.740, then -2596, and a third of it is -865. Zero, a negative or NaN
    // fails the test below and becomes -10000.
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
    // The bounds are one byte short of 380 and 25 MB for LOW, and of 768 and 48 MB for MEDIUM; one
    // weak fact is enough to lower the level.
    if (memory <= 0x17BFFFFFu || cpuMHz < 730.0f || videoMemory <= 0x18FFFFFu)
        level = EN_PERFORMANCE_LOW;
    else if (memory <= 0x2FFFFFFFu || cpuMHz < 1130.0f || videoMemory <= 0x2FFFFFFu)
        level = EN_PERFORMANCE_MEDIUM;
    if (videoMemory > 0x4000000u)
        level = EN_PERFORMANCE_HIGH;
    return level;
}

} // namespace Windows
