// The game program's installation connects every seam of the game screen;
// without a controller on screen the connected operations do nothing.

#include <gtest/gtest.h>

#include "screens/frontend/XHotSeatMenu.h"
#include "screens/game/XGame.h"
#include "screens/game/XGameEndLinks.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XGameMain_saveSeams.h"
#include "screens/game/XGameMain_seams.h"
#include "screens/game/XGameScreenLinks.h"
#include "screens/game/XGameScreenSeams.h"
#include "screens/game/XPanelHooks.h"

namespace Windows {
namespace {

// Keeps every table the installation fills and puts it back afterwards, so
// the other tests of this program see the seams as they were.
struct Saved {
    XGameScreenSeams seams = GameSeams();
    XGameMain::StartSteps steps = XGameMain::steps;
    XGameMain::MapSteps mapSteps = XGameMain::mapSteps;
    decltype(XGame::showReplay) showReplay = XGame::showReplay;
    decltype(XSaveSeams::UpdatePhase) updatePhase = XSaveSeams::UpdatePhase;
    decltype(XSaveSeams::ClearScreen) clearScreen = XSaveSeams::ClearScreen;
    decltype(XSaveSeams::RestoreScreen) restoreScreen = XSaveSeams::RestoreScreen;
    decltype(XSaveSeams::ShowCityMoney) showCityMoney = XSaveSeams::ShowCityMoney;
    decltype(XSaveSeams::ShowHotSeatWellcome) wellcome = XSaveSeams::ShowHotSeatWellcome;
    decltype(XSaveSeams::MoveCameraTo) moveCamera = XSaveSeams::MoveCameraTo;
    decltype(XSaveSeams::SelectCountry) selectCountry = XSaveSeams::SelectCountry;
    decltype(XSaveSeams::UpdateHelpMessage) helpLine = XSaveSeams::UpdateHelpMessage;
    decltype(XSaveSeams::StartReplaySpeed) replaySpeed = XSaveSeams::StartReplaySpeed;
    decltype(XSaveSeams::Delay) delay = XSaveSeams::Delay;
    bool panelsInstalled = XPanelHooks::bInstalled;

    ~Saved()
    {
        GameSeams() = seams;
        XGameMain::steps = steps;
        XGameMain::mapSteps = mapSteps;
        XGame::showReplay = showReplay;
        XSaveSeams::UpdatePhase = updatePhase;
        XSaveSeams::ClearScreen = clearScreen;
        XSaveSeams::RestoreScreen = restoreScreen;
        XSaveSeams::ShowCityMoney = showCityMoney;
        XSaveSeams::ShowHotSeatWellcome = wellcome;
        XSaveSeams::MoveCameraTo = moveCamera;
        XSaveSeams::SelectCountry = selectCountry;
        XSaveSeams::UpdateHelpMessage = helpLine;
        XSaveSeams::StartReplaySpeed = replaySpeed;
        XSaveSeams::Delay = delay;
        XPanelHooks::Reset();
        XPanelHooks::bInstalled = panelsInstalled;
        XGameEndLinks::Reset();
        game_seams::Reset();
    }
};

TEST(XGameScreenLinks, InstallConnectsEverySeam)
{
    Saved saved;
    XGameEndLinks::Reset();
    XPanelHooks::Reset();
    game_seams::Reset();
    ASSERT_EQ(XGameMain::theGameMain, nullptr);

    XGameScreenLinks::Install();

    EXPECT_TRUE(game_seams::State().bConnected);

    using H = XPanelHooks;
    const bool panels[] = {
        bool(H::undo), bool(H::rollback), bool(H::stats), bool(H::mainMenu), bool(H::endGuerilla),
        bool(H::endCombat), bool(H::endDisclose), bool(H::endDeployment), bool(H::skipMovement),
        bool(H::removeUnits), bool(H::showReplay), bool(H::exitFromGame), bool(H::unselectUnit),
        bool(H::selectedPlaneProps), bool(H::changeUnit), bool(H::showUnitCard), bool(H::showDeployCtrl),
        bool(H::hideDeployCtrl), bool(H::updateCityMoney), bool(H::vegetationTransparency),
        bool(H::territoryMarkerVisibility),
    };
    for (size_t i = 0; i < std::size(panels); ++i)
        EXPECT_TRUE(panels[i]) << "panel hook " << i;

    const XGameScreenSeams& s = GameSeams();
    const bool screen[] = {
        bool(s.Undo), bool(s.Rollback), bool(s.RollbackFor), bool(s.UndoFire), bool(s.UndoBomb),
        bool(s.EndGuerilla), bool(s.EndDisclose), bool(s.EndDeployment), bool(s.UpdateHelpMessage),
        bool(s.Help), bool(s.MoveCameraToCountry), bool(s.WaitForCamera), bool(s.ShowAllHexes),
        bool(s.HideAllHexes), bool(s.SendMessage), bool(s.SaveCameraPosition),
        bool(s.SelectNextUnmovedUnfired), bool(s.ReportPlanes), bool(s.ShowUnitCard), bool(s.SaveGame),
        bool(s.LoadGame), bool(s.MainMenu), bool(s.HexUnderMouse), bool(s.SetMoveHighLight),
    };
    for (size_t i = 0; i < std::size(screen); ++i)
        EXPECT_TRUE(screen[i]) << "screen seam " << i;

    const bool save[] = {
        bool(XSaveSeams::UpdatePhase), bool(XSaveSeams::ClearScreen), bool(XSaveSeams::RestoreScreen),
        bool(XSaveSeams::ShowCityMoney), bool(XSaveSeams::ShowHotSeatWellcome), bool(XSaveSeams::MoveCameraTo),
        bool(XSaveSeams::SelectCountry), bool(XSaveSeams::UpdateHelpMessage), bool(XSaveSeams::StartReplaySpeed),
        bool(XSaveSeams::Delay),
    };
    for (size_t i = 0; i < std::size(save); ++i)
        EXPECT_TRUE(save[i]) << "save seam " << i;

    using L = XGameEndLinks;
    const bool end[] = {
        bool(L::openFirstMenu), bool(L::openTrainWithAIMenu), bool(L::openHotSeatMenu), bool(L::startCampaign),
        bool(L::startScenario), bool(L::markAsCompleted), bool(L::firstUncompleted), bool(L::playSound),
        bool(L::playMusicForThisPlanet), bool(L::hideDeployMarks), bool(L::createReplay), bool(L::saveGame),
        bool(L::loadGame), bool(L::help), bool(L::sendMessage),
    };
    for (size_t i = 0; i < std::size(end); ++i)
        EXPECT_TRUE(end[i]) << "end link " << i;

    const XGameMain::StartSteps& st = XGameMain::steps;
    EXPECT_TRUE(st.playMusic && st.greetHotSeat && st.beginGuerilla && st.beginDisclose && st.updatePhase &&
                st.showReceivedTurn && st.setHelpLine && st.noAnimation && st.updateForcesStats && st.saveState &&
                st.loadState && st.pressEndButton);
    const XGameMain::MapSteps& ms = XGameMain::mapSteps;
    EXPECT_TRUE(ms.purchaseCountry && ms.selectUnit && ms.unselectUnit && ms.showAviationRange);
    EXPECT_TRUE(XGame::showReplay != nullptr);

    // Without a controller on screen every operation is passed over.
    EXPECT_EQ(XPanelHooks::Call(H::undo), 0);
    EXPECT_EQ(XPanelHooks::Call(H::endGuerilla), 0);
    EXPECT_EQ(XPanelHooks::Call(H::selectedPlaneProps), nullptr);
    XPanelHooks::Call(H::showReplay, "none.rep");
    s.Undo();
    s.RollbackFor(7, -1);
    s.SaveGame();
    s.MainMenu();
    L::help();
    EXPECT_EQ(L::playSound(12), 12);
}

} // namespace
} // namespace Windows
