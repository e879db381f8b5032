#pragma once
// Facts about the processor the program runs on, in the shape of the basic
// host record: five 32-bit words, of which the launcher reads the processor
// family and subtype.

#include <cstdint>

namespace Quorvel::Host {

struct HostBasicInfo {
    int32_t max_cpus;
    int32_t avail_cpus;
    uint32_t memory_size; // bytes, capped at 4 GiB - 1 like the 32-bit record
    int32_t cpu_type;
    int32_t cpu_subtype;
};

class HostInfo {
public:
    static constexpr int HOST_BASIC_INFO = 1;
    static constexpr unsigned HOST_BASIC_INFO_COUNT = 5; // words of HostBasicInfo

    // Processor families.
    static constexpr int32_t CPU_TYPE_X86_64 = 0x01000007;
    static constexpr int32_t CPU_TYPE_ARM64 = 0x0100000C;
    static constexpr int32_t CPU_TYPE_ANY = -1;

    // Subtypes of CPU_TYPE_X86_64 grow with the feature level the processor
    // runs: 100 and up for x86-64-v3, 10 to 99 for x86-64-v2, below 10 for
    // the baseline.
    static constexpr int32_t CPU_SUBTYPE_X86_64_BASELINE = 1;
    static constexpr int32_t CPU_SUBTYPE_X86_64_V2 = 10;
    static constexpr int32_t CPU_SUBTYPE_X86_64_V3 = 100;

    // Fills `info` for the flavour HOST_BASIC_INFO when *count holds at least
    // HOST_BASIC_INFO_COUNT words; sets *count to the words written. Answers
    // 0 on success, non-zero for another flavour or a short record.
    static int hostInfo(int flavor, HostBasicInfo* info, unsigned* count);

    // Makes hostInfo report this family and subtype in place of the real
    // processor's (tests); clearInjected goes back to the real one.
    static void inject(int32_t cpuType, int32_t cpuSubtype);
    static void clearInjected();

private:
    static void readMachine(HostBasicInfo& info);
};

} // namespace Quorvel::Host
