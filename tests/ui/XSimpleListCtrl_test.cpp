/*
 * Drives the list control, the drop-down that opens such a list and the multi-line view with
 * simulated input, then checks positions, scrolling and notifications. A fixture's builder adds a
 * control to the root window; keys and wheel turns are followed by a frame before the result is
 * read back. The selection handlers put item names into one journal, which the drop-down tests
 * inherit from the list fixture. Tests end by removing the windows they added, so nothing stays
 * under the root.
 */
#include "ui/XSimpleListCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ControlsEnv.h"
#include "ui/ListRows.h"
#include "ui/XEditCtrl.h"
#include "ui/XItems.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrollBar.h"
#include "ui/XSelectCtrl.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
using korvane_test::ControlsEnv;
using korvane_test::Journal;
using korvane_test::Row;

namespace {

const int ROW = 20;
const int PAGE_UP = 201;
const int PAGE_DOWN = 209;

class ListTest : public ControlsEnv {
protected:
    // A list at (100, 50) holding `rows` rows of 20 pixels in view.
    XSimpleListCtrl* list(int count, int rows = 10, bool bar = true)
    {
        XSimpleListCtrl* l = new XSimpleListCtrl(200, rows * ROW, bar);
        root->Add(l);
        l->MoveTo(100, 50);
        // The handler is set before the rows go in, so a selection made while they are added would
        // be noted too. A test that compares the whole journal has to clear it first.
        l->onSelect = ItemHandler(&journal, &Journal::onSelect);
        for (int i = 0; i < count; ++i)
            l->AddItem(new Row("r" + std::to_string(i), 50, ROW));
        return l;
    }
    // Names the rows in view from top to bottom; rows scrolled out are not among them.
    std::vector<std::string> shown(XSimpleListCtrl* l)
    {
        std::vector<std::string> names;
        for (XCtrlItem* i : l->GetShown())
            names.push_back(i->GetHashString());
        return names;
    }
    // The bar object exists even when the list has no use for it, so its parent tells whether it
    // is on screen.
    bool barShown(XSimpleListCtrl* l) { return l->GetScrollBar()->parent.get() == l; }

    Journal journal;
};

} // namespace

TEST_F(ListTest, TwentyRowsInAViewOfTenScrollOverTen)
{
    XSimpleListCtrl* l = list(20);
    // Range is count - page + 1: 20 rows with a page of 11 give 10 steps, from r0 on top to r10 on
    // top.
    EXPECT_EQ(l->GetScrollBar()->GetRange(), 10);
    // The page is one more than the ten rows that fit, and the paging and range sums below depend
    // on that extra one.
    EXPECT_EQ(l->GetPage(), 11);
    EXPECT_EQ(shown(l).size(), 10u);
    EXPECT_TRUE(l->IsOverflowing());
    EXPECT_TRUE(barShown(l));

    // Shown rows are item-width wide, stacked one pixel below the top.
    XCtrlItem* first = l->GetShown().front();
    EXPECT_EQ(first->rect.top, 51);
    EXPECT_EQ(first->rect.left, 100);
    // The bar takes its width from the rows: they get what is left of the list's 200 pixels.
    EXPECT_EQ(first->rect.right - first->rect.left, 200 - (l->GetScrollBar()->rect.right - l->GetScrollBar()->rect.left));
    // The list ends at 100 + 200 = 300, and the bar reaches one pixel past that edge.
    EXPECT_EQ(l->GetScrollBar()->rect.left, 300 - (l->GetScrollBar()->rect.right - l->GetScrollBar()->rect.left) + 1);

    // The full range is the furthest position, so the last ten rows must fill the view with no gap
    // below r19.
    l->ScrollCallBack(10);
    const std::vector<std::string> last = shown(l);
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(last.front(), "r10");
    EXPECT_EQ(last.back(), "r19");
    l->Remove();
}

TEST_F(ListTest, ListThatFitsShowsNoBarAndIgnoresTheWheel)
{
    XSimpleListCtrl* l = list(5);
    EXPECT_FALSE(l->IsOverflowing());
    EXPECT_FALSE(barShown(l));
    // The pointer has to be over the list, which covers 100 to 300 across, so that a missing
    // scroll can't be blamed on a missed target.
    moveMouse(120, 60);
    wheel(-120);
    frame();
    EXPECT_EQ(l->GetFirstVisible(), 0);
    l->Remove();
}

TEST_F(ListTest, WheelScrollsAnOverflowingList)
{
    XSimpleListCtrl* l = list(20);
    moveMouse(120, 60);
    // A turn of -120 moves the view down by one row.
    wheel(-120);
    frame();
    EXPECT_EQ(l->GetFirstVisible(), 1);
    EXPECT_EQ(shown(l).front(), "r1");
    l->Remove();
}

TEST_F(ListTest, RemovingARowShrinksTheRange)
{
    XSimpleListCtrl* l = list(20);
    // The range follows the count at once, without a frame: 19 - 11 + 1 = 9.
    l->RemoveItem(l->ItemAt(3));
    EXPECT_EQ(l->GetCount(), 19);
    EXPECT_EQ(l->GetScrollBar()->GetRange(), 9);
    l->KillAllItems();
    EXPECT_EQ(l->GetCount(), 0);
    EXPECT_TRUE(l->GetShown().empty());
    l->Remove();
}

TEST_F(ListTest, HeldDownMovesAtThePressThenEvery100Ms)
{
    XSimpleListCtrl* l = list(20);
    XWin::ChangeFocus(l);
    ASSERT_EQ(l->nSelected, 0);
    // The first move comes with the press itself, in the next frame; the 100 ms wait applies to
    // the repeats.
    keyDown(EK_DOWN);
    frame(40);
    EXPECT_EQ(l->nSelected, 1);
    frame(40);
    frame(40);
    EXPECT_EQ(l->nSelected, 1);   // 80 ms
    frame(40);
    EXPECT_EQ(l->nSelected, 2);   // 120 ms
    // Three more frames bring the time since the first move to 240 ms, enough for a second repeat
    // but not for a third.
    frame(40);
    frame(40);
    frame(40);
    EXPECT_EQ(l->nSelected, 3);
    keyUp(EK_DOWN);
    // A frame of 200 ms would be long enough for a repeat, so an unchanged selection shows that
    // the release ended it.
    frame(200);
    EXPECT_EQ(l->nSelected, 3);

    // With the left button held the keys do nothing.
    leftButton(true);
    keyDown(EK_DOWN);
    frame(200);
    frame(200);
    EXPECT_EQ(l->nSelected, 3);
    // The key goes up before the mouse button, so no frame runs with the key down and the button
    // free.
    keyUp(EK_DOWN);
    leftButton(false);
    frame();
    l->Remove();
}

TEST_F(ListTest, KeysWrapPageAndKeepTheSelectionInView)
{
    XSimpleListCtrl* l = list(20);
    XWin::ChangeFocus(l);
    // One tap lasts 20 ms, well below the 100 ms repeat, so it makes exactly one step.
    auto tap = [this](int key) {
        keyDown(key);
        frame(20);
        keyUp(key);
        frame(20);
    };
    tap(EK_UP);   // from the first to the last
    EXPECT_EQ(l->nSelected, 19);
    // This comes to 10, the end of the range, which puts r19 in the bottom row.
    EXPECT_EQ(l->GetFirstVisible(), 19 - 11 + 2);
    EXPECT_EQ(shown(l).back(), "r19");
    tap(EK_DOWN);   // from the last to the first
    EXPECT_EQ(l->nSelected, 0);
    EXPECT_EQ(l->GetFirstVisible(), 0);
    // A page key moves the selection by page - 2 = 9 rows, from 0 to 9 and then to 18.
    tap(PAGE_DOWN);
    EXPECT_EQ(l->nSelected, 9);
    EXPECT_EQ(l->GetFirstVisible(), 0);
    tap(PAGE_DOWN);
    EXPECT_EQ(l->nSelected, 18);
    // Row 18 must be the last of the ten in view, so the first is 18 - 9 = 9.
    EXPECT_EQ(l->GetFirstVisible(), 9);
    tap(PAGE_UP);
    EXPECT_EQ(l->nSelected, 9);
    // Row 9 is already the top row in view, so the selection moves without scrolling.
    EXPECT_EQ(l->GetFirstVisible(), 9);
    tap(PAGE_UP);
    EXPECT_EQ(l->nSelected, 0);
    EXPECT_EQ(l->GetFirstVisible(), 0);
    EXPECT_EQ(journal.selected.back(), "r0");
    l->Remove();
}

TEST_F(ListTest, GainingTheFocusRepeatsTheSelection)
{
    XSimpleListCtrl* l = list(3);
    l->SelectItem(2);
    // Drops what the setup and SelectItem reported, leaving the journal to the click alone.
    journal.selected.clear();
    click(120, 55);   // a row: selects it, and the list takes the focus
    EXPECT_TRUE(l->isFocused());
    // Taking the focus reports the old selection r2 first; the click then selects r0, the row
    // under y = 55.
    EXPECT_EQ(journal.selected, (std::vector<std::string>{"r2", "r0"}));
    l->Remove();
}

// ------------------------------------------------------------------ drop-down

namespace {

class SelectTest : public ListTest {
protected:
    XSelectCtrl* dropDown()
    {
        XSelectCtrl* s = new XSelectCtrl();
        root->Add(s);
        s->MoveTo(200, 100);
        // Choices go to the same journal as list selections, so tests read them from
        // journal.selected.
        s->onChoice = ItemHandler(&journal, &Journal::onSelect);
        for (const char* t : {"Small", "Medium", "Large"})
            s->AddItem(t, false);
        return s;
    }
    void pressDrop(XSelectCtrl* s)
    {
        // The button's place is read at each press, so the helper works wherever the control was
        // moved.
        XLocalButton* b = s->GetDropButton();
        click(b->rect.left + 2, b->rect.top + 2);
    }
};

} // namespace

TEST_F(SelectTest, DropButtonOpensAndClosesTheList)
{
    XSelectCtrl* s = dropDown();
    // A second focusable window gives the later click at (650, 520) something that takes the focus
    // away.
    XWin* other = new XWin();
    other->flags = WIN_FOCUSABLE;
    other->rect = {600, 500, 700, 550};
    root->Add(other);
    EXPECT_FALSE(s->IsOpen());
    pressDrop(s);
    ASSERT_TRUE(s->IsOpen());
    EXPECT_TRUE(s->isFocused());
    const int itemHeight = s->rect.bottom - s->rect.top;
    // The open list sits three pixels left of the control, 200 - 3 = 197, and overlaps its lower
    // edge by three.
    EXPECT_EQ(s->GetList()->rect.left, 197);
    EXPECT_EQ(s->GetList()->rect.top, 100 + itemHeight - 3);
    pressDrop(s);
    EXPECT_FALSE(s->IsOpen());

    // A click that takes the focus closes it without a choice.
    pressDrop(s);
    ASSERT_TRUE(s->IsOpen());
    click(650, 520);
    EXPECT_FALSE(s->IsOpen());
    EXPECT_TRUE(journal.selected.empty());
    EXPECT_STREQ(s->GetChoice(), "");
    s->Remove();
    other->Remove();
}

TEST_F(SelectTest, SecondPressClosesEvenInsideAFocusablePanel)
{
    // The press hands the focus to the panel, which closes the list; the
    // click it ends must not open it again.
    XWin* panel = new XWin();
    panel->flags = WIN_FOCUSABLE;
    panel->rect = {150, 80, 450, 300};
    root->Add(panel);
    XSelectCtrl* s = new XSelectCtrl();
    panel->Add(s);
    s->MoveTo(200, 100);
    s->AddItem("One", false);
    pressDrop(s);
    ASSERT_TRUE(s->IsOpen());
    pressDrop(s);
    EXPECT_FALSE(s->IsOpen());
    pressDrop(s);
    EXPECT_TRUE(s->IsOpen());
    panel->Remove();
}

TEST_F(SelectTest, PickingAnItemShowsItAndTells)
{
    XSelectCtrl* s = dropDown();
    pressDrop(s);
    ASSERT_TRUE(s->IsOpen());
    const std::vector<std::string> names = shown(s->GetList());
    ASSERT_EQ(names.size(), 3u);
    XCtrlItem* medium = s->GetList()->ItemAt(1);
    click(medium->rect.left + 5, medium->rect.top + 5);
    EXPECT_FALSE(s->IsOpen());
    EXPECT_EQ(journal.selected, std::vector<std::string>{"Medium"});
    EXPECT_STREQ(s->GetChoice(), "Medium");
    // The picked item must not stay marked, or the list would open next time with a stale
    // selection.
    EXPECT_FALSE(medium->isSelected());

    // Choosing from code changes the shown text but tells no handler: the journal still holds just
    // "Medium".
    s->Select("Large");
    EXPECT_STREQ(s->GetChoice(), "Large");
    EXPECT_EQ(journal.selected.size(), 1u);
    s->Select("large");
    EXPECT_STREQ(s->GetChoice(), "Large");
    s->Remove();
}

TEST_F(SelectTest, BulkAddsWaitForTheLayout)
{
    XSelectCtrl* s = new XSelectCtrl();
    root->Add(s);
    for (int i = 0; i < 8; ++i)
        s->AddItem(("item " + std::to_string(i)).c_str(), true);
    // With true as the second argument the items are counted at once but none is shown until
    // CreateChilds lays them out.
    EXPECT_EQ(s->GetList()->GetCount(), 8);
    EXPECT_TRUE(s->GetList()->GetShown().empty());
    s->GetList()->CreateChilds();
    // Five of the eight items fit into the drop-down's list, so the rest must be reached by
    // scrolling.
    EXPECT_EQ(s->GetList()->GetShown().size(), 5u);
    EXPECT_TRUE(s->GetList()->IsOverflowing());
    s->Remove();
}

// ------------------------------------------------------------------ line view

namespace {

class LineViewTest : public ListTest {
protected:
    XMultiLineCtrl* view(int height = 5 * 17)
    {
        XMultiLineCtrl* v = new XMultiLineCtrl(220, height);
        root->Add(v);
        v->MoveTo(10, 10);
        return v;
    }
};

} // namespace

TEST_F(LineViewTest, ItemsFillALineThenStartTheNext)
{
    XMultiLineCtrl* v = view();
    // Lines are 200 wide.
    EXPECT_EQ(v->AddItemToLine(new Row("a", 80, 10)), 1);
    EXPECT_EQ(v->AddItemToLine(new Row("b", 80, 14)), 1);
    EXPECT_EQ(v->GetCount(), 1);
    XSimpleLineCtrl* line = v->GetCurrentLine();
    // Two pieces take 160 of the 200 pixels; a third of 80 would need 240, so it opens a second
    // line and still counts as accepted.
    EXPECT_EQ(v->AddItemToLine(new Row("c", 80, 10)), 1);
    EXPECT_EQ(v->GetCount(), 2);
    EXPECT_NE(v->GetCurrentLine(), line);

    // The pieces share a base line at the line's bottom.
    XCtrlItem* a = line->GetContainer()->ItemAt(0);
    XCtrlItem* b = line->GetContainer()->ItemAt(1);
    EXPECT_EQ(a->rect.bottom, line->rect.bottom);
    EXPECT_EQ(b->rect.bottom, line->rect.bottom);
    EXPECT_EQ(b->rect.left, a->rect.right);

    // Too wide for any line: a line of its own, refused there.
    Row* wide = new Row("wide", 400, 10);
    EXPECT_EQ(v->AddItemToLine(wide), 0);
    EXPECT_EQ(v->GetCount(), 3);
    // A refused item belongs to no line, so removing the view would not reach it and the test
    // disposes of it here.
    wide->Invalidate();
    v->Remove();
}

TEST_F(LineViewTest, KeysScrollTheViewWithinItsLines)
{
    XMultiLineCtrl* v = view();
    for (int i = 0; i < 11; ++i)
        v->NewLine();   // twelve lines, five in view
    v->UpdateMLView();
    XWin::ChangeFocus(v);
    // The same sum as for a list's scroll range, count - page + 1, gives the furthest first line.
    const int last = v->GetCount() - v->GetPage() + 1;
    auto tap = [this](int key) {
        keyDown(key);
        frame(20);
        keyUp(key);
        frame(20);
    };
    // At the top the up key does nothing here, whereas in a plain list it wraps to the last row.
    tap(EK_UP);
    EXPECT_EQ(v->GetFirstVisible(), 0);
    tap(EK_DOWN);
    EXPECT_EQ(v->GetFirstVisible(), 1);
    tap(PAGE_DOWN);
    EXPECT_EQ(v->GetFirstVisible(), 1 + v->GetPage() - 2);
    // Further page keys must stop at the last position and neither run past it nor wrap.
    for (int i = 0; i < 5; ++i)
        tap(PAGE_DOWN);
    EXPECT_EQ(v->GetFirstVisible(), last);
    EXPECT_EQ(v->nSelected, 0);   // the selection stays
    v->Remove();
}
