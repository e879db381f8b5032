// The statistics screen: the balance and its comment, and what the screen
// shows of a real game.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/rules/XGameData.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XUnit.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XStatsCtrlDialog.h"
#include "support/ScriptSide.h"
#include "tests/ui/UIFrames.h"
#include "ui/XTextCtrl.h"

using namespace Windows;

namespace {

// A multi-line control is tried first and its lines are joined with no separator, so a wrapped
// text reads as one string. A window of any other kind gives an empty string, which a caller can't
// tell from a blank cell.
std::string textOf(XWin* win)
{
    std::string out;
    if (auto* text = dynamic_cast<XTextCtrlEx*>(win))
        for (const TEXT_CTRL_REC& line : text->GetLines())
            out += line.ctrl->GetText();
    else if (auto* line = dynamic_cast<XTextCtrl*>(win))
        out = line->GetText();
    return out;
}

// Looks at direct children only and keeps their order in win_list, which the tests rely on to
// index cells. The pointers are borrowed, so they must not be used once the window is gone.
template <class T>
std::vector<T*> childrenOf(XWin* win)
{
    std::vector<T*> out;
    for (const XPtr<XWin>& child : win->win_list)
        if (auto* c = dynamic_cast<T*>(child.get()))
            out.push_back(c);
    return out;
}

// A toolkit frame with a game screen over a real scenario. The tests change the game through side,
// and the screen sees it because both point at the same data.
class Stats : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        side = korvane_test::ScriptSide("scenarios/train/miravel_drill.scn", 0, GT_SCENARIO, PT_HUMAN);
        ASSERT_TRUE(side->IsValid());
        screen = new XGameMain();
        screen->pGameData = side.get();
    }
    // The screen only borrows the game data, so the pointer is cleared before the screen goes and
    // the data is freed last, ahead of the toolkit's own teardown.
    void TearDown() override
    {
        screen->pGameData = nullptr;
        screen->Invalidate();
        side.reset();
        UIFrames::TearDown();
    }

    std::unique_ptr<XGameData> side;
    XGameMain* screen = nullptr;
};

} // namespace

TEST(StatsBalance, TheCommentFollowsTheBalanceUnlessOneArmyOverwhelms)
{
    // The balance is own strength as a percentage of the opponent's, with the fraction dropped: 1
    // against 3 gives 33. The army values matter only for the sound: at 1500 against 500 the sound
    // for 33 changes from 651 to 659.
    const struct {
        int own, opponent, ownArmy, otherArmy, balance, sound;
    } cases[] = {
        {0, 0, 500, 500, 100, 655},     // no strength on either side
        {3, 1, 500, 500, 300, 656},
        {1, 3, 500, 500, 33, 651},
        {4, 0, 500, 500, 400, 656},     // a side without strength counts as 1
        {42, 100, 100, 100, 42, 664},
        {1, 3, 1500, 500, 33, 659},     // three times the army
        {1, 3, 1499, 500, 33, 651},     // not quite
        {1, 3, 1500, 0, 33, 651},       // nothing to compare with
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << "/" << c.opponent);
        const int balance = XStatsCtrlDialog::Balance(c.own, c.opponent);
        EXPECT_EQ(balance, c.balance);
        EXPECT_EQ(XStatsCtrlDialog::CommentSound(c.ownArmy, c.otherArmy, balance), c.sound);
    }
    // Every balance has a row, in order.
    for (int b = 0; b <= 1000; ++b)
        EXPECT_NE(XStatsCtrlDialog::CommentSound(0, 0, b), 0) << b;
}

TEST_F(Stats, ALocalGameShowsYouAndTheComputerAndNoBalance)
{
    auto* dialog = new XStatsCtrlDialog(true);
    EXPECT_STREQ(dialog->szNames[0], "You");
    EXPECT_STREQ(dialog->szNames[1], "AI");
    EXPECT_EQ(dialog->bNoNames, 0);
    EXPECT_EQ(dialog->bPlayerIsRace1, 0);     // the humans play GREEN
    EXPECT_EQ(dialog->rect.left, 0);          // at the corner, not centred
    EXPECT_EQ(dialog->rect.Width(), 600);
    EXPECT_TRUE(childrenOf<XTextCtrlEx>(dialog).empty());
    dialog->Invalidate();

    // Set before the dialog is built, because its children are inspected straight after
    // construction.
    side->script_type = SCT_DEATHMATCH;
    dialog = new XStatsCtrlDialog(false);
    const auto balance = childrenOf<XTextCtrlEx>(dialog);
    ASSERT_EQ(balance.size(), 1u);
    EXPECT_EQ(balance[0]->rect.top, XStatsCtrlDialog::BALANCE_Y);
    EXPECT_NE(std::string(dialog->szBalance).find("Balance of forces: "), std::string::npos);
    dialog->Invalidate();
}

TEST_F(Stats, UnitRowsShowTheCountsOfTheSidesTypesWithEmptyCellsForNone)
{
    UNIT_TABLE alive, lost;
    side->GetAliveUnitStats(&alive);
    side->GetCasualtyUnitStats(&lost);
    for (bool own : {true, false}) {
        SCOPED_TRACE(own);
        auto* row = new XUnitStatsCtrl(own);
        const RACE race = own ? side->player->race : side->opponent->race;
        const auto cells = childrenOf<XTextCtrlEx>(row);
        // Thirteen types with two cells each, then two totals, make 28. The check must stop the
        // test, as the fixed indices below depend on it.
        ASSERT_EQ(cells.size(), 13u * 2 + 2);
        int k = 0, army = 0;
        bool sawEmpty = false, sawCount = false;
        // The table holds both sides' types, so t runs over all of them while k counts only this
        // side's. Columns therefore stay packed: the third matching type has k = 2, cell 4 and a
        // left edge of FIRST_X + 62.
        for (int t = 0; t < UNIT_TABLE::COUNT; ++t) {
            const UNIT* type = XUnit::Get(UNIT_TYPE(t));
            if (type->race != race)
                continue;
            const std::string expected = alive.count[t] ? std::to_string(alive.count[t]) : "";
            EXPECT_EQ(textOf(cells[2 * k]), expected) << t;
            EXPECT_EQ(cells[2 * k]->rect.left, XUnitStatsCtrl::FIRST_X + 31 * k);
            sawEmpty |= expected.empty();
            sawCount |= !expected.empty();
            army += alive.count[t] * type->cost;
            ++k;
        }
        // Both flags are needed to show that the scenario exercised blank cells as well as
        // numbers.
        EXPECT_TRUE(sawEmpty);
        EXPECT_TRUE(sawCount);
        EXPECT_EQ(textOf(cells[26]), "$" + std::to_string(army));
        EXPECT_EQ(textOf(cells[27]), "$0");     // nothing lost yet
        row->Invalidate();
    }
}
