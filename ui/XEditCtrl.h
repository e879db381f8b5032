#pragma once
// Windows that take text: the one-line input field, the multi-line input
// box's field, and the clickable link.

#include "ui/XWin.h"

namespace Windows {

class enFont;
class enString;
class XTextCtrlEx;

// DirectInput codes of the editing keys.
enum EDIT_KEY {
    EK_BACK_CHAR = 8,
    EK_ENTER_CHAR = 13,
    EK_GRAVE_CHAR = 96,
    EK_V = 47,
    EK_HOME = 199,
    EK_UP = 200,
    EK_LEFT = 203,
    EK_RIGHT = 205,
    EK_END = 207,
    EK_DOWN = 208,
    EK_INSERT = 210,
    EK_DELETE = 211,
};

// A one-line input: the text scrolls sideways to keep the caret in the
// field; the grave accent is never taken.
class XTextInputCtrl : public XWin {
public:
    XTextInputCtrl(int maxLength, int fieldWidth);
    ~XTextInputCtrl() override;

    const char* GetWindowClassName() override { return "XTextInputCtrl"; }
    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onChar(int code) override;
    int onAnyKeyDown() override;
    int Run() override;

    // Makes the caret and the visible part agree; the caret's x offset in
    // the field.
    int FitText();
    // Copies text (cut to the maximum length) and puts the caret at 0.
    void SetText(const char* text);
    const char* GetText() const { return text; }
    int GetTextLength() const;

    char* text;   // maximum length + 1
    int nMaxLength;
    enString* visible = nullptr;
    bool masked = false;
    int nFieldWidth;
    enString* caretString = nullptr;
    int nCaret = 0;
    int nFirstVisible = 0;
    bool bCaretForced = false;
    enString* beforeCaret = nullptr;
    float fRepeat = 0.0f;
    bool bEditable = true;

private:
    // Delete, Left or Right as held keys act; true when one did.
    bool heldKeys();
    void paste();
};

// The multi-line field of the input box: laid out by characters, and an
// edit that would not fit the box is refused.
class XMultiTextInputCtrl : public XWin {
public:
    XMultiTextInputCtrl(int maxLength, int width = 380, int height = 100);
    ~XMultiTextInputCtrl() override;

    const char* GetWindowClassName() override { return "XMultiTextInputCtrl"; }
    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onChar(int code) override;
    int onAnyKeyDown() override;
    int Run() override;

    // 1 when inserted at the caret, 0 when the box would overflow (the text
    // and caret then stay as they were). str is cut to the room left.
    int InsertText(const char* str);
    // Deletes the character at the caret; 1, or 0 as InsertText.
    int DeleteSymbol();
    // What a paste does with the clipboard's text: line ends and tabs go, and
    // the text is shortened until it fits.
    void PasteText(const char* clip);

    const char* GetText() const { return text; }
    int GetTextLength() const;
    XTextCtrlEx* GetLayout() const { return layout; }

    char* text;
    int nMaxLength;
    XTextCtrlEx* layout = nullptr;
    enString* caretString = nullptr;
    int nCaret = 0;
    bool bCaretForced = false;
    int nCaretX = 0, nCaretY = 0;
    float fRepeat = 0.0f;
    int nColumn = 0;

private:
    // Lays the text out and takes the caret's place.
    void update();
    // Where the caret would stand at index i, without laying out windows.
    XPoint caretAt(int i) const;
    bool fits() const;
    bool heldKeys();
    void moveUp();
    void moveDown();
};

// A text that opens its address through the system when clicked. Only
// http, https and mailto addresses are opened.
class XHyperLink : public XWin {
public:
    static const int LINK_SIZE = 256;

    XHyperLink(const char* text, enFont* font, unsigned long colour, unsigned long hoverColour);
    ~XHyperLink() override;

    const char* GetWindowClassName() override { return "XHyperLink"; }
    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onMouseIn() override;
    int onMouseOut() override;

    int GetTextWidth() const;
    const char* GetText() const { return link_txt; }
    unsigned long GetCurrentColor() const { return nColor; }

    // True for the addresses a link may open: http://, https:// or mailto:
    // followed by something, with no spaces or control characters.
    static bool IsOpenableLink(const char* url);
    // Opens an address through the host; tests replace it.
    static bool (*OpenLink)(const char* url);

    unsigned long nHoverColor;
    unsigned long nNormalColor;
    enString* string = nullptr;
    unsigned long nColor;
    char link_txt[LINK_SIZE];
    int nSavedCursor = 0;
};

// Replaces every occurrence of pattern in text in place; the buffer must
// have room for the result.
void vReplace(char* text, const char* pattern, const char* replacement);

} // namespace Windows
