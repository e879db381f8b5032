// The help viewer over the real frame loop: its place, the chapters of
// "help.txt" behind its menu buttons, the units page, and the keys and the
// OK button that end it.

#include "ui/XHelpCtrl.h"

#include <string>

#include "support/KeyCodes.h"
#include "tests/ui/UIFrames.h"
#include "ui/XItems.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrollBar.h"
#include "ui/XTextCtrl.h"
#include "ui/XUniversalMenu.h"

using namespace Windows;

namespace {

class FakeCard : public XWin {
public:
    FakeCard()
    {
        rect = {0, 0, 300, 200};
        ++made;
    }
    const char* GetWindowClassName() override { return "FakeCard"; }
    static int made;
};
int FakeCard::made = 0;

XWin* makeFakeCard()
{
    return new FakeCard();
}

XPoint helpCentreOf(XWin* w)
{
    return {(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
}

class HelpViewer : public korvane_test::UIFrames {
protected:
    void TearDown() override
    {
        XHelpCtrl::makeUnitCard = nullptr;
        UIFrames::TearDown();
    }

    // The view's words in order, one space between.
    static std::string words(XMultiLineCtrl* view)
    {
        std::string out;
        for (XCtrlItem* line : view->items)
            for (XCtrlItem* item : static_cast<XSimpleLineCtrl*>(line)->GetContainer()->items)
                out += item->GetHashString();
        return out;
    }
    XCtrlItem* menuItem(XHelpCtrl* help, int n) { return help->menu->ItemAt(n); }
    void clickItem(XHelpCtrl* help, int n)
    {
        const XPoint p = helpCentreOf(menuItem(help, n));
        click(p.x, p.y);
    }
    static int cards(XHelpCtrl* help)
    {
        int n = 0;
        for (const XPtr<XWin>& child : help->win_list)
            n += std::string(child->GetWindowClassName()) == "FakeCard";
        return n;
    }
};

} // namespace

TEST_F(HelpViewer, OpensOnControlsAndItsMenuShowsTheOtherChapters)
{
    XHelpCtrl* help = new XHelpCtrl("help.txt", TPM_FILE);
    // 768 x 512 in the screen's centre, wholly on the screen.
    EXPECT_EQ(help->rect.left, (800 - 768) / 2);
    EXPECT_EQ(help->rect.top, (600 - 512) / 2);
    EXPECT_EQ(help->rect.right - help->rect.left, 768);
    EXPECT_EQ(help->view->rect.left - help->rect.left, 234);
    EXPECT_EQ(help->view->rect.top - help->rect.top, 80);
    EXPECT_EQ(help->menu->rect.left - help->rect.left, 22);
    EXPECT_EQ(help->okButton->rect.left - help->rect.left, 370);
    // Below the text view, where the unit page's buttons do not reach.
    EXPECT_EQ(help->okButton->rect.top - help->rect.top, 458);
    ASSERT_EQ(help->menu->GetItemCount(), 4);

    const std::string controls = words(help->view);
    EXPECT_EQ(controls.rfind("Mouse ", 0), 0u) << controls.substr(0, 40);
    EXPECT_NE(controls.find("Backspace "), std::string::npos);
    EXPECT_EQ(help->view->GetFirstVisible(), 0);
    EXPECT_GT(help->view->GetCount(), 10);  // more than a page: the bar can scroll it

    // The menu has the focus: a click on "Rules", then Esc.
    clickItem(help, 1);
    key(KEY_ESCAPE);
    help->DoModal(false);
    EXPECT_TRUE(XWin::exclusive.empty());
    const std::string rules = words(help->view);
    EXPECT_EQ(rules.rfind("The war ", 0), 0u) << rules.substr(0, 40);
    EXPECT_EQ(rules.find("Backspace "), std::string::npos);
    EXPECT_EQ(help->view->GetFirstVisible(), 0);
    resetInput();

    // "Tips", a key that is swallowed, and the OK button.
    clickItem(help, 2);
    key(KEY_TAB);
    const XPoint ok = helpCentreOf(help->okButton);
    click(ok.x, ok.y);
    help->DoModal(true);
    EXPECT_TRUE(XWin::exclusive.empty());
}

TEST_F(HelpViewer, UnitsPageShowsOneCardUntilAChapterIsChosen)
{
    XHelpCtrl::makeUnitCard = &makeFakeCard;
    FakeCard::made = 0;
    XHelpCtrl* help = new XHelpCtrl("help.txt", TPM_FILE);
    clickItem(help, 3);
    clickItem(help, 3);
    key(KEY_ESCAPE);
    help->DoModal(false);
    EXPECT_EQ(FakeCard::made, 1);
    EXPECT_EQ(cards(help), 1);
    ASSERT_NE(help->unitCard, nullptr);
    EXPECT_EQ(help->unitCard->rect.left - help->rect.left, 225);
    EXPECT_EQ(help->unitCard->rect.top - help->rect.top, 50);
    EXPECT_EQ(words(help->view), "");
    resetInput();

    clickItem(help, 0);
    key(KEY_ESCAPE);
    help->DoModal(false);
    EXPECT_EQ(cards(help), 0);
    EXPECT_EQ(help->unitCard, nullptr);
    EXPECT_NE(words(help->view).find("Backspace "), std::string::npos);
    help->Invalidate();
}

TEST_F(HelpViewer, MissingHelpFileGivesAnEmptyViewAndWithoutACardMakerTheUnitsPageStaysEmpty)
{
    XHelpCtrl* help = new XHelpCtrl("no-such-help.txt", TPM_FILE);
    EXPECT_EQ(words(help->view), "");
    help->on4();
    EXPECT_EQ(help->unitCard, nullptr);
    help->Invalidate();

    help = new XHelpCtrl("[chapter TIPS]Only tips[/chapter]", TPM_TEXT);
    EXPECT_EQ(words(help->view), "");
    help->on3();
    EXPECT_EQ(words(help->view), "Only tips ");
    help->Invalidate();
}
