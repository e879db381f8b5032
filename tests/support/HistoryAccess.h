#pragma once
// The tests' hold on a history's list and cursor: they place commands that
// are applied already, and put the cursor where a case needs it.

#include "game/rules/XHistory.h"
#include "support/HistoryAccess.h"

namespace Windows {

struct XHistoryAccess {
    static myList<XBasicCmd*>& list(XHistory& h) { return h.hlist; }
    static XHistory::iterator& cursor(XHistory& h) { return h.next; }
};

} // namespace Windows

namespace korvane_test {

inline Windows::myList<Windows::XBasicCmd*>& Commands(Windows::XHistory& h)
{
    return Windows::XHistoryAccess::list(h);
}
inline const Windows::myList<Windows::XBasicCmd*>& Commands(const Windows::XHistory& h)
{
    return h.GetCommands();
}
inline Windows::XHistory::iterator& Cursor(Windows::XHistory& h)
{
    return Windows::XHistoryAccess::cursor(h);
}
inline Windows::XHistory::const_iterator Cursor(const Windows::XHistory& h)
{
    return h.GetCursor();
}

} // namespace korvane_test
