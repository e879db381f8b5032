// The dialog base and the message dialogs over the real frame loop: results
// of Esc, Enter and the buttons, nested modal loops, and the "dialogs"
// settings of the message keys and their groups.

#include "ui/XDialog.h"

#include "include/enVuzazuProfile.h"
#include "support/KeyCodes.h"
#include "support/LogCapture.h"
#include "tests/ui/UIFrames.h"
#include "ui/XLocalButton.h"

using namespace Windows;

namespace {

const int KEY_PAD_ENTER = 156;

int dialogsSetting(const char* key)
{
    // A key that was never written reads as 1, so an untouched setting counts as on.
    return enVuzazuProfile::GetInt("dialogs", key, 1);
}

XPoint centreOf(XWin* w)
{
    return {(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
}

class Dialogs : public korvane_test::UIFrames {};

} // namespace

TEST_F(Dialogs, EnterAndEscapeAnswerZeroAndOneWhateverTheButtons)
{
    // Each row's button count equals the number of bits set in its flags here: 0x4 | 0x2 gives two
    // buttons, 0x80000 one, 0 none. The last row shows that a box without buttons can still be
    // ended by Esc.
    const struct {
        unsigned flags;
        int key;
        int result;
        size_t buttons;
    } cases[] = {
        {0x4 | 0x2, KEY_ENTER, 0, 2},
        {0x4 | 0x2, KEY_ESCAPE, 1, 2},
        {0x4 | 0x2, KEY_PAD_ENTER, 0, 2},
        {0x80000, KEY_ESCAPE, 1, 1},
        {0x2 | 0x400 | 0x200, KEY_ENTER, 0, 3},
        {0, KEY_ESCAPE, 1, 0},
    };
    for (const auto& c : cases) {
        XOriginalDialogBox* box = new XOriginalDialogBox(c.flags, nullptr, 694);
        EXPECT_EQ(box->lstButtons.size(), c.buttons) << std::hex << c.flags;
        // Queued before DoModal, because that call runs the loop and returns only once the box has
        // its answer.
        key(c.key);
        // After DoModal(true) the tests leave the box alone; those that need it afterwards pass
        // false and end with Invalidate.
        EXPECT_EQ(box->DoModal(true), c.result) << std::hex << c.flags << " key " << std::dec << c.key;
        EXPECT_TRUE(XWin::exclusive.empty());
        resetInput();
    }
}

TEST_F(Dialogs, AButtonAnswersItsIndexAndAClickEndedOffItTheButtonCount)
{
    XOriginalDialogBox* box = new XOriginalDialogBox(0x4 | 0x2, nullptr, 694);
    XLocalButton* cancel = box->lstButtons.back();
    XPoint at = centreOf(cancel);
    click(at.x, at.y);
    EXPECT_EQ(box->DoModal(false), 1);
    box->Invalidate();

    box = new XOriginalDialogBox(0x4 | 0x2, nullptr, 694);
    at = centreOf(box->lstButtons.front());
    clickFrom(at.x, at.y, 5, 5);  // let go far off, within the armed time
    // With two buttons the indexes are 0 and 1, so 2 can be told from a real choice.
    EXPECT_EQ(box->DoModal(true), 2);
}

TEST_F(Dialogs, ButtonRowIsCentredWithGapsByButtonCount)
{
    XOriginalDialogBox* two = new XOriginalDialogBox(0x4 | 0x2, nullptr, 694);
    XOriginalDialogBox* three = new XOriginalDialogBox(0x2 | 0x400 | 0x200, nullptr, 694);
    for (XOriginalDialogBox* box : {two, three}) {
        const int gap = box->lstButtons.size() <= 2 ? 40 : 20;
        int row = 0;
        for (XLocalButton* b : box->lstButtons)
            row += b->rect.Width() + gap;
        // row has one gap per button, one more than lies between them, so a gap is added back
        // before halving. With two buttons of width w it is 2w + 80, the drawn row is 2w + 40, and
        // in a box 500 wide the margin is (500 - 2w - 40) / 2.
        int x = box->rect.left + (box->rect.Width() + gap - row) / 2;
        for (XLocalButton* b : box->lstButtons) {
            EXPECT_EQ(b->rect.left, x);
            EXPECT_EQ(b->rect.top, box->rect.top + 265 - 110);
            x += b->rect.Width() + gap;
        }
        // Centred on the 800 x 600 screen.
        EXPECT_EQ(box->rect.left, (800 - 500) / 2);
        EXPECT_EQ(box->rect.top, (600 - 265) / 2);
        box->Invalidate();
    }
}

TEST_F(Dialogs, NestedDialogEndsFirstAndHandsTheFocusBack)
{
    XOriginalDialogBox* outer = new XOriginalDialogBox(0x4 | 0x2, nullptr, 694);
    int innerResult = -1;
    size_t depthInside = 0;
    XWin* focusAfterInner = nullptr;
    // The fixture's step is kept and called first, since assigning a new one would otherwise drop
    // it.
    auto watchdog = script->step;
    script->step = [&] {
        watchdog();
        // Opens the inner box once: it runs in the middle of the outer loop, and after it ends
        // innerResult is no longer negative.
        if (script->frames == 2 && innerResult < 0) {
            XOriginalDialogBox* inner = new XOriginalDialogBox(0x4, nullptr, 694);
            key(KEY_ESCAPE);  // ends the inner one only
            key(KEY_ENTER);   // then the outer one
            // Taken before the inner DoModal, when only the outer box is in the list; the added
            // one counts the inner box.
            depthInside = XWin::exclusive.size() + 1;
            innerResult = inner->DoModal(true);
            focusAfterInner = XWin::focused.get();
        }
    };
    EXPECT_EQ(outer->DoModal(false), 0);
    EXPECT_EQ(innerResult, 1);
    EXPECT_EQ(depthInside, 2u);
    EXPECT_EQ(focusAfterInner, outer);
    outer->Invalidate();
}

TEST(DialogGroups, GroupsWriteEveryKeyOfTheirGroupOnly)
{
    korvane_test::PrefsTestEnv prefs;
    XOriginalDialogBox::SetStateForGroup(GN_SURE, false);
    EXPECT_EQ(dialogsSetting("SureDisclose"), 0);
    EXPECT_EQ(dialogsSetting("SureInvade"), 0);
    EXPECT_EQ(dialogsSetting("PurchasePlane"), 1);
    EXPECT_FALSE(XOriginalDialogBox::GetStateForGroup(GN_SURE));

    // By key: the key's group; PhaseCombat is in the phase group.
    XOriginalDialogBox::SetStateForGroup("ShowSecretAllies", false);
    // Only ShowSecretAllies was named, yet all five keys of its group must read 0.
    for (const char* k : {"PhaseCombat", "PhaseDisclose", "ShowRevenueCountries", "ShowSecretAllies",
                          "ExplainWrongDsclClicks"})
        EXPECT_EQ(dialogsSetting(k), 0) << k;
    EXPECT_EQ(XOriginalDialogBox::CheckIfNeedShow("PhaseCombat"), 0);

    // Switched off first, because a key that was never written also reads 1 and would hide a
    // missing write.
    XOriginalDialogBox::SetStateForGroup(GN_TEXT_TIPS, false);
    XOriginalDialogBox::SetStateForGroup(GN_TEXT_TIPS, true);
    EXPECT_EQ(dialogsSetting("ShowTextTips"), 1);
    EXPECT_TRUE(XOriginalDialogBox::GetStateForGroup(GN_TEXT_TIPS));
    EXPECT_EQ(XOriginalDialogBox::CheckIfNeedShow(nullptr), 0);
    EXPECT_EQ(XOriginalDialogBox::CheckIfNeedShow("LastRevenue"), 1);
}

TEST(DialogGroups, KeysOutsideTheTableAndEmptyGroupsAreAssertedAndChangeNothing)
{
    korvane_test::PrefsTestEnv prefs;
    korvane_test::AssertCapture asserts;
    // Compared with case: "suredisclose" is not a key of the table.
    XOriginalDialogBox::SetStateForGroup("suredisclose", false);
    EXPECT_EQ(dialogsSetting("SureDisclose"), 1);
    EXPECT_TRUE(asserts.contains("gr_name != GN_UKNOWN"));
    // Cleared so that the count below takes in only the next call.
    asserts.clear();
    EXPECT_TRUE(XOriginalDialogBox::GetStateForGroup(static_cast<GR_NAME>(9)));
    EXPECT_EQ(asserts.lines.size(), 1u);
}
