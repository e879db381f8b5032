// Focus and Tab, clicks that focus, capture and dragging, and the tooltip
// timer, driven through the engine's input dispatch.

#include "ui/XWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/render/enComplexSprite.h"
#include "support/KeyCodes.h"
#include "support/LogCapture.h"
#include "support/UiTestEnv.h"
#include "ui/XToolTip.h"

using namespace Windows;
using korvane_test::AssertCapture;
using korvane_test::UiTest;

namespace {

typedef std::vector<std::string> JournalLines;

// Writes focus and mouse events to a shared journal, so that a test can check the order of events
// across several windows.
class Focusable : public XWin {
public:
    Focusable(const char* name, JournalLines* journal, XRect r, unsigned style)
        : XWin(&r), m_name(name), m_journal(journal)
    {
        flags = style;
    }
    // say() returns nothing; the comma operator makes 1 the result. The focus handlers replace
    // XWin's, while the mouse handlers below record the event and then call XWin's.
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

private:
    void say(const std::string& what) { m_journal->push_back(std::string(m_name) + " " + what); }
    // Just the pointer is kept, so the name must outlive the window; the tests pass string
    // literals.
    const char* m_name;
    JournalLines* m_journal;
};

enum { KEY_LSHIFT = 42 };

class FocusAndTab : public UiTest {
protected:
    // Without a parent the window goes under the root. The default rectangle is the same for each
    // window, since Tab goes by the order of the children and not by their place.
    Focusable* add(const char* name, unsigned style, XWin* parent = nullptr, XRect r = {300, 300, 350, 350})
    {
        auto* w = new Focusable(name, &journal, r, style);
        (parent ? parent : root())->Add(w);
        return w;
    }
    // Shift goes down before Tab, so the frame that sees the press sees both. The second frame
    // runs with both keys up; without it the next call would look like a key still held and not
    // like a new press.
    void pressTab(bool shift = false)
    {
        key(KEY_LSHIFT, shift);
        key(KEY_TAB, true);
        frame();
        key(KEY_TAB, false);
        key(KEY_LSHIFT, false);
        frame();
    }
    JournalLines journal;
};

} // namespace

TEST_F(FocusAndTab, TabWalksTheFocusableSiblingsAndWraps)
{
    Focusable* a = add("a", WIN_FOCUSABLE);
    add("b", 0);
    Focusable* c = add("c", WIN_FOCUSABLE);
    XWin::ChangeFocus(a);
    // Drops the "a focus" line of the setup, so the journal starts with the first Tab.
    journal.clear();

    // b lies between a and c but isn't focusable, so it is skipped. In each change the old
    // window's blur comes before the new one's focus.
    pressTab();
    EXPECT_TRUE(c->isFocused());
    pressTab();  // past the last: the first again
    EXPECT_TRUE(a->isFocused());
    pressTab(true);  // backwards, wrapping the other way
    EXPECT_TRUE(c->isFocused());
    EXPECT_EQ(journal, (JournalLines{"a blur", "c focus", "c blur", "a focus", "a blur", "c focus"}));
}

// The next focusable window is the focused one itself. It must not be told of a blur and a focus
// when nothing changes, so the journal stays empty.
TEST_F(FocusAndTab, TabWithOneFocusableChildChangesNothing)
{
    Focusable* only = add("only", WIN_FOCUSABLE);
    add("other", 0);
    XWin::ChangeFocus(only);
    journal.clear();
    pressTab();
    EXPECT_TRUE(only->isFocused());
    EXPECT_TRUE(journal.empty());
}

TEST_F(FocusAndTab, ParentNotHoldingTheFocusedChildRefusesToCycle)
{
    Focusable* a = add("a", WIN_FOCUSABLE);
    // A child of a, not of the root, so the root won't find the focused window among its own
    // children.
    Focusable* stranger = add("stranger", WIN_FOCUSABLE, a);
    XWin::ChangeFocus(stranger);
    journal.clear();
    // Collects the assertions that fail while it is in scope, so they can be counted by their
    // text.
    AssertCapture asserts;
    root()->NextFocused();
    EXPECT_TRUE(stranger->isFocused());
    EXPECT_EQ(asserts.count("i != win_list.end()"), 1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(FocusAndTab, KeysBubbleFromTheFocusedWindowToTheRoot)
{
    // Counts the key and then calls XWin's handler, which passes it on towards the root. Focusable
    // doesn't override onAnyKeyDown(), so the key gets from inner to outer through that same XWin
    // handler.
    struct Counter : XWin {
        int keysSeen = 0;
        int onAnyKeyDown() override
        {
            ++keysSeen;
            return XWin::onAnyKeyDown();
        }
    };
    auto* outer = new Counter;
    root()->Add(outer);
    Focusable* inner = add("inner", WIN_FOCUSABLE, outer);
    XWin::ChangeFocus(inner);
    key(30, true);
    frame();
    frame();  // held: no new press
    EXPECT_EQ(outer->keysSeen, 1);
}

// The label is the topmost window under the mouse but can't take the focus, so the focus goes to
// its parent. The mouse-in event goes to the label alone: the panel has no "in" line.
TEST_F(FocusAndTab, ClickFocusesTheNearestFocusableAncestor)
{
    Focusable* panel = add("panel", WIN_FOCUSABLE, nullptr, {100, 100, 300, 300});
    Focusable* label = add("label", 0, panel, {120, 120, 200, 140});
    clickAt(130, 130);
    EXPECT_TRUE(panel->isFocused());
    EXPECT_FALSE(label->isFocused());
    EXPECT_EQ(journal, (JournalLines{"label in", "panel focus"}));
}

TEST_F(FocusAndTab, EnterAnswersForTheKeypadEnter)
{
    // No frame is run: isKeyDown() must answer from the key state as it is. 156 is DirectInput's
    // keypad Enter and 28 the main one, so holding the first counts as the second.
    key(156, true);
    EXPECT_TRUE(XWin::isKeyDown(28));
    EXPECT_FALSE(XWin::isKeyDown(27));
    // 300 lies past DirectInput's 256 keys and must give false.
    EXPECT_FALSE(XWin::isKeyDown(300));
}

namespace {

class CaptureAndDrag : public UiTest {
protected:
    // WIN_CAPTURE is what makes a window draggable here: a press on it captures the mouse.
    XWin* draggable(XRect r)
    {
        auto* w = new Focusable("box", &journal, r, WIN_CAPTURE);
        root()->Add(w);
        return w;
    }
    // Each change of the mouse gets a frame of its own, so the engine sees the move in, the press,
    // each point of the path and the release one after another. The last frame ends the capture.
    void drag(int fromX, int fromY, std::initializer_list<std::pair<int, int>> path)
    {
        mouseTo(fromX, fromY);
        frame();
        leftButton(true);
        frame();
        for (auto [x, y] : path) {
            mouseTo(x, y);
            frame();
        }
        leftButton(false);
        frame();
    }
    JournalLines journal;
};

} // namespace

TEST_F(CaptureAndDrag, DraggedWindowFollowsTheMouseAndStopsAtTheScreenEdge)
{
    // First case: the box is gripped 10,10 inside its corner and keeps that distance, so a mouse
    // at 160,170 puts its corner at 150,160. The screen is 800 by 600, so the 100 by 50 box stops
    // at 700,550 in the third case.
    struct Case {
        XRect start;
        std::initializer_list<std::pair<int, int>> path;
        XRect end;
    } cases[] = {
        {{100, 100, 200, 150}, {{130, 120}, {160, 170}}, {150, 160, 250, 210}},
        {{100, 100, 200, 150}, {{-300, 110}}, {0, 100, 100, 150}},
        {{100, 100, 200, 150}, {{110, -500}, {900, 900}}, {700, 550, 800, 600}},
        // Larger than the screen: its right and bottom edges end on the edge.
        {{0, 0, 1000, 700}, {{-50, -40}}, {-200, -100, 800, 600}},
    };
    // In the last case the mouse asks for a corner at -60,-50, but the right and bottom edges are
    // held to the screen: 800 - 1000 = -200 and 600 - 700 = -100.
    for (const Case& c : cases) {
        XWin* w = draggable(c.start);
        drag(c.start.left + 10, c.start.top + 10, c.path);
        EXPECT_EQ(w->rect.left, c.end.left);
        EXPECT_EQ(w->rect.top, c.end.top);
        EXPECT_EQ(w->rect.right, c.end.right);
        EXPECT_EQ(w->rect.bottom, c.end.bottom);
        EXPECT_EQ(XWin::captured.get(), nullptr);
        // Removed so that the next case starts without this box.
        w->Remove();
    }
}

TEST_F(CaptureAndDrag, CaptureHoldsOffMouseInAndOutAndMovesChildren)
{
    XWin* box = draggable({100, 100, 200, 200});
    auto* inner = new XWin;
    // A child's rectangle is in screen coordinates, not relative to the parent, so dragging the
    // box has to move it too: 300 to the right takes 110 to 410.
    inner->rect = {110, 110, 120, 120};
    box->Add(inner);
    auto* other = new Focusable("other", &journal, {400, 100, 500, 200}, 0);
    // Put at the back so that the box, dropped right over it, stays the topmost window under the
    // mouse. On top it would take the mouse once the capture ends.
    root()->AddToBack(other);
    drag(150, 150, {{450, 150}});
    // Over the other window all along the drag, but the capture held it off.
    EXPECT_EQ(journal, (JournalLines{"box in"}));
    EXPECT_EQ(inner->rect.left, 410);
    EXPECT_EQ(inner->rect.top, 110);
    // A frame without capture: mouse-in and mouse-out are looked at again, and since the box is
    // still under the mouse there is nothing to report.
    frame();
    EXPECT_EQ(journal, (JournalLines{"box in"}));  // the box moved under the mouse
}

namespace {

class ToolTips : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        win = new XWin;
        win->rect = {200, 300, 300, 340};
        win->SetToolTip("Ends the turn");
        root()->Add(win);
        mouseTo(250, 320);
        frame();  // the mouse comes in: the rest time starts
    }
    XWin* win = nullptr;
};

} // namespace

// Both times count from the moment the mouse came to rest: shown at 499 + 1 = 500 ms, gone at 500
// + 4499 + 1 = 5000 ms. The tooltip is therefore on screen for four and a half seconds.
TEST_F(ToolTips, ShownAfterHalfASecondOfRestAndGoneAfterFive)
{
    advance(499);
    frame();
    EXPECT_EQ(win->toolTip, nullptr);
    advance(1);
    frame();
    ASSERT_NE(win->toolTip, nullptr);
    EXPECT_EQ(win->toolTip->rect.left, 200);
    // The tooltip starts at the window's left edge and 11 above its top. It is a child of the
    // window, found in its list by id.
    EXPECT_EQ(win->toolTip->rect.top, 300 - 11);
    EXPECT_EQ(win->FindInWinList(win->toolTip->id), win->toolTip);
    // Drawn with the tree: its tiles and its end piece.
    XToolTip* tip = win->toolTip;
    ASSERT_EQ(tip->nTiles, 1);  // no font here: a text 0 wide
    EXPECT_EQ(tip->rect.Width(), 16);
    EXPECT_GT(tip->tiles[0]->GetSubmitted(), 0u);
    // The end piece follows the tiles: 200 + one tile of 16 = 216.
    EXPECT_EQ(tip->end->GetQuad()[0].x, 216.0f);
    advance(4499);
    frame();
    EXPECT_NE(win->toolTip, nullptr);
    advance(1);
    frame();
    EXPECT_EQ(win->toolTip, nullptr);
    // The tooltip has left the list of children as well, not just the pointer.
    EXPECT_EQ(win->win_list.size(), 0u);
}

TEST_F(ToolTips, MovingHidesItAndLeavingRemovesIt)
{
    advance(600);
    frame();
    ASSERT_NE(win->toolTip, nullptr);
    // One pixel is enough to hide it, though the mouse stays in the window. The rest time then
    // starts anew, so 600 ms later it is back.
    mouseTo(251, 320);
    frame();
    EXPECT_EQ(win->toolTip, nullptr);
    advance(600);
    frame();
    ASSERT_NE(win->toolTip, nullptr);
    mouseTo(10, 10);
    frame();
    EXPECT_EQ(win->toolTip, nullptr);
    EXPECT_EQ(win->mouseInside, 0);
    // With the mouse outside, time alone must not bring the tooltip back.
    advance(600);
    frame();
    EXPECT_EQ(win->toolTip, nullptr);
}

TEST_F(ToolTips, NoTextNoTooltip)
{
    // The mouse already rests on the window here, so the timer is running and the missing text
    // alone keeps the tooltip away.
    win->SetToolTip(nullptr);
    advance(600);
    frame();
    EXPECT_EQ(win->toolTip, nullptr);
}
