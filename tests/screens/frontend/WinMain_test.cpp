// The entry function's first start-up steps: the folders the game writes
// into, made in the current folder, and no trouble when they exist. There is
// no window system here, so the engine cannot make its device: the entry
// stops with a failure instead of running without one.

#include <gtest/gtest.h>

#include <filesystem>

#include "screens/frontend/WinMain.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(WinMain, MakesTheGameFoldersAndToleratesThem)
{
    korvane_test::TempDir dir;
    korvane_test::ScopedChdir inside(dir.path());
    char commandLine[] = "";
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(Windows::WinMain(nullptr, nullptr, commandLine, 0), 1);
        for (const char* folder : {"save", "savegame", "replays"})
            EXPECT_TRUE(fs::is_directory(dir.file(folder))) << folder << " start " << start;
    }
}
