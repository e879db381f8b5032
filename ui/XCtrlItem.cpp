/*
 * Turns mouse events on items into one selection within a container. Pressing an item calls its
 * onSelect, which AddItem has bound to the container's onItemSelected; that clears the old
 * selection, marks the new item and then calls the container's own onSelect. A second release on
 * the same item calls onActivate. The container owns its items and compares them by id, not by
 * address. Handlers may destroy windows, so references are held around the calls that can do this.
 */
#include "ui/XCtrlItem.h"

#include <cstring>
#include <vector>

#include "Shared/Elements/QVAssert.h"

namespace Windows {

// ----------------------------------------------------------------- XCtrlItem

XCtrlItem::XCtrlItem() = default;

int XCtrlItem::onMouseIn()
{
    nState = ITEM_OVER;
    // Entering and leaving both restart the count, so the two clicks of an activation must fall
    // within one stay of the mouse.
    nClicks = 0;
    return XWin::onMouseIn();
}

int XCtrlItem::onMouseOut()
{
    nState = ITEM_NORMAL;
    nClicks = 0;
    return XWin::onMouseOut();
}

int XCtrlItem::onLeftButtonDown(XPoint*)
{
    if (nState == ITEM_DISABLED)
        return 0;
    nState = ITEM_PRESSED;
    XPtr<XWin> keep = this;   // a handler may take the item away
    onSelect(this);
    return 0;
}

int XCtrlItem::onLeftButtonUp(XPoint*)
{
    if (nState != ITEM_PRESSED)
        return 0;
    ++nClicks;
    nState = ITEM_OVER;
    // There is no time limit between clicks, and the count is not reset here: the second release
    // activates, and so does each further one until the mouse leaves.
    if (nClicks > 1) {
        XPtr<XWin> keep = this;
        onActivate(this);
    }
    return 0;
}

// ---------------------------------------------------------- XSimpleContainer

XSimpleContainer::XSimpleContainer() = default;

// During destruction the virtual call reaches this class's KillAllItems, not an override in a
// derived class.
XSimpleContainer::~XSimpleContainer()
{
    // Normally emptied by Invalidate; a container destroyed without it
    // still frees what it owns.
    if (!items.empty())
        KillAllItems();
}

void XSimpleContainer::destroyItem(XCtrlItem* item)
{
    // Remove may give up the last other reference, and isValid is still read after it.
    XPtr<XWin> keep = item;
    item->Remove();
    if (item->isValid)
        item->Invalidate();
}

void XSimpleContainer::KillAllItems()
{
    // The list is emptied and the selection cleared before the first item is destroyed, so code
    // that runs during the destruction finds an empty container and cannot disturb this loop.
    std::list<XCtrlItem*> old;
    old.swap(items);
    nSelected = 0;
    pSelected = nullptr;
    for (XCtrlItem* item : old)
        destroyItem(item);
}

int XSimpleContainer::AddItem(XCtrlItem* item)
{
    if (!item)
        return 0;
    items.push_back(item);
    item->onSelect = ItemHandler(this, &XSimpleContainer::onItemSelected);
    // Takes the handler as it is now, so the container's onActivate has to be set before items are
    // added.
    item->onActivate = onActivate;
    return 1;
}

int XSimpleContainer::RemoveItem(XCtrlItem* item)
{
    if (!item)
        return 0;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if ((*it)->id == item->id) {
            XCtrlItem* found = *it;
            items.erase(it);
            if (pSelected && pSelected->id == found->id)
                pSelected = nullptr;   // never left pointing at a freed item
            destroyItem(found);
            return 1;
        }
    }
    return 0;
}

int XSimpleContainer::IndexOf(const XCtrlItem* item) const
{
    // For an absent item the count is answered, which SelectItem wraps to the first: among 3 items
    // the index is 3, and SelectItem(3) selects item 0.
    int n = 0;
    for (XCtrlItem* i : items) {
        if (item && i->id == item->id)
            return n;
        ++n;
    }
    return n;
}

XCtrlItem* XSimpleContainer::ItemAt(int n) const
{
    if (n < 0)
        return nullptr;
    for (XCtrlItem* i : items)
        if (n-- == 0)
            return i;
    return nullptr;
}

void XSimpleContainer::SelectItem(int n)
{
    if (items.empty())
        return;
    // Out of range values go to an end and are not taken modulo the count: with 4 items, 4 and 9
    // both give 0, and -1 and -3 both give 3.
    const int count = int(items.size());
    if (n >= count)
        n = 0;
    else if (n < 0)
        n = count - 1;
    XCtrlItem* item = ItemAt(n);
    // The previous item stays marked, as only pSelected moves on; callers wanting a single marked
    // item call UnselectAll first, as MoveSelection does.
    item->Select();
    pSelected = item;
    nSelected = n;
    // Called last, so that the handler already sees the new pSelected and nSelected.
    onSelect(item);
}

void XSimpleContainer::SelectItem(XCtrlItem* item)
{
    SelectItem(IndexOf(item));
}

void XSimpleContainer::UnselectAll()
{
    for (XCtrlItem* i : items)
        i->Unselect();
}

void XSimpleContainer::MoveSelection(int n)
{
    UnselectAll();
    SelectItem(n);
}

int XSimpleContainer::onItemSelected(XCtrlItem* item)
{
    UnselectAll();
    SelectItem(item);
    return 0;
}

int XSimpleContainer::onItemActivated(XCtrlItem* item)
{
    return onActivate(item);
}

void XSimpleContainer::Invalidate()
{
    KillAllItems();
    XWin::Invalidate();
}

XCtrlItem* XSimpleContainer::GetFirst()
{
    return items.empty() ? nullptr : items.front();
}

XCtrlItem* XSimpleContainer::GetNext(XCtrlItem* item)
{
    auto it = items.begin();
    while (it != items.end() && (!item || (*it)->id != item->id))
        ++it;
    // A null or unknown item is asserted, then answered with the first item, or null when there
    // are none.
    if (it == items.end()) {
        QV_assert_failed("itItem != items.end()", "listctrl", __LINE__);
        return items.empty() ? nullptr : items.front();
    }
    ++it;
    // With one item in the list, that item is its own successor.
    return it == items.end() ? items.front() : *it;
}

XCtrlItem* XSimpleContainer::GetPrev(XCtrlItem* item)
{
    auto it = items.begin();
    while (it != items.end() && (!item || (*it)->id != item->id))
        ++it;
    if (it == items.end()) {
        QV_assert_failed("itItem != items.end()", "listctrl", __LINE__);
        return items.empty() ? nullptr : items.back();
    }
    return it == items.begin() ? items.back() : *std::prev(it);
}

XCtrlItem* XSimpleContainer::FindItem(const char* text)
{
    for (XCtrlItem* i : items) {
        if (text && std::strcmp(i->GetHashString(), text) == 0) {
            UnselectAll();
            SelectItem(i);
            return i;
        }
    }
    // The fallback selection also calls onSelect, so only the null answer tells the caller that
    // the text was not found.
    if (!items.empty()) {
        UnselectAll();
        SelectItem(0);
    }
    return nullptr;
}

} // namespace Windows
