/*
 * Draws a check box and flips it on a click. The mouse handlers only change bTicked and
 * bMouseOver; onDraw derives the picture from the two through GetState.
 */
#include "ui/XCheckBox.h"

#include "engine/core/render/enComplexSprite.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"

namespace Windows {

namespace {

const unsigned long CAPTION_COLOUR = 0xFFD0D0D0;

} // namespace

XCheckBox::XCheckBox(const char* text, bool ticked, Functor0<int> toggle)
    : bTicked(ticked ? 1 : 0), onToggle(std::move(toggle))
{
    rect = {0, 0, SIZE, SIZE};
    // The pictures are indexed by GetState. Both ticked states load one file and both empty states
    // another, so the mouse over changes the state but not the look.
    pictures[0] = CreateAlphaSprite("Checker_enabled.tga");
    pictures[1] = CreateAlphaSprite("Checker_enabled.tga");
    pictures[2] = CreateAlphaSprite("Checker_empty.tga");
    pictures[3] = CreateAlphaSprite("Checker_empty.tga");
    caption = CreateString(text, font13);
}

XCheckBox::~XCheckBox()
{
    for (enComplexSprite*& picture : pictures)
        SAFE_RELEASE(picture);
    SAFE_RELEASE(caption);
}

int XCheckBox::GetState() const
{
    // Not ticked with the mouse over is 2 + 1 = 3.
    return (bTicked ? 0 : 2) + (bMouseOver ? 1 : 0);
}

int XCheckBox::onDraw()
{
    DrawStringRel(30, 7, caption, CAPTION_COLOUR);
    pictures[GetState()]->Draw(float(rect.left), float(rect.top));
    return XWin::onDraw();
}

int XCheckBox::onLeftButtonUp(XPoint*)
{
    // Holds the box until the return, as the owner's handler may drop it.
    XPtr<XWin> keep = this;
    bTicked = bTicked ? 0 : 1;
    onToggle();
    return 1;
}

int XCheckBox::onMouseIn()
{
    bMouseOver = 1;
    return 0;
}

int XCheckBox::onMouseOut()
{
    bMouseOver = 0;
    return 0;
}

} // namespace Windows
