/*
 * Builds a list of lines that hold items side by side, and scrolls it by keys. AddItemToLine
 * offers an item to the current line and starts a new one when it is refused. Scrolling changes
 * nFirstVisible and goes through UpdateMLView, which brings it into range before the children are
 * made again. The repeat clock is shared by all views, and Run repeats keys for the focused one.
 */
#include "ui/XMultiLineCtrl.h"

#include <algorithm>

#include "ui/XCtrlInput.h"
#include "ui/XEditCtrl.h"

namespace Windows {

namespace {

// The key repeat clock of every line view.
DWORD g_viewRepeat = 0;

const DWORD REPEAT_MS = 100;
const int KEY_PAGE_UP = 201;
const int KEY_PAGE_DOWN = 209;

} // namespace

// ----------------------------------------------------------- XSimpleLineCtrl

XSimpleLineCtrl::XSimpleLineCtrl(int width, int height)
{
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    container = new XSimpleContainer();
    container->rect = rect;
    Add(container);
}

int XSimpleLineCtrl::AddItem(XCtrlItem* item)
{
    if (!item)
        return 0;
    int used = 0;
    for (XCtrlItem* i : container->items)
        used += i->rect.right - i->rect.left;
    const int width = item->rect.right - item->rect.left;
    if (used + width >= rect.right - rect.left)
        return 0;
    Add(item, true);
    item->MoveTo(rect.left + used, rect.top);
    // The line grows to its tallest item and never shrinks.
    rect.bottom = rect.top + std::max(rect.bottom - rect.top, item->rect.bottom - item->rect.top);
    container->AddItem(item);
    for (XCtrlItem* i : container->items)
        i->MoveTo(i->rect.left, rect.bottom - (i->rect.bottom - i->rect.top));
    return 1;
}

// ------------------------------------------------------------ XMultiLineCtrl

XMultiLineCtrl::XMultiLineCtrl(int width, int height)
    : XSimpleListCtrl(width, height, true)
{
    NewLine();
}

void XMultiLineCtrl::NewLine()
{
    XSimpleLineCtrl* line = new XSimpleLineCtrl(rect.right - rect.left - 20, LINE_HEIGHT);
    XSimpleListCtrl::AddItem(line);
    currentLine = line;
}

int XMultiLineCtrl::AddItemToLine(XCtrlItem* item)
{
    if (currentLine && currentLine->AddItem(item))
        return 1;
    NewLine();
    return currentLine->AddItem(item);
}

void XMultiLineCtrl::UpdateMLView()
{
    // One line past the last full page may be reached: 30 lines with a page of 10 give 21. With
    // fewer lines than a page this can be negative, so the check against 0 has to come second.
    const int last = nItemCount - GetPage() + 1;
    if (nFirstVisible > last)
        nFirstVisible = last;
    if (nFirstVisible < 0)
        nFirstVisible = 0;
    CreateChilds();
}

void XMultiLineCtrl::scrollKeys()
{
    // The page keys move two lines less than a page, 8 for a page of 10, so some lines stay in
    // sight.
    const int page = GetPage();
    struct Step {
        int key;
        int by;
    } steps[] = {
        {EK_DOWN, 1},
        {EK_UP, -1},
        {KEY_PAGE_UP, 2 - page},
        {KEY_PAGE_DOWN, page - 2},
    };
    for (const Step& s : steps) {
        if (isKeyDown(s.key)) {
            nFirstVisible += s.by;
            UpdateMLView();
        }
    }
}

int XMultiLineCtrl::onAnyKeyDown()
{
    if (!LeftButtonHeld()) {
        scrollKeys();
        // The press has just scrolled; restarting the clock keeps Run from scrolling again at
        // once.
        g_viewRepeat = DWORD(XWin::Now());
    }
    return XWin::onAnyKeyDown();
}

int XMultiLineCtrl::Run()
{
    if (isFocused() && !LeftButtonHeld()) {
        const DWORD now = DWORD(XWin::Now());
        // Unsigned subtraction stays right when the clock wraps around.
        if (now - g_viewRepeat > REPEAT_MS) {
            scrollKeys();
            g_viewRepeat = now;
        }
    }
    return XWin::Run();
}

} // namespace Windows
