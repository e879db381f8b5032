/*
 * Checks focus changes, reference counting, window ids and text lookup on the window base class,
 * without drawing anything. JournalWin writes its focus callbacks and its own destruction into a
 * vector owned by the test, so the order of events can be compared as a list of strings. The
 * focused window and the loaded texts are static state shared by the tests of the program. The
 * focus tests therefore end with the focus on nullptr, and the text tests call loadGameTexts
 * before they look anything up.
 */
#include "ui/XWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "support/LogCapture.h"

using namespace Windows;
using korvane_test::LogCapture;
using korvane_test::resourcesDir;
using korvane_test::ScopedChdir;

namespace {

// Records its focus events in a shared journal.
class JournalWin : public XWin {
public:
    // Both pointers are borrowed. The journal must outlive the window, because the destructor
    // still writes to it.
    JournalWin(const char* name, std::vector<std::string>* journal)
        : m_name(name), m_journal(journal) {}
    ~JournalWin() override { m_journal->push_back(std::string("gone ") + m_name); }
    int onGetFocus() override
    {
        m_journal->push_back(std::string("get ") + m_name);
        return 1;
    }
    int onLostFocus() override
    {
        // isFocused() is read inside the callback, so the suffix tells whether the window still
        // holds the focus while it is being told.
        m_journal->push_back(std::string("lost ") + m_name + (isFocused() ? " (still focused)" : ""));
        return 1;
    }

private:
    const char* m_name;
    std::vector<std::string>* m_journal;
};

// Loads the game's own text tables once for this program.
void loadGameTexts()
{
    static bool loaded = false;
    // Each text test calls this, so that it also works when run alone or in another order; the
    // flag keeps one load per process.
    if (loaded)
        return;
    ScopedChdir here(resourcesDir());
    XWin::BaseInit();
    loaded = true;
}

} // namespace

TEST(XWin, MovingTheFocusTellsTheOldWindowFirst)
{
    std::vector<std::string> journal;
    XPtr<XWin> a = new JournalWin("a", &journal);
    XPtr<XWin> b = new JournalWin("b", &journal);
    intrusive_ptr_release(a.get());  // the creators' references; the XPtr keep theirs
    intrusive_ptr_release(b.get());

    XWin::ChangeFocus(a);
    XWin::ChangeFocus(b);
    XWin::ChangeFocus(b);  // told again even though it has the focus
    EXPECT_TRUE(b->isFocused());
    EXPECT_FALSE(a->isFocused());
    XWin::ChangeFocus(nullptr);
    EXPECT_EQ(XWin::focused.get(), nullptr);

    // The first call gives "get a", the second "lost a" and "get b", the repeated one "lost b" and
    // "get b", and nullptr just "lost b".
    EXPECT_EQ(journal, (std::vector<std::string>{"get a", "lost a (still focused)", "get b",
                                                 "lost b (still focused)", "get b",
                                                 "lost b (still focused)"}));
    // Gone with the XPtr while the journal lives, not at the program's end.
    a->Unregister();
    // Locals die in reverse order, b, a, then journal, so the "gone" lines find a live vector.
    // They come after the comparison and are not part of the expected list.
    b->Unregister();
}

TEST(XWin, FocusKeepsItsWindowAlive)
{
    std::vector<std::string> journal;
    XWin* w = new JournalWin("w", &journal);
    XWin::ChangeFocus(w);
    EXPECT_EQ(w->GetRefCount(), 3u);  // the creator, the registration, the focus
    w->Invalidate();                  // lets go of the first two
    // One reference is left here, the focus's own, so the window is reached through XWin::focused.
    // JournalWin does not override the class name.
    EXPECT_STREQ(XWin::focused->GetWindowClassName(), "XWin");
    XWin::ChangeFocus(nullptr);  // the last reference: destroyed after onLostFocus
    EXPECT_EQ(journal, (std::vector<std::string>{"get w", "lost w (still focused)", "gone w"}));
}

TEST(XWin, WindowsTakeNewIds)
{
    XPtr<XWin> a = new XWin;
    XPtr<XWin> b = new XWin;
    intrusive_ptr_release(a.get());
    intrusive_ptr_release(b.get());
    // Both windows are alive here, so this compares the ids of windows that exist together.
    EXPECT_NE(a->id, b->id);
}

TEST(XWin, GameTextsLoadWithTheLastFileWinning)
{
    loadGameTexts();
    EXPECT_STREQ(XWin::GetString("TANK"), "Tank");
    EXPECT_STREQ(XWin::GetString("tank"), "Tank");
    EXPECT_STREQ(XWin::GetString("mt_more"), "More");
    // In misc.txt and again in macstrings.txt, which loads last.
    EXPECT_STREQ(XWin::GetString("IDS_OK"), "OK");
}

TEST(XWin, EveryUnitTypeHasItsName)
{
    loadGameTexts();
    const char* keys[] = {
        "LBOT", "HBOT", "TANK", "ARTILLERY", "MORTAR", "GTOWER", "LTRANSP", "AMPHIBIA",
        "DESTROYER", "BSHIP", "NTRANSP", "AIR", "CARRIER", "LBOTA", "HBOTA", "TANKA",
        "ARTILLERYA", "MORTARA", "GTOWERA", "LTRANSPA", "AMPHIBIAA", "DESTROYERA", "BSHIPA",
        "NTRANSPA", "AIRA", "CARRIERA", "---------", "Repairer", "City",
    };
    for (const char* key : keys) {
        const char* text = XWin::TestString(key);
        // A missing key gives nullptr, and building a std::string from that is undefined, so the
        // test has to stop here first.
        ASSERT_NE(text, nullptr) << key;
        EXPECT_GT(std::string(text).size(), 0u) << key;
    }
}

TEST(XWin, MissingTextIsLoggedAndEmpty)
{
    loadGameTexts();
    // The capture starts after the loading, so that messages from the loading cannot upset the
    // exact comparison below.
    LogCapture log;
    EXPECT_EQ(XWin::TestString("no_such_key"), nullptr);
    EXPECT_TRUE(log.lines.empty());

    const char* text = XWin::GetString("no_such_key");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"ERROR [game] Record for 'no_such_key' key not found!"});
}
