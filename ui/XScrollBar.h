#pragma once
// The vertical scroll bar: two arrow buttons, a tiled track and a slider
// dragged with the mouse. It keeps a range, a position and a page, and
// tells its owner every position the user picks.

#include "include/Functor.h"
#include "ui/XLocalButton.h"
#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;
class XScrollBar;

enum SCROLLBAR_STYLE : unsigned {
    SBS_VERT = 0x200,
};

// The slider: a button that captures the mouse and hands its drags to
// its bar.
class XScrollBarSlider : public XLocalButton {
public:
    explicit XScrollBarSlider(XScrollBar* bar);

    const char* GetWindowClassName() override { return "XScrollBarSlider"; }
    int onMouseDrag(XPoint* pos, XPoint* delta) override;

    XPoint lastDrag = {0, 0};
    XScrollBar* pBar;
};

class XScrollBar : public XWin {
public:
    XScrollBar(SCROLLBAR_STYLE style, int length, Functor1<int, int> handler);
    ~XScrollBar() override;

    const char* GetWindowClassName() override { return "XScrollBar"; }
    XWin* GetTopWindowM(XPoint* pos) override;
    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onMouseMove(XPoint* pos, XPoint* delta) override;
    int onMouseWheel(XPoint* pos) override;

    // Sets range, position and page and places the slider; ignored while
    // the left button is held over the bar.
    void SetupScrollBar(int range, int position, int page);
    // Lays the bar out for a new length.
    void ChangeSize(int length);
    // One step back, one step forward; the handler hears the position.
    int onPressedFirst();
    int onPressedSecond();
    int onPressedSlider() { return 0; }

    // The slider's offset below the up arrow for the position; 0 for a range
    // of 0 or below.
    int SliderOffset() const;
    int GetRange() const { return nRange; }
    int GetPosition() const { return nPosition; }
    int GetPage() const { return nPage; }

    XLocalButton* up = nullptr;
    XLocalButton* down = nullptr;
    XScrollBarSlider* slider = nullptr;
    enComplexSprite* track = nullptr;
    SCROLLBAR_STYLE style;
    int nUpHeight = 0, nDownHeight = 0;
    int nTrackLength = 0;
    int nSliderHeight = 0;
    int nRange = 10;
    int nPosition = 0;
    int nPage = 0;
    Functor1<int, int> handler;

private:
    void placeSlider();
};

} // namespace Windows
