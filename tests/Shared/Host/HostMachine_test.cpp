// The machine's facts: the version text from os-release and uname, and the
// memory figure.

#include <gtest/gtest.h>

#include "Shared/Host/HostMachine.h"

using Quorvel::Host::HostMachine;

TEST(HostMachine, VersionTextNamesTheSystem)
{
    struct Case {
        const char* osRelease;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"ID=x\nNAME='Other'\n", "Other"},
        {"NAME=Plain\n", "Plain"},
        {"", "Linux"},
        {"PRETTY_NAME=\"\n", "\""}, // an unclosed quote is kept as written
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostMachine::osVersionText(c.osRelease, "Linux", "6.1.0", "#1 SMP"),
                  std::string("ProductName:\t") + c.name +
                      "\nProductVersion:\tLinux 6.1.0\nBuildVersion:\t#1 SMP\n")
            << c.osRelease;
    EXPECT_NE(HostMachine::osVersionText().find("ProductVersion:\t"), std::string::npos);
}

TEST(HostMachine, MemoryIsCountedInSixtyFourBits)
{
    uint64_t bytes = HostMachine::physicalMemoryBytes();
    EXPECT_GT(bytes, uint64_t(64) << 20);
    EXPECT_EQ(bytes % 4096, 0u);
    // No GL context on this thread: no video memory figure.
    EXPECT_EQ(HostMachine::videoMemoryBytes(), 0u);
}
