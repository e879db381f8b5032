// Check boxes, the select box and the radio row.

#include "ui/XCheckBox.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/KeyCodes.h"
#include "support/LogCapture.h"
#include "support/UiTestEnv.h"
#include "ui/XRadioGroupCtrl.h"
#include "ui/XSimpleCheckBox.h"

using namespace Windows;
using korvane_test::UiTest;

namespace {

// Supplies the handlers that the controls call and keeps what they heard. The handlers are public
// because each test body is a class derived from this one, and C++ does not let it form
// &CheckBoxes::toggled through the base's name if the member is protected.
class CheckBoxes : public UiTest {
public:
    int toggled()
    {
        ++toggles;
        return 0;
    }
    int changed(int position)
    {
        positions.push_back(position);
        return 0;
    }

protected:
    int toggles = 0;
    // Kept in order and never cleared, so one comparison shows both which choice was reported and
    // that no further report followed.
    std::vector<int> positions;
};

} // namespace

TEST_F(CheckBoxes, CheckBoxFlipsOnRelease)
{
    auto* box = new XCheckBox("Sound", false, Functor0<int>(this, &CheckBoxes::toggled));
    root()->Add(box);
    box->MoveTo(100, 100);
    EXPECT_EQ(box->rect.Width(), 26);
    // The state joins two facts: unchecked adds 2 and the mouse over the box adds 1. The box
    // starts at 2, goes to 3 under the mouse, to 1 once checked there, and to 0 when the mouse
    // leaves.
    EXPECT_EQ(box->GetState(), 2);
    mouseTo(110, 110);
    frame();
    EXPECT_EQ(box->GetState(), 3);
    leftButton(true);
    frame();
    // The press alone must not call the handler; the flip and the single call come with the
    // release.
    EXPECT_EQ(toggles, 0);
    leftButton(false);
    frame();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(box->GetState(), 1);
    mouseTo(300, 300);
    frame();
    EXPECT_EQ(box->GetState(), 0);
}

TEST_F(CheckBoxes, SelectBoxSelectsTheFirstUnlessAnotherIsMarked)
{
    // No row is marked, so the first one added becomes the choice and takes the selected colour,
    // while the others keep the plain one.
    auto* plain = new XSimpleSelectBox("Level");
    root()->Add(plain);
    for (const char* text : {"Easy", "Normal", "Hard"})
        plain->AddState(text, nullptr, false, 0x808080, 0xFFFFFF);
    ASSERT_EQ(plain->states.size(), 3u);
    EXPECT_EQ(plain->GetCurrentState(), plain->states[0].get());
    EXPECT_EQ(plain->states[0]->nTextColor, 0xFFFFFF);
    EXPECT_EQ(plain->states[1]->nTextColor, 0x808080);
    EXPECT_EQ(plain->states[2]->rect.top, plain->rect.top + 54);

    // The mark counts even on the last row added: the choice is then row 2, not the first.
    auto* marked = new XSimpleSelectBox("Level");
    root()->Add(marked);
    marked->AddState("Easy", nullptr, false, 0x808080, 0);
    marked->AddState("Normal", nullptr, false, 0x808080, 0);
    marked->AddState("Hard", nullptr, true, 0x808080, 0);
    EXPECT_EQ(marked->GetCurrentState(), marked->states[2].get());
    EXPECT_EQ(marked->states[2]->nSelColor, 0x808080);  // 0: the row's colour
    // The rows are 0 to 2, so index 5 is ignored and the choice stays; it is not clamped or
    // cleared.
    marked->SelectByIndex(5);
    EXPECT_EQ(marked->GetCurrentState(), marked->states[2].get());
    marked->SelectByIndex(0);
    EXPECT_EQ(marked->GetCurrentState(), marked->states[0].get());
}

TEST_F(CheckBoxes, SelectBoxMovesWithUpAndDownAndStopsAtItsEnds)
{
    auto* box = new XSimpleSelectBox("Level");
    root()->Add(box);
    for (const char* text : {"Easy", "Normal", "Hard"})
        box->AddState(text, nullptr, false, 0x808080, 0xFFFFFF);
    // The caption's colour follows the focus: it changes here and goes back when the focus is
    // dropped at the end.
    XWin::ChangeFocus(box);
    EXPECT_EQ(box->nCaptionColor, XSimpleSelectBox::FOCUS_COLOR);
    // The key is down for one frame and up for the next, so three taps in a row are three separate
    // presses and not one key held down.
    auto tap = [&](int code) {
        key(code, true);
        frame();
        key(code, false);
        frame();
    };
    // From row 0, Up stays at 0; three Downs give 1, 2 and 2 again; the last Up gives 1. The
    // choice does not wrap round as it does in XSimpleContainer.
    tap(KEY_UP);
    EXPECT_EQ(box->GetCurrentState(), box->states[0].get());
    tap(KEY_DOWN);
    tap(KEY_DOWN);
    tap(KEY_DOWN);
    EXPECT_EQ(box->GetCurrentState(), box->states[2].get());
    tap(KEY_UP);
    EXPECT_EQ(box->GetCurrentState(), box->states[1].get());
    XWin::ChangeFocus(nullptr);
    EXPECT_EQ(box->nCaptionColor, XSimpleSelectBox::CAPTION_COLOR);
}

TEST_F(CheckBoxes, ClickingARowSelectsItAlone)
{
    auto* box = new XSimpleSelectBox("Level");
    root()->Add(box);
    box->MoveTo(100, 100);
    box->AddState("Easy", nullptr, false, 0x808080, 0xFFFFFF);
    box->AddState("Normal", nullptr, false, 0x808080, 0xFFFFFF);
    box->states[1]->rect.right = box->states[1]->rect.left + 60;  // no font: give the row a width
    // The point is 40 below the box's top, within the second row; a third row would start at 54.
    clickAt(105, 140);
    EXPECT_EQ(box->GetCurrentState(), box->states[1].get());
    EXPECT_EQ(box->states[0]->bSelected, 0);
    EXPECT_TRUE(box->isFocused());  // the press reached the focusable box
}

TEST_F(CheckBoxes, RadioRowPlacesItsBoxesAndReportsTheChoice)
{
    auto* group = new XRadioGroupCtrl(Functor1<int, int>(this, &CheckBoxes::changed), nullptr);
    root()->Add(group);
    group->MoveTo(200, 50);
    const char* speeds[] = {"Slow", "Normal", "Fast"};
    for (const char* s : speeds)
        group->AddState(s);
    // The boxes stand 22 apart from the group's left edge, so index 2 is at 200 + 2 * 22 = 244,
    // and nChoiceX comes to 76 after three. The text of each state is found as its box's tooltip.
    EXPECT_EQ(group->choices[0].box->rect.left, 200);
    EXPECT_EQ(group->choices[2].box->rect.left, 244);
    EXPECT_EQ(group->nChoiceX, 3 * 22 + 10);
    EXPECT_STREQ(group->choices[1].box->toolTipText, "Normal");

    // The point is 2 to the right of the third box's left edge, so the handler hears position 2,
    // once.
    clickAt(246, 55);
    EXPECT_EQ(positions, std::vector<int>{2});
    EXPECT_EQ(group->GetPosition(), 2);
    EXPECT_EQ(group->choices[2].box->bSelected, 1);

    // Position 3 is one past the last box. The assertion is captured so that the test can go on
    // and check that the old choice is still in place.
    korvane_test::AssertCapture asserts;
    group->SetPosition(3);
    EXPECT_EQ(asserts.count("bFound"), 1);
    EXPECT_EQ(group->GetPosition(), 2);
    EXPECT_EQ(group->choices[2].box->bSelected, 1);
    // A valid position marks the new box and clears the old one, so that one box at most stays
    // selected.
    group->SetPosition(0);
    EXPECT_EQ(group->choices[0].box->bSelected, 1);
    EXPECT_EQ(group->choices[2].box->bSelected, 0);
    EXPECT_EQ(positions, std::vector<int>{2});  // setting it is no change by the user
}
