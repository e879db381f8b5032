// The progress bar's frames through the engine: over its opaque backdrop a
// frame is drawn only when the segments change; a plain bar, with the
// screen showing under it, draws one at every update.
#include <gtest/gtest.h>

#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XProgressBar.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Counts the frames that draw the window tree.
struct Counted : XWin {
    int draws = 0;
    int onDraw() override
    {
        ++draws;
        return XWin::onDraw();
    }
};

class ProgressBarGL : public UiGLFixture {
protected:
    ProgressBarGL() : UiGLFixture(200, 150, 1) {}
    void SetUp() override
    {
        UiGLFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        XWin::InstallGUI();
        counted = new Counted();
        root->Add(counted);
    }
    void TearDown() override
    {
        XWin::HideProgressBar();
        XWin::nProgressBarCurVal = 0;
        XWin::UninstallGUI();
        UiGLFixture::TearDown();
    }
    Counted* counted = nullptr;
};

} // namespace

TEST_F(ProgressBarGL, OverTheBackdropOnlyFramesWithOtherSegmentsAreDrawn)
{
    XWin::ShowProgressBar(1, nullptr);
    // The start-up's count: 0 to 89 in steps of about a half, then 100.
    for (float x = 0.0f; x < 90.0f; x += 0.53f)
        XWin::UpdateProgressBar(int(x));
    // 0 to 9 segments, one frame each.
    EXPECT_EQ(counted->draws, 10);
    XWin::UpdateProgressBar(100);
    XWin::UpdateProgressBar(100);
    EXPECT_EQ(counted->draws, 11);
    EXPECT_EQ(XWin::progress_bar->nPercent, 100);
    XWin::HideProgressBar();

    // A new bar draws its first update whatever it shows.
    XWin::ShowProgressBar(1, nullptr);
    XWin::UpdateProgressBar(0);
    EXPECT_EQ(counted->draws, 12);
}

TEST_F(ProgressBarGL, APlainBarDrawsAFrameAtEveryUpdate)
{
    XWin::ShowProgressBar(0, nullptr);
    for (int i = 0; i < 5; ++i)
        XWin::UpdateProgressBar(3);
    EXPECT_EQ(counted->draws, 5);
}
