// The basic host record: its flavour and size checks, the processor this
// build runs on, and the family and subtype that tests put in its place.

#include <gtest/gtest.h>

#include "Shared/Host/HostInfo.h"

using Quorvel::Host::HostBasicInfo;
using Quorvel::Host::HostInfo;

TEST(HostInfo, AnswersOnlyTheBasicFlavourInAFullRecord)
{
    HostBasicInfo info = {};
    // One short of the full record size, so the call must refuse although the flavour and the
    // pointer are good.
    unsigned count = HostInfo::HOST_BASIC_INFO_COUNT - 1;
    EXPECT_NE(HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, &info, &count), 0);
    // The count is made full again, so the refusal of flavour 2 cannot be put down to its size.
    count = HostInfo::HOST_BASIC_INFO_COUNT;
    EXPECT_NE(HostInfo::hostInfo(2, &info, &count), 0);
    EXPECT_NE(HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, nullptr, &count), 0);

    // The count works both ways: it goes in as the room offered and must come back as
    // HOST_BASIC_INFO_COUNT.
    count = 8;
    ASSERT_EQ(HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, &info, &count), 0);
    EXPECT_EQ(count, HostInfo::HOST_BASIC_INFO_COUNT);
    EXPECT_GE(info.max_cpus, info.avail_cpus);
    EXPECT_GE(info.avail_cpus, 1);
}

TEST(HostInfo, SubtypeFollowsTheFeatureLevel)
{
    HostBasicInfo info = {};
    unsigned count = HostInfo::HOST_BASIC_INFO_COUNT;
    ASSERT_EQ(HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, &info, &count), 0);
#if defined(__x86_64__)
    // Fills in the processor data that the __builtin_cpu_supports calls below read.
    __builtin_cpu_init();
    EXPECT_EQ(info.cpu_type, HostInfo::CPU_TYPE_X86_64);
#if defined(__clang__) && __clang_major__ < 15
    // This branch asks for single features in place of level names: AVX2, BMI2 and FMA together
    // stand for v3, SSE4.2 and POPCNT for v2.
    const bool v3 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("fma");
    const bool v2 = __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt");
#else
    const bool v3 = __builtin_cpu_supports("x86-64-v3");
    const bool v2 = __builtin_cpu_supports("x86-64-v2");
#endif
    // v3 is asked first because a v3 processor has the v2 features too. The subtype bands do not
    // overlap: 100 and up, 10 to 99, below 10.
    if (v3)
        EXPECT_GE(info.cpu_subtype, 100);
    else if (v2)
        EXPECT_TRUE(info.cpu_subtype >= 10 && info.cpu_subtype <= 99);
    else
        EXPECT_LT(info.cpu_subtype, 10);
#else
    EXPECT_NE(info.cpu_type, HostInfo::CPU_TYPE_X86_64);
#endif
}

TEST(HostInfo, InjectedProcessorReplacesTheMachineUntilCleared)
{
    HostBasicInfo real = {};
    unsigned count = HostInfo::HOST_BASIC_INFO_COUNT;
    ASSERT_EQ(HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, &real, &count), 0);

    HostInfo::inject(18, 9);
    HostBasicInfo info = {};
    ASSERT_EQ(HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, &info, &count), 0);
    EXPECT_EQ(info.cpu_type, 18);
    EXPECT_EQ(info.cpu_subtype, 9);
    // Injection swaps the family and subtype; the processor count still comes from the machine.
    EXPECT_EQ(info.max_cpus, real.max_cpus);

    // The injected pair belongs to no object and would outlast this test, so it is cleared, and
    // the real values must then return.
    HostInfo::clearInjected();
    ASSERT_EQ(HostInfo::hostInfo(HostInfo::HOST_BASIC_INFO, &info, &count), 0);
    EXPECT_EQ(info.cpu_type, real.cpu_type);
    EXPECT_EQ(info.cpu_subtype, real.cpu_subtype);
}
