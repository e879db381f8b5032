#pragma once
// Short help lines stacked one below the other in alternating colours; it
// takes no mouse events (its width stays 0).

#include <list>

#include "ui/XWin.h"

namespace Windows {

class XTextCtrlEx;

class XHelpMessageCtrl : public XWin {
public:
    static const unsigned long YELLOW = 0xFFFF00;
    static const unsigned long CYAN = 0x00FFFF;

    XHelpMessageCtrl();

    const char* GetWindowClassName() override { return "XHelpMessageCtrl"; }
    // Removes every line; the next line is yellow.
    void Clear();
    // Appends a line; the new total height, or 0 while help is switched off.
    int AddMsg(const char* text);
    void SetWidth(int width) { nWidth = width; }

    std::list<XTextCtrlEx*> lstLines;
    unsigned long nColor = YELLOW;
    int bHelpOff = 0;
    int nWidth = 0;
};

} // namespace Windows
