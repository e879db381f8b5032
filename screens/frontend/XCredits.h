#pragma once
// The credits screen: a random backdrop, the credits music and the lines of
// "credits.txt" rising from the bottom of the screen, fading in over the
// lower half and out over the upper half, over and over until a key or a
// mouse button ends it. A line "left@right" is drawn as its two parts with
// the gap on the screen's centre.

#include <list>
#include <string>
#include <vector>

#include "ui/XDialog.h"

namespace Windows {

class enString;
class XTextCtrl;

struct ALIGN_STRING {
    enString* string = nullptr;    // owned; null when no font could make it
    std::string text;              // as drawn
    int centred = 1;               // 0 for a line split at '@'
    int leftWidth = 0;             // width of the part before the '@'
};

class XCredits : public XDialog {
public:
    // Lines rise this many pixels a second and stand this far apart.
    static constexpr int LINE_STEP = 30;
    static constexpr int TOP_MARGIN = 40;
    // A split line is kept shorter than this.
    static constexpr int SPLIT_LINE_MAX = 255;

    XCredits();
    ~XCredits() override;

    const char* GetWindowClassName() override { return "XCredits"; }

    void AddString(const char* line);
    // Splits text at its CR LF pairs; 0 for a null text.
    int AddTextFromFile(const char* text, int length);
    void StartScroll(bool up);
    void Up();
    void DrawTextA();

    // The alpha of a line at y over a text area ending at bottom.
    static int LineAlpha(int y, int bottom);
    // The x of a line on a screen of width w.
    static int LineX(const ALIGN_STRING& line, int w);

    int onDraw() override;
    int onLeftButtonDown(XPoint* pos) override;
    int onRightButtonDown(XPoint* pos) override;
    int onMidButtonDown(XPoint* pos) override;
    int onAnyKeyDown() override;
    int onResize() override;

    enComplexSprite* pBackdrop = nullptr;
    // The tiles that cover the screen around the backdrop, one a place.
    std::vector<enComplexSprite*> background;
    std::list<ALIGN_STRING> lstLines;
    float fScrollTime = 0.0f;
    float fSavedFXVolume = 0.0f;
    int nBottom = 0;
    int nFirstY = 0;
    int bScrolling = 0;
    int bUp = 1;
    XTextCtrl* pVersion = nullptr;    // a child

private:
    // Replaces the music by one long-playing track.
    static void PlayOnly(const char* entry);
    int Close();
};

} // namespace Windows
