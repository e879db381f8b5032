/*
 * A modal box around one multi-line input. The box keeps the focus on pInput and handles only the
 * keys that end it, leaving nResult at 1 for a cancel and 0 for an accepted text, which GetText
 * reads straight from the input.
 */
#include "ui/XInputBox.h"

#include "engine/core/render/enComplexSprite.h"
#include "engine/core/text/enTextString.h"
#include "ui/XEditCtrl.h"
#include "ui/XScrData.h"

namespace Windows {

namespace {

const int KEY_ESCAPE = 1;
const int KEY_ENTER = 28;
const int KEY_COMMAND = 240;
const int KEY_RIGHT_CONTROL = 157;
const int INPUT_SOUND = 694;
const int TITLE_BAND_LEFT = 70;
const int TITLE_BAND_WIDTH = 350;

} // namespace

XInputBox::XInputBox(const char* title)
    : XOriginalDialogBox(0x4 | 0x2, nullptr, INPUT_SOUND)
{
    // Replaces whatever flags the base constructor set.
    flags = WIN_CAPTURE;
    pPicture = CreateAlphaSprite("8024.tga");
    pTitle = CreateString(title ? title : "", font13);
    pInput = new XMultiTextInputCtrl(MAX_TEXT, 380, 100);
    Add(pInput);
    pInput->MoveTo(rect.left + 60, rect.top + 25);
    ChangeFocus(pInput);
    onResize();
}

XInputBox::~XInputBox()
{
    SAFE_RELEASE(pPicture);
    SAFE_RELEASE(pTitle);
}

const char* XInputBox::GetText() const
{
    return pInput->GetText();
}

int XInputBox::onResize()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo((screen->screenWidth - rect.Width()) / 2, (screen->screenHeight - rect.Height()) / 2);
    return 0;
}

int XInputBox::onGetFocus()
{
    ChangeFocus(pInput);
    return 1;
}

int XInputBox::onChar(int code)
{
    // Goes straight to XDialog, passing over XOriginalDialogBox.
    return XDialog::onChar(code);
}

int XInputBox::onAnyKeyDown()
{
    if (isKeyDown(KEY_ESCAPE)) {
        nResult = 1;
        BreakLoop();
    } else if (isKeyDown(KEY_ENTER) && (isKeyDown(KEY_COMMAND) || isKeyDown(KEY_RIGHT_CONTROL))) {
        // Reached only when Enter is held with Command or right Control, and set before BreakLoop
        // ends the box.
        nResult = 0;
        BreakLoop();
    }
    // Not the message dialog's keys: Enter alone belongs to the input.
    return XDialog::onAnyKeyDown();
}

int XInputBox::onDraw()
{
    // The base draws first, so the picture and title lie on top of it.
    XOriginalDialogBox::onDraw();
    if (pPicture)
        pPicture->Draw(static_cast<float>(rect.left + 65), static_cast<float>(rect.top - 12));
    if (pTitle) {
        // Centred in the band: a title 150 wide starts at 70 + (350 - 150) / 2 = 170.
        const int x = rect.left + TITLE_BAND_LEFT + (TITLE_BAND_WIDTH - static_cast<int>(pTitle->GetTextWidth())) / 2;
        DrawString(x, rect.top, pTitle, 0xFF000000);
    }
    return 0;
}

} // namespace Windows
