#pragma once
// One speech balloon of a briefing: a frame of pictures grown by 8-pixel
// strips to its text, an optional unit portrait beside the text.

#include <list>

#include "screens/frontend/XMOBScript.h"
#include "ui/XWin.h"

namespace Windows {

class XTextCtrlEx;

class XBallonBox : public XWin {
public:
    static constexpr int WIDTH = 360;
    static constexpr int STRIP = 8;

    XBallonBox(const char* text, MOB_BALLON_STYLE alignment, int portrait);
    ~XBallonBox() override;

    const char* GetWindowClassName() override { return "XBallonBox"; }
    int onDraw() override;

    // The corner that goes to the balloon's point: lower left, lower right
    // or the middle of the lower edge, by alignment.
    void PlaceAt(int sx, int sy);

    enComplexSprite* pTop = nullptr;
    enComplexSprite* pBottom = nullptr;
    std::list<enComplexSprite*> lstMiddle;
    MOB_BALLON_STYLE style = MBS_LEFT;
    enComplexSprite* pPortrait = nullptr;
    XTextCtrlEx* pText = nullptr;    // a child
};

} // namespace Windows
