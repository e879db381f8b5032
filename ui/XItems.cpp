/*
 * Draws items and small picture windows as sprites at the top-left corner of their rectangles,
 * sized from a button record, a measured text or the sprite itself. Items built on a record choose
 * their picture from selection and state at draw time, and the captioned kind first places its
 * text again. Each onDraw paints the picture of its own and then goes on to the base XWin::onDraw.
 * Sprites held in members are released in the destructors, so a sprite handed to
 * XSimpleImgCtrlItem gives its reference away.
 */
#include "ui/XItems.h"

#include <string>

#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "ui/XLocalButton.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

// A sprite for a picture name; none for an empty name.
enComplexSprite* optionalSprite(const char* name)
{
    return name && *name ? XWin::CreateAlphaSprite(name) : nullptr;
}

void drawAt(enComplexSprite* s, const XRect& r)
{
    if (s)
        s->Draw(float(r.left), float(r.top));
}

// A row made narrower (or lower) than its picture shows the picture's
// part that lies on the row.
void drawWithin(enComplexSprite* s, const XRect& r)
{
    if (!s)
        return;
    // A picture that fits is drawn whole; a picture 100 wide on a row 80 wide is clipped to the
    // row's 80 pixels.
    if (s->GetWidth() <= float(r.Width()) && s->GetHeight() <= float(r.Height())) {
        drawAt(s, r);
        return;
    }
    const enRect clip{float(r.left), float(r.top), float(r.right), float(r.bottom)};
    s->Draw(float(r.left), float(r.top), &clip, nullptr);
}

} // namespace

// ------------------------------------------------------------ XLocalCtrlItem

XLocalCtrlItem::XLocalCtrlItem(const char* key)
{
    // Zeroed because a missing key leaves the record untouched: the names are then empty and the
    // item is 0 by 0.
    BUTTON_LOCAL_INFO info{};
    XLocalButton::GetInfoForKey(key, &info);
    normal = CreateAlphaSprite(info.normal);
    over = CreateAlphaSprite(info.over);
    pressed = CreateAlphaSprite(info.pressed);
    disabled = optionalSprite(info.disabled);
    selected = optionalSprite(info.focused);
    rect.right = rect.left + info.w;
    rect.bottom = rect.top + info.h;
}

XLocalCtrlItem::~XLocalCtrlItem()
{
    SAFE_RELEASE(normal);
    SAFE_RELEASE(over);
    SAFE_RELEASE(pressed);
    SAFE_RELEASE(disabled);
    SAFE_RELEASE(selected);
}

enComplexSprite* XLocalCtrlItem::CurrentPicture() const
{
    // Selection wins over every state, disabled included, but an item without a selected picture
    // falls back to its state.
    if (bSelected && selected)
        return selected;
    switch (nState) {
    case ITEM_OVER:
        return over;
    case ITEM_PRESSED:
        return pressed;
    // Null when the record names no disabled picture; drawWithin then draws nothing.
    case ITEM_DISABLED:
        return disabled;
    default:
        return normal;
    }
}

int XLocalCtrlItem::onDraw()
{
    drawWithin(CurrentPicture(), rect);
    return XWin::onDraw();
}

// -------------------------------------------------------- XLocalTextCtrlItem

XLocalTextCtrlItem::XLocalTextCtrlItem(const char* text, const char* key, unsigned long colour)
    : XLocalCtrlItem(key), nColour(colour)
{
    caption = new XTextCtrl(text ? text : "", colour, font13);
    Add(caption);
    // The uncut text is kept apart, so GetHashString gives the same string however narrow the item
    // is.
    fullText = text ? text : "";
    placeCaption();
}

const char* XLocalTextCtrlItem::GetHashString()
{
    return fullText.c_str();
}

void XLocalTextCtrlItem::SetCaption(const char* text)
{
    fullText = text ? text : "";
    caption->SetText(fullText.c_str());
    placeCaption();
}

void XLocalTextCtrlItem::placeCaption()
{
    const int width = rect.right - rect.left;
    std::string shown = caption->GetText();
    // Drops one character from the end and measures again. The empty test ends the loop even for
    // an item under 20 pixels wide.
    while (!shown.empty() && caption->GetTextWidth() > width - 20) {
        shown.pop_back();
        caption->SetText(shown.c_str());
    }
    // In an item 120 wide a text of 80 starts at 20 when centred, and at 10 with colour 0.
    const int x = nColour == 0 ? 10 : (width - caption->GetTextWidth()) / 2;
    caption->MoveTo(rect.left + x, rect.top + 10);
}

int XLocalTextCtrlItem::onDraw()
{
    // Placed on every draw, so the caption follows the rectangle the item has now.
    placeCaption();
    return XLocalCtrlItem::onDraw();
}

// ------------------------------------------------------- XSimpleTextCtrlItem

XSimpleTextCtrlItem::XSimpleTextCtrlItem(const char* text, unsigned long colour, enFont* font)
{
    textCtrl = new XTextCtrl(text ? text : "", colour, font);
    Add(textCtrl);
    rect.right = rect.left + textCtrl->GetTextWidth();
    rect.bottom = rect.top + 16;
}

const char* XSimpleTextCtrlItem::GetHashString()
{
    return textCtrl->GetText();
}

// -------------------------------------------------------- XSimpleImgCtrlItem

XSimpleImgCtrlItem::XSimpleImgCtrlItem(enComplexSprite* p)
    : picture(p)
{
    // Without a picture the size stays as the base set it.
    if (p) {
        rect.right = rect.left + int(p->GetWidth());
        rect.bottom = rect.top + int(p->GetHeight());
    }
}

XSimpleImgCtrlItem::~XSimpleImgCtrlItem()
{
    SAFE_RELEASE(picture);
}

int XSimpleImgCtrlItem::onDraw()
{
    drawAt(picture, rect);
    return XWin::onDraw();
}

// --------------------------------------------------------------------- XIcon

XIcon::XIcon(const char* name, const char* tooltip)
{
    picture = CreateAlphaSprite(name ? name : "");
    if (picture) {
        rect.right = rect.left + int(picture->GetWidth());
        rect.bottom = rect.top + int(picture->GetHeight());
    }
    // An empty tooltip counts as none; the cast is there because SetToolTip takes a non-const
    // pointer.
    if (tooltip && *tooltip)
        SetToolTip(const_cast<char*>(tooltip));
}

XIcon::~XIcon()
{
    SAFE_RELEASE(picture);
}

int XIcon::onDraw()
{
    drawAt(picture, rect);
    return XWin::onDraw();
}

XTextIcon::XTextIcon(const char* text, const char* name, const char* tooltip)
    : XIcon(name, tooltip)
{
    caption = new XTextCtrl(text ? text : "", 0, font13);
    Add(caption);
    caption->MoveTo(rect.left, rect.top);
}

void XTextIcon::SetText(const char* text)
{
    caption->SetText(text ? text : "");
}

} // namespace Windows
