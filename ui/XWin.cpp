// The window object and the tree: construction, adding and removing,
// invalidation, depth, hit tests, moving and dragging.

#include "ui/XWin.h"

#include <cstdlib>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "include/XSmartLog.h"
#include "ui/XProgressBar.h"
#include "ui/XScrData.h"
#include "ui/XToolTip.h"

namespace Windows {

XWinList XWin::reg_windows;
XWinList XWin::windows_run_once;
XWinList XWin::exclusive;
XPtr<XWin> XWin::main;
XPtr<XWin> XWin::focused;
XPtr<XWin> XWin::last_top;
XPtr<XWin> XWin::captured;
unsigned XWin::global_win_id = 0;
XPtr<XProgressBar> XWin::progress_bar;

namespace {

// At program end the lists let go of their windows while every list still
// exists; a window's destructor looks at them all.
struct ReleaseAtExit {
    ~ReleaseAtExit()
    {
        XWin::progress_bar = nullptr;
        XWin::main = nullptr;
        XWin::focused = nullptr;
        XWin::last_top = nullptr;
        XWin::captured = nullptr;
        for (XWinList* list : {&XWin::windows_run_once, &XWin::exclusive, &XWin::reg_windows}) {
            XWinList gone;
            gone.swap(*list);
        }
    }
} releaseAtExit;

void eraseId(XWinList& list, unsigned id)
{
    list.remove_if([id](const XPtr<XWin>& w) { return w->id == id; });
}

// Entries that point at this very object, whatever its id.
void eraseObject(XWinList& list, const XWin* win)
{
    list.remove_if([win](const XPtr<XWin>& w) { return w.get() == win; });
}

void clearIf(XPtr<XWin>& slot, const XWin* win)
{
    if (slot.get() == win)
        slot = nullptr;
}

} // namespace

XWin::XWin()
{
    InitWindow();
    Register();
}

XWin::XWin(const XRect* r)
{
    InitWindow();
    if (r)
        rect = *r;
    Register();
}

void XWin::InitWindow()
{
    id = global_win_id++;
    flags = 0;
    z = 0;
    inModalLoop = 0;
    cursor = 0;
    invalidateOnRemove = 0;
    mouseInside = 0;
    parent = nullptr;
    toolTip = nullptr;
    toolTipText = nullptr;
    isValid = 1;
    mouseRestTime = Now();
}

XWin::~XWin()
{
    std::free(toolTipText);
    toolTipText = nullptr;
    toolTip = nullptr;
    XWinList children;
    children.swap(win_list);
    for (XPtr<XWin>& child : children)
        if (child->parent.get() == this)
            child->parent = nullptr;
    children.clear();
    parent = nullptr;
    // Only a window that its holders never let go (one made on the stack)
    // can still be listed here; it must not stay behind as a dangling entry.
    eraseObject(reg_windows, this);
    eraseObject(windows_run_once, this);
    eraseObject(exclusive, this);
    clearIf(focused, this);
    clearIf(last_top, this);
    clearIf(captured, this);
    clearIf(main, this);
}

const char* XWin::GetWindowClassName()
{
    return "XWin";
}

void XWin::Register()
{
    reg_windows.push_back(this);
}

void XWin::Unregister()
{
    for (auto it = reg_windows.begin(); it != reg_windows.end(); ++it) {
        if ((*it)->id == id) {
            reg_windows.erase(it);
            return;
        }
    }
}

void XWin::RegisterRunOnce(XWin* win)
{
    if (win)
        windows_run_once.push_back(win);
}

// A child must be valid and free, and must not be this window or above it:
// anything else would leave it in two lists or make the tree a loop.
bool XWin::MayAdopt(XWin* child)
{
    if (!child) {
        QV_assert_failed("win", __FILE__, __LINE__);
        return false;
    }
    if (!child->isValid) {
        QV_assert_failed("child->isValid", __FILE__, __LINE__);
        return false;
    }
    if (child->parent) {
        QV_assert_failed("child->parent == NULL", __FILE__, __LINE__);
        return false;
    }
    for (XWin* w = this; w; w = w->parent.get()) {
        if (w == child) {
            QV_assert_failed("child is not an ancestor", __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

void XWin::Insert(XWin* child, bool keep, bool atBack)
{
    if (!MayAdopt(child))
        return;
    child->invalidateOnRemove = keep ? 0 : 1;
    if (atBack)
        win_list.push_front(child);
    else
        win_list.push_back(child);
    child->SetZCoord(z + 1);
    child->parent = this;
}

void XWin::Add(XWin* child, bool keep)
{
    Insert(child, keep, false);
}

void XWin::AddToBack(XWin* child, bool keep)
{
    Insert(child, keep, true);
}

void XWin::AddExclusive(XWin* win, bool keep)
{
    if (!win) {
        QV_assert_failed("win", __FILE__, __LINE__);
        return;
    }
    win->invalidateOnRemove = keep ? 0 : 1;
    exclusive.push_front(win);
}

bool XWin::Remove()
{
    try {
        auto modal = exclusive.begin();
        while (modal != exclusive.end() && (*modal)->id != id)
            ++modal;
        // A modal window under another one stays where it is, and so does
        // everything else of it.
        if (modal != exclusive.end() && modal != exclusive.begin()) {
            QV_assert_failed("0", __FILE__, __LINE__);
            return false;
        }
        // The lists below may hold the last references but one.
        XPtr<XWin> keep = this;
        if (parent) {
            if (parent->toolTip == this)
                parent->toolTip = nullptr;
            eraseId(parent->win_list, id);
        }
        parent = nullptr;
        if (modal != exclusive.end())
            exclusive.pop_front();
        if (focused && focused->id == id) {
            focused->onLostFocus();
            focused = nullptr;
        }
        if (invalidateOnRemove)
            Invalidate();
        return true;
    } catch (...) {
        XSmartLog::WriteError("ERROR: failed to remove window!");
        return false;
    }
}

bool XWin::Remove(unsigned winId)
{
    XPtr<XWin> found;
    for (XPtr<XWin>& w : reg_windows)
        if (w->id == winId)
            found = w;
    return found ? found->Remove() : false;
}

void XWin::Invalidate()
{
    if (!isValid) {
        QV_assert_failed("isValid", __FILE__, __LINE__);
        return;
    }
    // A window still in a tree is refused: its parent would keep a dead child.
    if (parent) {
        QV_assert_failed("parent == NULL", __FILE__, __LINE__);
        return;
    }
    isValid = 0;
    XPtr<XWin> keep = this;
    while (!win_list.empty()) {
        XPtr<XWin> child = win_list.front();
        if (!child->Remove()) {
            // A child that refuses (a modal window under another) is still
            // let go of, so the loop ends and the child has no dead parent.
            if (!win_list.empty() && win_list.front() == child)
                win_list.pop_front();
            child->parent = nullptr;
        }
    }
    Unregister();
    // The creator's reference; `keep` lets go of the window last.
    intrusive_ptr_release(this);
}

void XWin::SetZCoord(int depth)
{
    z = depth;
    for (XPtr<XWin>& child : win_list)
        child->SetZCoord(depth + 1);
}

XWin* XWin::FindInWinList(unsigned winId)
{
    for (XPtr<XWin>& child : win_list)
        if (child->id == winId)
            return child.get();
    return nullptr;
}

XWin* XWin::GetTopWindow(XPoint* pos)
{
    XWin* found = nullptr;
    for (XPtr<XWin>& child : win_list)
        if (XWin* hit = child->GetTopWindow(pos))
            found = hit;
    if (found && found->z >= z)
        return found;
    if (rect.Contains(*pos))
        return this;
    return found;
}

XWin* XWin::GetTopWindowM(XPoint* pos)
{
    XWin* found = nullptr;
    for (XPtr<XWin>& child : win_list)
        if (XWin* hit = child->GetTopWindowM(pos))
            found = hit;
    if (found && found->z >= z)
        return found;
    if (rect.Contains(*pos))
        return this;
    return found;
}

int XWin::onDraw()
{
    // A child's drawing may take children away: walk a copy.
    XWinList children = win_list;
    for (XPtr<XWin>& child : children)
        child->onDraw();
    return 0;
}

void XWin::Move(int dx, int dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    for (XPtr<XWin>& child : win_list)
        child->Move(dx, dy);
}

void XWin::MoveTo(int x, int y)
{
    Move(x - rect.left, y - rect.top);
}

void XWin::MoveToRelativeToParent(int x, int y)
{
    if (parent)
        MoveTo(x + parent->rect.left, y + parent->rect.top);
    else
        MoveTo(x, y);
}

int XWin::onMouseDrag(XPoint*, XPoint* delta)
{
    Move(delta->x, delta->y);
    if (rect.left < 0 || rect.top < 0)
        Move(rect.left < 0 ? -rect.left : 0, rect.top < 0 ? -rect.top : 0);
    const XScrData* screen = XScrData::GetScreenData();
    const int overRight = rect.right - screen->screenWidth;
    const int overBottom = rect.bottom - screen->screenHeight;
    if (overRight > 0 || overBottom > 0)
        Move(overRight > 0 ? -overRight : 0, overBottom > 0 ? -overBottom : 0);
    return 0;
}

int XWin::onLeftButtonDown(XPoint* pos)
{
    return parent ? parent->onLeftButtonDown(pos) : 0;
}

int XWin::onLeftButtonUp(XPoint* pos)
{
    return parent ? parent->onLeftButtonUp(pos) : 0;
}

int XWin::onRightButtonDown(XPoint* pos)
{
    return parent ? parent->onRightButtonDown(pos) : 0;
}

int XWin::onRightButtonUp(XPoint* pos)
{
    return parent ? parent->onRightButtonUp(pos) : 0;
}

int XWin::onMidButtonDown(XPoint* pos)
{
    return parent ? parent->onMidButtonDown(pos) : 0;
}

int XWin::onMidButtonUp(XPoint* pos)
{
    return parent ? parent->onMidButtonUp(pos) : 0;
}

int XWin::onMouseMove(XPoint* pos, XPoint* delta)
{
    if (delta && (delta->x != 0 || delta->y != 0))
        mouseRestTime = Now();
    return parent ? parent->onMouseMove(pos, delta) : 0;
}

int XWin::onMouseIn()
{
    mouseRestTime = Now();
    mouseInside = 1;
    return 0;
}

int XWin::onMouseOut()
{
    RemoveToolTip();
    mouseInside = 0;
    return 0;
}

int XWin::onChar(int code)
{
    return parent ? parent->onChar(code) : 0;
}

int XWin::onMouseWheel(XPoint* pos)
{
    return parent ? parent->onMouseWheel(pos) : 0;
}

int XWin::onIdle()
{
    return 0;
}

int XWin::RunOnce()
{
    return 0;
}

int XWin::onResize()
{
    return 0;
}

void XWin::SetToolTip(const char* text)
{
    std::free(toolTipText);
    toolTipText = text ? strdup(text) : nullptr;
}

void XWin::RemoveToolTip()
{
    if (!toolTip)
        return;
    XPtr<XWin> tip = toolTip;
    toolTip = nullptr;
    tip->Remove();
}

int XWin::Run()
{
    if (!mouseInside)
        return 0;
    const unsigned elapsed = static_cast<unsigned>(Now() - mouseRestTime);
    if (elapsed < 500 || elapsed >= 5000) {
        RemoveToolTip();
        return 0;
    }
    if (toolTipText && !toolTip) {
        XToolTip* tip = new XToolTip(toolTipText);
        toolTip = tip;
        Add(tip, false);
        tip->MoveTo(rect.left, rect.top - 11);
    }
    return 0;
}

} // namespace Windows
