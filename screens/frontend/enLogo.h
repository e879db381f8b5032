#pragma once
// The start-up logos: four 800 x 600 pictures, each fully shown for two
// seconds and faded out in its third; a missing picture is passed over and
// shortens the sequence by its three seconds.

#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;

extern const char* const logoNames[4];
extern const char* const fLogoNames[4];
extern const int logosCount;
extern const float timeFor1Logo;
// The logo files found missing so far.
extern int skippedLogosCount;

// Opacity of a picture shown from start: 1 for the hold time (0 before
// start), then a linear fade over fade seconds; clamped to [0, 1].
float transparency(float time, float fade, float hold, float start);

class enLogo : public XWin {
public:
    // Added at once to XWin::main.
    enLogo();
    ~enLogo() override;

    const char* GetWindowClassName() override { return "enLogo"; }
    // Advances the time by the frame step and draws the current logo.
    int onDraw() override;

    enComplexSprite* pLogo = nullptr;
    float fElapsed = 0.0f;
    float fTotal = 0.0f;
    // The table index of the logo shown; -1 before the first.
    int nShown = -1;

private:
    void loadFrom(int index);
};

} // namespace Windows
