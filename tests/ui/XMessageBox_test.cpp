// The message box over the real frame loop: its don't-show box and the
// group of keys it switches off.

#include "ui/XDialog.h"

#include "include/enVuzazuProfile.h"
#include "support/KeyCodes.h"
#include "tests/ui/UIFrames.h"
#include "ui/XCheckBox.h"
#include "ui/XLocalButton.h"

using namespace Windows;

namespace {

// The default of 1 means the dialog is still shown, so a 0 can only come from a stored setting.
int boxDialogsSetting(const char* key)
{
    return enVuzazuProfile::GetInt("dialogs", key, 1);
}

XPoint boxCentreOf(XWin* w)
{
    return {(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
}

class MessageBoxes : public korvane_test::UIFrames {};

} // namespace

TEST_F(MessageBoxes, TickingDontShowAndPressingAButtonSwitchesTheWholeGroupOff)
{
    XMessageBox* box = new XMessageBox("Disclose?", 0x4 | 0x2, "SureDisclose", 694);
    ASSERT_NE(box->pDontShow, nullptr);
    EXPECT_EQ(box->pDontShow->rect.left - box->rect.left, 180);
    EXPECT_EQ(box->pDontShow->rect.top - box->rect.top, 206);
    // The points are worked out and the clicks queued before DoModal, which runs the frames that
    // consume them. The tick has to come first because the button ends the box.
    XPoint tick = boxCentreOf(box->pDontShow);
    XPoint ok = boxCentreOf(box->lstButtons.front());
    click(tick.x, tick.y);
    click(ok.x, ok.y);
    EXPECT_EQ(box->DoModal(true), 0);
    // Only SureDisclose was passed to the box. SureInvade goes off with it as part of the same
    // group, while PhaseCombat, outside the group, keeps its default.
    EXPECT_EQ(boxDialogsSetting("SureDisclose"), 0);
    EXPECT_EQ(boxDialogsSetting("SureInvade"), 0);
    EXPECT_EQ(boxDialogsSetting("PhaseCombat"), 1);
}

TEST_F(MessageBoxes, EscapeWithoutTickingLeavesTheSettingsAlone)
{
    XMessageBox* box = new XMessageBox("Disclose?", 0x4 | 0x2, "SureDisclose", 694);
    key(KEY_ESCAPE);
    // Esc gives 1, where the first button gave 0.
    EXPECT_EQ(box->DoModal(true), 1);
    EXPECT_EQ(boxDialogsSetting("SureDisclose"), 1);
}

TEST_F(MessageBoxes, UnfiredUnitsMessageHasNoDontShowBox)
{
    // A key alone is not enough: ShowUnfiredUnits is an exception and gets no box, just like a
    // null key, while LastRevenue gets one.
    XMessageBox* keyed = new XMessageBox("x", 0x4, "ShowUnfiredUnits", 694);
    EXPECT_EQ(keyed->pDontShow, nullptr);
    XMessageBox* plain = new XMessageBox("x", 0x4, nullptr, 694);
    EXPECT_EQ(plain->pDontShow, nullptr);
    XMessageBox* other = new XMessageBox("x", 0x4, "LastRevenue", 694);
    EXPECT_NE(other->pDontShow, nullptr);
    // These boxes never run through DoModal, so the test has to dismiss them itself.
    for (XWin* w : {static_cast<XWin*>(keyed), static_cast<XWin*>(plain), static_cast<XWin*>(other)})
        w->Invalidate();
}

