// The progress bar: the percentage of a count, its segments, one bar at a
// time; and the screen layout it is placed by.

#include "ui/XProgressBar.h"

#include <gtest/gtest.h>

#include "engine/core/render/enComplexSprite.h"
#include "support/LogCapture.h"
#include "support/UiTestEnv.h"
#include "ui/XScrData.h"

using namespace Windows;
using korvane_test::UiTest;

namespace {

class ProgressBar : public UiTest {
protected:
    // The bar, its maximum and its value are statics of XWin and would leak into the next test. A
    // bar left showing would also make the next ShowProgressBar assert.
    void TearDown() override
    {
        XWin::HideProgressBar();
        XWin::nProgressBarMaxVal = 100;
        XWin::nProgressBarCurVal = 0;
        UiTest::TearDown();
    }
    // Segments drawn by one drawing of the tree.
    int drawnSegments()
    {
        // GetSubmitted only counts up, so a segment was drawn if its count rose across the DrawGUI
        // call.
        unsigned before[XProgressBar::SEGMENTS];
        for (int i = 0; i < XProgressBar::SEGMENTS; ++i)
            before[i] = XWin::progress_bar->segments[i]->GetSubmitted();
        XWin::DrawGUI();
        int n = 0;
        for (int i = 0; i < XProgressBar::SEGMENTS; ++i)
            n += XWin::progress_bar->segments[i]->GetSubmitted() > before[i];
        return n;
    }
};

} // namespace

TEST_F(ProgressBar, ShowsTheShareOfTheCountInSegments)
{
    XWin::ShowProgressBar(0, nullptr);
    ASSERT_TRUE(XWin::progress_bar);
    EXPECT_EQ(XWin::progress_bar->rect.left, 150);
    EXPECT_EQ(XWin::progress_bar->rect.top, 600 - 128);
    // Each of the ten segments stands for ten percent and a started one is drawn whole: 50 of 200
    // is 25 percent and shows 3, 91 percent shows 10. A maximum of zero or below gives 0 percent,
    // and 150 of 100 stops at 100, though nProgressBarCurVal keeps the raw 150.
    struct Case {
        int max, value, percent, segments;
    } cases[] = {
        {100, 0, 0, 0}, {100, 1, 1, 1}, {100, 91, 91, 10}, {200, 50, 25, 3},
        {0, 50, 0, 0},  {-5, 50, 0, 0}, {100, 150, 100, 10},
    };
    for (const Case& c : cases) {
        // The maximum goes first because UpdateProgressBar works out the percentage from it.
        XWin::nProgressBarMaxVal = c.max;
        XWin::UpdateProgressBar(c.value);
        EXPECT_EQ(XWin::nProgressBarCurVal, c.value);
        EXPECT_EQ(XWin::progress_bar->nPercent, c.percent) << c.max << " " << c.value;
        EXPECT_EQ(drawnSegments(), c.segments) << c.max << " " << c.value;
    }
    XWin::nProgressBarMaxVal = 10;
    XWin::UpdateProgressBar(4);
    // Adds one and recalculates: 5 of 10 is 50 percent.
    XWin::IncProgressBarValue();
    EXPECT_EQ(XWin::progress_bar->nPercent, 50);
}

TEST_F(ProgressBar, DrawnInsteadOfTheTopModalWindowAndOnlyOnce)
{
    // Counts its own drawings, which shows whether the modal window or the bar was drawn in its
    // place.
    struct Counted : XWin {
        int draws = 0;
        int onDraw() override { return ++draws, 0; }
    };
    auto* dialog = new Counted;
    XWin::AddExclusive(dialog, false);
    XWin::DrawGUI();
    EXPECT_EQ(dialog->draws, 1);
    XWin::ShowProgressBar(1, "backdrop.tga");
    XWin* first = XWin::progress_bar;
    korvane_test::AssertCapture asserts;
    // The second call is refused with an assert and the first bar stays, backdrop included.
    XWin::ShowProgressBar(0, nullptr);
    EXPECT_EQ(asserts.count("progress_bar == NULL"), 1);
    EXPECT_EQ(XWin::progress_bar.get(), first);
    // 800 x 600: ten rows of seven backdrop tiles.
    EXPECT_EQ(XWin::progress_bar->background.size(), 70u);
    XWin::DrawGUI();
    EXPECT_EQ(dialog->draws, 1);
    // Tiles are stored row by row, seven to a row, so index 8 is the second tile of the second
    // row. At 128 by 64 pixels a tile, that puts it at (128, 64).
    EXPECT_EQ(XWin::progress_bar->background[8]->GetQuad()[0].x, 128.0f);
    EXPECT_EQ(XWin::progress_bar->background[8]->GetQuad()[0].y, 64.0f);
    XWin::HideProgressBar();
    XWin::DrawGUI();
    EXPECT_EQ(dialog->draws, 2);
    dialog->Remove();
}

TEST(XScrData, LayoutByResolutionClass)
{
    // Both sides count towards the class: 1023 x 900 falls back to class 1 for one missing pixel
    // of width, and 1600 x 1024 stays in class 3 where 1600 x 1200 reaches 4.
    struct Case {
        int w, h, resolutionClass, word6, word7, word15;
    } cases[] = {
        {640, 480, 0, 20, 35, 4},    {800, 600, 1, 20, 35, 4},    {1024, 768, 2, 16, 46, 4},
        {1152, 864, 2, 16, 46, 4},   {1280, 1024, 3, 22, 62, 4},  {1600, 1024, 3, 22, 62, 4},
        {1600, 1200, 4, 22, 62, 4},  {1023, 900, 1, 20, 35, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XScrData::GetResolution(c.w, c.h), c.resolutionClass) << c.w << "x" << c.h;
        XScrData::SetResolution(c.w, c.h);
        const XScrData* d = XScrData::GetScreenData();
        EXPECT_EQ(d->screenWidth, c.w);
        EXPECT_EQ(d->screenHeight, c.h);
        EXPECT_EQ(d->width3D, c.w);
        EXPECT_EQ(d->height3D, c.h);
        EXPECT_EQ(d->word6, c.word6);
        EXPECT_EQ(d->word7, c.word7);
        EXPECT_EQ(d->word15, c.word15);
        EXPECT_EQ(d->word14, 224 - 2 * c.word15);
    }
    XScrData::SetResolution(640, 480);
    EXPECT_EQ(XScrData::GetScreenData()->word8, 416);
    EXPECT_EQ(XScrData::GetScreenData()->word9, -112);
    // The layout is static and this test has no fixture to restore it; the bar tests above expect
    // a height of 600.
    XScrData::SetResolution(800, 600);
}
