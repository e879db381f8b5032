/*
 * Checks how the resources, config and data folders are worked out from environment variables, and
 * what takes over when a variable is unset, empty or relative. Each test sets its variables
 * through ScopedEnv objects in the narrowest block that needs them, then compares the whole path
 * text. The expected paths end in one slash, whether or not the variable did.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <pwd.h>
#include <unistd.h>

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
        // The link leads to the running test program, so the expected folder does not depend on
        // the working directory.
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        EXPECT_EQ(resourcesPath(), exe.parent_path().string() + "/resources/");
    }
}

TEST(HostPaths, ConfigFolderPrefersAbsoluteXdgConfigHome)
{
    // HOME is fixed first, so the fallback path is known whatever account runs the test.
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

TEST(HostPaths, DataFolderFollowsXdgDataHomeElseTheHomeFolder)
{
    using Quorvel::Host::dataFolder;
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/tmp/data/");
        EXPECT_EQ(dataFolder(), "/tmp/data/korvane/");
    }
    // Unset, empty or relative (the XDG rules make a relative one invalid).
    for (const char* value : { static_cast<const char*>(nullptr), "", "relative/data", "./data" }) {
        ScopedEnv xdg("XDG_DATA_HOME", value);
        EXPECT_EQ(dataFolder(), "/home/tester/.local/share/korvane/") << (value ? value : "(unset)");
    }
    // No HOME: the account's home folder from the system.
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    // This shadows the HOME set above; locals are destroyed in reverse order, so it goes before
    // the outer one.
    ScopedEnv noHome("HOME", nullptr);
    // The account database does not depend on HOME, which makes it an independent source for the
    // expected folder.
    const passwd* pw = getpwuid(getuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(dataFolder(), std::string(pw->pw_dir) + "/.local/share/korvane/");
}
