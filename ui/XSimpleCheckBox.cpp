/*
 * Draws a selectable text row, and a captioned box in which one row at a time is chosen. A press
 * on an unselected row selects it and calls its handler, which AddState points at the box's
 * onNewState. The keys and SelectByIndex go through the same method. The choice is stored nowhere
 * but in the rows' bSelected flags, which GetCurrentState searches.
 */
#include "ui/XSimpleCheckBox.h"

#include "engine/core/render/enComplexSprite.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"

namespace Windows {

namespace {

enum : int { KEY_UP = 200, KEY_DOWN = 208 };

} // namespace

XSimpleCheckBox::XSimpleCheckBox(const char* caption, void* data, int color, int selColor)
    : pUserData(data), nColor(color), nSelColor(selColor), nTextColor(color)
{
    pictures[0] = CreateAlphaSprite("8310.tga");
    pictures[1] = CreateAlphaSprite("8311.tga");
    text = CreateString(caption, font13);
    const int width = text ? static_cast<int>(text->GetTextWidth()) : 0;
    // Room for the picture, then the text: a 50 pixel text makes the row 70 wide, and no string
    // leaves 20.
    rect = {0, 0, width + TEXT_X, HEIGHT};
}

XSimpleCheckBox::~XSimpleCheckBox()
{
    for (enComplexSprite*& picture : pictures)
        SAFE_RELEASE(picture);
    SAFE_RELEASE(text);
}

void XSimpleCheckBox::SetSelected(bool selected)
{
    bSelected = selected ? 1 : 0;
    nTextColor = selected ? nSelColor : nColor;
}

int XSimpleCheckBox::onDraw()
{
    pictures[bSelected ? 1 : 0]->Draw(float(rect.left), float(rect.top));
    DrawStringRel(TEXT_X, 2, text, static_cast<unsigned long>(nTextColor));
    return XWin::onDraw();
}

int XSimpleCheckBox::onLeftButtonDown(XPoint* pos)
{
    // Keeps the row alive through the handler, since the base call after it still uses the object.
    XPtr<XWin> keep = this;
    if (!bSelected) {
        SetSelected(true);
        onSelect(this);
    }
    return XWin::onLeftButtonDown(pos);
}

XSimpleSelectBox::XSimpleSelectBox(const char* text)
{
    caption = CreateString(text, font13);
    flags = WIN_FOCUSABLE;
}

XSimpleSelectBox::~XSimpleSelectBox()
{
    SAFE_RELEASE(caption);
}

void XSimpleSelectBox::AddState(const char* text, void* data, bool selected, int color, int selColor)
{
    auto* state = new XSimpleCheckBox(text, data, color, selColor ? selColor : color);
    // Looked up before the new row joins. With no row selected yet, the new one is taken whatever
    // the selected argument says.
    const bool first = GetCurrentState() == nullptr;
    states.push_back(state);
    state->onSelect = Functor1<int, XSimpleCheckBox*>(this, &XSimpleSelectBox::onNewState);
    Add(state, false);
    // The size already counts this row, so the first lands 18 pixels down and leaves the top for
    // the caption.
    state->MoveTo(rect.left, rect.top + ROW * static_cast<int>(states.size()));
    if (selected || first)
        onNewState(state);
}

XSimpleCheckBox* XSimpleSelectBox::GetCurrentState()
{
    for (XPtr<XSimpleCheckBox>& state : states)
        if (state->bSelected)
            return state.get();
    return nullptr;
}

void XSimpleSelectBox::SelectByIndex(int i)
{
    if (i >= 0 && i < static_cast<int>(states.size()))
        onNewState(states[i].get());
}

int XSimpleSelectBox::onNewState(XSimpleCheckBox* chosen)
{
    // Clearing before setting keeps the choice exclusive; a null row leaves nothing selected.
    for (XPtr<XSimpleCheckBox>& state : states)
        state->SetSelected(false);
    if (chosen)
        chosen->SetSelected(true);
    return 0;
}

int XSimpleSelectBox::onDraw()
{
    DrawStringRel(0, 0, caption, static_cast<unsigned long>(nCaptionColor));
    return XWin::onDraw();
}

int XSimpleSelectBox::onAnyKeyDown()
{
    int current = -1;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i]->bSelected)
            current = static_cast<int>(i);
    // The ends do not wrap: with three rows, Down on index 2 stays there. With nothing selected
    // the keys move nothing.
    if (current >= 0) {
        if (isKeyDown(KEY_DOWN) && current + 1 < static_cast<int>(states.size()))
            onNewState(states[current + 1].get());
        else if (isKeyDown(KEY_UP) && current > 0)
            onNewState(states[current - 1].get());
    }
    return XWin::onAnyKeyDown();
}

int XSimpleSelectBox::onGetFocus()
{
    nCaptionColor = FOCUS_COLOR;
    return 1;
}

int XSimpleSelectBox::onLostFocus()
{
    nCaptionColor = CAPTION_COLOR;
    return 1;
}

} // namespace Windows
