// The standard dialogs: the table, the "dialogs" switches shared by types,
// and the answers of the keys, the buttons and the don't-show box over the
// real frame loop.

#include "ui/XStdDialog.h"

#include <cstring>

#include "include/enVuzazuProfile.h"
#include "support/KeyCodes.h"
#include "support/LogCapture.h"
#include "tests/ui/UIFrames.h"
#include "ui/XCheckBox.h"
#include "ui/XLocalButton.h"
#include "ui/XTextCtrl.h"

using namespace Windows;

namespace {

class StdDialogs : public korvane_test::UIFrames {};

// Gives the middle of a window in the coordinates that click() takes; the window must be laid out
// already.
XPoint stdCentreOf(XWin* w)
{
    return {(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
}

} // namespace

TEST(StdDialogTable, RowsMatchTheirTypesAndHandPickedCells)
{
    // Rows are looked up by using the type as the index, so a row out of order would give a dialog
    // another one's texts and buttons.
    for (int t = 0; t < STDDT_EOF; ++t)
        EXPECT_EQ(standard_dialogs[t].type, t);
    // The button table is indexed by id in the same way and must keep the same order.
    for (int b = 0; b < STDDB_EOF; ++b)
        EXPECT_EQ(standard_dialog_buttons[b].id, b);
    EXPECT_STREQ(standard_dialog_buttons[STDDB_FINISH_THEM].key, "vs_finish_them");
    EXPECT_STREQ(standard_dialog_buttons[STDDB_REDIR].key, "mb_redir");

    const STD_DIALOG_INFO& deploy = standard_dialogs[STDDT_PHASE_DEPLOY];
    EXPECT_STREQ(deploy.textKey, "tip_010");
    EXPECT_STREQ(deploy.moreKey, "tip_034");
    EXPECT_STREQ(deploy.settingsKey, "ShowPhase");
    EXPECT_EQ(deploy.enterButton, STDDB_SHOWCOUNTRIES);
    EXPECT_EQ(deploy.escButton, STDDB_SKIP);
    EXPECT_EQ(deploy.buttons[0], STDDB_SHOWCOUNTRIES);
    EXPECT_EQ(deploy.buttons[1], STDDB_SKIP);
    // STDDB_EOF ends a row's button list, so two buttons are followed by it at index 2.
    EXPECT_EQ(deploy.buttons[2], STDDB_EOF);

    const STD_DIALOG_INFO& next = standard_dialogs[STDDT_SPENT_NOTHING_NEXT];
    EXPECT_EQ(next.buttons[1], STDDB_SHOWNEXT);
    EXPECT_EQ(next.openSounds[0], 694);
    // Sound lists end with STD_SOUND_EOF, which has to stand right where the list stops, here at
    // index 8.
    EXPECT_EQ(next.openSounds[8], STD_SOUND_EOF);

    const STD_DIALOG_INFO& redirect = standard_dialogs[STDDT_REDIRECT_QUERY];
    EXPECT_EQ(redirect.flags, 0x1u);
    EXPECT_EQ(redirect.enterSounds[0], 643);
    EXPECT_EQ(redirect.enterSounds[8], STD_SOUND_EOF);
    EXPECT_EQ(standard_dialogs[STDDT_WARNING].openSounds[0], 726);
    EXPECT_EQ(standard_dialogs[STDDT_FIRE_QUERY_C_NEXT].openSounds[9], STD_SOUND_EOF);
    EXPECT_STREQ(standard_dialogs[STDDT_SURE_INVADE].settingsKey, "SureDisclose");

    // Holds for the whole table: no row has other sounds, and none sets the tall flag.
    for (const STD_DIALOG_INFO& row : standard_dialogs) {
        EXPECT_EQ(row.otherSounds[0], STD_SOUND_EOF) << row.type;
        EXPECT_EQ(row.flags & STD_DIALOG_INFO::FLAG_TALL, 0u) << row.type;
    }
}

TEST_F(StdDialogs, EveryTextKeyHasItsTextAndEveryButtonItsRecord)
{
    for (const STD_DIALOG_INFO& row : standard_dialogs) {
        for (const char* k : {row.textKey, row.moreKey}) {
            // An empty key means that the row has no such text, so there is nothing to look up.
            if (k[0]) {
                EXPECT_NE(XWin::TestString(k), nullptr) << k;
            }
        }
    }
    for (const STD_DIALOG_BUTTON_INFO& b : standard_dialog_buttons) {
        // Starts zeroed, so a lookup that fills in nothing fails the width check instead of
        // passing on leftover values.
        BUTTON_LOCAL_INFO info{};
        XLocalButton::GetInfoForKey(b.key, &info);
        EXPECT_GT(info.w, 0) << b.key;
    }
}

TEST_F(StdDialogs, SwitchedOffTypesAnswerTheirEnterButtonAtOnce)
{
    // The switch is stored as 0 under "dialogs". Reading it back with a default of 1 proves that
    // the value was really written, since a missing entry would read as on.
    XStdDialog::SetDialogState(STDDT_MOVE_QUERY_A, false);
    // The key is shared: every type keyed "FireRedirection" is off.
    EXPECT_EQ(enVuzazuProfile::GetInt("dialogs", "FireRedirection", 1), 0);
    EXPECT_FALSE(XStdDialog::isEnabled(STDDT_MOVE_QUERY_B));
    EXPECT_FALSE(XStdDialog::isEnabled(STDDT_REDIRECT_QUERY));
    EXPECT_TRUE(XStdDialog::isEnabled(STDDT_SURE_DISCLOSE));
    // With the type off, Show returns the row's enter button without opening a window, so callers
    // go on as if the user had agreed.
    EXPECT_EQ(XStdDialog::Show(STDDT_MOVE_QUERY_A), STDDB_MOVE);
    EXPECT_EQ(XStdDialog::Show(STDDT_REDIRECT_QUERY), STDDB_REDIR);
    EXPECT_EQ(script->frames, 0);  // no loop ran
    EXPECT_TRUE(XWin::exclusive.empty());

    // Types without a key are always shown and ignore the switch.
    XStdDialog::SetDialogState(STDDT_MESSAGE, false);
    EXPECT_TRUE(XStdDialog::isEnabled(STDDT_MESSAGE));
    // Switching on works through the shared key too: turning on type B brings back type A, which
    // was switched off above.
    XStdDialog::SetDialogState(STDDT_MOVE_QUERY_B, true);
    EXPECT_TRUE(XStdDialog::isEnabled(STDDT_MOVE_QUERY_A));
}

TEST_F(StdDialogs, KeysAnswerTheRowsEnterAndEscButtons)
{
    // Pairs a type and a key with the expected answer. Space and Enter both give the row's enter
    // button and Escape its esc button, which need not be the cautious one: for STDDT_FIRE_QUERY_A
    // Escape means fire.
    const struct {
        STD_DIALOG_TYPE type;
        int key;
        STD_DIALOG_BUTTON answer;
    } cases[] = {
        {STDDT_CANCEL_DISCLOSE, KEY_SPACE, STDDB_CANCELDISCLOSE},
        {STDDT_CANCEL_DISCLOSE, KEY_ESCAPE, STDDB_CONTINUE},
        {STDDT_FIRE_QUERY_A, KEY_ENTER, STDDB_DONTFIRE},
        {STDDT_FIRE_QUERY_A, KEY_ESCAPE, STDDB_FIRE},
        {STDDT_RESTART_QUERY, KEY_ESCAPE, STDDB_OK},
        {STDDT_MESSAGE, KEY_ESCAPE, STDDB_OK},
    };
    for (const auto& c : cases) {
        // The key is queued before Show, because Show does not return until the dialog has its
        // answer.
        key(c.key);
        EXPECT_EQ(XStdDialog::Show(c.type), c.answer) << c.type << " key " << c.key;
        // Clears the key just used, so the next dialog can't be answered by it.
        resetInput();
    }
}

TEST_F(StdDialogs, AButtonAnswersItsOwnId)
{
    // Built directly instead of through Show, so the test can look at the buttons before the loop
    // runs and at nPressed after it.
    XStdDialog* dialog = new XStdDialog(STDDT_FIRE_QUERY_A_NEXT, nullptr, nullptr);
    ASSERT_EQ(dialog->lstButtons.size(), 3u);
    EXPECT_EQ(dialog->lstButtons.back().id, STDDB_SHOWNEXT);
    const XPoint at = stdCentreOf(dialog->lstButtons.back().button);
    click(at.x, at.y);
    dialog->DoModal(false);
    EXPECT_EQ(dialog->nPressed, STDDB_SHOWNEXT);
    // The dialog outlives DoModal, which is why nPressed can still be read; the test ends its life
    // here.
    dialog->Invalidate();
}

TEST_F(StdDialogs, TickingDontShowSwitchesTheKeyOffEvenWhenClosedWithEscape)
{
    XStdDialog* dialog = new XStdDialog(STDDT_PHASE_COMBAT, nullptr, nullptr);
    ASSERT_NE(dialog->pDontShow, nullptr);
    ASSERT_NE(dialog->pMore, nullptr);  // the row has a more text
    // The tick is queued before Escape. In the other order the dialog would close before the box
    // was touched.
    const XPoint tick = stdCentreOf(dialog->pDontShow);
    click(tick.x, tick.y);
    key(KEY_ESCAPE);
    dialog->DoModal(false);
    EXPECT_EQ(dialog->nPressed, STDDB_OK);
    dialog->Invalidate();
    // These five types share one settings key, so a single tick silences all of them.
    for (STD_DIALOG_TYPE t : {STDDT_PHASE_DISCLOSE, STDDT_PHASE_DISCLOSE_B, STDDT_PHASE_COMBAT,
                              STDDT_PHASE_DEPLOY, STDDT_PHASE_NOTE})
        EXPECT_FALSE(XStdDialog::isEnabled(t)) << t;
    // A type outside that group keeps its own state.
    EXPECT_TRUE(XStdDialog::isEnabled(STDDT_YOUR_ACTION));
}

TEST_F(StdDialogs, LayoutAndPlaceFollowTheRow)
{
    XStdDialog* low = new XStdDialog(STDDT_SPENT_NOTHING_LOW, nullptr, nullptr);
    EXPECT_EQ(low->rect.left, 0);
    // The row places this dialog in the lower left corner of a screen 600 pixels high.
    EXPECT_EQ(low->rect.bottom, 600);
    EXPECT_EQ(low->pMore, nullptr);
    low->Invalidate();

    XStdDialog* message = new XStdDialog(STDDT_MESSAGE, nullptr, nullptr);
    EXPECT_EQ(message->rect.left, 150);
    // Centred in height with whole numbers: 335 / 2 gives 167.
    EXPECT_EQ(message->rect.top, (600 - 265) / 2);
    EXPECT_EQ(message->pDontShow, nullptr);
    ASSERT_EQ(message->lstButtons.size(), 1u);
    const XRect& ok = message->lstButtons.front().button->rect;
    EXPECT_EQ(ok.left - message->rect.left, (500 - ok.Width()) / 2);
    // The button row starts 110 pixels above the bottom edge, 155 below the top of a dialog 265
    // high.
    EXPECT_EQ(ok.top - message->rect.top, 265 - 110);
    message->Invalidate();
}

TEST_F(StdDialogs, MoreButtonGrowsTheDialogAndShowsTheLongerText)
{
    XStdDialog* dialog = new XStdDialog(STDDT_MESSAGE, "Short.", "A longer text.");
    ASSERT_NE(dialog->pMore, nullptr);
    // The place is taken before the loop runs, since the click makes the dialog drop the button
    // and set pMore to null.
    const XPoint more = stdCentreOf(dialog->pMore);
    click(more.x, more.y);
    // Enter follows the click to end the loop; the more button alone only changes the dialog and
    // leaves it open.
    key(KEY_ENTER);
    dialog->DoModal(false);
    EXPECT_EQ(dialog->pMore, nullptr);
    EXPECT_NE(dialog->pMoreText, nullptr);
    // The height grows from 265 to 487 and the dialog is centred anew, with its top at 113 / 2 =
    // 56.
    EXPECT_EQ(dialog->rect.Height(), 487);
    EXPECT_EQ(dialog->rect.top, (600 - 487) / 2);
    dialog->Invalidate();
}

TEST(StdDialogTable, TypesOutsideTheTableAreAsserted)
{
    // Catches the assertion so that the test can go on and look at the row returned after it.
    korvane_test::AssertCapture asserts;
    // STDDT_EOF is one past the last row, and the message row is returned in its place.
    EXPECT_EQ(XStdDialog::GetDialogInfo(STDDT_EOF), &standard_dialogs[STDDT_MESSAGE]);
    EXPECT_TRUE(asserts.contains("i < STDDT_EOF"));
}

TEST_F(StdDialogs, APlainMessageWithoutTextShowsNothingAndLooksNothingUp)
{
    // Must exist before the dialog is built, because a failed text lookup would be logged during
    // construction.
    korvane_test::LogCapture log("not found");
    XStdDialog* dialog = new XStdDialog(STDDT_MESSAGE, nullptr, nullptr);
    // The text block has no member to reach it by here, so it is found among the children by its
    // type.
    XTextCtrlEx* text = nullptr;
    for (const XPtr<XWin>& child : dialog->win_list)
        if (auto* t = dynamic_cast<XTextCtrlEx*>(child.get()))
            text = t;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rect.left - dialog->rect.left, 60);
    EXPECT_EQ(text->rect.top - dialog->rect.top, 26);
    EXPECT_TRUE(text->GetLines().empty());
    EXPECT_TRUE(log.lines.empty());
    dialog->Invalidate();
}
