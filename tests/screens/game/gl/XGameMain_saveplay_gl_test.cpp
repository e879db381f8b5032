// A game on the game screen through its own input against the first
// computer player: five turns, a save, two turns more, the load, and play on
// until the game is decided; the outcome dialog is shown with its replay
// button, the replay is written as that button writes it and the player
// leaves by the exit button; the replay, shown on a new game screen to its
// end, gives the final model of the loaded game.
#include "tests/screens/game/gl/PlayedGameGL.h"

#include <filesystem>

#include "Shared/Elements/UserFolders.h"
#include "game/rules/XGameMaker.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class SavedAndReplayed : public PlayedGameGL {
protected:
    void onVictoryDialog(XWin* dialog) override
    {
        if (!replaySaved) {
            finalModel = Snapshot(*side());
            // What the dialog's replay button ends in, once its file dialog
            // has a name.
            replaySaved = (victoryButtons(dialog) & XGameMain::VB_SAVE_REPLAY) && game()->WriteReplay((ReplaysFolder() + "/play").c_str()) == 1;
            return;
        }
        pressVictoryButton(dialog, XGameMain::VB_EXIT);
    }

    bool replaySaved = false;
    Model finalModel;
};

std::vector<std::string> Replays()
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(ReplaysFolder()))
        if (e.path().extension() == ".rep")
            out.push_back(e.path().string());
    return out;
}

} // namespace

TEST_F(SavedAndReplayed, FiveTurnsSaveTwoMoreLoadPlayToTheDecisionAndItsReplay)
{
    enVuzazuProfile::WriteString("misc", "local_alias", "Ada");
    auto* controller = new XGameMain();
    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    std::string script = "scenarios/train/miravel_drill.scn";
    XGameMaker::CreateGame(human, computer, GT_SCENARIO, script.data(), HUMANS, true, nullptr);
    ASSERT_TRUE(human && computer);
    ASSERT_TRUE(XFrontEnd::StartGame(controller, human, computer));
    LogCapture log;

    // Five turns, the save, two turns more (fewer under the sanitizers).
    const int saveAt = kToTheDecision ? 5 : 2;
    const int loadAt = kToTheDecision ? 7 : 3;
    ASSERT_TRUE(playUntil([this, saveAt] { return turnsShown >= saveAt; }, 3000));
    ASSERT_NE(game(), nullptr);
    const Model atSave = Snapshot(*side());
    const int turnAtSave = side()->GetTurnNumber();
    std::string saved = SavedGamesFolder() + "/five.svg";
    char* path = saved.data();
    ASSERT_EQ(game()->SaveGame(path), 1);

    ASSERT_TRUE(playUntil([this, loadAt] { return !game() || turnsShown >= loadAt; }, 3000));
    ASSERT_NE(game(), nullptr) << "decided before the load";
    EXPECT_FALSE(Snapshot(*side()) == atSave);
    ASSERT_EQ(game()->LoadGame(path), 1);
    EXPECT_TRUE(Snapshot(*side()) == atSave);
    EXPECT_EQ(side()->GetTurnNumber(), turnAtSave);
    lastSide = nullptr;     // a new turn for the player

    if (kToTheDecision) {
        // On to the decision: the outcome, its replay saved, the game left.
        ASSERT_TRUE(playUntil([this] { return !game(); }, 8000));
        EXPECT_EQ(victoryDialogs, 1);
        ASSERT_TRUE(replaySaved);
    } else {
        // One turn more, its replay written, the game left.
        const int shown = turnsShown;
        ASSERT_TRUE(playUntil([this, shown] { return !game() || turnsShown > shown; }, 3000));
        ASSERT_NE(game(), nullptr);
        finalModel = Snapshot(*side());
        ASSERT_EQ(game()->WriteReplay((ReplaysFolder() + "/play").c_str()), 1);
        game()->ExitFromGame();
    }
    const std::vector<std::string> replays = Replays();
    ASSERT_EQ(replays.size(), 1u);

    // The replay on a new game screen, as the program shows one named on
    // its command line, to its end.
    auto* player = new XGameMain();
    root->Add(player, false);
    std::string replay = replays.front();
    ASSERT_EQ(player->ShowReplay(replay.data()), 1);
    XWin::ChangeFocus(player);
    ASSERT_TRUE(playUntil(
        [this] { return side() && side()->game_type == GT_REPLAY && !side()->turn_history->CanRedo(); }, 8000));
    EXPECT_TRUE(Snapshot(*side()) == finalModel);
    for (const std::string& line : log.lines) {
        if (line.find("cursor") != std::string::npos)
            continue;
        EXPECT_EQ(line.find("[assert]"), std::string::npos) << line;
    }
}
