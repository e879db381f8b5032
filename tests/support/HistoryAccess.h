#pragma once
// The tests' hold on a history's list and cursor: they place commands that
// are applied already, and put the cursor where a case needs it.

#include "game/rules/XHistory.h"
#include "support/HistoryAccess.h"

namespace Windows {

struct XHistoryAccess {
    // A test may change what either returns: the kept turn counts are
    // dropped at every hold.
    static myList<XBasicCmd*>& list(XHistory& h)
    {
        h.nChanges += 2;
        return h.hlist;
    }
    static XHistory::iterator& cursor(XHistory& h)
    {
        h.nChanges += 2;
        return h.next;
    }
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
