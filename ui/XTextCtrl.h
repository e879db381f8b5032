#pragma once
// Windows that show text: one line (XTextCtrl) and a block laid out into
// lines by words or by characters (XTextCtrlEx).

#include <list>
#include <string>
#include <vector>

#include "ui/XWin.h"

namespace Windows {

class enFont;
class enString;

// One line of text; the window is as wide as the text and 16 high.
class XTextCtrl : public XWin {
public:
    XTextCtrl(const char* text, unsigned long colour, enFont* font);
    ~XTextCtrl() override;

    const char* GetWindowClassName() override { return "XTextCtrl"; }
    int onDraw() override;

    // Replaces the text and resizes the window to it.
    void SetText(const char* text);
    void SetColor(unsigned long colour) { color = colour; }
    unsigned long GetColor() const { return color; }
    // The text shown; "" when no string could be made.
    const char* GetText() const;
    // The text's width in pixels; 0 without a string.
    int GetTextWidth() const;
    enString* GetString() const { return string; }

private:
    void fitToText();

    enString* string = nullptr;
    unsigned long color;
    int lastLeft = -1000000, lastTop = -1000000;
};

// One piece of a laid-out block: the line's control and its line number.
struct TEXT_CTRL_REC {
    unsigned id;
    int line;   // from 1
    XTextCtrl* ctrl;
};

// A text laid out into lines inside a window of fixed size.
class XTextCtrlEx : public XWin {
public:
    // Bit 0 centres each line, bit 1 centres the block vertically.
    static const int CENTER_LINES = 1;
    static const int CENTER_BLOCK = 2;
    // The text taken, and one line, at most.
    static const int MAX_TEXT = 16 * 1024;
    static const int MAX_LINE = 8 * 1024;

    XTextCtrlEx(const char* text, unsigned long colour, int width, int height, enFont* font,
                int flags);
    ~XTextCtrlEx() override;

    const char* GetWindowClassName() override { return "XTextCtrlEx"; }

    // Lays the text out by words ("[br]" breaks the line unless a caret is
    // asked for). With caretIndex >= 0 answers the point just after
    // character caretIndex - 1 (relative to the window), else (0, 0).
    XPoint SetText(const char* text, unsigned long colour, int caretIndex);
    // The same by characters: spaces are kept and a line breaks before the
    // character that would overflow it.
    XPoint SetText2(const char* text, unsigned long colour, int caretIndex);
    // Line count times line height, at least one line height.
    int GetTextHeight() const;

    int GetLineCount() const { return nLineCount; }
    int GetLineHeight() const { return nLineHeight; }
    int GetWidestLine() const { return nWidest; }
    const std::list<TEXT_CTRL_REC>& GetLines() const { return lines; }

private:
    XPoint layOut(const char* text, unsigned long colour, int caretIndex, bool byChars);
    void removeLines();

    enFont* font;
    int nLineHeight;
    std::list<TEXT_CTRL_REC> lines;
    int nFlags;
    int nLineCount = 1;
    int nWidest = 0;
    enString* measure = nullptr;
    enString* spare = nullptr;
};

} // namespace Windows
