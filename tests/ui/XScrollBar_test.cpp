/*
 * Drives a vertical scroll bar through direct calls and through simulated mouse input, and checks
 * where the slider sits, which position the bar holds and what it reports. The fixture builds bars
 * with a known free track length, so pixel offsets translate directly into positions, and its
 * callback records each reported position in order. Arrows, wheel and dragging all change the same
 * position, while SetupScrollBar sets it without a report.
 */
#include "ui/XScrollBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/render/enComplexSprite.h"
#include "support/LogCapture.h"
#include "ui/ControlsEnv.h"

using namespace Windows;
using korvane_test::AssertCapture;
using korvane_test::ControlsEnv;

namespace {

class ScrollBarTest : public ControlsEnv {
protected:
    int onPosition(int p)
    {
        heard.push_back(p);
        return 0;
    }
    // A bar whose track is `free` pixels longer than its slider, at (300, 100).
    XScrollBar* bar(int free = 100)
    {
        // The heights of the arrows and the slider are known only once a bar is built, so a
        // throwaway one is measured first. It was never added to the root, hence Invalidate and
        // not Remove. With 100 free pixels and a range of 10, one position is 10 pixels.
        XScrollBar* probe = new XScrollBar(SBS_VERT, 200, Functor1<int, int>());
        const int fixed = probe->nUpHeight + probe->nDownHeight + probe->nSliderHeight;
        probe->Invalidate();
        XScrollBar* b = new XScrollBar(SBS_VERT, fixed + free, Functor1<int, int>(this, &ScrollBarTest::onPosition));
        root->Add(b);
        b->MoveTo(300, 100);
        return b;
    }
    // Measured from the top of the track, just below the up arrow, so position 0 gives 0.
    int sliderOffset(XScrollBar* b) { return b->slider->rect.top - b->rect.top - b->nUpHeight; }

    std::vector<int> heard;
};

} // namespace

TEST_F(ScrollBarTest, LaysOutArrowsTrackAndSlider)
{
    XScrollBar* b = bar();
    EXPECT_EQ(b->nTrackLength - b->nSliderHeight, 100);
    EXPECT_EQ(b->rect.right - b->rect.left, b->up->rect.right - b->up->rect.left);
    EXPECT_EQ(b->up->rect.top, 100);
    EXPECT_EQ(b->down->rect.bottom, b->rect.bottom);
    // The slider sits one pixel inside the bar's left edge at 300.
    EXPECT_EQ(b->slider->rect.left, 301);
    EXPECT_EQ(b->GetRange(), 10);
    EXPECT_EQ(b->slider->flags, unsigned(WIN_CAPTURE));
    frame();
    ASSERT_NE(b->track, nullptr);
    EXPECT_GT(b->track->GetSubmitted(), 0u);
    b->Remove();
}

TEST_F(ScrollBarTest, SliderSitsInProportionToThePosition)
{
    XScrollBar* b = bar();
    // The offset is free pixels times position over range, rounded down: 100 * 1 / 3 gives 33 and
    // 100 * 5 / 7 gives 71.
    struct Case {
        int range, position, offset;
    } cases[] = {{10, 3, 30}, {10, 0, 0}, {10, 10, 100}, {3, 1, 33}, {7, 5, 71}};
    for (const Case& c : cases) {
        b->SetupScrollBar(c.range, c.position, 4);
        EXPECT_EQ(sliderOffset(b), c.offset) << c.range << " " << c.position;
    }
    EXPECT_EQ(b->GetPage(), 4);
    b->Remove();
}

TEST_F(ScrollBarTest, RangeOfZeroOrBelowNeverDivides)
{
    XScrollBar* b = bar();
    for (int range : {0, -3}) {
        b->SetupScrollBar(range, 2, 1);
        EXPECT_EQ(sliderOffset(b), 0) << range;
        b->onPressedSecond();
        // After the arrow step only a position that is not negative is required; the drag below
        // must bring it to exactly 0.
        EXPECT_GE(b->GetPosition(), 0);
        // A drag over the track with nothing to scroll.
        leftButton(true);
        XPoint p{305, b->rect.top + b->nUpHeight + 50};
        XPoint d{0, 0};
        b->onMouseMove(&p, &d);
        leftButton(false);
        EXPECT_EQ(b->GetPosition(), 0) << range;
        frame();
    }
    b->Remove();
}

TEST_F(ScrollBarTest, ArrowsStepWithinTheRangeAndAlwaysTell)
{
    XScrollBar* b = bar();
    // At the top the position stays 0, yet the callback still hears it.
    b->onPressedFirst();
    EXPECT_EQ(b->GetPosition(), 0);
    EXPECT_EQ(heard, std::vector<int>{0});
    b->SetupScrollBar(2, 1, 1);
    b->onPressedSecond();
    b->onPressedSecond();
    EXPECT_EQ(b->GetPosition(), 2);
    // Setting up at position 1 left no entry. The first step reached 2 and the second stopped at
    // the range, but both were reported.
    EXPECT_EQ(heard, (std::vector<int>{0, 2, 2}));

    // Through the mouse: a click on the up arrow.
    click(b->up->rect.left + 2, b->up->rect.top + 2);
    EXPECT_EQ(b->GetPosition(), 1);
    b->Remove();
}

TEST_F(ScrollBarTest, WheelStepsOncePerEvent)
{
    XScrollBar* b = bar();
    b->SetupScrollBar(10, 5, 1);
    // The pointer has to be over the bar for the wheel to reach it. Wheeling up by 120 lowers the
    // position by one, from 5 to 4, and two turns down, a frame apart, bring it to 6.
    moveMouse(305, b->rect.top + 40);
    wheel(120);
    frame();
    EXPECT_EQ(b->GetPosition(), 4);
    wheel(-120);
    frame();
    wheel(-120);
    frame();
    EXPECT_EQ(b->GetPosition(), 6);
    b->Remove();
}

TEST_F(ScrollBarTest, DraggingTheSliderFollowsThePointerInsideTheTrack)
{
    XScrollBar* b = bar();
    const int trackTop = b->rect.top + b->nUpHeight;
    // Press on the slider: it captures the mouse.
    moveMouse(305, b->slider->rect.top + 2);
    frame();
    leftButton(true);
    frame();
    EXPECT_EQ(XWin::captured.get(), b->slider);
    // Its centre follows the pointer: offset 50 is position 5.
    moveMouse(305, trackTop + 50 + b->nSliderHeight / 2);
    frame();
    EXPECT_EQ(sliderOffset(b), 50);
    EXPECT_EQ(b->GetPosition(), 5);
    EXPECT_EQ(heard.back(), 5);

    // Laid out again mid-drag: ignored.
    b->SetupScrollBar(10, 0, 1);
    EXPECT_EQ(b->GetPosition(), 5);

    // Above the track or below it: nothing moves.
    const size_t told = heard.size();
    // This point is on the up arrow and the next is below the bar. The captured slider gets both
    // moves but must neither follow nor report anything.
    moveMouse(305, b->rect.top + 1);
    frame();
    moveMouse(305, b->rect.bottom + 30);
    frame();
    EXPECT_EQ(b->GetPosition(), 5);
    EXPECT_EQ(sliderOffset(b), 50);
    EXPECT_EQ(heard.size(), told);

    leftButton(false);
    frame();
    EXPECT_EQ(XWin::captured.get(), nullptr);
    // With the button up the capture is gone, and the same call that was ignored during the drag
    // takes effect.
    b->SetupScrollBar(10, 0, 1);
    EXPECT_EQ(sliderOffset(b), 0);
    b->Remove();
}

TEST_F(ScrollBarTest, BarIsItsOwnHitForItsParts)
{
    XScrollBar* b = bar();
    // The point lies on the up arrow, a child window, but the hit test answers with the bar
    // itself.
    XPoint onArrow{b->up->rect.left + 1, b->up->rect.top + 1};
    EXPECT_EQ(b->GetTopWindowM(&onArrow), b);
    XPoint outside{10, 10};
    EXPECT_EQ(b->GetTopWindowM(&outside), nullptr);
    b->Remove();
}

TEST_F(ScrollBarTest, OnlyTheVerticalStyleIsMade)
{
    AssertCapture asserts;
    // For another style the length becomes the width, with a height of 32, and no arrows are made.
    // The calls that follow must cope with the null parts.
    XScrollBar* b = new XScrollBar(SCROLLBAR_STYLE(0), 80, Functor1<int, int>());
    EXPECT_EQ(asserts.count("0 (scrollbar:"), 1);
    EXPECT_EQ(b->up, nullptr);
    EXPECT_EQ(b->rect.right - b->rect.left, 80);
    EXPECT_EQ(b->rect.bottom - b->rect.top, 32);
    b->SetupScrollBar(5, 1, 1);
    b->onPressedSecond();
    frame();
    b->Invalidate();
}
