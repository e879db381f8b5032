/*
 * Shows text either as a single line that sizes its window to the string, or as a block of such
 * lines inside a fixed rectangle. For a block, both setters go through layOut, which drops the old
 * line windows, has LayOutText split the text, and adds one child XTextCtrl for each piece
 * returned. The block therefore does not rewrap by itself when its rectangle changes; the text has
 * to be set again.
 */
#include "ui/XTextCtrl.h"

#include <algorithm>
#include <cstring>

#include "engine/core/text/enTextString.h"
#include "include/helpers.h"
#include "ui/XTextLayout.h"

namespace Windows {

// ---------------------------------------------------------------- XTextCtrl

XTextCtrl::XTextCtrl(const char* text, unsigned long colour, enFont* font)
    : color(colour)
{
    string = CreateString(text ? text : "", font);
    fitToText();
}

XTextCtrl::~XTextCtrl()
{
    SAFE_RELEASE(string);
}

void XTextCtrl::fitToText()
{
    rect.right = rect.left + GetTextWidth();
    rect.bottom = rect.top + 16;
}

void XTextCtrl::SetText(const char* text)
{
    if (string)
        string->SetText(text ? text : "");
    fitToText();
}

const char* XTextCtrl::GetText() const
{
    return string ? string->GetText() : "";
}

int XTextCtrl::GetTextWidth() const
{
    return string ? int(string->GetTextWidth()) : 0;
}

int XTextCtrl::onDraw()
{
    if (string) {
        // The string is moved only when the window has moved. The far-off starting values of
        // lastLeft and lastTop make the first draw set the position.
        if (rect.left != lastLeft || rect.top != lastTop) {
            string->SetPosition(rect.left, rect.top, 10.0f);
            lastLeft = rect.left;
            lastTop = rect.top;
        }
        // As XWin::DrawString: a plain 0xRRGGBB colour (alpha 0) is opaque.
        const unsigned long c = (color & 0xFF000000u) ? color : (color | 0xFF000000u);
        string->SetColor(D3DCOLOR(c));
        string->Draw();
    }
    return XWin::onDraw();
}

// -------------------------------------------------------------- XTextCtrlEx

XTextCtrlEx::XTextCtrlEx(const char* text, unsigned long colour, int width, int height,
                         enFont* f, int flags)
    : font(f), nLineHeight(f && f == font10 ? 13 : 16), nFlags(flags)
{
    // Size and measuring string must be ready before SetText, because layOut takes the wrapping
    // width from rect and measures through that string.
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    measure = CreateString("", font13);
    spare = CreateString("", font13);
    SetText(text, colour, -1);
}

XTextCtrlEx::~XTextCtrlEx()
{
    SAFE_RELEASE(measure);
    SAFE_RELEASE(spare);
}

void XTextCtrlEx::removeLines()
{
    // Copied first: removing a line may drop the last reference to it.
    std::list<TEXT_CTRL_REC> old;
    old.swap(lines);
    for (TEXT_CTRL_REC& rec : old)
        rec.ctrl->Remove();
}

XPoint XTextCtrlEx::SetText(const char* text, unsigned long colour, int caretIndex)
{
    return layOut(text, colour, caretIndex, false);
}

XPoint XTextCtrlEx::SetText2(const char* text, unsigned long colour, int caretIndex)
{
    return layOut(text, colour, caretIndex, true);
}

int XTextCtrlEx::GetTextHeight() const
{
    return std::max(1, nLineCount) * nLineHeight;
}

XPoint XTextCtrlEx::layOut(const char* text, unsigned long colour, int caretIndex, bool byChars)
{
    nWidest = 0;
    removeLines();

    std::string work(text ? text : "");
    if (work.size() > size_t(MAX_TEXT - 1))
        work.resize(MAX_TEXT - 1);
    // A caret index counts characters of the text as given. Turning the four characters of "[br]"
    // into one would put a later index three characters off, so the marks stay when a caret is
    // asked for.
    if (caretIndex < 0)
        ReplaceAll(work, "[br]", "\n");

    const int width = rect.right - rect.left;
    enString* m = measure;
    // Without a measuring string each width is 0, and lines then end only at a line feed or at the
    // length limit.
    TextLayout layout = LayOutText(
        work, width, nLineHeight, caretIndex, byChars, MAX_LINE - 1,
        [m](const std::string& s) { return m ? m->getTextWidth(s.c_str()) : 0; });
    nLineCount = layout.count;

    const int height = rect.bottom - rect.top;
    // Three lines of 16 in a height of 100 start 26 lower. A block taller than the window gets a
    // negative shift and starts above its top.
    const int blockShift = (nFlags & CENTER_BLOCK) ? (height - nLineCount * nLineHeight) / 2 : 0;
    XPoint caret = {layout.caretX, layout.caretY + (caretIndex >= 0 ? blockShift : 0)};
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& l = layout.lines[i];
        XTextCtrl* ctrl = new XTextCtrl(l.text.c_str(), colour, font);
        Add(ctrl);
        int shift = 0;
        if (nFlags & CENTER_LINES)
            shift = (width - ctrl->GetTextWidth()) / 2;
        ctrl->MoveTo(rect.left + shift, rect.top + l.y + blockShift);
        lines.push_back({ctrl->id, l.number, ctrl});
        nWidest = std::max(nWidest, ctrl->GetTextWidth());
        // The layout counts the caret from the start of its line, so a centred line's shift is
        // added here. On an empty line caretLine is -1 and nothing is added.
        if (caretIndex >= 0 && int(i) == layout.caretLine)
            caret.x += shift;
    }
    return caretIndex >= 0 ? caret : XPoint{0, 0};
}

} // namespace Windows
