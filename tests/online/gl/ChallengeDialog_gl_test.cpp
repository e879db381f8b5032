// The challenge dialog with a stored players list drawn through the
// engine's renderer at 800 x 600, halved and compared with a reference
// picture. Run with KORVANE_UPDATE_REFERENCE=1 to write the picture again.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/gl/ReferenceFrame.h"
#include "include/enVuzazuProfile.h"
#include "online/XChallengeDialog.h"
#include "online/XOnlineHost.h"
#include "online/XSuperList.h"
#include "online/cache/XClientStorage.h"
#include "support/FakeOnlineHost.h"
#include "support/PrefsTestEnv.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XItems.h"
#include "ui/XScrData.h"
#include "ui/XSimpleCheckBox.h"
#include "ui/XSimpleListCtrl.h"

using namespace Windows;
using namespace korvane_test;

namespace {

PLAYER5_RECORD player(const char* name, int wins, int rank, const char* country)
{
    PLAYER5_RECORD p{};
    std::snprintf(p.name, sizeof p.name, "%s", name);
    p.wins = wins;
    p.rank = rank;
    std::snprintf(p.country, sizeof p.country, "%s", country);
    // The login is set to the current local minute, so its age hardly depends on when the test
    // runs and the picture stays the same.
    time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // XTIME counts days from zero, as months do, so tm_mday - 1 means today and not yesterday.
    p.last_login = XTIME{local.tm_year + 1900, local.tm_mon, local.tm_mday - 1, local.tm_hour, local.tm_min, 0};
    return p;
}

// Draws the dialog with its data under the test's control: the players come from a cache in a
// temporary folder, and the scenario list from functions set on the fake host. TearDown undoes
// this in reverse, with the base fixture last.
class ChallengeDialogGL : public UiGLFixture {
protected:
    // Absolute before the test moves into the resources folder.
    ChallengeDialogGL()
        : UiGLFixture(800, 600, 2),
          referencePath(std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data" /
                                                  "challenge_dialog.png")
                            .string())
    {
    }
    void BeforeToolkit() override
    {
        XScrData::SetResolution(W, H);
        XWin::BaseInit();
    }
    void SetUp() override
    {
        UiGLFixture::SetUp();
        host = std::make_unique<FakeOnlineHost>("ann");
        std::filesystem::create_directories(cache.path() + "/net");
        // Must come before the list is stored, so that it lands in the temporary folder.
        XClientStorage::SetRoot((cache.path() + "/net").c_str());
        // A fresh stored list: the dialog asks the server nothing.
        const std::list<PLAYER5_RECORD> players{
            player("ann", 12, 4, "Norway"), player("Bobcat", 31, 7, "Chile"), player("Corvid", 5, 2, "Peru"),
            player("Dunmore", 18, 5, "Canada"), player("Estrel", 9, 3, "Japan"), player("Farrow", 44, 9, "Kenya")};
        ASSERT_TRUE(XClientStorage::StorePlayersList(&players));
        // The scenario list as the screens give it: one entry per script.
        host->makeScenarioList = [](const char*, ItemHandler onSelect) -> XSimpleListCtrl* {
            auto* list = new XSimpleListCtrl(176, 175, true);
            // Set before the list is handed over, so that a later selection reaches the dialog.
            list->onSelect = onSelect;
            for (const char* file : {"kaldris_war.scn", "orvanth_open.scn"})
                list->AddItem(new XLocalTextCtrlItem(file, "mb_std_item", 0));
            return list;
        };
        // Ignores the wanted name and picks the first row. That is kaldris_war.scn, the same file
        // the test passes to the dialog, so both agree.
        host->selectScenario = [](XSimpleListCtrl* list, const char*) { list->SelectItem(0); };
    }
    void TearDown() override
    {
        XClientStorage::SetRoot("");
        host.reset();
        UiGLFixture::TearDown();
    }

    std::string referencePath;
    PrefsTestEnv prefs;
    TempDir cache;
    std::unique_ptr<FakeOnlineHost> host;
};

} // namespace

TEST_F(ChallengeDialogGL, PlayersListAndTerms)
{
    auto* d = new XChallengeDialog("Bobcat", 1, "kaldris_war.scn");
    root->Add(d);
    // All six stored players are listed, the host's own "ann" among them.
    ASSERT_EQ(d->GetPlayerList()->GetPlayers().size(), 6u);
    EXPECT_EQ(d->GetScenarioFile(), "kaldris_war.scn");
    EXPECT_STREQ(d->GetPlayerList()->GetSelectedName(), "Bobcat");
    const std::vector<uint32_t> frame = drawFrame();
    // The frame is 400 x 300 here: the 800 x 600 window divided by the scale of 2.
    expectPixelsMatchReference(frame, W / SCALE, H / SCALE, referencePath, 64, 4);
    // The deadline box's caption and rows stand on their frame's inner
    // colour, the last row's lower edge included.
    XSimpleSelectBox* box = d->GetDeadlineBox();
    ASSERT_EQ(box->states.size(), 4u);
    auto onFrame = [&](int x, int y) {
        // Takes window coordinates and finds the pixel in the halved frame. For x 140 and y 100
        // that is 50 * 400 + 70 = 20070.
        const uint32_t p = frame[size_t(y / SCALE) * (W / SCALE) + size_t(x / SCALE)];
        // A pixel matches if its three colour channels each differ by at most 6 from the inner
        // colour, which leaves room for rounding in drawing and halving.
        for (int k = 0; k < 3; ++k)
            if (std::abs(channel(p, k) - channel(0x16202A, k)) > 6)
                return false;
        return true;
    };
    // The caption and the rows are probed in one column, 140 pixels to the right of the box's left
    // edge.
    const int right = box->rect.left + 140;
    EXPECT_TRUE(onFrame(right, box->rect.top)) << "caption";
    for (size_t i = 0; i < box->states.size(); ++i) {
        const XWin* row = box->states[i].get();
        EXPECT_EQ(row->rect.left, box->rect.left);
        // Two window pixels are one pixel of the halved frame, so this looks just below the row.
        // For the last row it shows whether the frame reaches past it.
        EXPECT_TRUE(onFrame(right, row->rect.bottom + 2)) << "row " << i;
    }
    // Taken out of the window tree while the host still exists; TearDown resets the host later.
    d->Remove();
}
