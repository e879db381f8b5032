#include <gtest/gtest.h>

#include <filesystem>

#include "Shared/Host/HostPaths.h"
#include "support/LogCapture.h"

using korvane_test::ScopedEnv;
using Quorvel::Host::configFolder;
using Quorvel::Host::resourcesPath;

TEST(HostPaths, ResourcesPathFromEnvironmentEndsInSlash)
{
    {
        ScopedEnv env("KORVANE_RESOURCES", "/opt/game/res");
        EXPECT_EQ(resourcesPath(), "/opt/game/res/");
    }
    {
        ScopedEnv env("KORVANE_RESOURCES", "/opt/game/res/");
        EXPECT_EQ(resourcesPath(), "/opt/game/res/");
    }
}

TEST(HostPaths, ResourcesPathDefaultsBesideTheExecutable)
{
    for (const char* value : { static_cast<const char*>(nullptr), "" }) {
        ScopedEnv env("KORVANE_RESOURCES", value);
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        EXPECT_EQ(resourcesPath(), exe.parent_path().string() + "/resources/");
    }
}

TEST(HostPaths, ConfigFolderPrefersAbsoluteXdgConfigHome)
{
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(configFolder(), "/tmp/cfg/korvane/");
    }
    // Unset, empty or relative: the home folder's .config.
    for (const char* value : { static_cast<const char*>(nullptr), "", "relative/cfg" }) {
        ScopedEnv xdg("XDG_CONFIG_HOME", value);
        EXPECT_EQ(configFolder(), "/home/tester/.config/korvane/");
    }
}
