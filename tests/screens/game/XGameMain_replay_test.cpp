// Replays on the game screen: written after a played game and shown to its
// end, the names and titles they carry, and files that must be refused with
// the game on screen left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "screens/game/XReplayFile.h"
#include "screens/game/XSmallMap.h"
#include "support/LogCapture.h"
#include "support/ScreenGameTest.h"

using namespace Windows;
using namespace korvane_test;
namespace fs = std::filesystem;

namespace {

class Replay : public ScreenGameTest {
protected:
    // What the movement display does with a replay: every command of the
    // history applied in turn.
    void ShowToTheEnd()
    {
        XHistory* history = side().turn_history;
        while (history->CanRedo())
            ASSERT_TRUE(history->RedoNext(true));
    }

    REPLAY_DATA ReadBack(const char* path)
    {
        REPLAY_DATA r;
        EXPECT_EQ(XReplayFile::Read(path, r, nullptr), XReplayFile::READ_OK);
        return r;
    }
};

} // namespace

TEST_F(Replay, WrittenAfterAPlayedGameAndShownToItsEndGivesTheFinalModel)
{
    for (RACE race : {HUMANS, ALIENS}) {
        SCOPED_TRACE(race);
        screen.FreeGameModel();
        StartAgainstComputer(race);
        for (int i = 0; i < 4; ++i)
            PlayTurn();
        EndPhase(GPH_COMBAT);
        MoveOne();      // a turn in progress is part of the replay too
        const Model final = Snapshot(side());
        ASSERT_EQ(screen.WriteReplay("replays/game"), 1);
        char path[] = "replays/game.rep";
        const auto smallMapBefore = screen.pSmallMap ? screen.pSmallMap->id : 0;
        ASSERT_EQ(screen.ShowReplay(path), 1);
        // Each replay has a small map of its own.
        ASSERT_NE(screen.pSmallMap, nullptr);
        EXPECT_NE(screen.pSmallMap->id, smallMapBefore);
        EXPECT_EQ(side().game_type, GT_REPLAY);
        EXPECT_EQ(side().game_phase, GPH_SHOW_MOVEMENT);
        EXPECT_EQ(screen.pAI, nullptr);
        EXPECT_STREQ(screen.szReplayFile, path);
        ShowToTheEnd();
        EXPECT_TRUE(Snapshot(side()) == final);
    }
}

TEST_F(Replay, NamesTitlesAndTheFileName)
{
    StartAgainstComputer(ALIENS);
    std::snprintf(side().player->name, sizeof side().player->name, "%s", "Zed");
    std::snprintf(side().opponent->name, sizeof side().opponent->name, "%s", "AI");
    // A name holding ".rep" anywhere is taken as it is.
    ASSERT_EQ(screen.WriteReplay("replays/a.rep.old"), 1);
    EXPECT_TRUE(fs::exists("replays/a.rep.old"));
    REPLAY_DATA r = ReadBack("replays/a.rep.old");
    // The aliens' name comes first, whoever plays them.
    const bool aliens = side().player->race == ALIENS;
    EXPECT_STREQ(aliens ? r.aliens_name : r.humans_name, "Zed");
    EXPECT_STREQ(aliens ? r.humans_name : r.aliens_name, "AI");
    EXPECT_STREQ(r.title, side().title);
    EXPECT_STREQ(r.map, side().map_name);

    side().script_type = 2;
    ASSERT_EQ(screen.WriteReplay("replays/dm"), 1);
    EXPECT_STREQ(ReadBack("replays/dm.rep").title, "deathmatch");

    screen.FreeGameModel();
    StartHotSeat(HUMANS);
    ASSERT_EQ(screen.WriteReplay("replays/hot"), 1);
    r = ReadBack("replays/hot.rep");
    EXPECT_STREQ(r.aliens_name, "Ann");
    EXPECT_STREQ(r.humans_name, "Bob");
    char path[] = "replays/hot.rep";
    ASSERT_EQ(screen.ShowReplay(path), 1);
    EXPECT_STREQ(screen.szReplayName1, "Ann");
    EXPECT_STREQ(screen.szReplayName2, "Bob");
}

TEST_F(Replay, AReplayThatCannotBeWrittenIsReported)
{
    StartAgainstComputer(HUMANS);
    fs::create_directories("replays/blocked.rep.tmp");
    LogCapture log;
    EXPECT_EQ(screen.WriteReplay("replays/blocked"), 0);
    EXPECT_TRUE(log.contains("Can't write the replay replays/blocked.rep"));
    EXPECT_FALSE(fs::exists("replays/blocked.rep"));
}

// A damaged replay either shows the game recorded or is refused with the
// game on screen left as it was.
TEST_F(Replay, MissingTruncatedAndMutatedFilesShowTheGameOrAreRefused)
{
    StartAgainstComputer(HUMANS);
    PlayTurn();
    PlayTurn();
    ASSERT_EQ(screen.WriteReplay("replays/good"), 1);
    const std::string good = readFile("replays/good.rep");
    // The replay shown to its end, as a mutated one that loads must show;
    // then the same game again.
    char goodPath[] = "replays/good.rep";
    ASSERT_EQ(screen.ShowReplay(goodPath), 1);
    while (side().turn_history->CanRedo())
        ASSERT_TRUE(side().turn_history->RedoNext(false));
    const Model shown = Snapshot(side());
    screen.FreeGameModel();
    std::srand(1);
    StartAgainstComputer(HUMANS);
    PlayTurn();
    PlayTurn();
    const Model model = Snapshot(side());
    XGameData* before = screen.pGameData;
    {
        LogCapture log;
        char missing[] = "replays/none.rep";
        // A refused replay leaves the controller free to be left.
        XGameMain::isExitingFromGame = 1;
        EXPECT_EQ(screen.ShowReplay(missing), 0);
        EXPECT_EQ(XGameMain::isExitingFromGame, 0);
        EXPECT_TRUE(log.contains("Refused the replay replays/none.rep"));
        EXPECT_EQ(screen.pGameData, before);
    }
    unsigned seed = 777;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 60; ++i) {
        std::string bytes = good;
        if (i % 2 == 0) {
            bytes.resize(next() % bytes.size());
        } else {
            for (int k = 0; k < 4; ++k)
                bytes[next() % bytes.size()] = static_cast<char>(next());
        }
        writeFile("replays/mutated.rep", bytes);
        char mutated[] = "replays/mutated.rep";
        if (screen.ShowReplay(mutated) == 1) {
            // Loaded: it shows the game recorded.
            XHistory* history = side().turn_history;
            while (history->CanRedo())
                ASSERT_TRUE(history->RedoNext(false)) << i;
            ASSERT_TRUE(Snapshot(side()) == shown) << i;
            screen.FreeGameModel();
            std::srand(1);
            StartAgainstComputer(HUMANS);
            PlayTurn();
            PlayTurn();
            before = screen.pGameData;
            continue;
        }
        ASSERT_EQ(screen.pGameData, before) << i;
        ASSERT_TRUE(Snapshot(side()) == model) << i;
    }
}
