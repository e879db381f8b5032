/*
 * Edits one line of text in a buffer of fixed length, with nCaret as the insertion point and
 * nFirstVisible as the scroll position. Typed and pasted characters both enter through onChar;
 * Delete and the arrow keys act once in onAnyKeyDown and then repeat from Run while held. None of
 * these touch the display strings: FitText rebuilds them from the buffer and the two indices, both
 * when drawing and when a click is turned into a caret position.
 */
#include <algorithm>
#include <cstring>

#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"
#include "ui/XCaretBlink.h"
#include "ui/XCtrlInput.h"
#include "ui/XEditCtrl.h"

namespace Windows {

namespace {

// The caret blink of every one-line input.
XCaretBlink g_lineBlink;

bool shiftHeld()
{
    return GetAsyncKeyState(160) || GetAsyncKeyState(161);
}

bool controlHeld()
{
    return GetAsyncKeyState(162) || GetAsyncKeyState(163);
}

} // namespace

XTextInputCtrl::XTextInputCtrl(int maxLength, int fieldWidth)
    : nMaxLength(std::max(0, maxLength)), nFieldWidth(fieldWidth)
{
    // One byte more than the limit, for the terminator; a limit of 0 still gives a valid empty
    // text.
    text = new char[size_t(nMaxLength) + 1];
    text[0] = '\0';
    rect.right = rect.left + fieldWidth - 8;
    rect.bottom = rect.top + 20;
    flags = WIN_FOCUSABLE;
    visible = CreateString("", font13);
    caretString = CreateString("|", font13);
    beforeCaret = CreateString("", font13);
}

XTextInputCtrl::~XTextInputCtrl()
{
    SAFE_RELEASE(visible);
    SAFE_RELEASE(caretString);
    SAFE_RELEASE(beforeCaret);
    delete[] text;
}

int XTextInputCtrl::GetTextLength() const
{
    return int(std::strlen(text));
}

void XTextInputCtrl::SetText(const char* t)
{
    std::strncpy(text, t ? t : "", size_t(nMaxLength));
    // strncpy writes no terminator when the source fills the whole limit, so it is set here.
    text[nMaxLength] = '\0';
    nCaret = 0;
    nFirstVisible = 0;
}

int XTextInputCtrl::FitText()
{
    const int len = GetTextLength();
    nCaret = std::clamp(nCaret, 0, len);
    nFirstVisible = std::clamp(nFirstVisible, 0, len);
    if (nCaret < nFirstVisible)
        nFirstVisible = nCaret;
    // A masked field shows one star a character.
    auto shownPart = [this](int from, int n) {
        return masked ? std::string(size_t(n), '*') : std::string(text + from, size_t(n));
    };
    auto width = [this, &shownPart](int from, int n) {
        if (!beforeCaret)
            return 0;
        return beforeCaret->getTextWidth(shownPart(from, n).c_str());
    };
    int shown = len - nFirstVisible;
    // Characters are dropped until the rest is narrower than the field: from the right while the
    // caret lies before the end of the shown part, otherwise from the left. With ten characters of
    // 10 pixels and a field of 65, a caret at 10 ends with characters 4 to 9 shown, a caret at 2
    // with 0 to 5.
    while (shown > 0 && width(nFirstVisible, shown) >= nFieldWidth) {
        if (nCaret < nFirstVisible + shown) {
            --shown;
        } else {
            ++nFirstVisible;
            --shown;
        }
    }
    const std::string part = shownPart(nFirstVisible, shown);
    if (visible)
        visible->SetText(part.c_str());
    const std::string left = shownPart(nFirstVisible, nCaret - nFirstVisible);
    if (beforeCaret)
        beforeCaret->SetText(left.c_str());
    return beforeCaret ? int(beforeCaret->GetTextWidth()) : 0;
}

int XTextInputCtrl::onDraw()
{
    const int caretX = FitText();
    if (visible)
        DrawStringRel(4, 3, visible, 0xFF000000);
    if (g_lineBlink.advance())
        bCaretForced = false;
    if (isFocused() && bEditable && (g_lineBlink.on || bCaretForced) && caretString)
        DrawStringRel(caretX + 3, 3, caretString, 0xFF000000);
    return XWin::onDraw();
}

int XTextInputCtrl::onLeftButtonDown(XPoint* pos)
{
    if (!bEditable || !pos)
        return 0;
    const int dx = pos->x - rect.left;
    const int len = GetTextLength();
    // The caret walks right until it reaches the click, then back while it is beyond it. With
    // 10-pixel characters, no scrolling and a click at 34, it goes to 40 and returns to 30, before
    // the character clicked. FitText runs at each step because moving the caret can scroll the
    // text.
    while (FitText() < dx && nCaret < len)
        ++nCaret;
    while (FitText() > dx && nCaret > 0)
        --nCaret;
    FitText();
    return 0;
}

int XTextInputCtrl::onChar(int code)
{
    if (bEditable && isFocused() && code != EK_GRAVE_CHAR) {
        const int len = GetTextLength();
        if (code > 31 && code < 256) {
            if (len < nMaxLength) {
                nCaret = std::clamp(nCaret, 0, len);
                // The extra byte moves the terminator too: inserting at 1 in "abcd" shifts four
                // bytes, "bcd" and the zero.
                std::memmove(text + nCaret + 1, text + nCaret, size_t(len - nCaret) + 1);
                text[nCaret++] = char(code);
            }
        } else if (code == EK_BACK_CHAR && nCaret > 0) {
            nCaret = std::min(nCaret, len) - 1;
            std::memmove(text + nCaret, text + nCaret + 1, size_t(len - nCaret));
        }
    }
    return XWin::onChar(code);
}

bool XTextInputCtrl::heldKeys()
{
    bool acted = false;
    const int len = GetTextLength();
    if (isKeyDown(EK_DELETE)) {
        if (nCaret < len)
            std::memmove(text + nCaret, text + nCaret + 1, size_t(len - nCaret));
        acted = true;
    }
    if (isKeyDown(EK_LEFT)) {
        nCaret = std::max(0, nCaret - 1);
        acted = true;
    }
    if (isKeyDown(EK_RIGHT)) {
        nCaret = std::min(GetTextLength(), nCaret + 1);
        acted = true;
    }
    return acted;
}

void XTextInputCtrl::paste()
{
    if (!OpenClipboard(nullptr))
        return;
    if (const char* clip = static_cast<const char*>(GetClipboardData(1))) {
        // Going through onChar applies the length limit and drops line feeds and tabs. The cast
        // keeps bytes above 127 positive; as negative codes they would be refused.
        for (const char* p = clip; *p; ++p)
            onChar(static_cast<unsigned char>(*p));
    }
    CloseClipboard();
}

int XTextInputCtrl::onAnyKeyDown()
{
    if (bEditable) {
        // Restarts the wait, so that Run does not repeat the key right after the step taken below.
        fRepeat = XKEY_REPEAT_DELAY;
        nCaret = std::clamp(nCaret, 0, GetTextLength());
        heldKeys();
        if (isKeyDown(EK_HOME))
            nCaret = 0;
        if (isKeyDown(EK_END))
            nCaret = GetTextLength();
        if ((isKeyDown(EK_INSERT) && shiftHeld()) || (isKeyDown(EK_V) && controlHeld()))
            paste();
    }
    return XWin::onAnyKeyDown();
}

int XTextInputCtrl::Run()
{
    if (isFocused() && bEditable) {
        fRepeat -= ControlFrameStep();
        if (fRepeat <= 0.0f) {
            fRepeat = XKEY_REPEAT_STEP;
            // A repeat that acted keeps the caret drawn through the off phase of the blink, so it
            // can be followed while it moves.
            if (heldKeys())
                bCaretForced = true;
        }
    }
    return XWin::Run();
}

} // namespace Windows
