// Whole games played on the game screen through its own input: the
// training scenario against the first and the second computer player for
// ten turns each, and a hot-seat game on the western front. After every
// hand-over both sides' models are equal and the other side's turn has been
// shown to its end; frames of each phase show the map, the units and the
// panels; the log holds no assertion and no error.
#include "tests/screens/game/gl/PlayedGameGL.h"

#include <chrono>
#include <map>

#include "game/rules/XGameMaker.h"
#include "screens/game/XSelectNewUnitCtrl.h"
#include "screens/game/XSmallMap.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const char TRAINING[] = "scenarios/train/miravel_drill.scn";

// What a frame of the game screen must show: the land drawn in many
// colours, the right panel and the small map filled.
struct PhaseFrame {
    int phase;
    size_t land;
    size_t panel;
    size_t smallMap;
    bool purchaseList;
    bool unitPanel;
};

class PlayedGame : public PlayedGameGL {
protected:
    void onWatching() override
    {
        // A frame of the second turn shown.
        if (turnsShown == 1)
            onPhaseFrame(GPH_SHOW_MOVEMENT);
    }

    void onPhaseEnd(int phase) override { onPhaseFrame(phase); }

    void onPhaseFrame(int phase)
    {
        // One frame of each phase the player ends, the first time after the
        // first turn (which is the disclosure only).
        if (turnsShown < 1 || shot.count(phase))
            return;
        shot.insert(phase);
        const std::vector<uint32_t> frame = capture();
        XGameMain* g = game();
        const XRect panel = g->pRightPanel ? g->pRightPanel->rect : XRect{576, 8, 800, 600};
        const XRect map = g->pSmallMap ? g->pSmallMap->rect : XRect{576, 0, 800, 8};
        phaseFrames.push_back({phase, colours(frame, 24, 24, panel.left - 8, H - 24),
                          colours(frame, panel.left, panel.top, panel.right, panel.bottom),
                          colours(frame, map.left, map.top, map.right, map.bottom),
                          g->pPurchaseList && g->pPurchaseList->parent,
                          g->nSelectedUnit != 0});
    }

    void onPurchase() override
    {
        XSelectNewUnitCtrl* list = game()->pPurchaseList;
        if (purchaseListColours || !list || !list->parent)
            return;
        const std::vector<uint32_t> frame = capture();
        purchaseListColours = colours(frame, std::max(0, int(list->rect.left)), std::max(0, int(list->rect.top)),
                                      std::min(W, int(list->rect.right)), std::min(H, int(list->rect.bottom)));
    }

    void onTurnShown() override
    {
        XGameMain* g = game();
        XGameData& shown = *g->pGameData;
        XGameData& other = g->pHotSeatGameData ? *g->pHotSeatGameData : *g->pAI_GameData;
        if (!(Snapshot(shown) == Snapshot(other)))
            ++splits;
        // Every command received was shown.
        const XHistory& h = *shown.turn_history;
        if (h.GetCursor() != h.GetCommands().end())
            ++cutShort;
        // Every unit on the map has its model, a unit aboard none.
        for (XUnit* u : *shown.all_units)
            if (!u->IsInside() && u->hp_left > 0 && !view->findNode((unsigned long)u->GetID()))
                ++missingModels;
    }

    // A local game of the training scenario against the computer, as the
    // single-player menu starts it.
    void startAgainstComputer()
    {
        // The controller first: it is the display the rules show the map on.
        auto* controller = new XGameMain();
        XGameData* human = nullptr;
        XGameData* computer = nullptr;
        std::string script = TRAINING;
        XGameMaker::CreateGame(human, computer, GT_SCENARIO, script.data(), HUMANS, true, nullptr);
        ASSERT_TRUE(human && computer);
        ASSERT_TRUE(XFrontEnd::StartGame(controller, human, computer));
        ASSERT_NE(game(), nullptr);
        // Outnumbered from the start, the player defends with every unit.
        defend = true;
        maxActions = 20;
    }

    void playTenTurns()
    {
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        const bool played = playUntil([this] { return !game() || turnsShown >= kPlayedTurns; }, 6000);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%d turns in %d frames, %.1f s; %d hex clicks, %d camera moves, %d keys, %d buttons, "
                    "%d shots and %d moves planned, %zu dialogs\n",
                    turnsShown, frames, seconds, hexClicks, cameraMoves, keyPresses, buttonPresses,
                    shotsPlanned, movesPlanned, dialogs.size());
        ASSERT_TRUE(played) << "the game stalled in phase " << (side() ? side()->game_phase : -1);
        // The game goes ten turns unless the computer wins it on the way;
        // a game decided shows its outcome, whose exit leaves the game screen.
        EXPECT_TRUE(turnsShown >= kPlayedTurns || victoryDialogs > 0) << turnsShown << " turns, no outcome";
        if (victoryDialogs > 0 || !game()) {
            EXPECT_EQ(victoryDialogs, 1);
            EXPECT_EQ(game(), nullptr);
        }
        EXPECT_EQ(splits, 0);
        EXPECT_EQ(cutShort, 0);
        EXPECT_EQ(missingModels, 0);
        EXPECT_GT(hexClicks, 2 * kPlayedTurns);
        EXPECT_GT(shotsPlanned + movesPlanned, kPlayedTurns);
        EXPECT_GT(purchases, kPlayedTurns / 2);
        expectCleanLog(log);
        checkFrames();
    }

    // No assertion and no error of the game. The offscreen display has no
    // cursors to show, which its driver reports at each change of the hover
    // cursor.
    static void expectCleanLog(const LogCapture& log)
    {
        for (const std::string& line : log.lines) {
            if (line.find("cursor") != std::string::npos)
                continue;
            EXPECT_EQ(line.find("[assert]"), std::string::npos) << line;
            EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        }
    }

    void checkFrames()
    {
        ASSERT_GE(phaseFrames.size(), 2u);
        for (const PhaseFrame& f : phaseFrames) {
            SCOPED_TRACE(f.phase);
            EXPECT_GT(f.land, 150u) << "the map is drawn";
            EXPECT_GT(f.panel, 30u) << "the right panel is drawn";
            EXPECT_GT(f.smallMap, 10u) << "the small map is drawn";
        }
        EXPECT_GT(purchaseListColours, 20u) << "the purchase list is drawn while buying";
    }

    std::set<int> shot;
    std::vector<PhaseFrame> phaseFrames;
    size_t purchaseListColours = 0;
    int splits = 0;
    int cutShort = 0;
    int missingModels = 0;
};

} // namespace

TEST_F(PlayedGame, TenTurnsOfTheTrainingAgainstTheFirstComputerPlayer)
{
    startAgainstComputer();
    ASSERT_FALSE(HasFatalFailure());
    playTenTurns();
}

TEST_F(PlayedGame, TenTurnsOfTheTrainingAgainstTheSecondComputerPlayer)
{
    enVuzazuProfile::WriteInt("misc", "UseNewAi", 1);
    enVuzazuProfile::WriteInt("misc", "UseNewAi2", 1);
    startAgainstComputer();
    ASSERT_FALSE(HasFatalFailure());
    useButton = true;
    playTenTurns();
}

TEST_F(PlayedGame, SixTurnPairsOfAHotSeatGameOnTheWesternFrontByClicks)
{
    // As the hot-seat menu starts it, with both names given.
    std::snprintf(XGameMain::hotseat_name1, sizeof XGameMain::hotseat_name1, "%s", "Vex");
    std::snprintf(XGameMain::hotseat_name2, sizeof XGameMain::hotseat_name2, "%s", "Ada");
    auto* controller = new XGameMain();
    XGameData* first = nullptr;
    XGameData* second = nullptr;
    std::string script = "scenarios/western_front.scn";
    XGameMaker::CreateGame(first, second, GT_HOT_SEAT, script.data(), HUMANS, true, nullptr);
    ASSERT_TRUE(first && second);
    first->player->type = second->player->type = PT_HUMAN;
    ASSERT_TRUE(XFrontEnd::StartGame(controller, first, second));
    useButton = true;
    maxActions = 2;

    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    const bool played = playUntil([this] { return !game() || turnsShown >= kHotSeatHandOvers; }, 6000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d hand-overs in %d frames, %.1f s; %d hex clicks, %d camera moves, %d buttons, %d keys\n",
                turnsShown, frames, seconds, hexClicks, cameraMoves, buttonPresses, keyPresses);
    ASSERT_TRUE(played) << "the game stalled in phase " << (side() ? side()->game_phase : -1);
    ASSERT_NE(game(), nullptr) << "the game screen was left";
    EXPECT_GE(turnsShown, kHotSeatHandOvers);
    EXPECT_EQ(splits, 0);
    EXPECT_EQ(cutShort, 0);
    EXPECT_EQ(missingModels, 0);
    EXPECT_EQ(keyPresses, 0) << "every phase was ended by the button";
    // Each hand-over greeted the arriving player.
    int greetings = 0;
    for (int type : dialogs)
        greetings += type == STDDT_MESSAGE;
    EXPECT_GE(greetings, kHotSeatHandOvers);
    expectCleanLog(log);
    checkFrames();
}
