/*
 * Turns arrow clicks, slider drags and the wheel into a position between 0 and the range, and
 * reports it to handler. ChangeSize measures the buttons and works out the track; SliderOffset
 * maps the position to pixels and placeSlider moves the slider there. A drag goes the other way:
 * the slider passes it to onMouseMove, which derives the position from the pixels. The owner feeds
 * values in through SetupScrollBar, which doesn't call the handler.
 */
#include "ui/XScrollBar.h"

#include <algorithm>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "ui/XCtrlInput.h"

namespace Windows {

namespace {

bool vertical(SCROLLBAR_STYLE style)
{
    return (unsigned(style) & SBS_VERT) != 0;
}

// The engine's mouse, or null without input.
const enMouse* engineMouse()
{
    enEngine* e = enEngine::theEngine;
    return e && e->pInput ? &e->pInput->Mouse : nullptr;
}

} // namespace

// ---------------------------------------------------------- XScrollBarSlider

XScrollBarSlider::XScrollBarSlider(XScrollBar* bar)
    : XLocalButton(Functor0<int>(bar, &XScrollBar::onPressedSlider), "slider"), pBar(bar)
{
    flags = WIN_CAPTURE;
}

int XScrollBarSlider::onMouseDrag(XPoint* pos, XPoint* delta)
{
    if (pos)
        lastDrag = *pos;
    return pBar ? pBar->onMouseMove(pos, delta) : 0;
}

// ---------------------------------------------------------------- XScrollBar

XScrollBar::XScrollBar(SCROLLBAR_STYLE s, int length, Functor1<int, int> h)
    : style(s), handler(h)
{
    // Another style gets a rectangle but no buttons, slider or track, which is why other methods
    // test these for null.
    if (!vertical(style)) {
        QV_assert_failed("0", "scrollbar", __LINE__);
        rect.right = rect.left + length;
        rect.bottom = rect.top + 32;
        return;
    }
    up = new XLocalButton(Functor0<int>(this, &XScrollBar::onPressedFirst), "scroll_up");
    down = new XLocalButton(Functor0<int>(this, &XScrollBar::onPressedSecond), "scroll_down");
    slider = new XScrollBarSlider(this);
    Add(up);
    Add(down);
    Add(slider);
    track = CreateAlphaSprite("Scrollbar_tile.tga");
    ChangeSize(length);
    placeSlider();
}

XScrollBar::~XScrollBar()
{
    SAFE_RELEASE(track);
}

void XScrollBar::ChangeSize(int length)
{
    if (!up || !down || !slider)
        return;
    nUpHeight = up->rect.bottom - up->rect.top;
    nDownHeight = down->rect.bottom - down->rect.top;
    // A 200-pixel bar with 20-pixel arrows and slider has a track of 160 and leaves the slider 140
    // pixels to travel.
    nTrackLength = length - nUpHeight - nDownHeight;
    nSliderHeight = slider->rect.bottom - slider->rect.top;
    rect.right = rect.left + (up->rect.right - up->rect.left);
    rect.bottom = rect.top + length;
    up->MoveTo(rect.left, rect.top);
    down->MoveTo(rect.left, rect.top + nUpHeight + nTrackLength);
    placeSlider();
}

int XScrollBar::SliderOffset() const
{
    // A range of 0 or below has no place to divide into: the top.
    if (nRange <= 0)
        return 0;
    // With 140 pixels to travel and a range of 10, position 5 gives 700 / 10 = 70.
    const int product = nPosition * (nTrackLength - nSliderHeight);
    return int(float(product) / float(nRange));
}

void XScrollBar::placeSlider()
{
    if (slider)
        slider->MoveTo(rect.left + 1, rect.top + nUpHeight + SliderOffset());
}

void XScrollBar::SetupScrollBar(int range, int position, int page)
{
    // While the user holds the left button on the bar, an owner that refreshes it, perhaps from
    // the handler itself, must not pull the slider away; all three values are dropped.
    if (const enMouse* m = engineMouse()) {
        const bool inside = m->x >= rect.left && m->x < rect.right && m->y >= rect.top &&
                            m->y < rect.bottom;
        if (m->isDown(0) && inside)
            return;
    }
    nRange = range;
    nPosition = position;
    nPage = page;
    placeSlider();
}

int XScrollBar::onPressedFirst()
{
    nPosition = std::max(0, nPosition - 1);
    handler(nPosition);
    placeSlider();
    return 0;
}

int XScrollBar::onPressedSecond()
{
    // The outer max keeps the position at 0 when the range is negative.
    nPosition = std::max(0, std::min(nPosition + 1, nRange));
    handler(nPosition);
    placeSlider();
    return 0;
}

XWin* XScrollBar::GetTopWindowM(XPoint* pos)
{
    // Inside its rectangle the bar names itself, not a button or the slider; the right and bottom
    // edges don't count as inside.
    if (pos && pos->x >= rect.left && pos->x < rect.right && pos->y >= rect.top &&
        pos->y < rect.bottom)
        return this;
    return XWin::GetTopWindowM(pos);
}

int XScrollBar::onLeftButtonDown(XPoint*)
{
    return 0;
}

int XScrollBar::onMouseMove(XPoint* pos, XPoint* delta)
{
    if (pos && LeftButtonHeld() && slider) {
        if (!vertical(style)) {
            QV_assert_failed("0", "scrollbar", __LINE__);
        } else if (pos->y > rect.top + nUpHeight && pos->y < rect.bottom - nDownHeight) {
            const int room = nTrackLength - nSliderHeight;
            // Half the slider's height is taken off so that its middle follows the pointer. With
            // 140 pixels of room, a range of 10 and the pointer 90 below the up arrow, a 20-pixel
            // slider gets offset 80 and position 5 (5.71 cut).
            const int offset =
                std::clamp(pos->y - rect.top - nUpHeight - nSliderHeight / 2, 0, std::max(0, room));
            slider->MoveTo(rect.left + 1, rect.top + nUpHeight + offset);
            nPosition = room > 0 && nRange > 0 ? int(float(offset) * (float(nRange) / float(room))) : 0;
            handler(nPosition);
        }
    }
    return XWin::onMouseMove(pos, delta);
}

int XScrollBar::onMouseWheel(XPoint*)
{
    const enMouse* m = engineMouse();
    if (!m)
        return 0;
    if (m->lZ > 0)
        onPressedFirst();
    else if (m->lZ < 0)
        onPressedSecond();
    return 0;
}

int XScrollBar::onDraw()
{
    if (track && vertical(style)) {
        const enRect area = {float(rect.left), float(rect.top + nUpHeight),
                             float(rect.left) + track->GetWidth(),
                             float(rect.bottom - nDownHeight)};
        track->Tile(&area);
    }
    return XWin::onDraw();
}

} // namespace Windows
