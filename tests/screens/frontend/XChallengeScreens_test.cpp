// The challenge dialog as a lost online game's revenge opens it, with the
// program's online host: the scenario list of the online folder and its map
// preview.

#include <filesystem>
#include <list>
#include <string>

#include <gtest/gtest.h>

#include "include/enVuzazuProfile.h"
#include "online/XChallengeDialog.h"
#include "online/XLobbyMenu.h"
#include "online/XOnlineHost.h"
#include "online/XSuperList.h"
#include "online/cache/XClientStorage.h"
#include "screens/frontend/XOnlineLinks.h"
#include "support/TestSupport.h"
#include "tests/ui/UIFrames.h"
#include "ui/XSimpleListCtrl.h"

using namespace Windows;

namespace {

class ChallengeScreens : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        std::filesystem::create_directories(cache.path() + "/net");
        XClientStorage::SetRoot((cache.path() + "/net").c_str());
        // A fresh stored players list: no exchange with a server.
        PLAYER5_RECORD bob{};
        std::snprintf(bob.name, sizeof bob.name, "bob");
        const std::list<PLAYER5_RECORD> players{bob};
        ASSERT_TRUE(XClientStorage::StorePlayersList(&players));
        enVuzazuProfile::WriteInt("misc", "LoginFilter", 0);
        InstallOnlineLinks();
    }
    void TearDown() override
    {
        XOnlineHost::Install(nullptr);
        XClientStorage::SetRoot("");
        UIFrames::TearDown();
    }

    korvane_test::TempDir cache;
};

XChallengeDialog* findDialog()
{
    for (const XPtr<XWin>& w : XWin::main->win_list)
        if (auto* d = dynamic_cast<XChallengeDialog*>(w.get()))
            return d;
    return nullptr;
}

} // namespace

TEST_F(ChallengeScreens, RevengeOpensTheDialogWithTheGamesScenarioSideAndOpponent)
{
    XWin::main->Add(new XChallengeDialog("bob", 1, "orvanth_open.scn"));
    XChallengeDialog* d = findDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetRace(), 1);
    EXPECT_EQ(d->GetScenarioFile(), "orvanth_open.scn");
    EXPECT_STREQ(d->GetPlayerList()->GetSelectedName(), "bob");
    d->Remove();

    XWin::main->Add(new XChallengeDialog("nobody", 0, "missing.scn"));
    d = findDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetRace(), 0);
    // The first scenario of the folder stands in.
    EXPECT_FALSE(d->GetScenarioFile().empty());
    EXPECT_STREQ(d->GetPlayerList()->GetSelectedName(), "");
    d->Remove();
}
