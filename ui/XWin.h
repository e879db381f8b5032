#pragma once
// The base class of every window. Windows are reference counted and held
// through XPtr; the keyboard focus is one window at a time. The static side
// also owns the localised text table.

#include "include/RefCounted.h"
#include "include/XQuickHash.h"
#include "ui/LocalInfo.h"

namespace Windows {

class XWin : public RefCounted {
public:
    XWin();
    ~XWin() override;

    virtual const char* GetWindowClassName();
    virtual int onGetFocus();
    virtual int onLostFocus();

    // True when the focused window is this one.
    bool isFocused() const;

    // Moves the keyboard focus to win (null: to no window): the old window
    // hears onLostFocus, then the new one onGetFocus, even when it already
    // had the focus.
    static void ChangeFocus(XWin* win);

    // Starts the game's log and loads the text tables.
    static void BaseInit();
    // The text of key (GetLocalText); an empty text (never null) when it is
    // missing.
    static const char* GetString(const char* key);
    // The text of key, or null when it is missing; nothing is logged.
    static const char* TestString(const char* key);

    // Windows are compared by id.
    unsigned id;

    static XPtr<XWin> focused;
    static unsigned global_win_id;
};

} // namespace Windows
