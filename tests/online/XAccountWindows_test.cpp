/*
 * Drives the account windows (message box, player card, profile dialog) against a loopback server
 * that holds the accounts ann and bob. A test queues the replies to modal boxes in answers, calls
 * a window's handlers directly, and then compares three records: the requests the server received,
 * the calls that reached the host's callbacks, and the texts and links that were shown or opened.
 * The queue has to be filled before the call that asks. Server faults are set before the request
 * they are meant to spoil.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "include/xpacket.h"
#include "online/XAccountWindows.h"
#include "online/XChangeProfile.h"
#include "online/XNetMessageBox.h"
#include "online/XPlayerInfoDialog.h"
#include "online/net/XOnlineRequests.h"
#include "support/AccountTestEnv.h"
#include "support/LogCapture.h"
#include "ui/XCheckBox.h"
#include "ui/XLocalButton.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
namespace fs = std::filesystem;
using korvane_test::AccountBook;
using korvane_test::IntOf;
using korvane_test::LoopbackServer;

namespace {

// The record starts zeroed, and snprintf cuts a long text to the field and ends it with a zero. A
// test that wants a full field without that zero has to fill the record itself.
MESSAGE_RECORD message(const char* text, const char* link)
{
    MESSAGE_RECORD m{};
    m.id = 3;
    std::snprintf(m.text, sizeof m.text, "%s", text);
    std::snprintf(m.link, sizeof m.link, "%s", link);
    return m;
}

PLAYER5_RECORD listed(const char* name, int rank)
{
    PLAYER5_RECORD p{};
    std::snprintf(p.name, sizeof p.name, "%s", name);
    p.rank = rank;
    return p;
}

// The texts of the window's text lines, in order.
std::vector<std::string> textsOf(XWin* win)
{
    std::vector<std::string> out;
    for (const XPtr<XWin>& child : win->win_list)
        if (auto* t = dynamic_cast<XTextCtrl*>(child.get()))
            out.push_back(t->GetText());
    return out;
}

// The buttons' positions relative to the window, in order.
std::vector<std::pair<int, int>> buttonsOf(XWin* win)
{
    // Positions are taken relative to the window, so the expected numbers do not depend on where
    // it is placed on the screen.
    std::vector<std::pair<int, int>> out;
    for (const XPtr<XWin>& child : win->win_list)
        if (dynamic_cast<XLocalButton*>(child.get()))
            out.emplace_back(child->rect.left - win->rect.left, child->rect.top - win->rect.top);
    return out;
}

bool contains(const std::vector<std::string>& all, const std::string& one)
{
    return std::find(all.begin(), all.end(), one) != all.end();
}

class AccountWindows : public korvane_test::AccountScreens {
protected:
    void SetUp() override
    {
        AccountScreens::SetUp();
        AccountBook::Player ann;
        ann.alias = "Annex";
        ann.email = "ann@example.org";
        ann.country = "Norway";
        ann.option1 = 1;
        ann.option2 = 0;
        book->Add("ann", "pw1", ann);
        AccountBook::Player bob;
        bob.alias = "Bobcat";
        bob.email = "bob@example.org";
        bob.country = "Chile";
        bob.score = 1234;
        bob.wins = 17;
        bob.activeGames = 3;
        bob.freeText = "Plays fast.";
        bob.lastLogin = XTIME{2004, 5, 9, 12, 30, 0};
        book->Add("bob", "pw2", bob);
        // The country box reads ".\local\countries.txt".
        fs::create_directory_symlink(korvane_test::resourcesDir() + "/local", home.file("local"));
        // The relative path to the countries file is looked up from the current folder, so the
        // link to the resources must exist and the folder must be changed before a profile dialog
        // is opened.
        inside = std::make_unique<korvane_test::ScopedChdir>(home.path());
        host->name = "ann";
        host->makePlayerSelection = [] {
            ++selections;
            return new XWin();
        };
        // Each call is kept as one string in the order alias, password, email, country, so a
        // single comparison also catches swapped arguments.
        host->updateProfile = [](const char* alias, const char* pw, const char* email, const char* country) {
            updates.push_back(std::string(alias) + "|" + pw + "|" + email + "|" + country);
            return true;
        };
        host->removeProfile = [] { ++removals; };
        // These are static and would otherwise carry over from the test before.
        updates.clear();
        selections = 0;
        removals = 0;
    }
    void TearDown() override
    {
        // Leaves the temporary folder before the base class cleans up and before home itself is
        // destroyed.
        inside.reset();
        AccountScreens::TearDown();
    }

    // The lobbies open in the root window.
    static int lobbies()
    {
        // A closed window can still be in the list, so only those still marked valid are counted.
        int n = 0;
        for (const auto& w : XWin::main->win_list)
            n += w->isValid && std::string(w->GetWindowClassName()) == "XLobbyMenu";
        return n;
    }

    // Requests after the logins, by code.
    std::vector<int> codes()
    {
        std::vector<int> out;
        for (const auto& r : server->Requests())
            out.push_back(r.empty() ? 0 : IntOf(r[0]));
        return out;
    }

    // A profile dialog in the root window.
    XChangeProfile* openProfile()
    {
        auto* d = new XChangeProfile();
        XWin::main->Add(d, false);
        // The tests read the dialog's fields, isValid above all, after it has closed, so a hold on
        // it is kept beyond its place in the root window.
        kept.emplace_back(d);
        return d;
    }

    korvane_test::TempDir home;
    std::unique_ptr<korvane_test::ScopedChdir> inside;
    // Static so that the host's callbacks, which capture nothing, can reach them.
    static inline std::vector<std::string> updates;
    static inline int selections = 0;
    static inline int removals = 0;
};

} // namespace

TEST_F(AccountWindows, MessageWithoutLinkHasOnlyOkAndOpensNothing)
{
    auto* box = new XNetMessageBox(message("Server going down at noon.", ""));
    EXPECT_EQ(box->lstButtons.size(), 1u);
    answers = {0};
    EXPECT_EQ(box->DoModal(true), 0);
    EXPECT_TRUE(opened.empty());
}

// Two conditions must both hold before a link opens: the answer is 1, and the link is a web or
// mail address. A file address or a bare command still gets its second button, but pressing it
// opens nothing.
TEST_F(AccountWindows, MessageLinkOpensOnlyOnGoAndOnlyAsWebOrMail)
{
    const struct {
        const char* link;
        int answer;
        bool opens;
    } cases[] = {
        {"http://example.org/news", 0, false},  // OK
        {"http://example.org/news", 1, true},   // mi_go
        {"mailto:desk@example.org", 1, true},
        {"file:///etc/passwd", 1, false},
        {"xterm -e sh", 1, false},
    };
    for (const auto& c : cases) {
        opened.clear();
        auto* box = new XNetMessageBox(message("Read this.", c.link));
        EXPECT_EQ(box->lstButtons.size(), 2u);
        EXPECT_TRUE(opened.empty()) << "nothing opens before a button is pressed";
        answers = {c.answer};
        EXPECT_EQ(box->DoModal(true), c.answer);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.link;
        if (c.opens) {
            EXPECT_EQ(opened[0], c.link);
        }
    }
}

TEST_F(AccountWindows, MessageTextAndLinkFillingTheirFieldsStayWithinThem)
{
    MESSAGE_RECORD m{};
    // Both fields are filled to the last byte with no terminating zero. The shown text must be
    // exactly 256 letters; a longer one would mean that reading ran on past the field.
    std::memset(m.text, 'a', sizeof m.text);
    std::memset(m.link, 'b', sizeof m.link);
    m.link[0] = 'x';
    auto* box = new XNetMessageBox(m);
    answers = {1};
    EXPECT_EQ(box->DoModal(true), 1);
    ASSERT_EQ(netTexts.size(), 1u);
    EXPECT_EQ(netTexts[0], std::string(256, 'a'));
    EXPECT_TRUE(opened.empty());
}

TEST_F(AccountWindows, PlayerCardShowsTheServersCardAndOffersMail)
{
    auto* card = new XPlayerInfoDialog(listed("bob", 11));
    ASSERT_TRUE(card->HasCard());
    const std::vector<std::string> texts = textsOf(card);
    for (const char* value : {"Bobcat", "bob", "bob@example.org", "Chile", "1234", "17", "3"})
        EXPECT_TRUE(contains(texts, value)) << value;
    EXPECT_TRUE(contains(texts, XWin::GetString("Conscript")));
    EXPECT_TRUE(contains(texts, XWin::GetString("last_login"))) << "bob is not me";
    // With a card there are two buttons. Without one, the single OK sits at 190, halfway between
    // 80 and 300.
    EXPECT_EQ(buttonsOf(card), (std::vector<std::pair<int, int>>{{300, 335}, {80, 335}}));
    EXPECT_EQ(card->rect.Width(), XPlayerInfoDialog::WIDTH);
    // Centred in a root window 800 wide: (800 - 512) / 2 = 144.
    EXPECT_EQ(card->rect.left, (800 - 512) / 2);
    EXPECT_TRUE(opened.empty());
    card->onSendMail();
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:bob@example.org"});
    const auto sent = server->Requests();
    // Counted after the mail button was used, so a single request also shows that sending mail
    // asks the server for nothing more. The name goes out as 4 bytes, its terminating zero
    // included.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(IntOf(sent[0][0]), REQ_PLAYER_CARD);
    EXPECT_EQ(sent[0][1].bytes, std::string("bob", 4));
    card->Invalidate();
}

// SetUp names the host's player "ann", and the last login is left out when the card's name is that
// player's.
TEST_F(AccountWindows, MyOwnCardHasNoLastLogin)
{
    auto* card = new XPlayerInfoDialog(listed("ann", 5));
    ASSERT_TRUE(card->HasCard());
    EXPECT_FALSE(contains(textsOf(card), XWin::GetString("last_login")));
    EXPECT_TRUE(contains(textsOf(card), XWin::GetString("Lieutenant")));
    card->Invalidate();
}

TEST_F(AccountWindows, CardOfAnUnknownPlayerShowsOnlyOk)
{
    auto* card = new XPlayerInfoDialog(listed("nobody", 3));
    EXPECT_FALSE(card->HasCard());
    EXPECT_TRUE(textsOf(card).empty());
    EXPECT_EQ(buttonsOf(card), (std::vector<std::pair<int, int>>{{190, 335}}));
    card->Invalidate();
}

// A card or a profile that comes whole but cannot be read: the box says
// so until the player closes it, the log has it, and nothing is filled.
TEST_F(AccountWindows, UnreadableCardOrProfileIsShownAndLogged)
{
    korvane_test::LogCapture log("could not be read");
    server->SetFault({LoopbackServer::WRONG_TYPE, REQ_PLAYER_CARD, 0, 0, 0, ""});
    auto* card = new XPlayerInfoDialog(listed("bob", 11));
    EXPECT_FALSE(card->HasCard());
    EXPECT_TRUE(contains(failedLines, text("nc_014")));
    card->Invalidate();
    EXPECT_EQ(log.count("the player card"), 1);

    // Both failures show the same text, so the lines are cleared to keep the first one from
    // satisfying the second check.
    failedLines.clear();
    server->SetFault({LoopbackServer::GROW_BLOCK, REQ_GET_PROFILE, 0, 0, 1, ""});
    XChangeProfile* d = openProfile();
    EXPECT_EQ(d->bFetchFailed, 1);
    EXPECT_TRUE(contains(failedLines, text("nc_014")));
    EXPECT_STREQ(d->pEmail->GetText(), "");
    EXPECT_EQ(log.count("the profile request"), 1);
}

TEST_F(AccountWindows, ProfileDialogShowsTheServersProfile)
{
    XChangeProfile* d = openProfile();
    EXPECT_EQ(d->bFetchFailed, 0);
    EXPECT_STREQ(d->pAlias->GetText(), "Annex");
    EXPECT_STREQ(d->pEmail->GetText(), "ann@example.org");
    EXPECT_EQ(CountryOf(d->pCountry), "Norway");
    EXPECT_STREQ(d->pPassword->GetText(), "pw1");
    EXPECT_EQ(d->pOption1->bTicked, 1);
    EXPECT_EQ(d->pOption2->bTicked, 1) << "the second option is stored inverted";
    EXPECT_EQ(d->rect.right, 800);
    EXPECT_EQ(d->rect.bottom, 600);
    EXPECT_EQ(codes(), std::vector<int>{REQ_GET_PROFILE});
}

// Follows a change both ways: the server's copy is read from the book, and the local copy from the
// callback. The second option is inverted on the way out too, so an unticked box arrives as 1. The
// alias fills its field completely, and neither side may lose a letter or read beyond it.
TEST_F(AccountWindows, ApplySendsTheFieldsAndThenChangesTheLocalProfile)
{
    XChangeProfile* d = openProfile();
    d->pAlias->SetText(std::string(32, 'z').c_str());
    d->pEmail->SetText("new@example.org");
    SelectCountry(d->pCountry, "Peru");
    d->pPassword->SetText("pw9");
    d->pOption1->bTicked = 0;
    d->pOption2->bTicked = 0;
    d->onApply();
    const AccountBook::Player ann = book->Get("ann");
    EXPECT_EQ(ann.alias, std::string(32, 'z')) << "a full alias field has no terminating zero";
    EXPECT_EQ(ann.email, "new@example.org");
    EXPECT_EQ(ann.country, "Peru");
    EXPECT_EQ(ann.option1, 0);
    EXPECT_EQ(ann.option2, 1);
    EXPECT_EQ(server->accounts["ann"].password, "pw9");
    EXPECT_EQ(updates, std::vector<std::string>{std::string(32, 'z') + "|pw9|new@example.org|Peru"});
    EXPECT_EQ(lobbies(), 0) << "the dialog stays";
    EXPECT_TRUE(d->isValid);
}

// The local profile is changed only after the server has agreed; otherwise the two could differ
// after a refusal. The typed email stays in its field, so the player can try again.
TEST_F(AccountWindows, RefusedChangeLeavesTheLocalProfileAlone)
{
    XChangeProfile* d = openProfile();
    d->pEmail->SetText("new@example.org");
    server->SetFault({LoopbackServer::ERROR_STATUS, REQ_CHANGE_PROFILE, 0, 0, 0, "Profile locked."});
    d->onApply();
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(std::find(failedLines.begin(), failedLines.end(), "Profile locked.") != failedLines.end());
    EXPECT_STREQ(d->pEmail->GetText(), "new@example.org");
}

TEST_F(AccountWindows, FailedFetchGivesWayToTheLobbyAtTheNextFrame)
{
    server->SetFault({LoopbackServer::ERROR_STATUS, REQ_GET_PROFILE, 0, 0, 0, "No."});
    XChangeProfile* d = openProfile();
    EXPECT_EQ(d->bFetchFailed, 1);
    EXPECT_EQ(lobbies(), 0);
    // The failed dialog only marks itself while it is being opened. The change to the lobby waits
    // for this frame, which is why the count is still 0 just above.
    XWin::RunGUI();
    EXPECT_EQ(lobbies(), 1);
    EXPECT_FALSE(d->isValid);
}

TEST_F(AccountWindows, BackOpensTheLobby)
{
    XChangeProfile* d = openProfile();
    d->onBack();
    EXPECT_EQ(lobbies(), 1);
    EXPECT_FALSE(d->isValid);
}

// Answer 0 means yes. The first question decides about the local profile and the second about the
// server's copy, so {0, 1} removes the player here and sends nothing. The case that tells the
// server has to stay last, because it deletes ann, whose profile each openProfile fetches.
TEST_F(AccountWindows, RemovalAsksTwiceAndTellsTheServerOnlyOnTheSecondYes)
{
    const struct {
        std::deque<int> answers;
        bool removed;
        bool told;
    } cases[] = {
        {{1}, false, false},    // cancel at the first question
        {{0, 1}, true, false},  // removed here only
        {{0, 0}, true, true},   // removed here and on the server
    };
    for (const auto& c : cases) {
        removals = 0;
        selections = 0;
        XChangeProfile* d = openProfile();
        // Taken after the dialog has fetched the profile, so that request is not counted as part
        // of the removal.
        const size_t before = server->Requests().size();
        answers = c.answers;
        d->onRemoveProfile();
        EXPECT_EQ(removals, c.removed ? 1 : 0);
        EXPECT_EQ(selections, c.removed ? 1 : 0);
        EXPECT_EQ(d->isValid != 0, !c.removed);
        const auto sent = server->Requests();
        EXPECT_EQ(sent.size() - before, c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(IntOf(sent.back()[0]), REQ_REMOVE_PROFILE);
        }
        // Only the cancelled case leaves its dialog open; it is taken away before the next one is
        // opened.
        if (d->isValid)
            d->Remove();
    }
    EXPECT_FALSE(book->Has("ann"));
}

TEST_F(AccountWindows, RemovalGoesOnWhenTheServerCannotBeReached)
{
    XChangeProfile* d = openProfile();
    // The server goes away only after the dialog has loaded its profile. With both questions
    // answered yes, the lost connection must not hold up the local removal.
    server.reset();
    answers = {0, 0};
    d->onRemoveProfile();
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(selections, 1);
}

TEST_F(AccountWindows, BadRequestsGetAnErrorStatusThatTheDialogShows)
{
    // Sends a packet by hand, past the profile dialog, because a text in place of a whole profile
    // record is needed here. The server's refusal must reach the player as text, and the stored
    // profile must stay as it was.
    auto* link = new XConnectionDialog(false);
    XPacket shortProfile, reply;
    PackInt(&shortProfile, REQ_CHANGE_PROFILE);
    PackString(&shortProfile, "short");
    EXPECT_EQ(link->SentPacket(&shortProfile, &reply, "x"), 0);
    EXPECT_TRUE(contains(failedLines, "A profile takes one whole record."));
    link->Remove();
    EXPECT_EQ(book->Get("ann").email, "ann@example.org");
}
