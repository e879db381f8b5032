/*
 * Shows a field with a drop button and opens a list under it on demand. The list is made once and
 * kept, but it is a child only while open, so its parent pointer doubles as the open flag. A
 * picked row comes back through onSelectedItem, which copies the caption into the field, closes
 * the list and then calls onChoice. Losing the focus closes the list too, and a flag shared by
 * onLostFocus, onSelectButton and Run stops the same press from opening it again.
 */
#include "ui/XSelectCtrl.h"

#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/helpers.h"
#include "ui/XCtrlInput.h"
#include "ui/XItems.h"
#include "ui/XLocalButton.h"
#include "ui/XScrollBar.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

const char* captionOf(XCtrlItem* item)
{
    return item ? item->GetHashString() : "";
}

// The right and bottom edges are outside: with left 10 and right 30, x from 10 to 29 counts. A
// null window, or no engine or input, gives false.
bool mouseOver(const XWin* w)
{
    enEngine* e = enEngine::theEngine;
    if (!w || !e || !e->pInput)
        return false;
    const enMouse& m = e->pInput->Mouse;
    return m.x >= w->rect.left && m.x < w->rect.right && m.y >= w->rect.top &&
           m.y < w->rect.bottom;
}

} // namespace

XSelectCtrl::XSelectCtrl(int width)
{
    onChoice = ItemHandler(this, &XSelectCtrl::onDummy);
    current = new XLocalTextCtrlItem("", "mb_std_item", 0);
    const int itemWidth = width > 0 ? width : current->rect.right - current->rect.left;
    const int itemHeight = current->rect.bottom - current->rect.top;
    rect.right = rect.left + itemWidth;
    rect.bottom = rect.top + itemHeight;

    // Five rows high: rows of 20 pixels give a list 100 tall.
    list = new XSimpleListCtrl(itemWidth + 20, itemHeight * 5, true);
    list->flags = 0;   // never takes the focus from the control
    background = CreateAlphaSprite("Country_button_normal.tga");

    shownText = new XTextCtrl("", 0, font13);
    Add(shownText);
    shownText->MoveTo(rect.left + 6, rect.top + 6);
    dropButton = new XLocalButton(Functor0<int>(this, &XSelectCtrl::onSelectButton), "mb_dropdown");
    Add(dropButton);
    dropButton->MoveTo(rect.left + itemWidth - 3, rect.top);
}

XSelectCtrl::~XSelectCtrl()
{
    SAFE_RELEASE(background);
}

void XSelectCtrl::Invalidate()
{
    // The list and the choice item are owned here but are not children
    // (the list only while open).
    XPtr<XWin> keep = this;
    for (XWin* w : {static_cast<XWin*>(list), static_cast<XWin*>(current)}) {
        if (!w)
            continue;
        // Detached first, since an open list is still a child of this control. The pointers are
        // cleared afterwards, so IsOpen, AddItem and Select find nothing to work on.
        w->Remove();
        if (w->isValid)
            w->Invalidate();
    }
    list = nullptr;
    current = nullptr;
    XWin::Invalidate();
}

bool XSelectCtrl::IsOpen() const
{
    return list && list->parent;
}

const char* XSelectCtrl::GetChoice() const
{
    return shownText ? shownText->GetText() : "";
}

void XSelectCtrl::close()
{
    if (IsOpen())
        list->Remove();
}

int XSelectCtrl::onSelectButton()
{
    // The press that began this click already closed the list in onLostFocus. The flag is used up
    // here, so the next click opens it.
    if (bClosedByPress) {
        bClosedByPress = false;
        return 0;
    }
    if (!list)
        return 0;
    if (IsOpen()) {
        close();
        return 0;
    }
    // The focus comes here before the list shows, because losing it is what closes the list.
    ChangeFocus(this);
    Add(list, true);
    const int itemHeight = current ? current->rect.bottom - current->rect.top : 0;
    list->MoveTo(rect.left - 3, rect.top + itemHeight - 3);
    return 0;
}

int XSelectCtrl::onLostFocus()
{
    if (IsOpen() && LeftButtonHeld() && mouseOver(dropButton))
        bClosedByPress = true;
    close();
    return XWin::onLostFocus();
}

int XSelectCtrl::Run()
{
    // A press let go away from the button may bring no click to use the flag up, so it lapses once
    // the mouse button is up.
    if (!LeftButtonHeld())
        bClosedByPress = false;
    return XWin::Run();
}

void XSelectCtrl::AddItem(XCtrlItem* item, bool bulk)
{
    if (!item || !list)
        return;
    if (!bulk) {
        list->AddItem(item);
    } else {
        list->XSimpleContainer::AddItem(item);
        item->onActivate = ItemHandler(list, &XSimpleListCtrl::onItemActivated);
        // The count and the bar as the list's own AddItem leaves them,
        // without the layout.
        list->AddCounted();
    }
    item->onSelect = ItemHandler(this, &XSelectCtrl::onSelectedItem);
}

void XSelectCtrl::AddItem(const char* text, bool bulk)
{
    AddItem(new XLocalTextCtrlItem(text ? text : "", "mb_std_item", 0), bulk);
}

int XSelectCtrl::onSelectedItem(XCtrlItem* item)
{
    XPtr<XWin> keep = this;
    Select(item);
    close();
    // Called after the field is updated, so GetChoice in the handler gives the new text. The
    // handler may invalidate this control, which clears list; hence the test below and the hold
    // above.
    onChoice(item);
    if (list)
        list->UnselectAll();
    return 0;
}

void XSelectCtrl::Select(XCtrlItem* item)
{
    const char* text = captionOf(item);
    if (current)
        current->SetCaption(text);
    if (shownText)
        shownText->SetText(text);
}

void XSelectCtrl::Select(const char* text)
{
    if (!text || !list)
        return;
    for (XCtrlItem* item : list->items)
        if (std::strcmp(captionOf(item), text) == 0)
            Select(item);
}

int XSelectCtrl::onDraw()
{
    if (background) {
        // A narrower control shows the field's left part.
        const enRect clip{float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)};
        background->Draw(float(rect.left), float(rect.top), &clip, nullptr);
    }
    return XWin::onDraw();
}

} // namespace Windows
