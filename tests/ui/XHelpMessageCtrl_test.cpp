// The help lines: stacked below each other in alternating colours, cleared
// back to yellow, and nothing while help is switched off.

#include "ui/XHelpMessageCtrl.h"

#include <vector>

#include "include/enVuzazuProfile.h"
#include "support/PrefsTestEnv.h"
#include "tests/ui/UIFrames.h"
#include "ui/XTextCtrl.h"

using namespace Windows;

namespace {

class HelpLines : public korvane_test::UIFrames {};

// Walks the messages in order and, within each, its laid-out records, so a message that wrapped
// would give several colours. The one colour per message expected below therefore also shows that
// each text fits in one record.
std::vector<unsigned long> colours(XHelpMessageCtrl* help)
{
    std::vector<unsigned long> out;
    for (XTextCtrlEx* line : help->lstLines)
        for (const TEXT_CTRL_REC& rec : line->GetLines())
            out.push_back(rec.ctrl->GetColor());
    return out;
}

} // namespace

TEST_F(HelpLines, LinesStackInAlternatingColours)
{
    XHelpMessageCtrl* help = new XHelpMessageCtrl();
    XWin::main->Add(help);
    help->MoveTo(10, 400);
    help->SetWidth(300);
    const int first = help->AddMsg("Select a unit.");
    ASSERT_GT(first, 0);
    // AddMsg returns the height used so far, not that of the new line: the second line starts at
    // 400 + first, and the control ends at 400 + both.
    const int both = help->AddMsg("Then click where it should go.");
    EXPECT_GT(both, first);
    EXPECT_EQ(help->lstLines.back()->rect.top, 400 + first);
    EXPECT_EQ(help->rect.bottom, 400 + both);
    EXPECT_EQ(help->rect.Width(), 0);
    // The line colour starts at yellow and turns before each line.
    EXPECT_EQ(colours(help), (std::vector<unsigned long>{XHelpMessageCtrl::CYAN, XHelpMessageCtrl::YELLOW}));

    // Clear resets the stacking height as well as the colour: the next line is back at 400 and
    // yellow, whereas a new control's first line is cyan.
    help->Clear();
    EXPECT_TRUE(help->lstLines.empty());
    help->AddMsg("Again.");
    EXPECT_EQ(colours(help), (std::vector<unsigned long>{XHelpMessageCtrl::YELLOW}));
    EXPECT_EQ(help->lstLines.front()->rect.top, 400);
}

TEST_F(HelpLines, SwitchedOffHelpAddsNothing)
{
    // Written before the control exists, so the result is the same whether the setting is read at
    // construction or in AddMsg.
    enVuzazuProfile::WriteInt("misc", "HelpIsNotAllowed", 1);
    XHelpMessageCtrl* help = new XHelpMessageCtrl();
    XWin::main->Add(help);
    EXPECT_EQ(help->AddMsg("Select a unit."), 0);
    EXPECT_TRUE(help->lstLines.empty());
}
