// Simulated series with players that only end their turns: the files a
// series leaves, its result lines, and which games it plays.
#include "game/rules/XGameMaker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/rules/XCommands_phase.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XPlayer.h"
#include "include/enVuzazuProfile.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/PacketRecords.h"
#include "support/PrefsTestEnv.h"
#include "support/SeriesRecorder.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;
namespace fs = std::filesystem;

namespace {

// Receives the other side's turn, then ends its own.
class EndingPlayer : public XSimulatedPlayer {
public:
    // Keeps a bare pointer and doesn't own the side, so the XGameData has to outlive the player.
    explicit EndingPlayer(XGameData* side) : m_side(side) {}

    void MakeMove() override
    {
        XGameData& gd = *m_side;
        gd.ReciveTurn();
        // Every received command is redone first, so the cursor stands at the end before the turn
        // goes over to the game history and this side's own commands are added.
        while (gd.turn_history->CanRedo())
            gd.turn_history->RedoNext(false);
        gd.game_history->AppendTurn(*gd.turn_history);
        // The command takes the phase being left from gd.game_phase, so it must be built before
        // the assignment that follows overwrites that field.
        gd.turn_history->Add(new XEndPhaseCmd(gd.game_phase, GPH_END_TURN, gd.player->color),
                             false, false);
        gd.game_phase = GPH_END_TURN;
        // The end of turn closes the list and must be in it before SendTurn hands the turn over.
        gd.turn_history->Add(new XEndTurnCmd(gd.player->color), false, false);
        gd.SendTurn();
        ++m_moves;
    }
    // The number tells both the side and its progress: a side whose color is 1 writes 1003 after
    // three moves. A state saved for the wrong side or at the wrong moment therefore differs.
    void Save(XStream& s) override { WriteLE32(&s, m_side->player->color * 1000 + m_moves); }

private:
    XGameData* m_side;
    int m_moves = 0;
};

// The flag for the kind of player is ignored: both kinds only end their turns.
std::unique_ptr<XSimulatedPlayer> MakeEnding(XGameData* side, bool)
{
    return std::make_unique<EndingPlayer>(side);
}

// Side 0 is the aliens (RED) and keeps its unit 1 to the end, so it never
// wins; side 1 wins once RED has ended `greenWinsAt` turns (0: never).
std::string Script(int greenWinsAt)
{
    std::string s = "TYPE, SCENARIO\nMAP, \"miravel.map\"\nTITLE, \"Quiet Border\"\n"
                    "PLAYER, 1, AI, ALIENS, WAIT FOR TURN\nPLAYER, 2, AI, HUMANS, DISCLOSE\n"
                    "COUNTRY, 1, ALLY OF GREENS\nCOUNTRY, 3, ALLY OF REDS\n"
                    "UNIT, 1, LBOTA, ALIENS, 12, 16\n"
                    "VICTORY, 1, UNIT, SPECIFIC, 1\n";
    // Script(4) adds "VICTORY, 2, UNIT, SPECIFIC, 999, 4", and no UNIT line places a unit 999.
    // With 0 both sides' conditions name unit 1, which stays on the map, so nobody wins and the
    // turn limit has to end the game.
    if (greenWinsAt > 0)
        s += "VICTORY, 2, UNIT, SPECIFIC, 999, " + std::to_string(greenWinsAt) + "\n";
    else
        s += "VICTORY, 2, UNIT, SPECIFIC, 1\n";
    return s;
}

class GameMakerTest : public ::testing::Test {
protected:
    GameMakerTest() : cwd(dir.path()), recorder(MakeEnding)
    {
        // The working folder is the temporary one, so these links let relative paths such as the
        // script's map still reach the real resources.
        for (const char* folder : {"maps", "local"})
            fs::create_directory_symlink(fs::path(resourcesDir()) / folder, dir.file(folder));
        // The flag is static and outlives the test; the destructor clears it so that later tests
        // don't start a series.
        XGameData::ai_simulation = true;
    }
    ~GameMakerTest() override { XGameData::ai_simulation = false; }

    void Run(const std::string& script, int games, int maxTurns)
    {
        writeFile(dir.file("game.scn"), script);
        // The whole series is played inside CreateGame, so the script and both settings must be
        // written before that call.
        enVuzazuProfile::WriteInt("misc", "AiSimulationTotalGames", games);
        enVuzazuProfile::WriteInt("misc", "AIvsAI_MaxTurns", maxTurns);
        // A made-up address that must never be dereferenced. It is not null, so the null checks
        // after the call prove that CreateGame cleared both pointers itself.
        XGameData* human = reinterpret_cast<XGameData*>(1);
        XGameData* computer = human;
        char name[] = "game.scn";
        XGameMaker::CreateGame(human, computer, GT_SCENARIO, name, HUMANS, true, nullptr);
        EXPECT_EQ(human, nullptr);
        EXPECT_EQ(computer, nullptr);
    }

    std::string Results()
    {
        // The series' results are the player's: never among the game's data.
        EXPECT_FALSE(fs::exists(dir.file("aires.txt")));
        return readFile(data.file("aires.txt"));
    }

    // Members are built in this order and destroyed in reverse: cwd needs dir to exist, and the
    // working folder is left again before dir goes.
    PrefsTestEnv prefs;
    TempDir dir;
    korvane_test::PrivateDataFolder data;
    ScopedChdir cwd;
    SeriesRecorder recorder;
};

TEST_F(GameMakerTest, AWonGameEndsItsLineWithTheWinnerAndTheTurnPairs)
{
    Run(Script(4), 1, 100);
    EXPECT_EQ(Results(), "replays//ai00000.rep Quiet Border            GREEN 4\n");
    ASSERT_EQ(recorder.games.size(), 1u);
    const GameRecord& game = recorder.games[0];
    // The first entry is the history before any move, so four moves of side 0 leave five entries.
    EXPECT_EQ(game.sides[0].histories.size(), 5u);
    // The replay: side 0's facts, then the winner's (side 1's) history.
    const auto replay = packetRecords(data.file("replays/ai00000.rep"));
    ASSERT_EQ(replay.size(), 6u);
    EXPECT_EQ(replay[0].second, le(1));
    // The stored strings include their closing zero: ten letters make 11 bytes here, and the
    // eleven of the map name make 12.
    EXPECT_EQ(replay[1].second, std::string("deathmatch", 11));
    EXPECT_EQ(replay[2].second, std::string("miravel.map", 12));
    EXPECT_EQ(replay[3].second, le(ALIENS));
    EXPECT_EQ(replay[5].second, game.sides[1].histories.back());
    // RED's fourth turn, in pair 3 counted from 0, fulfils GREEN's condition. The save after that
    // turn exists as 3r, while pair 4 never starts and so leaves no 4g.
    EXPECT_FALSE(fs::exists(data.file("savegame/AIvsAI_0/4g.svg")));
    EXPECT_TRUE(fs::exists(data.file("savegame/AIvsAI_0/3r.svg")));
}

TEST_F(GameMakerTest, EveryTurnIsSavedFromBothSidesBeforeItsMove)
{
    Run(Script(0), 1, 3);
    EXPECT_EQ(Results(), "replays//ai00000.rep Quiet Border            DRAW!\n");
    const GameRecord& game = recorder.games.at(0);
    EXPECT_EQ(packetRecords(data.file("replays/ai00000.rep")).at(5).second,
              game.sides[1].histories.back());
    std::string camera(64, '\0');
    // The expected camera block is 64 zero bytes but for the first four, which hold this float bit
    // for bit.
    const float first = 10.0f / 99.0f;
    std::memcpy(&camera[0], &first, 4);
    for (int t = 0; t < 3; ++t) {
        for (char c : {'g', 'r'}) {
            SCOPED_TRACE(std::to_string(t) + c);
            // "g": side 1 before side 0's move, with side 0's player.
            const int saved = c == 'g' ? 1 : 0;
            const SideRecord& side = game.sides[saved];
            const SideRecord& other = game.sides[1 - saved];
            // Side 0 moves first in a pair. In pair 1 the "g" save therefore holds side 1 after
            // one move, and the "r" save holds side 0 after two.
            const size_t moves = c == 'g' ? t : t + 1;
            const auto r = packetRecords(
                data.file("savegame/AIvsAI_0/" + std::to_string(t) + c + ".svg"));
            ASSERT_EQ(r.size(), 12u);
            EXPECT_EQ(r[0], PacketRecord(PACKET_BLOCK, camera));
            EXPECT_EQ(r[1].second, std::string("game.scn", 9));
            EXPECT_EQ(r[2].second, le(saved == 0 ? ALIENS : HUMANS));
            EXPECT_EQ(r[3], PacketRecord(PACKET_BLOCK, le(GT_SCENARIO)));
            EXPECT_EQ(r[5].second, side.histories.at(moves));
            EXPECT_EQ(r[6].second, "");
            // The player's state comes from the side about to move, not from the side whose
            // history is saved.
            EXPECT_EQ(r[7].second, other.states.at(t));
            EXPECT_EQ(r[8], PacketRecord(PACKET_INT, le(7)));
            EXPECT_EQ(r[9], PacketRecord(PACKET_INT, le(6)));
            EXPECT_EQ(r[10], PacketRecord(PACKET_STRING, std::string(1, '\0')));
            EXPECT_EQ(r[11].first, PACKET_INT);   // the side's disclosures this turn
        }
    }
    // With a limit of 3 the pairs are 0 to 2, so nothing of a pair 3 may appear, not even a
    // temporary file.
    EXPECT_FALSE(fs::exists(data.file("savegame/AIvsAI_0/3g.svg")));
    EXPECT_FALSE(fs::exists(data.file("savegame/AIvsAI_0/3g.svg.tmp")));
}

TEST_F(GameMakerTest, PresentReplaysArePassedOverAndLinesAppended)
{
    // Numbers 0 and 1 are taken, so three games get 2, 3 and 4: the setting counts games played,
    // not the highest replay number.
    writeFile(data.file("replays/ai00000.rep"), "old");
    writeFile(data.file("replays/ai00001.rep"), "old");
    writeFile(data.file("aires.txt"), "earlier line\n");
    Run(Script(1), 3, 5);
    EXPECT_EQ(Results(), "earlier line\n"
                         "replays//ai00002.rep Quiet Border            GREEN 1\n"
                         "replays//ai00003.rep Quiet Border            GREEN 1\n"
                         "replays//ai00004.rep Quiet Border            GREEN 1\n");
    EXPECT_EQ(readFile(data.file("replays/ai00000.rep")), "old");
    EXPECT_EQ(recorder.games.size(), 3u);
    // Two players for each of the three games, all of the first kind.
    EXPECT_EQ(recorder.kinds, std::vector<bool>(6, false));
    for (const char* leftover : {"aires.txt.tmp", "replays/ai00004.rep.tmp"})
        EXPECT_FALSE(fs::exists(data.file(leftover))) << leftover;
}

TEST_F(GameMakerTest, SettingsPickTheSecondPlayerPerSide)
{
    enVuzazuProfile::WriteInt("misc", "UseNewAi2", 1);
    Run(Script(1), 1, 5);
    // The players are recorded in the order they are made, so the setting for the second side
    // leaves the first side's player as it was.
    EXPECT_EQ(recorder.kinds, (std::vector<bool>{false, true}));
}

TEST_F(GameMakerTest, UnwritableFilesArePassedOverAndTheRunGoesOn)
{
    // Without its folder no replay can be created. fs::remove takes only an empty folder and
    // throws on a full one.
    fs::remove(data.file("replays"));
    fs::create_directory(data.file("aires.txt"));   // a folder where the file should be
    LogCapture errors("ERROR");
    Run(Script(1), 2, 5);
    EXPECT_EQ(recorder.games.size(), 2u);
    EXPECT_TRUE(errors.contains("replays//ai00001.rep"));
    EXPECT_TRUE(errors.contains("aires.txt"));
    EXPECT_TRUE(fs::exists(data.file("savegame/AIvsAI_1/0r.svg")));
}

TEST_F(GameMakerTest, AScriptThatCannotBeOpenedMakesNothing)
{
    // With the simulation off, CreateGame takes the way of a single game; the series is then asked
    // for directly through PlayAIGame. Each call reports the script once, hence two lines.
    XGameData::ai_simulation = false;
    LogCapture reports("Can not open the scenario script");
    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    char missing[] = "missing.scn";
    XGameMaker::CreateGame(human, computer, GT_SCENARIO, missing, HUMANS, true, nullptr);
    EXPECT_EQ(human, nullptr);
    EXPECT_EQ(computer, nullptr);
    XGameMaker::PlayAIGame(human, computer, GT_SCENARIO, missing, HUMANS, true, nullptr,
                           nullptr, 0);
    EXPECT_EQ(human, nullptr);
    EXPECT_EQ(reports.lines.size(), 2u);
    EXPECT_FALSE(fs::exists(data.file("aires.txt")));
}

TEST_F(GameMakerTest, ANewGameGivesTheHumanTheSideTheScriptLeavesToAPlayer)
{
    XGameData::ai_simulation = false;
    writeFile(dir.file("game.scn"), Script(0));
    XGameData* human = nullptr;
    XGameData* computer = nullptr;
    char name[] = "game.scn";
    XCountryList countries;
    ASSERT_TRUE(countries.RestoreFromMap("miravel.map"));
    // HUMANS is asked for, but the script decides: the human ends up with ALIENS.
    XGameMaker::CreateGame(human, computer, GT_SCENARIO, name, HUMANS, true, &countries);
    // The caller owns both sides. They are taken over before the first ASSERT, which could leave
    // the test early.
    std::unique_ptr<XGameData> h(human), c(computer);
    ASSERT_TRUE(h && c);
    ASSERT_TRUE(h->IsValid() && c->IsValid());
    // The script's player 2 is a computer player: side 0 is the human's.
    EXPECT_EQ(h->player->race, ALIENS);
    EXPECT_EQ(h->player->GetType(), PT_HUMAN);
    EXPECT_EQ(c->player->race, HUMANS);
    EXPECT_EQ(c->player->GetType(), PT_AI);
    EXPECT_NE(countries[1], nullptr);   // the caller's list stays
}

TEST(GameMakerNames, ComeFromTheCountersAlone)
{
    char name[64];
    XGameMaker::GetReplayName(name, sizeof name, 7);
    EXPECT_STREQ(name, "replays//ai00007.rep");
    // Five digits are a minimum width, so a longer number is written whole.
    XGameMaker::GetReplayName(name, sizeof name, 123456);
    EXPECT_STREQ(name, "replays//ai123456.rep");
    XGameMaker::GetSaveFolder(name, sizeof name, 12);
    EXPECT_STREQ(name, "./savegame/AIvsAI_12");
    XGameMaker::GetSaveName(name, sizeof name, 12, 3, 'r');
    EXPECT_STREQ(name, "savegame/AIvsAI_12/3r.svg");
}

TEST(GameMakerResults, LinesArePaddedToTheResultColumn)
{
    const std::string longTitle(40, 'T');
    struct {
        const char* title;
        // 0 prints RED and 1 prints GREEN; -1 is a draw, whose turn count is left out, so the 101
        // appears nowhere.
        int winner;
        int turns;
        std::string line;
    } cases[] = {
        {"Dm", -1, 101, "replays//ai00007.rep Dm" + std::string(22, ' ') + "DRAW!\n"},
        {"Dm", 0, 12, "replays//ai00007.rep Dm" + std::string(22, ' ') + "RED   12\n"},
        {"Dm", 1, 4, "replays//ai00007.rep Dm" + std::string(22, ' ') + "GREEN 4\n"},
        {"", 1, 4, "replays//ai00007.rep " + std::string(24, ' ') + "GREEN 4\n"},
        {longTitle.c_str(), 0, 3, "replays//ai00007.rep " + longTitle + "RED   3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        char line[1024];
        // Titles are padded to 24 characters: "Dm" gets 22 spaces, an empty title 24, and one of
        // 40 is neither cut nor followed by a space. The returned length leaves out the closing
        // zero.
        const int n = XGameMaker::MakeResultLine(line, sizeof line, "replays//ai00007.rep",
                                                 c.title, c.winner, c.turns);
        EXPECT_EQ(std::string(line), c.line);
        EXPECT_EQ(n, static_cast<int>(c.line.size()));
    }
}

} // namespace
