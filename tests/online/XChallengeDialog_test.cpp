// The challenge dialog over the headless frame loop: the players list with
// its sort buttons and filters, the buttons' states, the country box, and
// sending a challenge.

#include "online/XChallengeDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <ctime>
#include <string>
#include <vector>

#include "online/XChallenges.h"
#include "online/XConnectionDialog.h"
#include "online/XLobbyMenu.h"
#include "online/XPlayerInfoDialog.h"
#include "online/XSuperList.h"
#include "tests/online/ChallengeTestEnv.h"
#include "ui/XCheckBox.h"
#include "ui/XEditCtrl.h"
#include "ui/XInputBox.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrollBar.h"
#include "ui/XSimpleCheckBox.h"

using namespace Windows;
using korvane_test::Player;

namespace {

using korvane_test::KEY_COMMAND;

// A scenario entry as the scenario list makes them.
class ScenarioEntry : public XCtrlItem {
public:
    // The name is copied into the entry, so the pointer GetHashString hands out stays good for as
    // long as the entry itself, even when the caller passed a temporary buffer.
    explicit ScenarioEntry(const char* file) : file(file) {}
    const char* GetHashString() override { return file.c_str(); }
    std::string file;
};

// Gives a local time stamp that many days back, in XTIME's own counting: the month runs from 0 as
// in std::tm, and the day is lowered by one to run from 0 too. 15 March 2024 becomes year 2024,
// month 2, day 14.
XTIME daysAgo(int days)
{
    // The extra 60 seconds put the stamp safely in the past: daysAgo(0) is a minute ago, and
    // daysAgo(8) is eight days and a minute, clear of the boundary whichever way the age is
    // rounded.
    time_t t = std::time(nullptr) - static_cast<time_t>(days) * 86400 - 60;
    std::tm local{};
    localtime_r(&t, &local);
    return XTIME{local.tm_year + 1900, local.tm_mon, local.tm_mday - 1, local.tm_hour, local.tm_min, local.tm_sec};
}

// Adds four known players to the online fixture, plus helpers that look at the dialog from
// outside: its list, its rows, its buttons by position, and the lobby that replaces it after a
// send.
class ChallengeDialog : public korvane_test::ChallengeOnline {
protected:
    void SetUp() override
    {
        ChallengeOnline::SetUp();
        // The sort column and direction are static members of the record, so they outlive a
        // dialog. A test that pressed sort buttons would otherwise hand its order to the next one.
        PLAYER5_RECORD::sort_type = 0;
        PLAYER5_RECORD::direction = 1;
        // The values are chosen so that sorting and filtering show: cid alone was last seen more
        // than a week ago, and each country has two players. Changing a number or a date here
        // changes the expected orders in the tests below.
        players.players = {Player("bob", 3, 1, 2, "Chile", daysAgo(1)), Player("ann", 5, 2, 4, "Peru", daysAgo(0)),
                           Player("cid", 9, 0, 7, "Chile", daysAgo(8)), Player("dee", 1, 1, 1, "Peru", daysAgo(2))};
    }
    void TearDown() override
    {
        PLAYER5_RECORD::sort_type = 0;
        PLAYER5_RECORD::direction = 1;
        ChallengeOnline::TearDown();
    }

    // Reads the names from GetPlayers(), which holds the list after filtering and sorting, and not
    // from GetShown(), which holds just the rows that fit on the screen.
    static std::vector<std::string> shown(XChallengeDialog* d)
    {
        std::vector<std::string> out;
        for (const PLAYER5_RECORD& p : d->GetPlayerList()->GetPlayers())
            out.emplace_back(p.name);
        return out;
    }
    // Finds a row by its hash string, which for players is the name. The result is null when no
    // row matches, and callers use it unchecked, so ask for a player who passes the current
    // filters. The cast relies on the rows being XPlayerInfoItem objects.
    static XPlayerInfoItem* row(XChallengeDialog* d, const char* name)
    {
        for (XCtrlItem* item : d->GetPlayerList()->items)
            if (std::strcmp(item->GetHashString(), name) == 0)
                return static_cast<XPlayerInfoItem*>(item);
        return nullptr;
    }
    // Buttons are found by the offset of their top left corner from the dialog's, so the dialog's
    // own place on the screen does not matter. The match is exact: moving a button in the layout
    // by one pixel gives null here.
    static XLocalButton* buttonOf(XChallengeDialog* d, int x, int y)
    {
        for (const XPtr<XWin>& w : d->win_list)
            if (auto* b = dynamic_cast<XLocalButton*>(w.get()))
                if (b->rect.left - d->rect.left == x && b->rect.top - d->rect.top == y)
                    return b;
        return nullptr;
    }
    // Calls the click handler directly, with no mouse event. ASSERT_NE can stand here because the
    // function returns void; it leaves this helper only, and the calling test runs on with the
    // failure recorded.
    static void press(XChallengeDialog* d, int x, int y)
    {
        XLocalButton* b = buttonOf(d, x, y);
        ASSERT_NE(b, nullptr);
        b->onClick();
    }

    // Null means that no lobby hangs on the main window, which the send test uses to tell a
    // cancelled send from a completed one.
    static XLobbyMenu* lobby()
    {
        for (const XPtr<XWin>& w : XWin::main->win_list)
            if (auto* l = dynamic_cast<XLobbyMenu*>(w.get()))
                return l;
        return nullptr;
    }
};

} // namespace

TEST_F(ChallengeDialog, OpensWithTheRecentPlayersByNameAndSortsByTheButtons)
{
    auto* d = new XChallengeDialog();
    XWin::main->Add(d);
    EXPECT_EQ(d->rect.right, 800);
    EXPECT_EQ(d->rect.bottom, 600);
    EXPECT_EQ(d->GetDeadlineDays(), 14);
    EXPECT_EQ(d->GetRace(), 0);
    // cid was last seen 8 days ago.
    EXPECT_EQ(shown(d), (std::vector<std::string>{"ann", "bob", "dee"}));
    // Expected is dee, bob, ann, which follows rising numbers in the fixture: 1, 3, 5 in the first
    // column and 1, 2, 4 in the third.
    press(d, 425, 90);
    EXPECT_EQ(shown(d), (std::vector<std::string>{"dee", "bob", "ann"}));
    press(d, 610, 90);
    EXPECT_EQ(shown(d), (std::vector<std::string>{"ann", "bob", "dee"}));
    press(d, 668, 90);
    EXPECT_EQ(shown(d), (std::vector<std::string>{"ann", "bob", "dee"}));
    // The second press on the same button turns the order round, while the first press on a new
    // button starts from that column's own order.
    press(d, 668, 90);
    EXPECT_EQ(shown(d), (std::vector<std::string>{"dee", "bob", "ann"}));

    // The last-login box is a setting; the country box filters exactly.
    d->GetLoginBox()->bTicked = 0;
    // Writing bTicked directly tells nobody, so the handler is called by hand to store the setting
    // and fill the list again.
    d->onFilterChanged();
    // The default passed is 1, so a setting that was never written fails the check instead of
    // passing by chance.
    EXPECT_EQ(enVuzazuProfile::GetInt("misc", "LoginFilter", 1), 0);
    EXPECT_EQ(shown(d).size(), 4u);
    auto* chile = new XLocalTextCtrlItem("Chile", "mb_std_item", 0);
    d->onCountryFilter(chile);
    chile->Invalidate();
    // cid is listed although last seen eight days ago, because the login box is still off; with it
    // on, bob would be alone.
    EXPECT_EQ(shown(d), (std::vector<std::string>{"bob", "cid"}));
    d->Remove();
}

TEST_F(ChallengeDialog, SendAndInfoWaitForAScenarioAndAnOpponent)
{
    auto* d = new XChallengeDialog();
    XWin::main->Add(d);
    // Run brings the button states up to date, so each change in this test is followed by a Run
    // before the states are checked.
    d->Run();
    EXPECT_EQ(d->GetSendButton()->nState, XLocalButton::STATE_DISABLED);
    EXPECT_EQ(d->GetInfoButton()->nState, XLocalButton::STATE_DISABLED);
    auto* scenario = new ScenarioEntry("kaldris_war.scn");
    d->onSelectMap(scenario);
    // The entry is given up before the dialog is asked for the file, so the dialog has to answer
    // from what it took during onSelectMap.
    scenario->Invalidate();
    EXPECT_EQ(d->GetScenarioFile(), "kaldris_war.scn");
    EXPECT_GT(d->GetDescription()->GetItemCount(), 0);
    d->Run();
    EXPECT_EQ(d->GetSendButton()->nState, XLocalButton::STATE_DISABLED);

    // The same point serves for both rows, so it is the row receiving the call that decides who is
    // selected, not the coordinates.
    XPoint at{0, 0};
    row(d, "ann")->onLeftButtonDown(&at);
    d->Run();
    EXPECT_STREQ(d->GetPlayerList()->GetSelectedName(), "ann");
    EXPECT_EQ(d->GetInfoButton()->nState, XLocalButton::STATE_NORMAL);
    EXPECT_EQ(d->GetSendButton()->nState, XLocalButton::STATE_DISABLED);  // that is me
    row(d, "bob")->onLeftButtonDown(&at);
    d->Run();
    EXPECT_TRUE(row(d, "bob")->isSelected());
    EXPECT_FALSE(row(d, "ann")->isSelected());
    EXPECT_EQ(d->GetSendButton()->nState, XLocalButton::STATE_NORMAL);
    // A button in another state keeps it.
    d->GetSendButton()->nState = XLocalButton::STATE_OVER;
    d->Run();
    EXPECT_EQ(d->GetSendButton()->nState, XLocalButton::STATE_OVER);

    // The card of the selected player, fetched by its name. This server
    // sends no card, which the connection box reports until Esc.
    bool shown = false;
    bool reported = false;
    // onInfo blocks in the frame loop until its boxes are closed, so this hook does the closing
    // from inside. It looks at the front of the exclusive list: a card is closed through its OK
    // handler, and the connection box gets Escape once its last message is nc_016. The reported
    // flag keeps later frames from queueing more Escapes.
    onFrame = [&] {
        if (XWin::exclusive.empty())
            return;
        XWin* top = XWin::exclusive.front().get();
        if (auto* card = dynamic_cast<XPlayerInfoDialog*>(top)) {
            shown = true;
            card->onOk();
        } else if (auto* link = dynamic_cast<XConnectionDialog*>(top);
                   link && !reported && !link->Messages().empty() &&
                   link->Messages().back() == XWin::GetString("nc_016")) {
            reported = true;
            key(KEY_ESCAPE);
        }
    };
    d->onInfo();
    // The hook holds references to the two local flags, so it must be gone before they are.
    onFrame = nullptr;
    EXPECT_TRUE(shown);
    EXPECT_TRUE(reported);
    const auto requests = server->Requests();
    ASSERT_FALSE(requests.empty());
    ASSERT_GE(requests.back().size(), 2u);
    // The last request starts with its code, and the next record starts with the player's name.
    // Just the first three bytes are compared, so whatever follows the name in that record is left
    // open.
    EXPECT_EQ(korvane_test::IntOf(requests.back()[0]), REQ_PLAYER_CARD);
    EXPECT_EQ(requests.back()[1].bytes.substr(0, 3), "bob");
    d->Remove();
}

// The scenario's map picture, larger than its frame, keeps to the frame.
TEST_F(ChallengeDialog, TheMapPictureKeepsToItsFrame)
{
    // Replaces the host's picture maker with one that returns a plain 512 by 400 window, so no
    // real map has to be loaded and the size is known to exceed the frame.
    host->makeMapPreview = [](const char*) {
        auto* picture = new XWin();
        picture->rect.right = picture->rect.left + 512;
        picture->rect.bottom = picture->rect.top + 400;
        return picture;
    };
    auto* d = new XChallengeDialog();
    XWin::main->Add(d);
    auto* scenario = new ScenarioEntry("kaldris_war.scn");
    d->onSelectMap(scenario);
    scenario->Invalidate();
    ASSERT_NE(d->GetPreview(), nullptr);
    EXPECT_EQ(d->GetPreview()->rect.Width(), XChallengeDialog::PREVIEW_W);
    EXPECT_EQ(d->GetPreview()->rect.Height(), XChallengeDialog::PREVIEW_H);
    EXPECT_EQ(d->GetPreview()->rect.left, d->rect.left + 30);
    d->Remove();
}

TEST_F(ChallengeDialog, SendingStoresTheChallengeAndCancelStaysHere)
{
    // Opponent, race and scenario can be preset through the constructor; race and selection are
    // checked before anything is clicked.
    auto* d = new XChallengeDialog("bob", 1, "kaldris_war.scn");
    XWin::main->Add(d);
    EXPECT_EQ(d->GetRace(), 1);
    EXPECT_STREQ(d->GetPlayerList()->GetSelectedName(), "bob");
    auto* scenario = new ScenarioEntry("kaldris_war.scn");
    d->onSelectMap(scenario);
    scenario->Invalidate();
    // Index 1 stands for three days, as the deadline of the stored record confirms below.
    d->GetDeadlineBox()->SelectByIndex(1);

    // Keys are queued before the call because onSend does not return until its text box is closed.
    // Escape cancels that box: nothing is stored and no lobby opens.
    key(KEY_ESCAPE);
    d->onSend();
    std::list<CHALLENGE_RECORD> list;
    XClientStorage::RestoreChallengeList(&list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(lobby(), nullptr);

    bool typed = false;
    // Types the text straight into the edit control on the first frame that has an input box in
    // front; typed stops it from being entered again on each later frame.
    onFrame = [&] {
        if (typed || XWin::exclusive.empty())
            return;
        if (auto* box = dynamic_cast<XInputBox*>(XWin::exclusive.front().get())) {
            for (char c : std::string("Dawn at the ford"))
                box->pInput->onChar(c);
            typed = true;
        }
    };
    // The empty events stand ahead of the confirming chord so that the frame hook gets its turn to
    // type before the box closes.
    for (int i = 0; i < 3; ++i)
        keyboard.events.push_back({korvane_test::ScriptedInputDevice::EMPTY, 0, 0, 0, 0});
    chord(KEY_COMMAND, KEY_ENTER);
    key(KEY_ESCAPE);  // the lobby's question: connect later
    // onSend takes the dialog off the main window, so this reference keeps the object alive for
    // the parent check below.
    XPtr<XWin> keep = d;
    d->onSend();
    ASSERT_TRUE(XClientStorage::RestoreChallengeList(&list));
    ASSERT_EQ(list.size(), 1u);
    const CHALLENGE_RECORD& c = list.front();
    EXPECT_STREQ(c.player1, "ann");
    EXPECT_STREQ(c.player2, "bob");
    // A new challenge carries the sender's acceptance alone; the second flag is added when the
    // opponent accepts.
    EXPECT_EQ(c.flags, CHF_ACCEPTED_BY_FIRST);
    // The record stores the scenario without its .scn ending, although the dialog was given the
    // full file name.
    EXPECT_STREQ(c.scenario, "kaldris_war");
    EXPECT_EQ(c.deadline.DeadlineDays(), 3);
    // rfind with position 0 tests for a prefix, so the stored text may go on after the typed
    // words.
    EXPECT_EQ(std::string(c.text).rfind("Dawn at the ford", 0), 0u) << c.text;
    // The lobby takes the dialog's place.
    EXPECT_FALSE(d->parent);
    ASSERT_NE(lobby(), nullptr);
    lobby()->Remove();
}

TEST_F(ChallengeDialog, ManyPlayersScrollAndFewLeaveTheBarAlone)
{
    players.players.clear();
    for (int i = 0; i < 30; ++i) {
        char name[16];
        // Two digits keep the order by name equal to the order by number, so p03 is at index 3 and
        // p25 at index 25, which the scroll checks rely on.
        std::snprintf(name, sizeof name, "p%02d", i);
        players.players.push_back(Player(name, i, 0, 1, "Peru", daysAgo(0)));
    }
    auto* d = new XChallengeDialog();
    XWin::main->Add(d);
    XSuperList* list = d->GetPlayerList();
    EXPECT_EQ(list->GetShown().size(), 300u / XSuperList::ROW_HEIGHT);
    EXPECT_TRUE(list->GetScrollBar()->parent);
    // Selecting a player also scrolls its row to the top. With p25 first, just the 30 - 25 = 5
    // last rows remain to be shown.
    EXPECT_TRUE(list->SelectPlayer("p25"));
    EXPECT_EQ(list->GetFirstVisible(), 25);
    EXPECT_STREQ(list->GetSelectedName(), "p25");
    EXPECT_EQ(list->GetShown().size(), 5u);
    EXPECT_FALSE(list->SelectPlayer("nobody"));
    // The argument is the index of the first visible row, so 3 puts p03 on top.
    list->ScrollCallBack(3);
    EXPECT_STREQ(list->GetShown().front()->GetHashString(), "p03");

    // Two players: the bar's range is below 1 and it stays hidden.
    list->SetPlayers({Player("x", 0, 0, 1, "", {}), Player("y", 0, 0, 1, "", {})});
    EXPECT_EQ(list->GetShown().size(), 2u);
    EXPECT_FALSE(list->GetScrollBar()->parent);
    // A negative position is held at 0 instead of reaching before the first player.
    list->ScrollCallBack(-4);
    EXPECT_EQ(list->GetFirstVisible(), 0);
    d->Remove();
}

TEST_F(ChallengeDialog, CountryBoxReadsPairsAndFallsBackToWorldWide)
{
    auto* countries = new XCountrySelectCtrl();
    // An assertion and not an expectation, because front() and back() on an empty vector are
    // undefined.
    ASSERT_GT(countries->GetNames().size(), 100u);
    EXPECT_EQ(countries->GetNames().front(), "Afghanistan");
    EXPECT_EQ(countries->GetNames().back(), "Zimbabwe");
    countries->Invalidate();

    korvane_test::TempDir dir;
    const std::string big = dir.file("big.txt");
    {
        std::ofstream out(big, std::ios::binary);
        // Each line is well formed and 11 bytes long, 44,000 bytes in all, so it is the amount and
        // not the syntax that leads to World Wide. The inner block closes the stream, which
        // flushes the file before it is read.
        for (int i = 0; i < 4000; ++i)
            out << "XX \"Name\"\r\n";
    }
    const std::string pair = dir.file("pair.txt");
    // Shows what the reader accepts: a space or tabs between code and quoted name, and a tab
    // before the code. DK has an empty name and is left out. The temporary stream closes at the
    // end of the statement.
    std::ofstream(pair, std::ios::binary) << "NO \"Norway\"\r\n\tSE\t\"Sweden\"\r\nDK \"\"\r\n";
    struct Case {
        std::string file;
        std::vector<std::string> names;
    } cases[] = {
        {dir.file("missing.txt"), {"World Wide"}},
        {big, {"World Wide"}},
        {pair, {"Norway", "Sweden"}},
    };
    for (const Case& c : cases) {
        auto* box = new XCountrySelectCtrl(c.file.c_str());
        EXPECT_EQ(box->GetNames(), c.names) << c.file;
        box->Invalidate();
    }
}
