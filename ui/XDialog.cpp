/*
 * Runs modal dialogs and remembers which messages the player has switched off. DoModal blocks in a
 * nested MainLoop; a button or key ends it through Finish, which stores the result, saves the
 * don't-show state and breaks the loop, after which DoModal restores the focus and answers the
 * result. The constructor of the message dialog picks the pictures and buttons from flag bits, and
 * the result is the index of a button in that row. The don't-show state lives in the profile, one
 * entry per message key, and is written for a whole group of keys at once.
 */
#include "ui/XDialog.h"

#include <cstdio>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/enVuzazuProfile.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"

namespace Windows {

namespace {

const int KEY_ESCAPE = 1;
const int KEY_ENTER = 28;

const char DIALOGS_SECTION[] = "dialogs";
const char SMALL_PICTURE[] = "Message_small.tga";
const char SMALL_DONTSHOW_PICTURE[] = "Message_with_don'tshow_small.tga";
// The one key whose message has no don't-show box.
const char NO_DONTSHOW_KEY[] = "ShowUnfiredUnits";

const int BUTTON_ROW_FROM_BOTTOM = 110;

} // namespace

// Keys with the same group are switched together, so turning off "SureInvade" also turns off
// "SureDisclose". The first key of a group is the one GetStateForGroup reads. A key has room for
// 31 characters and its terminator.
const DLG_KEY_GROUP dlg_table[] = {
    {"SpentNotAllMoneyGuerilla", GN_SPENT},
    {"SpentNothingRecruit", GN_SPENT},
    {"ShowUnfiredUnits", GN_UNFIRED},
    {"ShowUnmovedUnits", GN_UNMOVED},
    {"PhaseCombat", GN_PHASE_INFO},
    {"PhaseDisclose", GN_PHASE_INFO},
    {"SureDisclose", GN_SURE},
    {"SureInvade", GN_SURE},
    {"YouGotIndemnity", GN_GAINS},
    {"YouCapturedCapital", GN_GAINS},
    {"YouCapturedCountry", GN_GAINS},
    {"YouMustSetGuerilla", GN_GAINS},
    {"YouLooseControl", GN_CONTROL_LOST},
    {"LastRevenue", GN_LAST_REVENUE},
    {"ShowRevenueCountries", GN_PHASE_INFO},
    {"ShowSecretAllies", GN_PHASE_INFO},
    {"ExplainWrongDsclClicks", GN_PHASE_INFO},
    {"EnemyDisclose", GN_ENEMY},
    {"EnemyCapturedCapital", GN_ENEMY},
    {"EnemyGotIndemnity", GN_ENEMY},
    {"EnemyInvasion", GN_ENEMY},
    {"FireRedirection", GN_FIRE_REDIRECTION},
    {"ShowTextTips", GN_TEXT_TIPS},
    {"PurchasePlane", GN_PURCHASE_PLANE},
};
// Computed here because the header declares the array without a size, so other files cannot use
// sizeof on it.
const int dlg_table_count = sizeof dlg_table / sizeof dlg_table[0];

// The order here, not the value of the bits, decides the button index and so the dialog's result.
// Flags 0x2 and 0x4 together give "mt_OK" as 0 and "mt_cancel" as 1, which agrees with Enter and
// Escape. Moving an entry changes the results callers receive.
const DLG_BUTTON_FLAG dlg_button_flags[] = {
    {0x4, "mt_OK"},
    {0x100000, "mt_showcountries"},
    {0x40000, "mt_OK"},
    {0x2000, "mt_canceldisclose"},
    {0x200, "mt_continue"},
    {0x80, "mt_disclose"},
    {0x100, "mt_invade"},
    {0x800000, "mt_skip"},
    {0x4000000, "mb_redir"},
    {0x400000, "mt_dontfire"},
    {0x80000, "mt_fire"},
    {0x20000, "mt_shownext"},
    {0x4000, "vs_finish_them"},
    {0x2, "mt_cancel"},
    {0x400, "mt_restart"},
    {0x40, "mt_back"},
    {0x200000, "mi_go"},
    {0x1000000, "mb_move"},
    {0x2000000, "mb_notmove"},
    {0x8000000, "mt_connectnow"},
    {0x10000000, "mt_connectlater"},
};
const int dlg_button_flags_count = sizeof dlg_button_flags / sizeof dlg_button_flags[0];

// ---------------------------------------------------------------------------
// XDialog

int XDialog::DoModal(bool invalidate)
{
    // Held by reference so that the window can get its focus back after the loop.
    XPtr<XWin> previous = focused;
    XPtr<XWin> self = this;  // the loop must not lose the dialog under it
    // The loading picture covers the whole screen: a dialog that waits for
    // the player must not open under it.
    HideProgressBar();
    AddExclusive(this, true);
    ChangeFocus(this);
    MainLoop();
    // Read once the loop has ended and before the dialog is taken down.
    const int result = nResult;
    Remove();
    ChangeFocus(previous);
    // Without this step the dialog is only out of the tree, and the caller can still use it.
    if (invalidate)
        Invalidate();
    return result;
}

// ---------------------------------------------------------------------------
// XOriginalDialogBox

XOriginalDialogBox::XOriginalDialogBox(unsigned flags, const char* dialogKey, int /*sound*/)
{
    // Longer keys are cut to 31 characters; a null key leaves the member empty, which later means
    // that no state is saved.
    if (dialogKey)
        std::snprintf(key, sizeof key, "%s", dialogKey);
    nResult = 0;
    if (flags & FLAG_TALL) {
        bTall = 1;
        rect = {0, 0, TALL_W, TALL_H};
        pTop = CreateAlphaSprite("8320.tga");
        for (int i = 0; i < TALL_MIDDLES; ++i)
            lstMiddle.push_back(CreateAlphaSprite("8321.tga"));
        pBottom = CreateAlphaSprite("8322.tga");
    } else {
        rect = {0, 0, SMALL_W, SMALL_H};
        // A dialog without a key has nothing to remember, so it gets the picture without the
        // don't-show box too.
        const bool plain = !key[0] || std::strcmp(key, NO_DONTSHOW_KEY) == 0;
        pBackground = CreateAlphaSprite(plain ? SMALL_PICTURE : SMALL_DONTSHOW_PICTURE);
    }
    for (int i = 0; i < dlg_button_flags_count; ++i)
        if (flags & dlg_button_flags[i].flag)
            AddButton(dlg_button_flags[i].key);
    Centre();
}

XOriginalDialogBox::~XOriginalDialogBox()
{
    SAFE_RELEASE(pBackground);
    SAFE_RELEASE(pTop);
    for (enComplexSprite*& s : lstMiddle)
        SAFE_RELEASE(s);
    SAFE_RELEASE(pBottom);
}

// The whole row is laid out again after each button, since a new one changes both the row's width
// and possibly the gap.
void XOriginalDialogBox::AddButton(const char* buttonKey)
{
    XLocalButton* button =
        new XLocalButton(Functor0<int>(this, &XOriginalDialogBox::onButtonPressed), buttonKey);
    Add(button);
    lstButtons.push_back(button);
    bShowAgain = 1;
    LayoutButtons();
}

void XOriginalDialogBox::LayoutButtons()
{
    // Each button is counted with a gap after it, and the last gap is taken off again when
    // centring. Two buttons 100 wide in a 500 wide dialog make row 280 and x = (500 + 40 - 280) /
    // 2 = 130, so they stand at 130 and 270 with 130 left over on the right.
    const int gap = lstButtons.size() <= 2 ? 40 : 20;
    int row = 0;
    for (XLocalButton* b : lstButtons)
        row += b->rect.right - b->rect.left + gap;
    int x = (rect.right - rect.left + gap - row) / 2;
    const int y = rect.bottom - rect.top - BUTTON_ROW_FROM_BOTTOM;
    for (XLocalButton* b : lstButtons) {
        b->MoveTo(rect.left + x, rect.top + y);
        x += b->rect.right - b->rect.left + gap;
    }
}

void XOriginalDialogBox::Centre()
{
    const XScrData* screen = XScrData::GetScreenData();
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    MoveTo((screen->screenWidth - w) / 2, (screen->screenHeight - h) / 2);
}

// Runs the centring again, because the position depends on the current screen size.
int XOriginalDialogBox::onResize()
{
    Centre();
    return 0;
}

int XOriginalDialogBox::onButtonPressed()
{
    // Counts up to the button that was clicked over; if none was, index ends as the number of
    // buttons.
    int index = 0;
    for (XLocalButton* b : lstButtons) {
        if (b->bClickedOver)
            break;
        ++index;
    }
    Finish(index);
    return 0;
}

void XOriginalDialogBox::Finish(int result)
{
    // The result must be in place before the loop is broken, as DoModal reads it when MainLoop
    // returns.
    nResult = result;
    SaveStateIfNecessary();
    BreakLoop();
}

int XOriginalDialogBox::onAnyKeyDown()
{
    // Escape stands for the second button and Enter for the first, whatever those buttons are.
    // With a single button Escape still gives 1, the same as a click that ended outside it.
    if (isKeyDown(KEY_ESCAPE))
        Finish(1);
    else if (isKeyDown(KEY_ENTER))  // also the keypad's Enter
        Finish(0);
    return XDialog::onAnyKeyDown();
}

int XOriginalDialogBox::onDraw()
{
    if (bTall) {
        // The tall picture is stacked from the top down: y moves on by the top's height, then by
        // 32 for each middle piece, 7 * 32 = 224 in all. A missing middle still takes up its 32,
        // so the pieces below keep their place.
        float y = static_cast<float>(rect.top);
        if (pTop) {
            pTop->Draw(static_cast<float>(rect.left), y);
            y += pTop->GetHeight();
        }
        for (enComplexSprite* s : lstMiddle) {
            if (s)
                s->Draw(static_cast<float>(rect.left), y);
            y += 32.0f;
        }
        if (pBottom)
            pBottom->Draw(static_cast<float>(rect.left), y);
    } else if (pBackground) {
        pBackground->Draw(static_cast<float>(rect.left), static_cast<float>(rect.top));
    }
    return XDialog::onDraw();
}

void XOriginalDialogBox::SaveStateIfNecessary()
{
    // Only the switching off is stored; while bShowAgain is set the profile is left as it is.
    if (!bShowAgain && key[0])
        SetStateForGroup(key, false);
}

int XOriginalDialogBox::CheckIfNeedShow(const char* dialogKey)
{
    if (!dialogKey)
        return 0;
    // A key that was never stored counts as 1, so a message shows until it is switched off.
    return enVuzazuProfile::GetInt(DIALOGS_SECTION, dialogKey, 1);
}

GR_NAME XOriginalDialogBox::GroupOf(const char* dialogKey)
{
    if (dialogKey)
        for (int i = 0; i < dlg_table_count; ++i)
            if (std::strcmp(dlg_table[i].key, dialogKey) == 0)
                return dlg_table[i].group;
    return GN_UKNOWN;
}

void XOriginalDialogBox::SetStateForGroup(GR_NAME group, bool show)
{
    // The loop does not stop at the first match, because every key of the group must hold the same
    // value for GetStateForGroup to be right.
    for (int i = 0; i < dlg_table_count; ++i)
        if (dlg_table[i].group == group)
            enVuzazuProfile::WriteInt(DIALOGS_SECTION, dlg_table[i].key, show ? 1 : 0);
}

void XOriginalDialogBox::SetStateForGroup(const char* dialogKey, bool show)
{
    const GR_NAME group = GroupOf(dialogKey);
    // Group 0 means the key is not in the table, so there is no entry to write.
    if (group == GN_UKNOWN) {
        QV_assert_failed("gr_name != GN_UKNOWN", __FILE__, __LINE__);
        return;
    }
    SetStateForGroup(group, show);
}

bool XOriginalDialogBox::GetStateForGroup(GR_NAME group)
{
    // Answers from the first matching entry alone. For GN_SURE that is "SureDisclose"; a stored
    // value other than 1 counts as switched off.
    for (int i = 0; i < dlg_table_count; ++i)
        if (dlg_table[i].group == group)
            return enVuzazuProfile::GetInt(DIALOGS_SECTION, dlg_table[i].key, 1) == 1;
    QV_assert_failed("0", __FILE__, __LINE__);
    return true;
}

} // namespace Windows
