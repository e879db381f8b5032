/*
 * Shows a scrolled stretch of a longer run of items. Adding, removing, scrolling and key moves end
 * in CreateChilds, which takes down the old children, adds the items that fit from nFirstVisible
 * and sets the bar from the same numbers. The bar reports back through ScrollCallBack, which
 * stores the position and lays out again. bOverflow and the bar's page are left by the last
 * layout, and FitSelectionToScreen relies on them before making a new one.
 */
#include "ui/XSimpleListCtrl.h"

#include "ui/XCtrlInput.h"
#include "ui/XEditCtrl.h"
#include "ui/XScrollBar.h"

namespace Windows {

namespace {

// The key repeat clock of every list.
DWORD g_listRepeat = 0;

const DWORD REPEAT_MS = 100;
const int KEY_PAGE_UP = 201;
const int KEY_PAGE_DOWN = 209;

int height(const XWin* w)
{
    return w->rect.bottom - w->rect.top;
}

} // namespace

XSimpleListCtrl::XSimpleListCtrl(int width, int h, bool showBar)
    : bShowBar(showBar)
{
    rect.right = rect.left + width;
    rect.bottom = rect.top + h;
    flags = WIN_FOCUSABLE;
    scrollBar = new XScrollBar(SBS_VERT, h, Functor1<int, int>(this, &XSimpleListCtrl::ScrollCallBack));
    // Rows give up the bar's width even when it is hidden, so they keep one width as it comes and
    // goes.
    nItemWidth = width - (scrollBar->rect.right - scrollBar->rect.left);
}

XSimpleListCtrl::~XSimpleListCtrl()
{
    if (scrollBar) {
        scrollBar->Remove();
        if (scrollBar->isValid)
            scrollBar->Invalidate();
    }
}

int XSimpleListCtrl::GetPage() const
{
    return scrollBar ? scrollBar->GetPage() : 0;
}

void XSimpleListCtrl::takeDownChildren()
{
    std::list<XPtr<XCtrlItem>> old;
    // Swapped out so that shown is already empty while the items are detached; old holds them
    // until the loop is done.
    old.swap(shown);
    for (XCtrlItem* item : old)
        item->Remove();
    if (scrollBar)
        scrollBar->Remove();
}

void XSimpleListCtrl::CreateChilds()
{
    takeDownChildren();

    const int listHeight = height(this);
    bOverflow = nFirstVisible > 0;
    int index = 0, y = 0;
    bool walked = true;
    for (XCtrlItem* item : items) {
        if (index++ < nFirstVisible)
            continue;
        if (!walked) {
            bOverflow = true;   // items left after the walk
            break;
        }
        const int h = height(item);
        if (y + h > listHeight) {
            bOverflow = true;
            walked = false;
            break;
        }
        item->MoveTo(rect.left, rect.top + y + 1);
        item->rect.right = item->rect.left + nItemWidth;
        shown.push_back(item);
        Add(item, true);
        y += h;
    }

    // The page: from the last item back (never the first), the items that
    // fill the height and the one that passes it.
    int page = 0, sum = 0;
    // With ten rows of 20 in a height of 100, the sixth from the end passes it, so the page is 6.
    // The bar then gets 10 - 6 + 1 = 5, and starting at item 5 shows the last five.
    for (auto it = items.rbegin(); it != items.rend() && std::next(it) != items.rend(); ++it) {
        ++page;
        sum += height(*it);
        if (sum > listHeight)
            break;
    }
    if (!scrollBar)
        return;
    scrollBar->SetupScrollBar(nItemCount - page + 1, nFirstVisible, page);
    scrollBar->ChangeSize(listHeight);
    if (bShowBar && bOverflow) {
        AddToBack(scrollBar, true);
        scrollBar->MoveTo(rect.right - (scrollBar->rect.right - scrollBar->rect.left) + 1, rect.top);
    }
}

int XSimpleListCtrl::AddItem(XCtrlItem* item)
{
    if (!XSimpleContainer::AddItem(item))
        return 0;
    AddCounted();
    CreateChilds();
    return 1;
}

void XSimpleListCtrl::AddCounted()
{
    const int old = nItemCount++;
    if (scrollBar)
        scrollBar->SetupScrollBar(old, nFirstVisible, 1);
}

int XSimpleListCtrl::RemoveItem(XCtrlItem* item)
{
    // Taken down first, so the item is neither a child nor in shown when the container drops it.
    // The layout is rebuilt even if the item was not found.
    takeDownChildren();
    const int found = XSimpleContainer::RemoveItem(item);
    if (found)
        --nItemCount;
    CreateChilds();
    return found;
}

void XSimpleListCtrl::KillAllItems()
{
    takeDownChildren();
    nItemCount = 0;
    XSimpleContainer::KillAllItems();
}

int XSimpleListCtrl::onItemActivated(XCtrlItem* item)
{
    return XSimpleContainer::onItemActivated(item);
}

int XSimpleListCtrl::ScrollCallBack(int position)
{
    nFirstVisible = position;
    CreateChilds();
    return 0;
}

void XSimpleListCtrl::FitSelectionToScreen()
{
    // The page counts one row more than fits. With a page of 6 and item 0 on top, items 0 to 4 are
    // in view; selecting 7 makes the first 7 - 6 + 2 = 3, which shows 3 to 7.
    const int page = GetPage();
    if (nSelected < nFirstVisible)
        nFirstVisible = nSelected;
    else if (nSelected - nFirstVisible > page - 2 && bOverflow)
        nFirstVisible = nSelected - page + 2;
    CreateChilds();
}

void XSimpleListCtrl::keys()
{
    const int page = GetPage();
    struct Step {
        int key;
        int to;
    } steps[] = {
        {EK_DOWN, nSelected + 1},
        {EK_UP, nSelected - 1},
        {KEY_PAGE_UP, nSelected - page + 2},
        {KEY_PAGE_DOWN, nSelected + page - 2},
    };
    for (const Step& s : steps) {
        if (isKeyDown(s.key)) {
            MoveSelection(s.to);
            FitSelectionToScreen();
        }
    }
}

int XSimpleListCtrl::onAnyKeyDown()
{
    if (!LeftButtonHeld()) {
        keys();
        // Restarting the clock makes the first repeat wait more than 100 ms after the press.
        g_listRepeat = DWORD(XWin::Now());
    }
    return XWin::onAnyKeyDown();
}

int XSimpleListCtrl::Run()
{
    if (isFocused() && !LeftButtonHeld()) {
        const DWORD now = DWORD(XWin::Now());
        // The subtraction is unsigned, so it holds when the clock wraps: from 0xFFFFFFF0 to 0x60
        // is 112.
        if (now - g_listRepeat > REPEAT_MS) {
            keys();
            g_listRepeat = now;
        }
    }
    return XWin::Run();
}

int XSimpleListCtrl::onMouseWheel(XPoint* pos)
{
    if (bOverflow && scrollBar)
        scrollBar->onMouseWheel(pos);
    return 0;
}

int XSimpleListCtrl::onGetFocus()
{
    SelectItem(nSelected);
    return 1;
}

int XSimpleListCtrl::onLostFocus()
{
    return 1;
}

XWin* XSimpleListCtrl::GetTopWindowM(XPoint* pos)
{
    // Over the list the answer is the list itself, not the item or bar under the point.
    if (pos && pos->x >= rect.left && pos->x < rect.right && pos->y >= rect.top &&
        pos->y < rect.bottom)
        return this;
    return XWin::GetTopWindowM(pos);
}

} // namespace Windows
