#pragma once
// The selectable item, and the container that keeps one selection among
// its items; every list, menu, line view and drop-down is built on them.

#include <list>

#include "include/Functor.h"
#include "ui/XWin.h"

namespace Windows {

class XCtrlItem;

// Items and containers start with empty handlers, which do nothing and
// answer 0.
typedef Functor1<int, XCtrlItem*> ItemHandler;

class XCtrlItem : public XWin {
public:
    enum { ITEM_NORMAL = 0, ITEM_OVER = 1, ITEM_PRESSED = 2, ITEM_DISABLED = 3 };

    XCtrlItem();

    const char* GetWindowClassName() override { return "XCtrlItem"; }
    int onLeftButtonDown(XPoint* pos) override;
    int onLeftButtonUp(XPoint* pos) override;
    int onMouseIn() override;
    int onMouseOut() override;

    virtual void Select() { bSelected = true; }
    virtual void Unselect() { bSelected = false; }
    virtual void Disable() { nState = ITEM_DISABLED; }
    virtual void Enable() { nState = ITEM_NORMAL; }
    virtual bool isSelected() { return bSelected; }
    // The text that identifies the item.
    virtual const char* GetHashString() { return ""; }

    int onSelectThisItem() { return onSelect(this); }
    int onActivateThisItem() { return onActivate(this); }

    ItemHandler onSelect;
    ItemHandler onActivate;
    int nState = ITEM_NORMAL;
    bool bSelected = false;
    int nClicks = 0;
};

// Keeps the items (and owns them) and one selection among them.
class XSimpleContainer : public XWin {
public:
    XSimpleContainer();
    ~XSimpleContainer() override;

    const char* GetWindowClassName() override { return "XSimpleContainer"; }
    void Invalidate() override;

    // Removes and destroys every item.
    virtual void KillAllItems();
    virtual int AddItem(XCtrlItem* item);
    // 1 when an item with the same id was there (it is destroyed), else 0.
    virtual int RemoveItem(XCtrlItem* item);
    // Past the end selects the first, negative the last; nothing when empty.
    virtual void SelectItem(int n);
    virtual void SelectItem(XCtrlItem* item);
    virtual void UnselectAll();
    virtual void MoveSelection(int n);
    virtual int onItemSelected(XCtrlItem* item);
    virtual int onItemActivated(XCtrlItem* item);

    XCtrlItem* GetFirst();
    // After the last the first; before the first the last.
    XCtrlItem* GetNext(XCtrlItem* item);
    XCtrlItem* GetPrev(XCtrlItem* item);
    // Selects and answers the first item whose hash string is text; without
    // one selects the first item and answers null.
    XCtrlItem* FindItem(const char* text);
    // The index of the item with that id; the item count when absent.
    int IndexOf(const XCtrlItem* item) const;
    XCtrlItem* ItemAt(int n) const;
    int GetItemCount() const { return int(items.size()); }

    std::list<XCtrlItem*> items;
    XCtrlItem* pSelected = nullptr;
    int nSelected = 0;
    ItemHandler onSelect;
    ItemHandler onActivate;

protected:
    // Takes the item out of the tree and destroys it.
    static void destroyItem(XCtrlItem* item);
};

} // namespace Windows
