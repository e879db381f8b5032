#include "ui/XWin.h"

#include "include/XSmartLog.h"

namespace Windows {

XPtr<XWin> XWin::focused;
unsigned XWin::global_win_id = 0;

namespace {

// Loaded in this order, so a later file wins.
const char* const TEXT_FILES[] = {
    ".\\local\\misc.txt",
    ".\\local\\misc01.txt",
    ".\\local\\macstrings.txt",
};

} // namespace

XWin::XWin()
    : id(global_win_id++)
{
}

XWin::~XWin() = default;

const char* XWin::GetWindowClassName()
{
    return "XWin";
}

int XWin::onGetFocus()
{
    return 1;
}

int XWin::onLostFocus()
{
    return 1;
}

bool XWin::isFocused() const
{
    return focused && focused->id == id;
}

void XWin::ChangeFocus(XWin* win)
{
    // Held across the calls, so a handler that drops the window's last
    // other reference does not destroy it under us.
    XPtr<XWin> keep = win;
    if (focused)
        focused->onLostFocus();
    focused = win;
    if (win)
        win->onGetFocus();
}

void XWin::BaseInit()
{
    XSmartLog::Init();
    for (const char* path : TEXT_FILES)
        text_hash_table.Restore(path);
}

const char* XWin::GetString(const char* key)
{
    return GetLocalText(key);
}

const char* XWin::TestString(const char* key)
{
    return TestLocalText(key);
}

} // namespace Windows
