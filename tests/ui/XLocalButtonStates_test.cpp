// The picture button's states and clicks, driven by the mouse and the
// frame clock: a click over the button, a click within half a second after
// leaving it, and what a disabled button ignores.

#include "ui/XLocalButton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/render/enComplexSprite.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/UiTestEnv.h"

using namespace Windows;
using korvane_test::UiTest;

namespace {

// Two buttons of made-up layout: a table line each.
void loadTestButtons()
{
    korvane_test::TempDir dir;
    const std::string path = dir.file("buttons.txt");
    // A line holds the key, x, y, width and height, then the picture names. test_ok stops after
    // its fourth picture, the disabled one, so its focus picture stays null.
    korvane_test::writeFile(path, "test_ok 40 30 100 30 n.tga o.tga p.tga d.tga\n"
                                  "test_plain 0 0 20 20 n.tga o.tga p.tga\n");
    button_hash_table.Restore(path.c_str());
}

// The panel stands at (100, 100) and test_ok at (40, 30) inside it, so the button covers x 140 to
// 240 and y 130 to 160 on the screen. The tests use (150, 140) as a point over the button and (20,
// 20) as one outside both button and panel.
class ButtonStates : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The table has to be loaded before Create, which looks up the position, size and pictures
        // under the key.
        loadTestButtons();
        panel = new XWin;
        panel->rect = {100, 100, 400, 300};
        root()->Add(panel);
        button = XLocalButton::Create(Functor0<int>(this, &ButtonStates::clicked), "test_ok", panel, false);
    }
    // Counts the clicks and, on request, disables the button from inside its own handler, while
    // the button is still dealing with the release.
    int clicked()
    {
        ++clicks;
        if (disableOnClick)
            button->nState = XLocalButton::STATE_DISABLED;
        return 0;
    }
    // The move gets a frame of its own, so the button is already in its over state when the mouse
    // button goes down in the next frame.
    void press(int x, int y)
    {
        mouseTo(x, y);
        frame();
        leftButton(true);
        frame();
    }
    // Unlike in press, the move and the release fall in the same frame.
    void release(int x, int y)
    {
        mouseTo(x, y);
        leftButton(false);
        frame();
    }

    XWin* panel = nullptr;
    XLocalButton* button = nullptr;
    int clicks = 0;
    bool disableOnClick = false;
};

} // namespace

TEST_F(ButtonStates, CreatePlacesTheButtonByItsRecord)
{
    EXPECT_EQ(button->rect.left, 140);
    EXPECT_EQ(button->rect.top, 130);
    EXPECT_EQ(button->rect.Width(), 100);
    EXPECT_EQ(button->rect.Height(), 30);
    EXPECT_NE(button->disabled, nullptr);
    EXPECT_EQ(button->focusedPicture, nullptr);
    EXPECT_EQ(button->parent.get(), panel);
}

TEST_F(ButtonStates, ClickOverTheButton)
{
    mouseTo(150, 140);
    frame();
    EXPECT_EQ(button->nState, XLocalButton::STATE_OVER);
    EXPECT_EQ(button->CurrentPicture(), button->over);
    leftButton(true);
    frame();
    EXPECT_EQ(button->nState, XLocalButton::STATE_PRESSED);
    EXPECT_EQ(button->CurrentPicture(), button->pressed);
    advance(2000);  // held long: still a click when let go over it
    frame();
    leftButton(false);
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->nState, XLocalButton::STATE_OVER);
    EXPECT_EQ(button->bArmed, 0);
}

TEST_F(ButtonStates, LettingGoOffTheButtonClicksOnlyWithinHalfASecond)
{
    // The limit is exclusive: 499 ms after leaving still clicks, 500 ms does not.
    struct Case {
        unsigned waitMs;
        int clicks;
    } cases[] = {{0, 1}, {200, 1}, {499, 1}, {500, 0}, {900, 0}};
    // Leaving sets the state back to normal but keeps bArmed at 1, which is what lets a late
    // release count. The release clears it whether or not it clicked, so each case starts from the
    // same button state and only the count needs resetting.
    for (const Case& c : cases) {
        clicks = 0;
        press(150, 140);
        mouseTo(20, 20);
        frame();
        EXPECT_EQ(button->nState, XLocalButton::STATE_NORMAL);
        EXPECT_EQ(button->bArmed, 1);
        advance(c.waitMs);
        release(20, 20);
        EXPECT_EQ(clicks, c.clicks) << c.waitMs << " ms";
        EXPECT_EQ(button->bArmed, 0);
        EXPECT_EQ(button->nState, XLocalButton::STATE_NORMAL);
    }
}

// Coming back with the mouse button still held gives the over state, not the pressed one, and
// drops the armed click. The release then counts for nothing, although it happens over the button.
TEST_F(ButtonStates, LeavingAndComingBackDisarms)
{
    press(150, 140);
    mouseTo(20, 20);
    frame();
    mouseTo(150, 140);
    frame();
    EXPECT_EQ(button->nState, XLocalButton::STATE_OVER);
    EXPECT_EQ(button->bArmed, 0);
    release(150, 140);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonStates, DisabledButtonIgnoresTheMouseAndShowsItsPicture)
{
    button->nState = XLocalButton::STATE_DISABLED;
    press(150, 140);
    release(150, 140);
    mouseTo(20, 20);
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->nState, XLocalButton::STATE_DISABLED);
    EXPECT_EQ(button->CurrentPicture(), button->disabled);
    // GetSubmitted is a running count, so one more frame must raise it by exactly one. The quad's
    // x of 140 is the button's left edge on the screen.
    const unsigned before = button->disabled->GetSubmitted();
    frame();
    EXPECT_EQ(button->disabled->GetSubmitted(), before + 1);
    EXPECT_EQ(button->disabled->GetQuad()[0].x, 140.0f);
}

TEST_F(ButtonStates, HandlerThatDisablesItsButtonLeavesItDisabled)
{
    // The handler sets the disabled state during the release. The button must not write its over
    // state on top of that afterwards, nor its normal state in the second half, where the release
    // comes off the button.
    disableOnClick = true;
    press(150, 140);
    release(150, 140);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->nState, XLocalButton::STATE_DISABLED);

    // The same through the click after leaving.
    button->nState = XLocalButton::STATE_NORMAL;
    press(150, 140);
    mouseTo(20, 20);
    frame();
    release(20, 20);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button->nState, XLocalButton::STATE_DISABLED);
}

TEST_F(ButtonStates, FocusedButtonWithoutAFocusPictureDrawsNothing)
{
    // Focus goes before the state when the picture is chosen, and a missing focus picture gives
    // null instead of falling back to the normal one.
    XWin::ChangeFocus(button);
    EXPECT_EQ(button->CurrentPicture(), nullptr);
    XWin::ChangeFocus(nullptr);
    EXPECT_EQ(button->CurrentPicture(), button->normal);
}

TEST_F(ButtonStates, MissingKeyGivesAnEmptyButton)
{
    korvane_test::LogCapture log;
    auto* missing = new XLocalButton(Functor0<int>(), "no_such_button");
    EXPECT_EQ(missing->rect.Width(), 0);
    EXPECT_EQ(missing->disabled, nullptr);
    EXPECT_EQ(log.count("Record for 'no_such_button' key not found!"), 1);
    root()->Add(missing);
}
