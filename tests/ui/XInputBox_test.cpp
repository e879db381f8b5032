// The text entry box over the real frame loop: Enter alone belongs to the
// input, Enter with Command or the right Control accepts, Esc cancels; the
// box hands its focus to the input.

#include "ui/XInputBox.h"

#include <string>

#include "support/KeyCodes.h"
#include "tests/ui/UIFrames.h"
#include "ui/XEditCtrl.h"

using namespace Windows;

namespace {

const int KEY_COMMAND = 240;
const int KEY_RIGHT_CONTROL = 157;

class InputBoxes : public korvane_test::UIFrames {};

} // namespace

TEST_F(InputBoxes, EnterAloneStaysInTheInputAndAChordAccepts)
{
    for (int held : {KEY_COMMAND, KEY_RIGHT_CONTROL}) {
        XInputBox* box = new XInputBox("Your message");
        EXPECT_EQ(XWin::focused.get(), box->pInput);
        box->pInput->InsertText("hello");
        key(KEY_ENTER);
        chord(held, KEY_ENTER);
        EXPECT_EQ(box->DoModal(false), 0) << held;
        EXPECT_EQ(std::string(box->GetText()).rfind("hello", 0), 0u);
        box->Invalidate();
        resetInput();
    }
}

TEST_F(InputBoxes, EnterAloneDoesNotEndTheBoxAndEscapeCancels)
{
    XInputBox* box = new XInputBox("Your message");
    XWin::ChangeFocus(nullptr);
    XWin::ChangeFocus(box);
    EXPECT_EQ(XWin::focused.get(), box->pInput);
    key(KEY_ENTER);
    key(KEY_ESCAPE);
    EXPECT_EQ(box->DoModal(true), 1);
}
