/*
 * Checks the item container and the kinds of items that go into it, with the mouse and the clock
 * driven by ControlsEnv. The fixture hangs a container under the root and ties its handlers to a
 * Journal, so a test can compare the names the handlers heard with the container's own selection.
 * Mouse moves and clicks take effect only when a frame runs. Handlers have to be set before items
 * are added, since an item keeps the activation handler it was given then.
 */
#include "ui/XCtrlItem.h"

#include <gtest/gtest.h>

#include "engine/core/render/enComplexSprite.h"
#include "support/LogCapture.h"
#include "ui/ControlsEnv.h"
#include "ui/ListRows.h"
#include "ui/XItems.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
using korvane_test::AssertCapture;
using korvane_test::ControlsEnv;
using korvane_test::Journal;
using korvane_test::Row;

namespace {

class ContainerTest : public ControlsEnv {
protected:
    void SetUp() override
    {
        // The base comes first because it creates the root that the container is added to.
        ControlsEnv::SetUp();
        box = new XSimpleContainer();
        root->Add(box);
        box->onSelect = ItemHandler(&journal, &Journal::onSelect);
        box->onActivate = ItemHandler(&journal, &Journal::onActivate);
    }
    void TearDown() override
    {
        // The container goes while the toolkit is still up; the base then takes down the root and
        // the GUI.
        box->Remove();
        ControlsEnv::TearDown();
    }
    // Rows "r0".."r(n-1)", 100 x 20, stacked from (0, 0); each a child of
    // the container so the mouse reaches it.
    void fill(int n)
    {
        // Names and places start from 0 at each call, so a second fill(1) adds another "r0" at the
        // same spot as the first.
        for (int i = 0; i < n; ++i) {
            Row* r = new Row("r" + std::to_string(i), 100, 20);
            box->AddItem(r);
            box->Add(r, true);
            r->MoveTo(0, 20 * i);
        }
    }

    XSimpleContainer* box = nullptr;
    Journal journal;
};

} // namespace

TEST_F(ContainerTest, SelectingPastEitherEndWraps)
{
    box->SelectItem(0);   // empty: nothing, no handler
    EXPECT_TRUE(journal.selected.empty());
    fill(3);
    // Each case starts from the index the one before it left. Passing an end goes to the opposite
    // end, however far the step, and is not a remainder: -7 from index 2 gives -5, which modulo 3
    // would be 1, yet the last row, 2, is expected.
    struct Case {
        int n;
        const char* selected;
        int index;
    } cases[] = {{1, "r1", 1}, {5, "r0", 0}, {3, "r0", 0}, {-1, "r2", 2}, {-7, "r2", 2}};
    for (const Case& c : cases) {
        box->MoveSelection(c.n);
        EXPECT_STREQ(box->pSelected->GetHashString(), c.selected) << c.n;
        EXPECT_EQ(box->nSelected, c.index) << c.n;
        EXPECT_EQ(journal.selected.back(), c.selected) << c.n;
        // Adds up the flags of all the items, to show that the row selected before has been let
        // go.
        int selectedCount = 0;
        for (XCtrlItem* i : box->items)
            selectedCount += i->isSelected();
        EXPECT_EQ(selectedCount, 1);
    }
}

TEST_F(ContainerTest, SecondClickWithoutLeavingActivates)
{
    fill(2);
    moveMouse(10, 5);
    frame();
    // The mouse already rests on the row from the frame before. The first click here selects it,
    // and the next one, with no leaving in between, activates it.
    click(10, 5);
    EXPECT_EQ(journal.selected, (std::vector<std::string>{"r0"}));
    EXPECT_TRUE(journal.activated.empty());
    click(10, 5);
    EXPECT_EQ(journal.activated, (std::vector<std::string>{"r0"}));

    // Leaving in between starts the count again.
    moveMouse(10, 25);
    // This frame lets the row see the mouse leave. Without it the two moves would merge into one,
    // and the next click would count as a further one and activate.
    frame();
    moveMouse(10, 5);
    frame();
    click(10, 5);
    EXPECT_EQ(journal.activated.size(), 1u);
}

TEST_F(ContainerTest, DisabledItemIgnoresTheMouse)
{
    fill(1);
    XCtrlItem* r = box->GetFirst();
    moveMouse(10, 5);
    frame();
    // The item is disabled with the mouse already over it, so neither the hover nor the two
    // clicks, which would select and activate an enabled row, may change its state.
    r->Disable();
    click(10, 5);
    click(10, 5);
    EXPECT_TRUE(journal.selected.empty());
    EXPECT_TRUE(journal.activated.empty());
    EXPECT_EQ(r->nState, XCtrlItem::ITEM_DISABLED);
}

TEST_F(ContainerTest, FindItemSelectsTheMatchOrTheFirst)
{
    fill(3);
    EXPECT_EQ(box->FindItem("r2"), box->ItemAt(2));
    EXPECT_EQ(box->nSelected, 2);
    // The match is case-sensitive. A miss returns null but still moves the selection to the first
    // item, so this is no mere lookup.
    EXPECT_EQ(box->FindItem("R2"), nullptr);
    EXPECT_EQ(box->nSelected, 0);
    EXPECT_TRUE(box->ItemAt(0)->isSelected());
    EXPECT_FALSE(box->ItemAt(2)->isSelected());
}

TEST_F(ContainerTest, NextAndPreviousWrapAndAStrangerIsAsserted)
{
    fill(3);
    XCtrlItem* a = box->ItemAt(0);
    XCtrlItem* c = box->ItemAt(2);
    EXPECT_EQ(box->GetNext(c), a);
    EXPECT_EQ(box->GetPrev(a), c);
    EXPECT_EQ(box->GetNext(a), box->ItemAt(1));
    Row* stranger = new Row("x", 10, 10);
    AssertCapture asserts;
    box->GetNext(stranger);
    EXPECT_EQ(asserts.count("itItem != items.end() (listctrl:"), 1);
    // The stranger was never added to a window or container, so the test has to dispose of it
    // itself.
    stranger->Invalidate();
}

TEST_F(ContainerTest, RemovingAndKillingFreeTheItems)
{
    fill(3);
    // The counted pointer keeps the object in memory after its removal, so its isValid and parent
    // can still be read.
    XPtr<XCtrlItem> watch = box->ItemAt(1);
    box->SelectItem(1);
    EXPECT_EQ(box->RemoveItem(watch), 1);
    EXPECT_FALSE(watch->isValid);
    EXPECT_EQ(watch->parent.get(), nullptr);
    EXPECT_EQ(box->GetItemCount(), 2);
    EXPECT_EQ(box->pSelected, nullptr);
    // Removing the same item again answers 0 and changes nothing.
    EXPECT_EQ(box->RemoveItem(watch), 0);

    XPtr<XCtrlItem> first = box->ItemAt(0);
    box->KillAllItems();
    EXPECT_FALSE(first->isValid);
    EXPECT_EQ(box->GetItemCount(), 0);
    EXPECT_EQ(box->nSelected, 0);
}

TEST_F(ContainerTest, ItemsAddedLaterGetTheActivationHandlerOfTheirTime)
{
    Journal other;
    fill(1);
    // Only items added from here on get the new handler. The first row still reports to journal
    // and the second to other, so each hears one activation.
    box->onActivate = ItemHandler(&other, &Journal::onActivate);
    fill(1);
    box->ItemAt(0)->onActivateThisItem();
    box->ItemAt(1)->onActivateThisItem();
    EXPECT_EQ(journal.activated.size(), 1u);
    EXPECT_EQ(other.activated.size(), 1u);
}

// ------------------------------------------------------------- item kinds

TEST_F(ContainerTest, TextItemCutsItsCaptionToTheItem)
{
    BUTTON_LOCAL_INFO info{};
    XLocalButton::GetInfoForKey("mb_std_item", &info);
    ASSERT_GT(info.w, 20);
    XLocalTextCtrlItem* item = new XLocalTextCtrlItem(std::string(200, 'W').c_str(), "mb_std_item", 0);
    root->Add(item);
    item->MoveTo(30, 40);
    frame();
    const XTextCtrl* caption = item->GetCaption();
    // The two bounds together show that the caption was cut to fit and not cut by much more than
    // needed: its width lies above w - 60 and at most at w - 20. The hash string keeps all 200
    // characters.
    EXPECT_LE(caption->GetTextWidth(), info.w - 20);
    EXPECT_GT(caption->GetTextWidth(), info.w - 20 - 40);
    EXPECT_EQ(caption->rect.left, 40);
    EXPECT_EQ(caption->rect.top, 50);
    EXPECT_EQ(std::string(item->GetHashString()), std::string(200, 'W'));

    XLocalTextCtrlItem* centred = new XLocalTextCtrlItem("ok", "mb_std_item", 0xFFFFFF);
    root->Add(centred);
    frame();
    // The item was not moved and stands at x 0, so the caption's left is half the spare width:
    // with w 200 and a text 40 wide it would be 80.
    EXPECT_EQ(centred->GetCaption()->rect.left,
              (info.w - centred->GetCaption()->GetTextWidth()) / 2);
    item->Remove();
    centred->Remove();
}

TEST_F(ContainerTest, LocalItemDrawsThePictureOfItsState)
{
    XLocalCtrlItem* item = new XLocalCtrlItem("mb_std_item");
    root->Add(item);
    EXPECT_EQ(item->CurrentPicture(), item->normal);
    item->nState = XCtrlItem::ITEM_OVER;
    EXPECT_EQ(item->CurrentPicture(), item->over);
    item->nState = XCtrlItem::ITEM_PRESSED;
    EXPECT_EQ(item->CurrentPicture(), item->pressed);
    // The item is still in the pressed state here. Selection outranks it, and an item without a
    // selected picture falls back to the pressed one.
    item->Select();
    EXPECT_EQ(item->CurrentPicture(), item->selected ? item->selected : item->pressed);
    item->Unselect();
    item->Disable();
    EXPECT_EQ(item->CurrentPicture(), item->disabled);
    item->Remove();
}

TEST_F(ContainerTest, IconsAreAsLargeAsTheirPicture)
{
    XTextIcon* icon = new XTextIcon("label", "cursor_pointer.tga", "tip");
    root->Add(icon);
    // Stops the test if the picture did not load, since the next line reads its width through the
    // pointer.
    ASSERT_NE(icon->picture, nullptr);
    EXPECT_EQ(icon->rect.right - icon->rect.left, int(icon->picture->GetWidth()));
    EXPECT_GT(icon->rect.bottom - icon->rect.top, 0);
    EXPECT_STREQ(icon->toolTipText, "tip");
    icon->MoveTo(5, 6);
    EXPECT_EQ(icon->GetCaption()->rect.left, 5);
    icon->SetText("other");
    EXPECT_STREQ(icon->GetCaption()->GetText(), "other");
    icon->Remove();
}
