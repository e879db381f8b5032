// The progress bar's frames through the engine: over its opaque backdrop a
// frame is drawn only when the segments change, and what the backdrop
// covers is not drawn; a plain bar, with the screen showing under it, draws
// one at every update, and everything under it.
#include <gtest/gtest.h>

#include "engine/core/render/enComplexSprite.h"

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

// Pictures in three queues: 2 (the world's), 8 (the toolkit's, before the
// bar's) and 9 (drawn after the toolkit's, so over the bar).
struct Layers : XWin {
    Layers()
    {
        for (enComplexSprite*& p : pictures)
            p = CreateAlphaSprite("8003.tga");
        pictures[0]->SetMaterial(13);
        pictures[2]->SetMaterial(28);
    }
    ~Layers() override
    {
        for (enComplexSprite*& p : pictures)
            SAFE_RELEASE(p);
    }
    int onDraw() override
    {
        for (enComplexSprite* p : pictures)
            p->Draw(0.0f, 0.0f);
        return XWin::onDraw();
    }
    enComplexSprite* pictures[3] = {};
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
    // The device's draws in one frame of the engine, and the frame.
    int drawsOfAFrame(std::vector<uint32_t>* picture = nullptr)
    {
        owner->ClearStats();
        engine->Render();
        if (picture)
            *picture = readFrame();
        return int(owner->Stats[enDevice::STAT_INDEXED_DRAWS]);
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

TEST_F(ProgressBarGL, OverTheBackdropOnlyTheBarAndWhatIsDrawnOverItAreDrawn)
{
    auto* layers = new Layers();
    root->Add(layers);
    const int plain = drawsOfAFrame();
    ASSERT_GE(plain, 3);

    XWin::ShowProgressBar(1, nullptr);
    XWin::UpdateProgressBar(35);
    XProgressBar* bar = XWin::progress_bar.get();
    ASSERT_TRUE(bar->CoversScreen());
    // Tiles, backdrop, frame, four segments; the queue-9 picture.
    const int barDraws = int(bar->background.size()) + 2 + 4;
    std::vector<uint32_t> red, blue;
    owner->setClearColor({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(drawsOfAFrame(&red), barDraws + 1);
    // The backdrop covers every pixel: the clear colour never shows.
    owner->setClearColor({0.0f, 0.0f, 1.0f, 1.0f});
    drawsOfAFrame(&blue);
    EXPECT_EQ(red, blue);
    XWin::HideProgressBar();

    // Under a plain bar everything is drawn, and after the bar too; the
    // bar's frame is drawn a second time first, as the mask of the world
    // under it.
    XWin::ShowProgressBar(0, nullptr);
    XWin::UpdateProgressBar(35);
    EXPECT_FALSE(XWin::progress_bar->CoversScreen());
    EXPECT_EQ(drawsOfAFrame(), plain + 1 + 4 + 1);
    XWin::HideProgressBar();
    EXPECT_EQ(drawsOfAFrame(), plain);
}
