// The entry function's first start-up steps: the folders the game writes
// into, made in the current folder, and no trouble when they exist. There is
// no window system here, so the engine cannot make its device: the entry
// stops with a failure instead of running without one.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/framework/enEngine.h"
#include "screens/frontend/WinMain.h"
#include "support/TestSupport.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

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
        // Torn down: the toolkit is no longer the engine's GUI.
        EXPECT_EQ(Windows::enEngine::GetGUI(), nullptr);
        EXPECT_EQ(Windows::XWin::main.get(), nullptr);
    }
}

TEST(WinMain, RootWindowCoversTheScreenLayout)
{
    Windows::XScrData::SetResolution(1024, 768);
    Windows::createRootWindow();
    ASSERT_TRUE(Windows::XWin::main);
    EXPECT_EQ(Windows::XWin::main->rect.left, 0);
    EXPECT_EQ(Windows::XWin::main->rect.top, 0);
    EXPECT_EQ(Windows::XWin::main->rect.right, 1024);
    EXPECT_EQ(Windows::XWin::main->rect.bottom, 768);
    Windows::XWin::main->Invalidate();
    Windows::XWin::main = nullptr;
    Windows::XScrData::SetResolution(800, 600);
}
