// A message box over the started engine on the offscreen video driver: the
// real frame loop runs its modal loop, draws the windows, and a synthetic
// Enter posted to the emulated keyboard answers its Enter button.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "Shared/Host/HostApp.h"
#include "Shared/WindowsCompat/Shell/BasicViewImp.h"
#include "Shared/WindowsCompat/Shell/DirectInput.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "ui/XDialog.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

using namespace Windows;

namespace {

const DWORD KEY_ENTER = 28;

// Counts the passes of the frame loop while the dialog runs; posts the key
// once the loop has drawn a few frames, and quits after many as a guard.
class Poster : public XWin {
public:
    int frames = 0;
    int Run() override
    {
        ++frames;
        if (frames == 5) {
            const DWORD tag = Quorvel::BasicViewImp::kKeyTag;
            Quorvel::IDirectInputKeyboardDeviceImp::post({KEY_ENTER, 0x80, 0, tag, 0});
            Quorvel::IDirectInputKeyboardDeviceImp::post({KEY_ENTER, 0, 0, tag, 0});
        }
        if (frames == 300)
            enEngine::theEngine->quitRequested();
        return 0;
    }
};

TEST(MessageBoxOnTheEngine, ASyntheticEnterInTheFrameLoopAnswersTheEnterButton)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    if (!Quorvel::Host::HostApp::startVideo(&error))
        GTEST_SKIP() << "no video: " << error;
    korvane_test::PrefsTestEnv prefs;
    korvane_test::TempDir dir;
    std::filesystem::create_directory_symlink(korvane_test::resourcesDir() + "/data", dir.file("data"));
    std::filesystem::create_directory_symlink(korvane_test::resourcesDir() + "/local", dir.file("local"));
    korvane_test::ScopedChdir inDir(dir.path());

    XWin::BaseInit();
    XLocalButton::BaseInit();
    XScrData::SetResolution(800, 600);
    XWin::InstallGUI();
    auto* engine = new enEngine();
    ASSERT_EQ(engine->Initialize(), 0);
    ASSERT_NE(engine->pInput, nullptr);
    XWin::Init();
    const XRect screen{0, 0, 800, 600};
    XWin::main = new XWin(&screen);
    intrusive_ptr_release(XWin::main.get());

    Poster* poster = new Poster();
    XOriginalDialogBox* box = new XOriginalDialogBox(0x4 | 0x2, nullptr, 694);
    ASSERT_EQ(box->lstButtons.size(), 2u);
    EXPECT_GT(box->lstButtons.front()->rect.Width(), 0);  // the game's button table
    const int result = box->DoModal(true);
    EXPECT_EQ(result, 0);  // "mt_OK", the Enter button
    EXPECT_GE(poster->frames, 5);
    EXPECT_LT(poster->frames, 300);
    EXPECT_TRUE(XWin::exclusive.empty());
    EXPECT_EQ(engine->LoopDepth(), 0u);

    poster->Invalidate();
    XWin::focused = nullptr;
    XWin::last_top = nullptr;
    XWin::captured = nullptr;
    XWin* root = XWin::main.get();
    intrusive_ptr_add_ref(root);
    XWin::main = nullptr;
    root->Invalidate();
    XWin::Finit();
    engine->grCleanup();
    delete engine;
    XWin::UninstallGUI();
    Quorvel::Host::HostApp::stopVideo();
}

} // namespace
