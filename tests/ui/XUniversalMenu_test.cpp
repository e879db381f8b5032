// The generic menu: item placement and frame pictures by menu type, the
// handlers of picture and text items, and its keys (wrapping arrows, Return
// and Space, the repeat of held arrows).

#include "ui/XUniversalMenu.h"

#include <string>
#include <vector>

#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "support/KeyCodes.h"
#include "tests/ui/UIFrames.h"

using namespace Windows;

namespace {

// The number is DirectInput's scan code for the left Alt key (0x38), an index into the key array
// that hold() writes.
const int KEY_LEFT_ALT = 56;

// Records which handler ran.
struct Owner {
    // Kept in call order with repeats; the tests compare the whole vector, so an extra, missing or
    // reordered call fails them.
    std::vector<std::string> calls;
    // The handlers of picture items return different values, 11 here and 22 below, so a test can
    // tell whose result onItemSelected() hands back.
    int onFirst()
    {
        calls.push_back("first");
        return 11;
    }
    int onSecond()
    {
        calls.push_back("second");
        return 22;
    }
    // Handlers of text items get the item itself. Its text goes into the record, so one handler
    // shared by several items still shows which of them was chosen.
    int onName(XCtrlItem* item)
    {
        calls.push_back(std::string("name ") + item->GetHashString());
        return 0;
    }
    int onOtherName(XCtrlItem* item)
    {
        calls.push_back(std::string("other ") + item->GetHashString());
        return 0;
    }
};

// A parent that hears the keys the menu passes on.
class KeyParent : public XWin {
public:
    int keys = 0;
    // Does not call XWin's version, so a key the menu passes up is counted here and goes no
    // further.
    int onAnyKeyDown() override
    {
        ++keys;
        return 0;
    }
};

class Menus : public korvane_test::UIFrames {
protected:
    // The base SetUp runs first, as XWin::main must exist before the parent can be added to it.
    // The parent is added without the keep flag, so it belongs to the tree and the tests don't
    // delete it.
    void SetUp() override
    {
        UIFrames::SetUp();
        parent = new KeyParent();
        XWin::main->Add(parent);
    }

    // The DirectInput key state, as the engine keeps it.
    void hold(int code, bool down)
    {
        // DirectInput marks a held key by the high bit of its byte, hence 0x80 for down and 0 for
        // up.
        engine->pInput->Keyboard.keys[code] = down ? 0x80 : 0;
    }
    // The key has to be down before onAnyKeyDown(), which takes no argument and so must read the
    // key from the keyboard state. It is released afterwards, so that a later call doesn't find it
    // held. The menu is called directly, not through the input dispatch, so this works for a menu
    // without the focus too.
    void press(XUniversalMenu* menu, int code)
    {
        hold(code, true);
        menu->onAnyKeyDown();
        hold(code, false);
    }
    // Gives the index of the selected item, or -1 when nothing is selected.
    int selected(XUniversalMenu* menu) { return menu->pSelected ? menu->IndexOf(menu->pSelected) : -1; }

    KeyParent* parent = nullptr;
    Owner owner;
};

} // namespace

TEST_F(Menus, TallHeadingMenuPlacesItsItemsAndGrowsByMiddlePictures)
{
    XUniversalMenu* menu = new XUniversalMenu(MT_TALL_HEADING);
    parent->Add(menu, true);
    menu->MoveTo(100, 50);
    // Five items are enough to make the menu grow: the test expects four middle pictures for them.
    for (int i = 0; i < 5; ++i)
        menu->AddButton(Functor0<int>(&owner, &Owner::onFirst), "mb_ok");
    ASSERT_EQ(menu->GetItemCount(), 5);
    int n = 0;
    for (XCtrlItem* item : menu->items) {
        const int h = item->rect.Height();
        EXPECT_EQ(item->rect.left, 100 + 21);
        // Items are stacked without gaps. The first lies 117 below the menu's top, so with the
        // menu at y = 50 item 0 starts at 167 and item 2 at 167 + 2 * h.
        EXPECT_EQ(item->rect.top, 50 + 117 + n * h);
        ++n;
    }
    ASSERT_EQ(menu->lstMiddle.size(), 4u);
    int middles = 0;
    // The heights are summed from the pictures themselves, so the check below holds whatever size
    // the middle pictures have.
    for (enComplexSprite* s : menu->lstMiddle)
        middles += static_cast<int>(s->GetHeight());
    EXPECT_EQ(menu->rect.Width(), 256);
    // A tall menu is a fixed 168 (128 + 40) high plus its middle pictures.
    EXPECT_EQ(menu->rect.Height(), 128 + 40 + middles);
    EXPECT_NE(menu->pTop, nullptr);
    EXPECT_NE(menu->pBottom, nullptr);
    EXPECT_EQ(menu->flags, static_cast<unsigned>(WIN_FOCUSABLE));
}

// Without pictures nothing gives the menu a height: it stays 0 although two items are added, while
// the width is still set, to 192.
TEST_F(Menus, BareMenuHasNoPicturesAndNoHeight)
{
    XUniversalMenu* menu = new XUniversalMenu(MT_BARE);
    parent->Add(menu, true);
    menu->AddButton("Rules", ItemHandler(&owner, &Owner::onName));
    menu->AddButton("Tips", ItemHandler(&owner, &Owner::onName));
    EXPECT_EQ(menu->pTop, nullptr);
    EXPECT_EQ(menu->pBottom, nullptr);
    EXPECT_TRUE(menu->lstMiddle.empty());
    EXPECT_EQ(menu->rect.Width(), 192);
    EXPECT_EQ(menu->rect.Height(), 0);
}

TEST_F(Menus, HandlersRunByItemAndTextItemsTakeTheLatestDefault)
{
    XUniversalMenu* menu = new XUniversalMenu(MT_SHORT_HEADING);
    parent->Add(menu, true);
    menu->AddButton(Functor0<int>(&owner, &Owner::onFirst), "mb_ok");
    menu->AddButton(Functor0<int>(&owner, &Owner::onFirst), "mb_cancel");  // shares the handler
    // Ann is added with onName, but adding Bob next replaces the default handler that text items
    // share. Choosing Ann therefore runs onOtherName, and no "name ..." line is ever written.
    menu->AddButton("Ann", ItemHandler(&owner, &Owner::onName));
    menu->AddButton("Bob", ItemHandler(&owner, &Owner::onOtherName));
    // Copied into a vector so that the items can be picked by index.
    std::vector<XCtrlItem*> items(menu->items.begin(), menu->items.end());
    // Called directly, without keys or focus: onItemSelected() finds the item's handler and
    // returns its result.
    EXPECT_EQ(menu->onItemSelected(items[0]), 11);
    EXPECT_EQ(menu->onItemSelected(items[1]), 11);
    EXPECT_EQ(menu->onItemSelected(items[2]), 0);
    EXPECT_EQ(menu->onItemSelected(items[3]), 0);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"first", "first", "other Ann", "other Bob"}));
    // The first item sits at the short heading's offset.
    EXPECT_EQ(items[0]->rect.top - menu->rect.top, 40);
}

TEST_F(Menus, ArrowsWrapAndReturnRunsTheSelectedItem)
{
    XUniversalMenu* menu = new XUniversalMenu(MT_TALL_HEADING);
    parent->Add(menu, true);
    menu->AddButton(Functor0<int>(&owner, &Owner::onFirst), "mb_ok");
    menu->AddButton(Functor0<int>(&owner, &Owner::onSecond), "mb_cancel");
    menu->AddButton(Functor0<int>(&owner, &Owner::onFirst), "mb_ok");
    XWin::ChangeFocus(menu);
    EXPECT_EQ(selected(menu), 0);  // the focus selects the remembered index
    // Up from item 0 wraps to the last of the three, item 2; the Down that follows wraps back to
    // 0.
    press(menu, KEY_UP);
    EXPECT_EQ(selected(menu), 2);
    press(menu, KEY_DOWN);
    EXPECT_EQ(selected(menu), 0);
    press(menu, KEY_DOWN);
    EXPECT_EQ(selected(menu), 1);
    // Item 1 is selected here, the one item with onSecond, so both keys must add "second".
    press(menu, KEY_RETURN);
    press(menu, KEY_SPACE);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"second", "second"}));
    // Keys the menu has used itself don't reach the parent.
    EXPECT_EQ(parent->keys, 0);

    // Return with Alt held selects nothing and passes the key on.
    hold(KEY_LEFT_ALT, true);
    // Alt is held around the whole press, because the menu looks at the key state at the moment of
    // the call. The two calls recorded so far must stay two, and the parent gets its first key.
    press(menu, KEY_RETURN);
    hold(KEY_LEFT_ALT, false);
    EXPECT_EQ(owner.calls.size(), 2u);
    EXPECT_EQ(parent->keys, 1);

    // Losing the focus unselects the items but remembers the index.
    XWin::ChangeFocus(nullptr);
    for (XCtrlItem* item : menu->items)
        EXPECT_FALSE(item->isSelected());
    XWin::ChangeFocus(menu);
    // Item 1 was selected when the focus went away, so it comes back rather than item 0.
    EXPECT_EQ(selected(menu), 1);
    EXPECT_TRUE(menu->pSelected->isSelected());
}

TEST_F(Menus, SpaceWithoutASelectionPassesOn)
{
    XUniversalMenu* menu = new XUniversalMenu(MT_TALL_HEADING);
    parent->Add(menu, true);
    menu->AddButton(Functor0<int>(&owner, &Owner::onFirst), "mb_ok");
    // The menu was never given the focus, and it is the focus that selects an item. With nothing
    // to run, Space goes to the parent.
    press(menu, KEY_SPACE);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(parent->keys, 1);
}

TEST_F(Menus, HeldArrowRepeatsAfterFourTenthsThenEveryTenth)
{
    XUniversalMenu* menu = new XUniversalMenu(MT_TALL_HEADING);
    parent->Add(menu, true);
    // Eight items leave room for the steps below, which end at index 4, so no wrap gets mixed into
    // the result.
    for (int i = 0; i < 8; ++i)
        menu->AddButton(Functor0<int>(&owner, &Owner::onFirst), "mb_ok");
    XWin::ChangeFocus(menu);
    // The timer's fields are static and outlive this test, so they are saved here and put back
    // before the check.
    const float savedDelta = enTimer::m_lastFrameDelta, savedScale = enTimer::TimeScale;
    enTimer::m_lastFrameDelta = 0.0625f;
    enTimer::TimeScale = 1.0f;
    hold(KEY_DOWN, true);
    menu->onAnyKeyDown();  // the press: one step, the repeat 0.4 s away
    std::vector<int> seen;
    // Worked through: the clock starts at -0.3 s, six frames bring it to 0.075 and the seventh to
    // 0.1375, past 0.1, so the selection goes from 1 to 2. After a repeat one frame gives 0.0625
    // and two give 0.125, hence the steps at frames 9 and 11.
    for (int frame = 1; frame <= 12; ++frame) {  // 0.75 s
        menu->Run();
        seen.push_back(selected(menu));
    }
    hold(KEY_DOWN, false);
    enTimer::m_lastFrameDelta = savedDelta;
    enTimer::TimeScale = savedScale;
    // Frames of 1/16 s: the first repeat once the clock passes 0.1 s from
    // -0.3 s (the seventh frame), then every second frame.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4}));
}

TEST_F(Menus, LogoSitsInTheLowerLeftCorner)
{
    XOurLogo* logo = new XOurLogo();
    parent->Add(logo);
    // Moved well away from the corner, to show that drawing places the picture by itself and not
    // by the window's position.
    logo->MoveTo(300, 300);
    // An ASSERT, as pLogo is dereferenced below and a null one has to end the test here.
    ASSERT_NE(logo->pLogo, nullptr);
    logo->onDraw();
    const enComplexSpriteVertex* quad = logo->pLogo->GetQuad();
    EXPECT_FLOAT_EQ(quad[0].x, 5.0f);
    EXPECT_FLOAT_EQ(quad[0].y, 500.0f);
}
