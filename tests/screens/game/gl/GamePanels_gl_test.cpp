// The game screen's panels over the training scenario, drawn through the
// engine's renderer at 800 x 600, downscaled by two and compared with
// reference pictures: the purchase list with greyed-out types, the right
// panel with the country panel and a unit card, and a transport's
// passengers; then the playback speed control. Run with
// KORVANE_UPDATE_REFERENCE=1 to write the pictures again.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/render/enRenderer.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "screens/game/XCombatSpeedCtrl.h"
#include "screens/game/XCountryCtrl.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XPassangersInfoCtrl.h"
#include "screens/game/XRightPanelCtrl.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "support/ScriptSide.h"
#include "tests/engine/core/gl/ReferenceFrame.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"

using namespace Windows;
using namespace korvane_test;

namespace {

std::string referenceDir()
{
    static const std::string dir =
        std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data").string();
    return dir;
}

class PanelsGL : public UiGLFixture {
protected:
    PanelsGL() : UiGLFixture(800, 600, 2) { referenceDir(); }
    void AfterRenderer() override { engine->pRenderer->Initialize(); }
    void BeforeToolkit() override
    {
        XScrData::SetResolution(W, H);
        XWin::BaseInit();
    }

    // The colours of the downscaled frame within a screen rectangle.
    size_t distinctColours(const std::vector<uint32_t>& frame, const XRect& r) const
    {
        std::set<uint32_t> seen;
        for (int y = r.top; y < r.bottom; y += SCALE)
            for (int x = r.left; x < r.right; x += SCALE)
                seen.insert(frame[size_t(y / SCALE) * (W / SCALE) + x / SCALE]);
        return seen.size();
    }
};

} // namespace

TEST_F(PanelsGL, PurchaseListRightPanelAndPassengers)
{
    std::unique_ptr<XGameData> data =
        ScriptSide("scenarios/train/miravel_drill.scn", 0, GT_SCENARIO, PT_HUMAN);
    ASSERT_TRUE(data);
    XGameMain* screen = new XGameMain();
    screen->pGameData = data.get();
    data->game_phase = GPH_DEPLOYMENT;
    XCountry* calder = data->GetCountry(1);
    ASSERT_NE(calder, nullptr);
    calder->nBank = 3;
    calder->am.amTotalRevenue = 12;
    calder->am.amRevenueDoze = 4;
    // The controller answers which types can be placed in the country.

    auto* list = new XSelectNewUnitCtrl();
    root->Add(list);
    screen->pPurchaseList = list;
    auto* panel = new XRightPanelCtrl();
    root->Add(panel);
    screen->pRightPanel = panel;
    panel->UpdatePhase();
    screen->SelectCountry(1);
    list->SelectUnit(U_TANK);
    panel->ShowUnitInfo(data->GetUnit(4100u));

    // A land transport with a trooper aboard.
    auto* transport = new XUnit(XUnit::Get(U_LTRANSP), data.get(), false);
    transport->ChangePos(8, 16);
    data->all_units->Add(transport);
    XUnit* trooper = data->GetUnit(4097u);
    ASSERT_NE(trooper, nullptr);
    ASSERT_TRUE(trooper->GoIn(transport));
    auto* passengers = new XPassangersInfoCtrl(data.get(), Functor1<int, int>());
    root->Add(passengers, true);
    passengers->Show(transport);
    passengers->PlaceAt(560, 330);

    const std::vector<uint32_t> frame = drawFrame();
    // The list and the panels are drawn.
    EXPECT_GT(distinctColours(frame, list->rect), 40u);
    EXPECT_GT(distinctColours(frame, panel->rect), 40u);
    EXPECT_GT(distinctColours(frame, passengers->rect), 20u);
    std::set<uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 60u);
    expectPixelsMatchReference(frame, W / SCALE, H / SCALE, referenceDir() + "/game_panels.png", 64, 4);

    passengers->Remove();
    passengers->Invalidate();
    screen->pRightPanel = nullptr;
    screen->pPurchaseList = nullptr;
    panel->Remove();
    list->Remove();
    screen->pGameData = nullptr;
    data.reset();
    screen->Invalidate();
}

TEST_F(PanelsGL, SpeedControlWhileAReplayIsShown)
{
    auto* speed = new XCombatSpeedCtrl();
    root->Add(speed);
    speed->SetPlayingSpeed(2.0f);
    speed->SetSideAndTurn(1, 12);
    const std::vector<uint32_t> frame = drawFrame();
    EXPECT_GT(distinctColours(frame, speed->rect), 40u);
    expectPixelsMatchReference(frame, W / SCALE, H / SCALE, referenceDir() + "/speed_control.png", 64, 4);
    speed->Remove();
}
