/*
 * Edits a bounded, null-terminated text with a caret in a wrapped, fixed-size area. Edits and
 * caret moves change text and nCaret, and update() then lays the text out and stores the caret's
 * pixel position, relative to the control, in nCaretX and nCaretY. fits() judges that last layout,
 * so it has to follow update(); InsertText and DeleteSymbol put the old text back when it fails.
 * nColumn holds the x that the up and down keys aim for, renewed by edits and sideways moves. Key
 * presses act at once and Run repeats the held ones.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"
#include "ui/XCaretBlink.h"
#include "ui/XCtrlInput.h"
#include "ui/XEditCtrl.h"
#include "ui/XTextCtrl.h"
#include "ui/XTextLayout.h"

namespace Windows {

namespace {

// The caret blink of the multi-line inputs, apart from the one-line ones.
XCaretBlink g_multiBlink;

} // namespace

// Replaces in place without knowing the buffer's size, so the caller's buffer must hold the result
// and its null: turning "ab" into "axyz" needs 5 bytes.
void vReplace(char* text, const char* pattern, const char* replacement)
{
    if (!text || !pattern || !replacement)
        return;
    std::string s(text);
    ReplaceAll(s, pattern, replacement);
    std::memcpy(text, s.c_str(), s.size() + 1);
}

XMultiTextInputCtrl::XMultiTextInputCtrl(int maxLength, int width, int height)
    : nMaxLength(std::max(0, maxLength))
{
    // One byte more than the longest text, for the null.
    text = new char[size_t(nMaxLength) + 1];
    text[0] = '\0';
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    flags = WIN_FOCUSABLE;
    layout = new XTextCtrlEx("", 0, width, height, font13, 0);
    Add(layout);
    layout->MoveTo(rect.left, rect.top);
    caretString = CreateString("|", font13);
}

XMultiTextInputCtrl::~XMultiTextInputCtrl()
{
    SAFE_RELEASE(caretString);
    delete[] text;
}

int XMultiTextInputCtrl::GetTextLength() const
{
    return int(std::strlen(text));
}

void XMultiTextInputCtrl::update()
{
    // Callers may leave the caret out of range; it is brought back before the layout uses it.
    nCaret = std::clamp(nCaret, 0, GetTextLength());
    const XPoint p = layout->SetText2(text, 0, nCaret);
    nCaretX = p.x;
    nCaretY = p.y;
}

// Finds where the caret would stand at index i without changing nCaret or the shown layout, so the
// move and click loops can try one position after another.
XPoint XMultiTextInputCtrl::caretAt(int i) const
{
    enString* m = caretString;
    const TextLayout l = LayOutText(text, rect.right - rect.left, layout->GetLineHeight(), i, true,
                                    XTextCtrlEx::MAX_LINE - 1, [m](const std::string& s) {
                                        return m ? m->getTextWidth(s.c_str()) : 0;
                                    });
    return {l.caretX, l.caretY};
}

bool XMultiTextInputCtrl::fits() const
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // The caret's y is the top of its row, so a y equal to the height would already lie below the
    // area.
    return nCaretY < h && nCaretX <= w && layout->GetTextHeight() <= h &&
           layout->GetWidestLine() <= w;
}

int XMultiTextInputCtrl::InsertText(const char* str)
{
    if (!str)
        return 0;
    const std::string savedText(text);
    const int savedCaret = nCaret;
    const int len = GetTextLength();
    // Takes what there is room for: with 248 of 250 characters used, a string of 5 gives its first
    // 2.
    const size_t n = std::min(std::strlen(str), size_t(nMaxLength - len));
    nCaret = std::clamp(nCaret, 0, len);
    // The tail moves with its null, hence the extra byte. The ranges overlap, so memcpy would not
    // do.
    std::memmove(text + nCaret + n, text + nCaret, size_t(len - nCaret) + 1);
    std::memcpy(text + nCaret, str, n);
    nCaret += int(n);
    update();
    nColumn = nCaretX;
    if (fits())
        return 1;
    // The text does not fit the area: text, caret and layout go back to what they were, and the
    // caller gets 0.
    std::memcpy(text, savedText.c_str(), savedText.size() + 1);
    nCaret = savedCaret;
    update();
    nColumn = nCaretX;
    return 0;
}

int XMultiTextInputCtrl::DeleteSymbol()
{
    const std::string savedText(text);
    const int len = GetTextLength();
    nCaret = std::clamp(nCaret, 0, len);
    // The count includes the null: in "abcd" with the caret at 1, the 3 bytes of "cd" and its null
    // move down by one. At the end of the text nothing is removed.
    if (nCaret < len)
        std::memmove(text + nCaret, text + nCaret + 1, size_t(len - nCaret));
    update();
    nColumn = nCaretX;
    if (fits())
        return 1;
    // Removing a character can also break the fit, for example when a deleted space joins two
    // words that then wrap differently.
    std::memcpy(text, savedText.c_str(), savedText.size() + 1);
    update();
    nColumn = nCaretX;
    return 0;
}

void XMultiTextInputCtrl::PasteText(const char* clip)
{
    if (!clip)
        return;
    std::string t(clip);
    // Dropping carriage returns leaves a single line feed for each Windows line end.
    ReplaceAll(t, "\r", "");
    ReplaceAll(t, "\t", "");
    if (t.size() > size_t(nMaxLength))
        t.resize(size_t(std::max(0, nMaxLength - 1)));
    // Each refusal cuts a tenth plus one character from the end: 100 characters become 89. The one
    // extra makes texts under 10 characters shrink too, so the loop ends.
    while (!InsertText(t.c_str()) && !t.empty())
        t.resize(t.size() - std::min(t.size(), t.size() / 10 + 1));
}

int XMultiTextInputCtrl::onChar(int code)
{
    if (isFocused()) {
        const bool room = GetTextLength() < nMaxLength;
        if (code > 31 && code < 256 && room) {
            const char s[2] = {char(code), '\0'};
            InsertText(s);
        } else if (code == EK_ENTER_CHAR && room) {
            InsertText("\n");
        } else if (code == EK_BACK_CHAR && nCaret > 0) {
            // DeleteSymbol removes the character after the caret, so backspace steps back first,
            // and forward again if the deletion was refused.
            --nCaret;
            if (!DeleteSymbol())
                ++nCaret;
            update();
        }
    }
    return XWin::onChar(code);
}

// Serves both the key press and the repeat in Run; the result tells Run whether a key acted.
bool XMultiTextInputCtrl::heldKeys()
{
    bool acted = false;
    if (isKeyDown(EK_DELETE)) {
        DeleteSymbol();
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
    if (acted) {
        update();
        nColumn = nCaretX;
    }
    return acted;
}

void XMultiTextInputCtrl::moveUp()
{
    if (nCaret <= 0)
        return;
    const int startY = caretAt(nCaret).y;
    while (nCaret > 0) {
        --nCaret;
        const XPoint p = caretAt(nCaret);
        // Stops at the first place on another row that is not right of nColumn: with 30 wanted and
        // places at 0, 12, 24 and 36 in the row above, it stops at 24. From the top row it runs on
        // to the start of the text.
        if (p.y != startY && p.x <= nColumn)
            break;
    }
}

void XMultiTextInputCtrl::moveDown()
{
    const int len = GetTextLength();
    if (nCaret >= len)
        return;
    const int startY = caretAt(nCaret).y;
    while (nCaret < len) {
        ++nCaret;
        const XPoint p = caretAt(nCaret);
        // Looks for the first place off the starting row that lies right of nColumn, and the step
        // after the loop goes back one: with 30 wanted and places at 0, 12, 24 and 36, it stops at
        // 36 and settles on 24.
        if (p.y != startY && p.x > nColumn)
            break;
    }
    --nCaret;
}

int XMultiTextInputCtrl::onAnyKeyDown()
{
    // The keys act now, so the repeat in Run has to wait the full delay.
    fRepeat = XKEY_REPEAT_DELAY;
    nCaret = std::clamp(nCaret, 0, GetTextLength());
    heldKeys();
    bool horizontal = false;
    if (isKeyDown(EK_HOME)) {
        nCaret = 0;
        horizontal = true;
    }
    if (isKeyDown(EK_END)) {
        nCaret = GetTextLength();
        horizontal = true;
    }
    if (isKeyDown(EK_UP))
        moveUp();
    if (isKeyDown(EK_DOWN))
        moveDown();
    update();
    // Up and down leave nColumn alone, so the wanted x outlives a pass through other rows.
    if (horizontal)
        nColumn = nCaretX;
    const bool shift = GetAsyncKeyState(160) || GetAsyncKeyState(161);
    const bool control = GetAsyncKeyState(162) || GetAsyncKeyState(163);
    if ((isKeyDown(EK_INSERT) && shift) || (isKeyDown(EK_V) && control)) {
        if (OpenClipboard(nullptr)) {
            // Pasted while the clipboard is still open, because the data is not ours to read after
            // closing it.
            if (const char* clip = static_cast<const char*>(GetClipboardData(1)))
                PasteText(clip);
            CloseClipboard();
        }
    }
    return XWin::onAnyKeyDown();
}

int XMultiTextInputCtrl::Run()
{
    fRepeat -= ControlFrameStep();
    if (fRepeat <= 0.0f) {
        fRepeat = XKEY_REPEAT_STEP;
        // Keeps the caret visible while a held key moves it, until the blink next advances.
        if (heldKeys())
            bCaretForced = true;
    }
    return XWin::Run();
}

int XMultiTextInputCtrl::onDraw()
{
    XWin::onDraw();
    if (g_multiBlink.advance())
        bCaretForced = false;
    if (isFocused() && (g_multiBlink.on || bCaretForced) && caretString)
        DrawStringRel(nCaretX - 1, nCaretY, caretString, 0xFF000000);
    return 0;
}

int XMultiTextInputCtrl::onLeftButtonDown(XPoint* pos)
{
    if (pos) {
        const int dx = pos->x - rect.left, dy = pos->y - rect.top;
        const int len = GetTextLength();
        update();
        // The first loop walks forward until the caret is both right of and below the point, or
        // the text ends; the second walks back until it is neither. With rows at 0, 16 and 32, a
        // click at (30, 20) goes on into row 32 and then back to the last place in row 16 with x
        // up to 30.
        if (nCaretY < dy) {
            while (!(nCaretX >= dx && nCaretY >= dy) && nCaret < len) {
                ++nCaret;
                const XPoint p = caretAt(nCaret);
                nCaretX = p.x;
                nCaretY = p.y;
            }
        }
        if (dy < nCaretY) {
            while ((dx < nCaretX || dy < nCaretY) && nCaret > 0) {
                --nCaret;
                const XPoint p = caretAt(nCaret);
                nCaretX = p.x;
                nCaretY = p.y;
            }
        }
        update();
    }
    return XWin::onLeftButtonDown(pos);
}

} // namespace Windows
