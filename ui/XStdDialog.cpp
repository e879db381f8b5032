/*
 * Runs modal dialogs described by a table: a type picks a row of standard_dialogs, which supplies
 * the text keys, buttons, sounds and settings key. Show answers at once with the row's enter
 * button if the dialog is switched off; otherwise it builds the window, runs its loop and returns
 * nPressed. Keys and buttons both end in Close, which stores the answer and breaks the loop. The
 * more button turns the same window into a taller one with a text area.
 */
#include "ui/XStdDialog.h"

#include <cstdlib>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/sound/enSoundController.h"
#include "include/enVuzazuProfile.h"
#include "ui/XCheckBox.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrData.h"
#include "ui/XTextCtrl.h"
#include "ui/XTextProc.h"

namespace Windows {

namespace {

const int KEY_ESCAPE = 1;
const int KEY_ENTER = 28;
const int KEY_SPACE = 57;
const int KEY_PAD_ENTER = 156;

const char DIALOGS_SECTION[] = "dialogs";
const char SMALL_PICTURE[] = "Message_small.tga";
const char SMALL_DONTSHOW_PICTURE[] = "Message_with_don'tshow_small.tga";
const char BIG_PICTURE[] = "Message_with_don'tshow_big.tga";

const int BUTTON_ROW_FROM_BOTTOM = 110;

// Gives a new[] copy, which the destructor frees with delete[], or null for null. An empty string
// still yields a copy, so an empty more text brings the more button.
char* copyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------
// The table's statics

const STD_DIALOG_INFO* XStdDialog::GetDialogInfo(STD_DIALOG_TYPE type)
{
    // An out-of-range type falls back to the STDDT_MESSAGE row, so callers use the result without
    // a null test.
    if (type < 0 || type >= STDDT_EOF) {
        QV_assert_failed("i < STDDT_EOF", __FILE__, __LINE__);
        return &standard_dialogs[STDDT_MESSAGE];
    }
    return &standard_dialogs[type];
}

bool XStdDialog::isEnabled(STD_DIALOG_TYPE type)
{
    const STD_DIALOG_INFO* info = GetDialogInfo(type);
    // Without a settings key the dialog cannot be switched off. With one, 1 is passed as the
    // default and a stored 0 turns it off.
    return !info->settingsKey || enVuzazuProfile::GetInt(DIALOGS_SECTION, info->settingsKey, 1) != 0;
}

STD_DIALOG_BUTTON XStdDialog::GetDefaultButton(STD_DIALOG_TYPE type)
{
    return GetDialogInfo(type)->enterButton;
}

void XStdDialog::SetDialogState(STD_DIALOG_TYPE type, bool show)
{
    const STD_DIALOG_INFO* info = GetDialogInfo(type);
    if (info->settingsKey)
        enVuzazuProfile::WriteInt(DIALOGS_SECTION, info->settingsKey, show ? 1 : 0);
}

STD_DIALOG_BUTTON XStdDialog::Show(STD_DIALOG_TYPE type, const char* text, const char* more)
{
    if (!isEnabled(type))
        return GetDefaultButton(type);
    XStdDialog* dialog = new XStdDialog(type, text, more);
    dialog->DoModal(false);
    // Read before Invalidate, after which the dialog may no longer exist.
    const STD_DIALOG_BUTTON pressed = dialog->nPressed;
    dialog->Invalidate();
    return pressed;
}

void XStdDialog::PlayOneOf(const int* sounds)
{
    // Counts the entries before the end mark, or the whole array if there is none. With three
    // sounds the remainder picks index 0 to 2; an empty list must return first, or it would divide
    // by zero.
    int n = 0;
    while (n < STD_DIALOG_INFO::MAX_SOUNDS && sounds[n] != STD_SOUND_EOF)
        ++n;
    if (n == 0)
        return;
    const int chosen = sounds[std::rand() % n];
    if (enEngine::theEngine && enEngine::theEngine->pSoundController)
        enEngine::theEngine->pSoundController->PlaySoundA(chosen);
}

// ---------------------------------------------------------------------------
// The dialog

XStdDialog::XStdDialog(STD_DIALOG_TYPE type, const char* text, const char* more)
    : pInfo(GetDialogInfo(type))
{
    nResult = 0;
    szMore = copyText(more);
    rect = {0, 0, SMALL_W, SMALL_H};
    const bool hasMore = pInfo->moreKey[0] || szMore;
    const bool plain = !pInfo->settingsKey && !hasMore;
    SetBackground(plain ? SMALL_PICTURE : SMALL_DONTSHOW_PICTURE);

    if (hasMore) {
        pMore = new XLocalButton(Functor0<int>(this, &XStdDialog::onMoreButtonPressed), "mt_more");
        Add(pMore);
        pMore->MoveTo(rect.left + 70, rect.top + 201);
    }

    // A row without a text key shows the caller's text, or nothing.
    const char* shown = text ? text : pInfo->textKey[0] ? GetString(pInfo->textKey) : "";
    XTextCtrlEx* message = new XTextCtrlEx(shown, 0, 380, 110, font13, 0);
    Add(message);
    message->MoveTo(rect.left + 60, rect.top + 26);

    if (pInfo->settingsKey) {
        pDontShow = new XCheckBox("", false, Functor0<int>(this, &XStdDialog::onDontShowBoxChanged));
        Add(pDontShow);
        pDontShow->MoveTo(rect.left + 180, rect.top + 206);
    }

    // A row may fill the array without an end mark, so the index is tested before the entry is
    // read.
    for (int i = 0; i < STD_DIALOG_INFO::MAX_BUTTONS && pInfo->buttons[i] != STDDB_EOF; ++i) {
        const int id = pInfo->buttons[i];
        if (id < 0 || id >= STDDB_EOF) {
            QV_assert_failed("i < STDDB_EOF", __FILE__, __LINE__);
            continue;
        }
        XLocalButton* button = new XLocalButton(Functor0<int>(this, &XStdDialog::onButtonPressed),
                                                standard_dialog_buttons[id].key);
        Add(button);
        lstButtons.push_back({button, static_cast<STD_DIALOG_BUTTON>(id)});
    }
    LayoutButtons();

    PlayOneOf(pInfo->openSounds);
    onResize();
}

XStdDialog::~XStdDialog()
{
    SAFE_RELEASE(pTop);
    for (enComplexSprite*& s : lstBackground)
        SAFE_RELEASE(s);
    SAFE_RELEASE(pBottom);
    delete[] szMore;
}

void XStdDialog::SetBackground(const char* picture)
{
    for (enComplexSprite*& s : lstBackground)
        SAFE_RELEASE(s);
    lstBackground.clear();
    lstBackground.push_back(CreateAlphaSprite(picture));
}

void XStdDialog::LayoutButtons()
{
    const int gap = lstButtons.size() <= 2 ? 40 : 20;
    int row = 0;
    for (const DIALOG_BUTTON_INFO& b : lstButtons)
        row += b.button->rect.right - b.button->rect.left + gap;
    // row holds one gap too many, after the last button, so one is added back before halving. Two
    // 100 pixel buttons in a width of 500 make row 280 and x (500 + 40 - 280) / 2 = 130, with 130
    // left on both sides.
    int x = (rect.right - rect.left + gap - row) / 2;
    const int y = rect.bottom - rect.top - BUTTON_ROW_FROM_BOTTOM;
    for (const DIALOG_BUTTON_INFO& b : lstButtons) {
        b.button->MoveTo(rect.left + x, rect.top + y);
        x += b.button->rect.right - b.button->rect.left + gap;
    }
}

int XStdDialog::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // A low dialog sits in the bottom left corner; others are centred, so one 500 wide on a 1024
    // screen starts at 262. The place depends on the size, so a change of size needs this call
    // again.
    if (pInfo->flags & STD_DIALOG_INFO::FLAG_LOW)
        MoveTo(0, screen->screenHeight - h);
    else
        MoveTo((screen->screenWidth - w) / 2, (screen->screenHeight - h) / 2);
    return 0;
}

void XStdDialog::Close(STD_DIALOG_BUTTON id)
{
    // Set before the loop is broken, since Show reads it once DoModal returns.
    nPressed = id;
    BreakLoop();
    PlayOneOf(id == pInfo->enterButton ? pInfo->enterSounds : pInfo->otherSounds);
}

int XStdDialog::onAnyKeyDown()
{
    // Escape is tested first, so it wins when both kinds of key are down.
    if (isKeyDown(KEY_ESCAPE))
        Close(pInfo->escButton);
    else if (isKeyDown(KEY_ENTER) || isKeyDown(KEY_SPACE) || isKeyDown(KEY_PAD_ENTER))
        Close(pInfo->enterButton);
    return XDialog::onAnyKeyDown();
}

int XStdDialog::onButtonPressed()
{
    // The handler gets no argument, so the pressed button is found by its bClickedOver flag. If
    // none has it, the dialog still closes, as OK, instead of staying in its loop.
    for (const DIALOG_BUTTON_INFO& b : lstButtons)
        if (b.button->bClickedOver) {
            Close(b.id);
            return 0;
        }
    QV_assert_failed("0", __FILE__, __LINE__);
    Close(STDDB_OK);
    return 0;
}

int XStdDialog::onDontShowBoxChanged()
{
    // The sense is inverted: a ticked box stores 0, which isEnabled reads as off. It is written on
    // the change itself, whichever button closes the dialog later.
    if (pDontShow && pInfo->settingsKey)
        enVuzazuProfile::WriteInt(DIALOGS_SECTION, pInfo->settingsKey, pDontShow->bTicked ? 0 : 1);
    return 0;
}

int XStdDialog::onMoreButtonPressed()
{
    if (!pMore)
        return 0;
    SetBackground(BIG_PICTURE);
    // The button is inside its own click: the dialog keeps it alive until
    // the dialog goes.
    retiredMore = pMore;
    pMore->Remove();
    pMore = nullptr;

    rect.right = rect.left + SMALL_W;
    rect.bottom = rect.top + BIG_H;
    if (pDontShow)
        pDontShow->MoveTo(rect.left + 185, rect.top + 438);
    // The dialog takes its new place before the text area below is positioned from rect.
    onResize();

    pMoreText = new XMultiLineCtrl(377, 230);
    Add(pMoreText);
    pMoreText->MoveTo(rect.left + 64, rect.top + 200);
    // The longer text is markup: a plain one is its own single chapter.
    const char* more = szMore ? szMore : pInfo->moreKey[0] ? GetString(pInfo->moreKey) : "";
    // The caller's text is preferred to the row's moreKey; with neither, the chapter is empty.
    XTextProc markup(XTextProc::WrapAsChapter(more).c_str(), TPM_TEXT);
    markup.ParseData(XTextProc::PLAIN_CHAPTER, pMoreText);
    return 0;
}

int XStdDialog::onDraw()
{
    // y runs down the pieces: with rect.top at 100 and a first piece 20 high, the next is drawn at
    // 120.
    float y = static_cast<float>(rect.top);
    const float x = static_cast<float>(rect.left);
    if (pTop) {
        pTop->Draw(x, y);
        y += pTop->GetHeight();
    }
    for (enComplexSprite* s : lstBackground) {
        if (!s)
            continue;
        s->Draw(x, y);
        y += s->GetHeight();
    }
    if (pBottom)
        pBottom->Draw(x, y);
    return XDialog::onDraw();
}

} // namespace Windows
