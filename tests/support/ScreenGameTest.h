#pragma once
// A game on a headless game screen with the real rules: the sample
// scenarios in a private working folder, a private settings store, the
// controller holding both sides, and turns played the way the phases of
// the screen play them (the human side's commands through AddToHistory,
// the hand-over to the computer player, the shown turn joined to the game
// history).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/rules/XCommands_phase.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XGameMaker.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/enVuzazuProfile.h"
#include "screens/game/XGameMain.h"
#include "support/PrefsTestEnv.h"
#include "support/TestSupport.h"
#include "support/TurnTestPlay.h"

namespace korvane_test {

inline const char* WESTERN_FRONT = "scenarios/western_front.scn";

// The working folder: the maps linked, the scenarios copied (a campaign
// writes its progress beside its mission), folders for files a test names
// itself, and a private user data folder for the game's own (the autosave).
class GameFolder {
public:
    GameFolder() : m_cd(m_dir.path())
    {
        namespace fs = std::filesystem;
        fs::create_directory_symlink(m_resources + "/maps", "maps");
        fs::copy(m_resources + "/scenarios", "scenarios", fs::copy_options::recursive);
        fs::create_directories("savegame");
        fs::create_directories("replays");
    }
    const TempDir& dir() const { return m_dir; }
    const PrivateDataFolder& data() const { return m_data; }

private:
    // Taken before the folder changes: the test run names it relatively.
    std::string m_resources = std::filesystem::absolute(resourcesDir()).string();
    TempDir m_dir;
    PrivateDataFolder m_data;
    ScopedChdir m_cd;
};

class ScreenGameTest : public ::testing::Test {
protected:
    ScreenGameTest()
    {
        Windows::XGameData::bTurnMade = false;
        std::srand(1);
    }
    ~ScreenGameTest() override { screen.FreeGameModel(); }

    // A game of the script against the computer player: the human side
    // plays race.
    void StartAgainstComputer(Windows::RACE race, Windows::GAME_TYPE type = Windows::GT_SCENARIO,
                              const char* script = WESTERN_FRONT)
    {
        std::string path = script;
        Windows::XGameData* human = nullptr;
        Windows::XGameData* computer = nullptr;
        Windows::XGameMaker::CreateGame(human, computer, type, path.data(), race, true, nullptr);
        ASSERT_TRUE(human && computer && human->IsValid() && computer->IsValid());
        screen.pGameData = human;
        screen.pAI_GameData = computer;
        screen.CreateComputerPlayer();
        screen.SaveBeginOfTurnState();
    }

    // A hot-seat game; the side of race is on screen.
    void StartHotSeat(Windows::RACE onScreen)
    {
        std::string path = WESTERN_FRONT;
        Windows::XGameData* a = nullptr;
        Windows::XGameData* b = nullptr;
        Windows::XGameMaker::CreateGame(a, b, Windows::GT_HOT_SEAT, path.data(), onScreen, true,
                                        nullptr);
        ASSERT_TRUE(a && b && a->IsValid() && b->IsValid());
        if (a->player->race != onScreen)
            std::swap(a, b);
        a->player->type = b->player->type = Windows::PT_HUMAN;
        screen.pGameData = a;
        screen.pAI_GameData = b;
        screen.pHotSeatGameData = b;
        std::snprintf(Windows::XGameMain::hotseat_name1, 256, "%s", "Ann");
        std::snprintf(Windows::XGameMain::hotseat_name2, 256, "%s", "Bob");
        screen.SaveBeginOfTurnState();
    }

    Windows::XGameData& side() { return *screen.pGameData; }

    void Add(Windows::XBasicCmd* cmd)
    {
        cmd->pGameData = screen.pGameData;
        screen.AddToHistory(cmd);
    }

    void EndPhase(Windows::GAME_PHASE next)
    {
        Add(new Windows::XEndPhaseCmd(side().game_phase, next, side().player->color));
        side().game_phase = next;
    }

    // Moves the first of the side's units that can move; its id, 0 for none.
    unsigned MoveOne()
    {
        Windows::myList<Windows::XUnit*> units;
        side().GetMyUnits(units);
        for (Windows::XUnit* unit : units) {
            if (unit->transport_id != 0 || unit->GetMP(0) <= 0)
                continue;
            Windows::myTable<bool> prohibited;
            side().BuildStdProhibitedTbl(prohibited, side().player->color);
            Windows::myList<Windows::PandR> reach;
            side().GetAvailMovement(reach, unit, prohibited, 0, false);
            const Windows::XPOS from = unit->GetPos();
            for (auto it = reach.rbegin(); it != reach.rend(); ++it) {
                if (it->x == from.x && it->y == from.y)
                    continue;
                auto* move = new Windows::XMoveCmd(unit->GetID(), from.x, from.y, it->x, it->y);
                move->pGameData = screen.pGameData;
                if (!move->CanBeMade()) {
                    delete move;
                    continue;
                }
                Add(move);
                return static_cast<unsigned>(unit->GetID());
            }
        }
        return 0;
    }

    // The end of the human turn: the hand-over (the computer plays inside
    // it), then the computer's turn is shown and the next turn starts.
    void HandOver()
    {
        EndPhase(Windows::GPH_END_TURN);
        Add(new Windows::XEndTurnCmd(side().player->color));
        ASSERT_EQ(side().SendTurn(), 1);
        ASSERT_EQ(side().EndTurn(), 1);
        ASSERT_EQ(side().ReciveTurn(), 1);
        ASSERT_TRUE(ShowReceivedTurn(side()));
        side().game_phase = Windows::GPH_GUERILLA;
        screen.SaveBeginOfTurnState();
    }

    // A whole human turn with one move, then the computer's.
    void PlayTurn()
    {
        if (side().game_phase == Windows::GPH_DISCLOSE) {
            HandOver();     // the first turn is the disclosure only
            return;
        }
        side().game_phase = Windows::GPH_GUERILLA;
        EndPhase(Windows::GPH_COMBAT);
        MoveOne();
        EndPhase(Windows::GPH_DEPLOYMENT);
        EndPhase(Windows::GPH_DISCLOSE);
        HandOver();
    }

    // Both histories of the side on screen, as stored.
    std::string HistoryBytes()
    {
        Windows::XMemoryStream s;
        side().game_history->Store(&s);
        side().turn_history->Store(&s);
        return streamBytes(s);
    }

    PrefsTestEnv prefs;
    GameFolder folder;
    Windows::XGameMain screen;
};

} // namespace korvane_test
