/*
 * Assembles a balloon from a top picture, a stack of equal strips and a bottom picture chosen by
 * alignment. The constructor lays out the text first, because its height decides the number of
 * strips and so the size of rect. PlaceAt relies on that size and may be called once construction
 * is done.
 */
#include "screens/frontend/XBallonBox.h"

#include <algorithm>

#include "engine/core/render/enComplexSprite.h"
#include "game/rules/XUnit.h"
#include "include/helpers.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

const char* BottomPicture(MOB_BALLON_STYLE style)
{
    switch (style) {
    case MBS_RIGHT:
        return "8061.tga";
    case MBS_CENTER:
        return "8064.tga";
    default:
        return "8063.tga";
    }
}

} // namespace

XBallonBox::XBallonBox(const char* text, MOB_BALLON_STYLE alignment, int portrait)
    : style(alignment)
{
    // A number outside the range means no portrait, and the text gets the wider column.
    const bool withPortrait = portrait >= 0 && portrait < MOB_NO_PORTRAIT;
    const int width = withPortrait ? 185 : 250;
    pText = new XTextCtrlEx(text ? text : "", 0, width, 10, XWin::font13, 0);
    Add(pText);
    pText->MoveTo(withPortrait ? 118 : 54, 24);
    // An unknown unit leaves pPortrait null, but the narrow text column stays.
    if (withPortrait)
        if (const UNIT* unit = XUnit::Get(static_cast<UNIT_TYPE>(portrait)))
            pPortrait = CreateAlphaSprite(unit->picture.c_str());
    pTop = CreateAlphaSprite("8060.tga");
    pBottom = CreateAlphaSprite(BottomPicture(alignment));
    const int h = std::max(pText->GetTextHeight(), withPortrait ? 70 : 0);
    // Always more strip height than content: h = 70 gives 78 / 8 = 9 strips, 72 pixels, and rect
    // is 172 high. Even h = 0 gives one strip.
    const int n = (h + STRIP) / STRIP;
    for (int i = 0; i < n; ++i)
        lstMiddle.push_back(CreateAlphaSprite("8062.tga"));
    rect = {0, 0, WIDTH, 100 + STRIP * n};
}

XBallonBox::~XBallonBox()
{
    SAFE_RELEASE(pTop);
    SAFE_RELEASE(pBottom);
    SAFE_RELEASE(pPortrait);
    for (enComplexSprite*& s : lstMiddle)
        SAFE_RELEASE(s);
}

// For the point 500, 400 and a height of 172 the top is 228; left is 500, 320 or 140 for left,
// centre and right.
void XBallonBox::PlaceAt(int sx, int sy)
{
    const int w = rect.Width(), h = rect.Height();
    const int left = style == MBS_RIGHT ? sx - w : style == MBS_CENTER ? sx - w / 2 : sx;
    MoveTo(left, sy - h);
}

int XBallonBox::onDraw()
{
    const float x = static_cast<float>(rect.left);
    float y = static_cast<float>(rect.top);
    if (pTop)
        pTop->Draw(x, y);
    y += 16.0f;
    for (enComplexSprite* s : lstMiddle) {
        if (s)
            s->Draw(x, y);
        // A strip without a picture still takes up its height, so the bottom stays in place.
        y += STRIP;
    }
    if (pBottom)
        pBottom->Draw(x, y);
    if (pPortrait)
        pPortrait->Draw(x + 48.0f, static_cast<float>(rect.top) + 20.0f);
    return XWin::onDraw();
}

} // namespace Windows
