// The window tree: ownership and removal, depth and hit tests, the refused
// operations that would break the tree, and the GUI pass.

#include "ui/XWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/UiTestEnv.h"

using namespace Windows;
using korvane_test::AssertCapture;
using korvane_test::UiTest;

namespace {

typedef std::vector<std::string> JournalLines;

// A window that writes what happens to it into a journal.
class Probe : public XWin {
public:
    // The rectangle is empty by default, for windows whose place doesn't matter to the test.
    Probe(const char* name, JournalLines* journal, XRect r = {0, 0, 0, 0}, unsigned style = 0)
        : XWin(&r), m_name(name), m_journal(journal)
    {
        flags = style;
    }
    // Shows when the object is really destroyed, as opposed to just taken out of the tree. The
    // journal must therefore outlive the window.
    ~Probe() override { say("gone"); }
    // The point is written before XWin's handler runs, because that handler passes the click on to
    // the parent, whose line must come second.
    int onLeftButtonDown(XPoint* p) override
    {
        say("down " + std::to_string(p->x) + "," + std::to_string(p->y));
        return XWin::onLeftButtonDown(p);
    }
    int onGetFocus() override { return say("focus"), 1; }
    int onLostFocus() override { return say("blur"), 1; }
    int onMouseIn() override
    {
        say("in");
        return XWin::onMouseIn();
    }
    int onMouseOut() override
    {
        say("out");
        return XWin::onMouseOut();
    }
    int Run() override
    {
        // The line is written before onRun is called, so "run" comes ahead of anything the
        // callback causes.
        if (journalRuns)
            say("run");
        if (onRun)
            onRun();
        return XWin::Run();
    }
    int onResize() override { return say("resize"), 0; }

    std::function<void()> onRun;
    // Off by default: windows run in each frame, and the lines would bury the events a test looks
    // for.
    bool journalRuns = false;

private:
    void say(const std::string& what) { m_journal->push_back(std::string(m_name) + " " + what); }
    const char* m_name;
    JournalLines* m_journal;
};

class WindowTree : public UiTest {
protected:
    // With keep set, removing the window just detaches it and the test has to destroy it;
    // otherwise removal destroys it.
    Probe* child(const char* name, XRect r, XWin* parent = nullptr, bool keep = false, unsigned style = 0)
    {
        auto* w = new Probe(name, &journal, r, style);
        (parent ? parent : root())->Add(w, keep);
        return w;
    }
    XWin* hit(int x, int y)
    {
        XPoint p{x, y};
        return root()->GetTopWindow(&p);
    }
    JournalLines journal;
};

} // namespace

TEST_F(WindowTree, LaterChildWinsAndAChildAddedToTheBackLoses)
{
    Probe* first = child("first", {100, 100, 300, 300});
    Probe* second = child("second", {200, 200, 400, 400});
    auto* back = new Probe("back", &journal, {100, 100, 400, 400});
    root()->AddToBack(back);

    // All three windows cover 250,250 and the last one added wins. At 350,120 first ends too far
    // left and second starts too low, which leaves back.
    EXPECT_EQ(hit(250, 250), second);
    EXPECT_EQ(hit(150, 150), first);
    EXPECT_EQ(hit(350, 120), back);
    EXPECT_EQ(hit(50, 50), root());
    // x = 900 is off the 800 wide root, so not even the root is hit.
    EXPECT_EQ(hit(900, 50), nullptr);
    // back has the same depth as its siblings; it loses by its place at the front of the list, not
    // by its z.
    EXPECT_EQ(back->z, 1);
    EXPECT_EQ(root()->win_list.front().get(), back);
}

TEST_F(WindowTree, ChildOutsideItsParentStillTakesTheMouse)
{
    Probe* panel = child("panel", {100, 100, 200, 200});
    Probe* outside = child("outside", {500, 400, 600, 450}, panel);
    // Each level of the tree adds one: root 0, panel 1, outside 2.
    EXPECT_EQ(outside->z, 2);
    EXPECT_EQ(hit(550, 420), outside);

    clickAt(550, 420);
    // The click goes on to the parent with the same screen coordinates, though the point lies
    // outside the panel. The mouse-in event isn't passed on.
    EXPECT_EQ(journal, (JournalLines{"outside in", "outside down 550,420", "panel down 550,420"}));
}

TEST_F(WindowTree, DescendantLyingAboveItsParentLosesWhereTheParentIsHit)
{
    Probe* panel = child("panel", {100, 100, 200, 200});
    Probe* inner = child("inner", {120, 120, 180, 180}, panel);
    // Depth decides before the tree does: with inner at 0 and panel at 1 the panel takes the
    // point, and once inner is back at 2 it wins again.
    inner->SetZCoord(0);  // now shallower than its parent
    EXPECT_EQ(hit(150, 150), panel);
    EXPECT_EQ(hit(150, 300), root());
    inner->SetZCoord(2);
    EXPECT_EQ(hit(150, 150), inner);
}

TEST_F(WindowTree, SetZCoordDeepensEveryDescendant)
{
    Probe* a = child("a", {0, 0, 10, 10});
    Probe* b = child("b", {0, 0, 10, 10}, a);
    Probe* c = child("c", {0, 0, 10, 10}, b);
    // The new depth runs down the tree, each child one deeper than its parent: 7, 8, 9.
    a->SetZCoord(7);
    EXPECT_EQ(b->z, 8);
    EXPECT_EQ(c->z, 9);
}

TEST_F(WindowTree, RemovingDestroysAWindowAddedWithoutKeepAndOnlyDetachesAKeptOne)
{
    Probe* owned = child("owned", {0, 0, 10, 10});
    Probe* kept = child("kept", {0, 0, 10, 10}, nullptr, true);
    child("grandchild", {0, 0, 5, 5}, owned);

    EXPECT_TRUE(owned->Remove());
    // ~Probe writes its line before XWin's destructor runs, so this order means the children are
    // let go before their parent is destroyed.
    EXPECT_EQ(journal, (JournalLines{"grandchild gone", "owned gone"}));
    journal.clear();

    // The kept window is out of the tree but alive, so it can still be read here. Invalidate()
    // then destroys it, which it refuses to do for a window with a parent.
    EXPECT_TRUE(kept->Remove());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(kept->parent.get(), nullptr);
    EXPECT_EQ(root()->FindInWinList(kept->id), nullptr);
    kept->Invalidate();
    EXPECT_EQ(journal, JournalLines{"kept gone"});
}

TEST_F(WindowTree, RemovingByIdFindsTheRegisteredWindow)
{
    Probe* w = child("w", {0, 0, 10, 10});
    // Copied first: w is destroyed by the removal, and the id is needed once more to show that an
    // unknown one gives false.
    const unsigned id = w->id;
    EXPECT_TRUE(XWin::Remove(id));
    EXPECT_EQ(journal, JournalLines{"w gone"});
    EXPECT_FALSE(XWin::Remove(id));
}

TEST_F(WindowTree, RemovingTheFocusedWindowTellsItOnceAndClearsTheFocus)
{
    Probe* w = child("w", {0, 0, 10, 10});
    XWin::ChangeFocus(w);
    journal.clear();
    w->Remove();
    // The blur comes while the window still exists, and just once.
    EXPECT_EQ(journal, (JournalLines{"w blur", "w gone"}));
    EXPECT_EQ(XWin::focused.get(), nullptr);
}

TEST_F(WindowTree, BrokenTreeOperationsAreRefusedAndChangeNothing)
{
    Probe* a = child("a", {0, 0, 10, 10});
    Probe* b = child("b", {0, 0, 10, 10}, a);
    AssertCapture asserts;

    a->Invalidate();  // still in the tree
    EXPECT_TRUE(a->isValid);
    EXPECT_EQ(root()->FindInWinList(a->id), a);

    root()->Add(b);  // has a parent already
    EXPECT_EQ(b->parent.get(), a);
    EXPECT_EQ(root()->win_list.size(), 1u);

    // b hangs under a, so both have a parent and the parent check refuses these two calls, as it
    // did the one on the root above.
    b->Add(a);  // in a tree
    b->Add(b);
    EXPECT_TRUE(b->win_list.empty());
    // The root has no parent, so the parent check lets it through; the ancestor check has to stop
    // the cycle. The same goes for lone, added to itself below.
    b->Add(root());  // its own ancestor
    EXPECT_TRUE(b->win_list.empty());
    EXPECT_EQ(root()->parent.get(), nullptr);
    auto* lone = new Probe("lone", &journal);
    lone->Add(lone);
    EXPECT_TRUE(lone->win_list.empty());

    root()->Add(nullptr);
    XWin::AddExclusive(nullptr, false);
    EXPECT_TRUE(XWin::exclusive.empty());

    // The leading bracket matters: without it the text would also match "child->parent == NULL".
    // The one hit is a->Invalidate().
    EXPECT_EQ(asserts.count("] parent == NULL ("), 1);
    EXPECT_EQ(asserts.count("] child->parent == NULL ("), 3);
    // One for the root added under b, one for lone added to itself.
    EXPECT_EQ(asserts.count("child is not an ancestor"), 2);
    // One for each of the two null windows.
    EXPECT_EQ(asserts.count("] win ("), 2);
    EXPECT_TRUE(journal.empty());
    // lone never got into a tree, so the test destroys it itself.
    lone->Invalidate();
    EXPECT_EQ(journal, JournalLines{"lone gone"});

    // A window taken down once is refused a second time.
    a->Remove();
    asserts.clear();
    auto* loose = new Probe("loose", &journal);
    // This reference keeps the object alive through the first Invalidate(); without it the second
    // call would use a deleted window.
    XPtr<XWin> hold = loose;
    loose->Invalidate();
    loose->Invalidate();
    EXPECT_EQ(asserts.count("isValid"), 1);
}

TEST_F(WindowTree, ModalWindowUnderAnotherStaysOnTheStack)
{
    Probe* lower = child("lower", {0, 0, 10, 10});
    auto* upper = new Probe("upper", &journal);
    // lower is already a child of the root, upper has no parent yet; both can go on the modal
    // stack. Neither is kept, so removal destroys them.
    XWin::AddExclusive(lower, false);
    XWin::AddExclusive(upper, false);
    XWin::ChangeFocus(lower);
    journal.clear();
    AssertCapture asserts;

    // lower isn't on top of the stack, so the removal has to be refused before anything is
    // changed: stack, parent and focus stay as they were, and no blur is sent.
    EXPECT_FALSE(lower->Remove());
    EXPECT_EQ(asserts.count("] 0 ("), 1);
    EXPECT_EQ(XWin::exclusive.size(), 2u);
    EXPECT_EQ(lower->parent.get(), root());
    EXPECT_TRUE(lower->isFocused());
    EXPECT_TRUE(journal.empty());

    // From the top down, the order that is accepted. lower still holds the focus and so gets its
    // blur now.
    EXPECT_TRUE(upper->Remove());
    EXPECT_TRUE(lower->Remove());
    EXPECT_TRUE(XWin::exclusive.empty());
    EXPECT_EQ(journal, (JournalLines{"upper gone", "lower blur", "lower gone"}));
}

TEST_F(WindowTree, InputGoesToTheTopModalWindowAlone)
{
    // Covers the whole screen, so the first click would reach it if the modal window didn't keep
    // input from the rest of the tree.
    child("under", {0, 0, 800, 600});
    auto* dialog = new Probe("dialog", &journal, {300, 200, 500, 400});
    XWin::AddExclusive(dialog, false);
    clickAt(100, 100);  // outside the dialog: nobody
    clickAt(350, 250);
    EXPECT_EQ(journal, (JournalLines{"dialog in", "dialog down 350,250"}));
    // XWin::exclusive is static, so the dialog is taken off it before the next test.
    dialog->Remove();
}

TEST_F(WindowTree, GuiPassRunsTheWindowsRegisteredBeforeIt)
{
    Probe* a = child("a", {0, 0, 10, 10});
    Probe* b = child("b", {0, 0, 10, 10});
    a->journalRuns = b->journalRuns = true;
    bool first = true;
    // Changes the window list in the middle of the pass. The pass must work from the windows it
    // began with and hold on to them: b is removed here, still runs, and is destroyed after that.
    a->onRun = [&] {
        if (!first)
            return;
        // Cleared before the work, so the second pass adds and removes nothing.
        first = false;
        child("late", {0, 0, 10, 10});
        b->Remove();  // gone from the list, still run in this pass
    };
    XWin::RunGUI();
    EXPECT_EQ(journal, (JournalLines{"a run", "b run", "b gone"}));
    journal.clear();
    // late was added last, so it is at the back of the root's list.
    static_cast<Probe*>(root()->win_list.back().get())->journalRuns = true;
    XWin::RunGUI();
    EXPECT_EQ(journal, (JournalLines{"a run", "late run"}));
}

TEST_F(WindowTree, RunOnceQueueTakesWindowsQueuedDuringThePass)
{
    struct Once : XWin {
        // A local struct can't reach the fixture's members, so it carries its own pointer to the
        // journal.
        JournalLines* journal;
        int n;
        int RunOnce() override
        {
            journal->push_back("once " + std::to_string(n));
            // Stops the chain at 3. The pass goes on while windows are queued, so without a limit
            // it would not end.
            if (n < 3) {
                auto* next = new Once;
                next->journal = journal;
                next->n = n + 1;
                XWin::RegisterRunOnce(next);
                // Puts the new window in the tree, as the test does with the first one.
                XWin::main->Add(next);
            }
            return 0;
        }
    };
    auto* first = new Once;
    first->journal = &journal;
    first->n = 1;
    root()->Add(first);
    XWin::RegisterRunOnce(first);
    XWin::RunGUIOnce();
    EXPECT_EQ(journal, (JournalLines{"once 1", "once 2", "once 3"}));
    EXPECT_TRUE(XWin::windows_run_once.empty());
}

TEST_F(WindowTree, NewResolutionSetsTheLayoutAndResizesEveryWindow)
{
    child("a", {0, 0, 10, 10});
    child("b", {0, 0, 10, 10});
    // Calls the engine's own handler: it sets the screen size for the layout and then tells the
    // windows, in the order they were added.
    engine->onChangeResolution(1024, 768);
    EXPECT_EQ(XScrData::GetScreenData()->screenWidth, 1024);
    EXPECT_EQ(XScrData::GetScreenData()->screenHeight, 768);
    EXPECT_EQ(journal, (JournalLines{"a resize", "b resize"}));
}

TEST_F(WindowTree, WindowMadeOnTheStackLeavesTheListsWhenDestroyed)
{
    {
        // The inner block ends the window's life before the checks. last_top is set by hand, so
        // that both pointers refer to it when it dies.
        Probe local("local", &journal, {0, 0, 800, 600});
        XWin::ChangeFocus(&local);
        XWin::last_top = &local;
    }
    EXPECT_EQ(XWin::focused.get(), nullptr);
    EXPECT_EQ(XWin::last_top.get(), nullptr);
    XWin::RunGUI();  // nothing dangling is run
    // There is no "local blur": once ~Probe is done, a virtual call from XWin's destructor no
    // longer reaches Probe's handlers.
    EXPECT_EQ(journal, (JournalLines{"local focus", "local gone"}));
}
