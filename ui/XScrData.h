#pragma once
// The current screen layout: the screen's size and the 3-D view's
// rectangle, in pixels. Start-up sets 800 x 600; the toolkit sets the
// display mode whenever the engine sets one.

namespace Windows {

struct XScrData {
    // The layout of a w x h screen, word by word (the words without a name
    // of their own are kept for the layout's users to come).
    int left3D, top3D;        // 0, 0: the 3-D view's corner
    int word2, word3;         // w, h
    int width3D, height3D;    // w, h: the 3-D view's size
    int word6, word7;         // of the resolution class
    int word8, word9;         // w - 224, h - 592
    int word10, word11;       // w, h
    int word12, word13;       // 224, 592
    int word14;               // 224 - 2 x word15
    int word15;               // of the resolution class
    int screenWidth, screenHeight;

    // The resolution class of a w x h screen: 0 below 800 x 600, 1 below
    // 1024 x 768, 2 below 1280 x 1024, 4 from 1600 x 1200 on, else 3.
    static int GetResolution(int w, int h);
    // Fills current for a w x h screen.
    static void SetResolution(int w, int h);
    // The current layout; callers read it and never write it.
    static const XScrData* GetScreenData() { return &current; }

    static XScrData current;
};

static_assert(sizeof(XScrData) == 18 * sizeof(int), "the layout record is 18 words");

} // namespace Windows
