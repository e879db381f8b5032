// Test entry: every test program keeps the user's settings and files out of
// reach by pointing the preference store and the data folder at private
// folders for the whole run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/TestSupport.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    korvane_test::TempDir config;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    korvane_test::TempDir data;
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    return RUN_ALL_TESTS();
}
