// Test entry: every test program keeps the user's settings and files out of
// reach by pointing the preference store and the data folder at private
// folders for the whole run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/TestSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_TEST_ASAN 1
#endif

#ifdef KORVANE_TEST_ASAN
// The sanitizer's allocator hands freed pages back to the system a few at a
// time (an madvise each, a flush of every thread's address cache); the tests
// that load maps spend a fifth of their time there. Keep them instead.
extern "C" const char* __asan_default_options()
{
    return "allocator_release_to_os_interval_ms=-1";
}
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    korvane_test::TempDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    korvane_test::TempDir data;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    return RUN_ALL_TESTS();
}
