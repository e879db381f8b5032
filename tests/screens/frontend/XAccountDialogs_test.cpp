/*
 * Drives the new player, restore and change-profile dialogs against a test server and checks what
 * each action leaves behind. A test opens a dialog, fills its inputs and calls a handler directly
 * or feeds keys. It then compares three places: the requests and logins the server recorded, the
 * profile folder on disk, and the windows added to XWin::main. The profile and the logged name are
 * static in XPlayerProfile, so the fixture must close the profile after each test. Paths such as
 * the country list are relative, so the fixture changes the working folder before a dialog is
 * made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "online/XAccountWindows.h"
#include "online/net/XOnlineRequests.h"
#include "online/XChangeProfile.h"
#include "online/XOnlineHost.h"
#include "screens/frontend/XAccountDialogs.h"
#include "screens/frontend/XOnlineLinks.h"
#include "screens/frontend/XPlayerProfile.h"
#include "screens/frontend/XSelectPlayerDialog.h"
#include "screens/game/XGameMain.h"
#include "support/AccountTestEnv.h"
#include "support/KeyCodes.h"
#include "ui/XCheckBox.h"
#include "ui/XSelectCtrl.h"

using namespace Windows;
using korvane_test::AccountBook;
using korvane_test::IntOf;
namespace fs = std::filesystem;

namespace {

// The account dialogs in a data folder and a working folder of their own,
// with the front end's links installed and the lobby
// recorded by mode.
class AccountDialogs : public korvane_test::AccountScreens {
protected:
    void SetUp() override
    {
        // The base comes first because the lines below replace part of what it set up: its host is
        // dropped before the program's own links are installed.
        AccountScreens::SetUp();
        // The country box reads ".\local\countries.txt".
        fs::create_directory_symlink(korvane_test::resourcesDir() + "/local", home.file("local"));
        inside = std::make_unique<korvane_test::ScopedChdir>(home.path());
        // The program's own online host: the open profile logs in.
        host.reset();
        InstallOnlineLinks();
    }
    // Undoes the set-up in reverse. The host and the open profile are static and would leak into
    // the next test. The working folder is left before the base tears down, and while `home`, a
    // member that outlives this call, still exists.
    void TearDown() override
    {
        XOnlineHost::Install(nullptr);
        XPlayerProfile::CloseProfile();
        inside.reset();
        AccountScreens::TearDown();
    }

    template <typename D>
    D* open()
    {
        auto* d = new D();
        XWin::main->Add(d, false);
        // Handlers close their own dialog, and tests still read isValid and the inputs afterwards,
        // so each dialog opened here is also entered in `kept`.
        kept.emplace_back(d);
        return d;
    }

    // A form with each required input filled, so onNow() gets past its checks and reaches the
    // server. Tests that need another value change one field after this call.
    XCreateNewPlayeDialog* filledNewPlayer()
    {
        auto* d = open<XCreateNewPlayeDialog>();
        d->pName->SetText("cleo");
        d->pPassword->SetText("pw3");
        d->pAlias->SetText("Cleopatra");
        d->pEmail->SetText("cleo@example.org");
        SelectCountry(d->pCountry, "Egypt");
        return d;
    }

    std::vector<std::vector<korvane_test::WireRecord>> requestsOf(int code)
    {
        // Element 0 of a request is its code, so the fields proper start at index 1. Empty
        // requests are skipped because they have no element 0 to read. The result holds copies, so
        // a test can keep it while the server goes on recording.
        std::vector<std::vector<korvane_test::WireRecord>> out;
        for (const auto& r : server->Requests())
            if (!r.empty() && IntOf(r[0]) == code)
                out.push_back(r);
        return out;
    }

    // The lobbies opened, by entry type: 1 when it refreshed at once.
    std::vector<int> lobbies()
    {
        // The flag comes from the server's whole log, not from the window: one REQ_STATUS marks
        // each open lobby with 1. It is therefore exact only while a test opens a single lobby, as
        // with {0} after making a new player and {1} after a restore.
        std::vector<int> types;
        for (const auto& w : XWin::main->win_list)
            if (w->isValid && std::string(w->GetWindowClassName()) == "XLobbyMenu")
                types.push_back(requestsOf(REQ_STATUS).empty() ? 0 : 1);
        return types;
    }

    korvane_test::TempDir home;
    korvane_test::PrivateDataFolder data;
    std::unique_ptr<korvane_test::ScopedChdir> inside;
};

// c_str() ends the text at the first zero byte, so a terminator sent with the field does not spoil
// the comparison with a plain literal.
std::string str(const korvane_test::WireRecord& r)
{
    return r.bytes.c_str();
}

} // namespace

TEST_F(AccountDialogs, TheSelectionOpensTheNewPlayerDialogWithItsCountryBox)
{
    auto* selection = open<XSelectPlayerDialog>();
    selection->onCreateNewPlayer();
    EXPECT_FALSE(selection->isValid);
    XCreateNewPlayeDialog* d = nullptr;
    // The selection makes this dialog itself, so it has to be looked up among the main window's
    // children. The isValid test passes over closed windows that are still in the list.
    for (const auto& w : XWin::main->win_list)
        if (auto* made = dynamic_cast<XCreateNewPlayeDialog*>(w.get()); made && made->isValid)
            d = made;
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->pCountry->GetWindowClassName(), "XCountrySelectCtrl");
    EXPECT_EQ(d->rect.right, 800);
    EXPECT_EQ(d->rect.bottom, 600);
    d->Invalidate();
}

TEST_F(AccountDialogs, NewPlayerIsMadeOnTheServerThenHereThenTheLobbyOpens)
{
    XCreateNewPlayeDialog* d = filledNewPlayer();
    d->onNow();
    const auto sent = requestsOf(12);
    // Both sizes are asserted because the checks below index into the request. The seven elements
    // are the code, alias, email, country, name, password and system description; the last one is
    // covered by the next test.
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 7u);
    EXPECT_EQ(str(sent[0][1]), "Cleopatra");
    EXPECT_EQ(str(sent[0][2]), "cleo@example.org");
    EXPECT_EQ(str(sent[0][3]), "Egypt");
    EXPECT_EQ(str(sent[0][4]), "cleo");
    EXPECT_EQ(str(sent[0][5]), "pw3");
    EXPECT_EQ(str(server->Logins().back()[1]), "admin") << "request 12 goes over the administrator's login";
    EXPECT_TRUE(book->Has("cleo"));
    // Here: the profile, the logged name, the welcome, then the lobby.
    ASSERT_EQ(XPlayerProfile::OpenProfile("cleo"), 1);
    EXPECT_STREQ(XPlayerProfile::profile.alias, "Cleopatra");
    EXPECT_STREQ(XPlayerProfile::profile.password, "pw3");
    EXPECT_STREQ(XPlayerProfile::profile.country, "Egypt");
    EXPECT_STREQ(XPlayerProfile::logged_player_name, "cleo");
    EXPECT_EQ(shown, std::vector<std::string>{"XStdDialog"});
    // 0 means that no status request went out: a player just made enters the lobby without the
    // refresh that a restore triggers.
    EXPECT_EQ(lobbies(), std::vector<int>{0});
    EXPECT_FALSE(d->isValid);
}

TEST_F(AccountDialogs, SystemDescriptionGoesOnlyWhenTicked)
{
    XCreateNewPlayeDialog* d = filledNewPlayer();
    EXPECT_EQ(d->pSystemInfo->bTicked, 1) << "ticked at start";
    d->pSystemInfo->bTicked = 0;
    d->onNow();
    const auto sent = requestsOf(12);
    ASSERT_EQ(sent.size(), 1u);
    // Unticking empties the field but does not drop it. Element 6 is still sent, so the request
    // keeps its length and the positions of its fields.
    EXPECT_EQ(str(sent[0][6]), "");
}

// The country box starts with nothing chosen: a country is asked for too.
TEST_F(AccountDialogs, EmptyNamePasswordOrCountrySendsNothing)
{
    // These values index `inputs` in the loop below, so the two orders must stay the same. With
    // everything empty the expected focus is NAME, which fixes the order of the checks: the name
    // is asked for first.
    enum { NAME, PASSWORD, COUNTRY };
    const struct {
        const char* name;
        const char* password;
        const char* country;
        int focused;
    } cases[] = {{"", "pw", "Egypt", NAME},
                 {"cleo", "", "Egypt", PASSWORD},
                 {"", "", "", NAME},
                 {"cleo", "pw", "", COUNTRY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << "/" << c.password << "/" << c.country);
        auto* d = open<XCreateNewPlayeDialog>();
        EXPECT_EQ(CountryOf(d->pCountry), "") << "nothing chosen at start";
        d->pName->SetText(c.name);
        d->pPassword->SetText(c.password);
        if (c.country[0])
            SelectCountry(d->pCountry, c.country);
        // `shown` gathers names over the whole test. Without this, the second case would see two
        // XStdDialog entries instead of one.
        shown.clear();
        d->onNow();
        EXPECT_EQ(shown, std::vector<std::string>{"XStdDialog"});
        XWin* const inputs[] = {d->pName, d->pPassword, d->pCountry};
        EXPECT_EQ(XWin::focused.get(), inputs[c.focused]);
        EXPECT_TRUE(d->isValid);
        d->Remove();
    }
    // Checked once after the loop, so it covers all four cases: the inputs are tested before a
    // connection is opened, not after a login.
    EXPECT_EQ(server->Connections(), 0);
}

TEST_F(AccountDialogs, TakenAliasShowsTheServersMessageAndMakesNoProfile)
{
    // Only the alias clashes: the login name is \"queen\" here and \"cleo\" in the form. That is
    // why the focus is expected on the alias input and not on the name.
    AccountBook::Player other;
    other.alias = "Cleopatra";
    book->Add("queen", "x", other);
    XCreateNewPlayeDialog* d = filledNewPlayer();
    d->onNow();
    EXPECT_EQ(netTexts, std::vector<std::string>{AccountBook::TAKEN_TEXT});
    EXPECT_FALSE(fs::exists(data.file("save/cleo")));
    EXPECT_TRUE(d->isValid);
    EXPECT_STREQ(d->pName->GetText(), "cleo") << "the entered values stay";
    EXPECT_EQ(XWin::focused.get(), d->pAlias);
    EXPECT_TRUE(lobbies().empty());
    EXPECT_TRUE(XWin::exclusive.empty()) << "the connection box is gone";
}

TEST_F(AccountDialogs, FailedExchangeKeepsTheDialog)
{
    // With this login refused, request 12 is never sent, although the player's own values are
    // fine. The dialog must stay open and leave no folder behind.
    server->accounts["admin"].password = "changed";  // the administrator's login is refused
    XCreateNewPlayeDialog* d = filledNewPlayer();
    d->onNow();
    EXPECT_TRUE(requestsOf(12).empty());
    EXPECT_TRUE(d->isValid);
    EXPECT_FALSE(fs::exists(data.file("save/cleo")));
    EXPECT_EQ(XWin::focused.get(), d->pAlias);
}

TEST_F(AccountDialogs, ProfileThatCannotBeWrittenIsToldInTheConnectionBox)
{
    // A plain file now holds the folder's name, so save/cleo cannot be created below it.
    // fs::remove deletes a directory only when it is empty, so nothing may be written to save
    // before this line.
    fs::remove(data.file("save"));
    std::ofstream(data.file("save")) << "a file where the folder should be";
    readLine = text("nc_002");
    XCreateNewPlayeDialog* d = filledNewPlayer();
    d->onNow();
    // The server is asked first and its player is not taken back when the local step fails. The
    // account then exists there without a profile here, and no lobby opens.
    EXPECT_TRUE(book->Has("cleo")) << "the player exists on the server";
    EXPECT_EQ(shown, std::vector<std::string>{"XConnectionDialog"});
    EXPECT_TRUE(d->isValid);
    EXPECT_TRUE(lobbies().empty());
    EXPECT_TRUE(XWin::exclusive.empty());
}

TEST_F(AccountDialogs, PasswordsAppearInNoProgressLine)
{
    fs::remove(data.file("save"));
    std::ofstream(data.file("save")) << "x";
    readLine = text("nc_002");
    XCreateNewPlayeDialog* d = filledNewPlayer();
    d->pPassword->SetText("s3cr3tpw");
    d->onNow();
    // Without this assertion the loop would pass on an empty list and prove nothing. The failing
    // write above brings up the connection box whose lines are gathered.
    ASSERT_FALSE(readLines.empty());
    for (const std::string& line : readLines)
        EXPECT_EQ(line.find("s3cr3tpw"), std::string::npos) << line;
}

TEST_F(AccountDialogs, RestoreLogsInWithThePairAndMakesAProfileOfNameAndPassword)
{
    book->Add("dora", "pw4", AccountBook::Player{});
    auto* d = open<XRestoreProfile>();
    d->pName->SetText("dora");
    d->pPassword->SetText("pw4");
    d->onRestore();
    // A restore logs in as the player, while making a new player uses the administrator's login.
    // The pair typed in is thus checked by the login itself, before request 21 is sent.
    EXPECT_EQ(str(server->Logins().back()[1]), "dora");
    EXPECT_EQ(requestsOf(21).size(), 1u);
    ASSERT_EQ(XPlayerProfile::OpenProfile("dora"), 1);
    EXPECT_STREQ(XPlayerProfile::profile.alias, "");
    EXPECT_STREQ(XPlayerProfile::profile.country, "");
    EXPECT_STREQ(XPlayerProfile::profile.email, "");
    EXPECT_STREQ(XPlayerProfile::profile.password, "pw4");
    EXPECT_STREQ(XPlayerProfile::logged_player_name, "dora");
    EXPECT_EQ(lobbies(), std::vector<int>{1});
    EXPECT_FALSE(d->isValid);
}

TEST_F(AccountDialogs, RestoreKeepsAnExistingCacheOfOnlineGames)
{
    book->Add("dora", "pw4", AccountBook::Player{});
    fs::create_directories(data.file("save/dora/net"));
    // This file stands for games fetched earlier. Making the profile over an existing folder must
    // leave the net folder's content alone.
    std::ofstream(data.file("save/dora/net/games.bin")) << "cached";
    auto* d = open<XRestoreProfile>();
    d->pName->SetText("dora");
    d->pPassword->SetText("pw4");
    d->onRestore();
    EXPECT_TRUE(fs::exists(data.file("save/dora/net/games.bin")));
    EXPECT_EQ(lobbies(), std::vector<int>{1});
}

TEST_F(AccountDialogs, RestoreWithAWrongPasswordMakesNothing)
{
    book->Add("dora", "pw4", AccountBook::Player{});
    auto* d = open<XRestoreProfile>();
    d->pName->SetText("dora");
    d->pPassword->SetText("wrong");
    d->onRestore();
    // The refused login ends the exchange, so request 21 never follows and no folder is made. The
    // dialog stays open for another try.
    EXPECT_TRUE(requestsOf(21).empty());
    EXPECT_FALSE(fs::exists(data.file("save/dora")));
    EXPECT_TRUE(d->isValid);
    EXPECT_TRUE(lobbies().empty());
}

TEST_F(AccountDialogs, CancelAndLaterGoBackToTheSelection)
{
    auto* restore = open<XRestoreProfile>();
    restore->onCancel();
    EXPECT_FALSE(restore->isValid);
    auto* later = open<XCreateNewPlayeDialog>();
    later->onLater();
    EXPECT_FALSE(later->isValid);
    int selections = 0;
    // Each handler adds a selection of its own, which gives two. Closed windows are not filtered
    // out here, unlike in lobbies().
    for (const XPtr<XWin>& child : XWin::main->win_list)
        selections += std::string(child->GetWindowClassName()) == "XSelectPlayerDialog";
    EXPECT_EQ(selections, 2);
}

TEST_F(AccountDialogs, ReturnAndArrowsMoveBetweenTheInputsWithoutSending)
{
    auto* d = open<XRestoreProfile>();
    ASSERT_EQ(XWin::focused.get(), d->pName);
    d->pName->SetText("dora");
    key(KEY_ENTER);
    key(KEY_UP);
    std::vector<XWin*> seen{XWin::focused.get()};
    // Notes the focus only when it changes, then ends the loop once no key is queued. Enter goes
    // from name to password and Up goes back, so the list reads name, password, name. Noting comes
    // before the queue test so that the last move is not lost.
    script->step = [&] {
        if (seen.empty() || seen.back() != XWin::focused.get())
            seen.push_back(XWin::focused.get());
        if (keyboard.events.empty())
            XWin::BreakLoop();
    };
    XWin::main->MainLoop();
    EXPECT_EQ(seen, (std::vector<XWin*>{d->pName, d->pPassword, d->pName}));
    EXPECT_EQ(server->Connections(), 0);
}

namespace {

// Every window of the tree under `win` that is not wholly on the screen.
void offScreen(XWin* win, std::vector<std::string>* out)
{
    // Child rectangles are in screen coordinates, so the same limits hold at each depth. Right and
    // bottom may equal 800 and 600, as they do for a dialog that fills the screen.
    const XRect& r = win->rect;
    if (r.left < 0 || r.top < 0 || r.right > 800 || r.bottom > 600)
        out->push_back(std::string(win->GetWindowClassName()) + " at " + std::to_string(r.left) + "," +
                       std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom));
    for (const XPtr<XWin>& child : win->win_list)
        offScreen(child.get(), out);
}

} // namespace

TEST_F(AccountDialogs, EveryControlIsOnTheScreenWithTheCountryListOpen)
{
    auto* d = open<XCreateNewPlayeDialog>();
    auto* box = static_cast<XSelectCtrl*>(d->pCountry);
    // The list is opened before the walk so that it is measured in its open state. The offenders
    // are gathered as text, so a failure names the windows and their places.
    box->onSelectButton();
    ASSERT_TRUE(box->IsOpen());
    std::vector<std::string> outside;
    offScreen(d, &outside);
    offScreen(open<XRestoreProfile>(), &outside);
    EXPECT_EQ(outside, std::vector<std::string>{});
    // The box stays within its dialog too.
    EXPECT_LE(box->GetDropButton()->rect.right, d->rect.right);
}

TEST_F(AccountDialogs, TheCountryBoxIsAsWideAsTheInputsAboveIt)
{
    auto* d = open<XCreateNewPlayeDialog>();
    auto* box = static_cast<XSelectCtrl*>(d->pCountry);
    const XRect& input = d->pEmail->rect;
    EXPECT_EQ(box->rect.left, input.left);
    EXPECT_EQ(box->GetDropButton()->rect.right, input.right);
    // The drop button lies outside the box's own rectangle, 17 pixels beyond its right edge. For
    // the whole to end level with the inputs, the box itself must be 17 pixels narrower than they
    // are.
    EXPECT_EQ(box->GetDropButton()->rect.right, box->rect.right + 17);
    EXPECT_EQ(box->GetDropButton()->rect.top, box->rect.top);
}

TEST_F(AccountDialogs, RemovingTheProfileRemovesItsFolderEvenWithoutTheServer)
{
    book->Add("ann", "pw1", AccountBook::Player{});
    P_PROFILE p{};
    std::strcpy(p.name, "ann");
    std::strcpy(p.password, "pw1");
    ASSERT_EQ(XPlayerProfile::CreateProfile(&p), 1);
    // The stream creates no folders, so this relies on CreateProfile having made save/ann/net. The
    // file also leaves the folder non-empty, so removal has to delete its content as well.
    std::ofstream(data.file("save/ann/net/games.bin")) << "cached";
    auto* d = new XChangeProfile();
    XWin::main->Add(d, false);
    // The server goes only after the profile exists. From here no exchange can succeed, and the
    // local folder and the logged name must still be cleared.
    server.reset();
    answers = {0, 0};
    d->onRemoveProfile();
    EXPECT_FALSE(fs::exists(data.file("save/ann")));
    EXPECT_STREQ(XPlayerProfile::logged_player_name, "");
    int selections = 0;
    for (const XPtr<XWin>& child : XWin::main->win_list)
        selections += std::string(child->GetWindowClassName()) == "XSelectPlayerDialog";
    EXPECT_EQ(selections, 1);
}
