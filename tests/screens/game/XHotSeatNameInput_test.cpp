// The name dialog of a replay: the other side's name filled and locked,
// start only with both names, back and Escape end it without one. At a
// hot-seat start both fields are open.
#include <gtest/gtest.h>

#include "screens/game/XHotSeatNameInput.h"
#include "support/KeyCodes.h"
#include "tests/ui/UIFrames.h"
#include "ui/XEditCtrl.h"

using namespace Windows;

namespace {

class NameInput : public korvane_test::UIFrames {};

} // namespace

TEST_F(NameInput, StartWantsBothNamesAndBackOrEscapeEndsWithoutOne)
{
    auto* dialog = new XHotSeatNameInput(XHotSeatNameInput::SIDE_HUMANS, "AI");
    EXPECT_STREQ(dialog->pAliensName->GetText(), "AI");
    EXPECT_FALSE(dialog->pAliensName->bEditable);
    EXPECT_TRUE(dialog->pHumansName->bEditable);
    EXPECT_EQ(XWin::focused.get(), dialog->pHumansName);
    // Centred on the 800 x 600 screen.
    EXPECT_EQ(dialog->rect.left, (800 - XHotSeatNameInput::WIDTH) / 2);
    EXPECT_EQ(dialog->rect.top, (600 - XHotSeatNameInput::HEIGHT) / 2);

    dialog->onStart();      // the player's name is still empty: nothing ends
    EXPECT_EQ(XWin::focused.get(), dialog->pHumansName);
    dialog->pHumansName->SetText("Zed");
    key(KEY_ENTER);
    EXPECT_EQ(dialog->DoModal(false), 0);
    EXPECT_STREQ(dialog->GetName(), "Zed");
    dialog->Invalidate();

    dialog = new XHotSeatNameInput(XHotSeatNameInput::SIDE_ALIENS, "Computer");
    EXPECT_STREQ(dialog->pHumansName->GetText(), "Computer");
    EXPECT_EQ(XWin::focused.get(), dialog->pAliensName);
    key(KEY_ESCAPE);
    EXPECT_EQ(dialog->DoModal(true), 1);
}

TEST_F(NameInput, AtAHotSeatStartBothNamesAreTypedInOneDialog)
{
    auto* dialog = new XHotSeatNameInput(XHotSeatNameInput::SIDE_ALIENS, nullptr);
    EXPECT_STREQ(dialog->GetAliensName(), "");
    EXPECT_STREQ(dialog->GetHumansName(), "");
    EXPECT_TRUE(dialog->pAliensName->bEditable);
    EXPECT_TRUE(dialog->pHumansName->bEditable);
    EXPECT_EQ(XWin::focused.get(), dialog->pAliensName);
    // Start with the second name empty moves there; Return then ends the
    // dialog with both.
    XWin::focused->onChar('A');
    dialog->onStart();
    EXPECT_EQ(XWin::focused.get(), dialog->pHumansName);
    XWin::focused->onChar('B');
    key(KEY_ENTER);
    EXPECT_EQ(dialog->DoModal(false), 0);
    EXPECT_STREQ(dialog->GetAliensName(), "A");
    EXPECT_STREQ(dialog->GetHumansName(), "B");
    dialog->Invalidate();
}
