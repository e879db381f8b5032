/*
 * Stacks help lines downwards, working out each new line's place from the heights of those already
 * there.
 */
#include "ui/XHelpMessageCtrl.h"

#include "include/enVuzazuProfile.h"
#include "ui/XTextCtrl.h"

namespace Windows {

XHelpMessageCtrl::XHelpMessageCtrl()
{
    bHelpOff = enVuzazuProfile::GetInt("misc", "HelpIsNotAllowed", 0) != 0 ? 1 : 0;
}

void XHelpMessageCtrl::Clear()
{
    for (XTextCtrlEx* line : lstLines)
        line->Remove();
    lstLines.clear();
    // AddMsg flips the colour before using it, so cyan here makes the next line yellow.
    nColor = CYAN;
    // Collapses the height that AddMsg builds up again.
    rect.bottom = rect.top;
}

int XHelpMessageCtrl::AddMsg(const char* text)
{
    if (bHelpOff)
        return 0;
    nColor = nColor == YELLOW ? CYAN : YELLOW;
    int height = 0;
    for (XTextCtrlEx* line : lstLines)
        height += line->GetTextHeight();
    XTextCtrlEx* line = new XTextCtrlEx(text ? text : "", nColor, nWidth, 20, font13, 0);
    Add(line);
    line->MoveTo(rect.left, rect.top + height);
    lstLines.push_back(line);
    height += line->GetTextHeight();
    rect.bottom = rect.top + height;
    return height;
}

} // namespace Windows
