// Games against the first computer player: it answers every human turn
// with a whole turn of its own through the turn hand-over.
#include "game/ai/XAI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ai/ComputerGame.h"
#include "game/ai/aiManager.h"
#include "game/ai/aiMyForces.h"
#include "game/ai/aiMyGroup.h"
#include "game/ai/aiRandom.h"
#include "game/ai/aiPlan.h"
#include "game/ai/aiTactic.h"
#include "game/ai/aiTyper.h"
#include "game/ai/aiUtil.h"
#include "game/rules/XHistory.h"
#include "support/Bytes.h"
#include "support/LogCapture.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The player as a game makes it, from the game's seed.
struct SeededXAI : XAI {
    explicit SeededXAI(XGameData* side) : XAI((aiRandom::Seed(7), side)) {}
};

struct Scenario {
    const char* name;
    const char* script;
};

void PrintTo(const Scenario& s, std::ostream* os)
{
    *os << s.name;
}

class XAIGame : public ::testing::TestWithParam<Scenario> {};

} // namespace

// Twenty turns against a human who moves a few units and buys infantry
// each turn: the computer buys, moves, fires, invades and ends every turn.
TEST_P(XAIGame, PlaysTwentyTurns)
{
    ScopedChdir cd(resourcesDir());
    const Tally t = PlayAgainst<SeededXAI>(GetParam().script);
    EXPECT_EQ(t.turnsEnded, kGameTurns) << t;
    if (!kWholeGames)
        return;
    EXPECT_GT(t.bought(), 0) << t;
    EXPECT_GT(t.moves, 0) << t;
    EXPECT_GT(t.shots, 0) << t;
    EXPECT_GT(t.invasions, 0) << t;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, XAIGame,
                         ::testing::Values(Scenario{"MiravelDrill", "scenarios/train/miravel_drill.scn"},
                                           Scenario{"WesternFront", "scenarios/western_front.scn"},
                                           Scenario{"OrvanthOpen", "scenarios/net/orvanth_open.scn"}),
                         [](const ::testing::TestParamInfo<Scenario>& i) { return i.param.name; });

TEST(XAI, PlaysWholeTurnsTheSameWayFromTheSameSeed)
{
    ScopedChdir cd(resourcesDir());
    GameOptions two;
    two.turns = 2;
    const std::string first = PlayAgainst<SeededXAI>("scenarios/train/miravel_drill.scn", two).history;
    const std::string again = PlayAgainst<SeededXAI>("scenarios/train/miravel_drill.scn", two).history;
    EXPECT_EQ(first, again);
}

namespace {

// The progress bar's and the debug display's calls of a computer turn.
class WatchingDisplay : public TestDisplay {
public:
    void SetProgressBarMax(int maxValue) override
    {
        TestDisplay::SetProgressBarMax(maxValue);
        maxima.push_back(maxValue);
    }
    void IncProgressBarValue() override
    {
        TestDisplay::IncProgressBarValue();
        ++steps;
    }
    // Plan lines ("... vs ..."); the units' task texts are only counted.
    void ExecuteCommand(COMMAND_DATA* data) override
    {
        ++records;
        if (std::string(data->szText).find(" vs") != std::string::npos)
            plans.push_back(data->szText);
    }

    std::vector<int> maxima;
    int steps = 0;
    int records = 0;
    std::vector<std::string> plans;
};

// One computer turn of the training scenario behind the display.
void PlayOneTurn(WatchingDisplay& screen, bool simulation)
{
    auto human = GameSide("scenarios/train/miravel_drill.scn", 0, PT_HUMAN);
    auto computer = GameSide("scenarios/train/miravel_drill.scn", 1, PT_AI);
    aiRandom::Seed(7);
    XGameData::ai_simulation = simulation;
    {
        XAI ai(computer.get());
        screen.computerTurn = [&ai] { ai.MakeMove(); };
        XGameData::bTurnMade = false;
        EndTurn(*human);
        EXPECT_EQ(human->SendTurn(), 1);
    }
    XGameData::ai_simulation = false;
}

} // namespace

TEST(XAI, TurnRunsBehindTheProgressBar)
{
    ScopedChdir cd(resourcesDir());
    for (const int showAI : {0, 1}) {
        SCOPED_TRACE(showAI);
        WatchingDisplay screen;
        screen.bShowAI = showAI;
        PlayOneTurn(screen, false);
        EXPECT_EQ(screen.progressShown, 1);
        EXPECT_FALSE(screen.progressVisible);
        EXPECT_EQ(screen.progressValue, 100);
        // The combat stage sets the range per group, then back to 100.
        ASSERT_EQ(screen.maxima.size(), 2u);
        EXPECT_GE(screen.maxima[0], 3);
        EXPECT_EQ(screen.maxima[1], 100);
        // Three steps per group searched.
        EXPECT_GT(screen.steps, 0);
        EXPECT_EQ(screen.steps % 3, 0);
        // The plans reach the screen only while thoughts are shown.
        EXPECT_EQ(screen.records == 0, showAI == 0);
        EXPECT_EQ(screen.plans.empty(), showAI == 0);
        for (const std::string& t : screen.plans)
            EXPECT_TRUE(t.rfind("OFN ", 0) == 0 || t.rfind("DFN ", 0) == 0 || t.rfind("DRG ", 0) == 0) << t;
    }
}

TEST(XAI, ComputerVersusComputerTurnsShowNoProgress)
{
    ScopedChdir cd(resourcesDir());
    WatchingDisplay screen;
    screen.bShowAI = 1;
    PlayOneTurn(screen, true);
    EXPECT_EQ(screen.progressShown, 0);
    EXPECT_TRUE(screen.maxima.empty());
    EXPECT_EQ(screen.steps, 0);
    EXPECT_TRUE(screen.plans.empty());
}

TEST(XAI, SavedStateComesBackAndADamagedOneStartsAfresh)
{
    ScopedChdir cd(resourcesDir());
    TestDisplay screen;
    auto human = GameSide("scenarios/train/miravel_drill.scn", 0, PT_HUMAN);
    auto computer = GameSide("scenarios/train/miravel_drill.scn", 1, PT_AI);
    aiRandom::Seed(7);
    XAI ai(computer.get());
    screen.computerTurn = [&ai] { ai.MakeMove(); };
    XGameData::bTurnMade = false;
    EndTurn(*human);
    ASSERT_EQ(human->SendTurn(), 1);
    ASSERT_EQ(human->ReciveTurn(), 1);
    ASSERT_TRUE(ShowReceivedTurn(*human));
    XMemoryStream s;
    ai.Save(s);
    const std::string saved = streamBytes(s);
    ASSERT_GT(saved.size(), 4u);

    rewindWith(s, saved);
    ai.Load(s);
    XMemoryStream again;
    ai.Save(again);
    EXPECT_EQ(streamBytes(again), saved);

    for (size_t cut : {size_t(0), size_t(4), saved.size() / 2, saved.size() - 4}) {
        LogCapture log("ERROR");
        rewindWith(s, saved.substr(0, cut));
        ai.Load(s);
        EXPECT_TRUE(log.contains("starts afresh")) << cut;
    }
    // The fresh player plays on.
    EndTurn(*human);
    LogCapture errors("ERROR");
    EXPECT_EQ(human->SendTurn(), 1);
    EXPECT_TRUE(errors.lines.empty());
}

namespace {

// A game of the script against a scripted human, its computer side played
// by a first player; several live in one process.
struct GameAgainstHuman {
    explicit GameAgainstHuman(const char* script)
        : human(GameSide(script, 0, PT_HUMAN)), computer(GameSide(script, 1, PT_AI)),
          player(std::make_unique<XAI>(computer.get()))
    {
    }

    // The human's turn and the player's answer, shown on the human's side;
    // no assertion and no error line but the player's own turn lines.
    void PlayTurn(TestDisplay& screen)
    {
        screen.computerTurn = [this] { player->MakeMove(); };
        XGameData::bTurnMade = false;
        ScriptedHumanTurn(*human);
        {
            LogCapture errors("ERROR");
            AssertCapture asserts;
            EXPECT_EQ(human->SendTurn(), 1);
            EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
            EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
        }
        EXPECT_EQ(computer->game_phase, GPH_END_TURN);
        EXPECT_EQ(human->ReciveTurn(), 1);
        EXPECT_TRUE(ShowReceivedTurn(*human));
        EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
    }

    std::string Saved() const
    {
        XMemoryStream s;
        player->Save(s);
        return streamBytes(s);
    }

    std::unique_ptr<XGameData> human;
    std::unique_ptr<XGameData> computer;
    std::unique_ptr<XAI> player;
};

} // namespace

// A damaged state (cut short, a bit flipped, a field set to the largest
// int) is either read whole or refused with one error line, and a refusal
// leaves the player as a new one on the same game would be. The other
// first player in the process plays on with its groups untouched, and so
// does the reloaded one.
TEST(XAI, ADamagedStateGivesAFreshPlayerBesideAnotherFirstPlayer)
{
    ScopedChdir cd(resourcesDir());
    TestDisplay screen;
    aiRandom::Seed(7);
    GameAgainstHuman games[2] = {GameAgainstHuman("scenarios/western_front.scn"),
                                 GameAgainstHuman("scenarios/western_front.scn")};
    for (int turn = 0; turn < 3; ++turn)
        for (GameAgainstHuman& g : games)
            g.PlayTurn(screen);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::string saved = games[0].Saved();
    ASSERT_GT(saved.size(), 16u);
    const std::string fresh = [&] {
        XAI made(games[0].computer.get());
        XMemoryStream s;
        made.Save(s);
        return streamBytes(s);
    }();

    std::vector<std::string> damaged;
    for (size_t cut : {size_t(0), size_t(4), size_t(8), saved.size() / 2, saved.size() - 4})
        damaged.push_back(saved.substr(0, cut));
    for (size_t at = 0; at + 4 <= saved.size(); at += 4) {
        std::string big = saved;
        setIntAt(big, at, 0x7FFFFFFF);
        damaged.push_back(big);
    }
    for (size_t bit = 5; bit < saved.size() * 8; bit += 37) {
        std::string flipped = saved;
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        damaged.push_back(flipped);
    }
    // No groups, and a counter that would overflow at the next group.
    damaged.push_back(Bytes().i(0).i(0x7FFFFFFF).i(0).i(0).i(0).bytes);

    const std::string other = games[1].Saved();
    int refused = 0;
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE("damaged state " + std::to_string(i));
        LogCapture errors("ERROR");
        AssertCapture asserts;
        XMemoryStream s;
        rewindWith(s, damaged[i]);
        games[0].player->Load(s);
        // Loading touched nothing of the other player.
        EXPECT_TRUE(games[1].Saved() == other);
        if (errors.lines.empty())
            continue;
        ++refused;
        EXPECT_EQ(errors.lines.size(), 1u) << errors.lines.back();
        EXPECT_TRUE(errors.contains("starts afresh")) << errors.lines.front();
        EXPECT_TRUE(games[0].Saved() == fresh);
    }
    EXPECT_GT(refused, 0);

    // The last state was refused: a fresh player and the other play on.
    for (int turn = 0; turn < 2; ++turn)
        for (GameAgainstHuman& g : games)
            g.PlayTurn(screen);
}

namespace {

// The computer side's game history after `turns` turns of the script; with
// `reload` the player is saved after every turn and replaced by a new one
// that loads the state, as a saved game is resumed.
std::string PlayedHistory(const char* script, int turns, bool reload)
{
    TestDisplay screen;
    aiRandom::Seed(7);
    GameAgainstHuman game(script);
    for (int turn = 1; turn <= turns; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        game.PlayTurn(screen);
        if (!reload)
            continue;
        const std::string saved = game.Saved();
        game.player = std::make_unique<XAI>(game.computer.get());
        LogCapture errors("ERROR");
        XMemoryStream s;
        rewindWith(s, saved);
        game.player->Load(s);
        EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
        EXPECT_TRUE(game.Saved() == saved);
    }
    XMemoryStream s;
    game.computer->game_history->Store(&s);
    return streamBytes(s);
}

} // namespace

// Whatever steers the player's play is in its saved state or is rebuilt
// from the game: saved and resumed at every turn, it plays the game it
// plays unsaved.
TEST(XAI, ASavedAndResumedPlayerPlaysTheGameItPlaysUnsaved)
{
    ScopedChdir cd(resourcesDir());
    const char* script = "scenarios/western_front.scn";
    const int turns = kWholeGames ? 10 : 3;
    const std::string unsaved = PlayedHistory(script, turns, false);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const std::string resumed = PlayedHistory(script, turns, true);
    EXPECT_TRUE(resumed == unsaved);
}

// A player that goes clears the globals that point into it, and only those:
// another live player's stay.
TEST(XAI, DestroyingAPlayerClearsOnlyItsOwnGlobals)
{
    ScopedChdir cd(resourcesDir());
    auto computer = GameSide("scenarios/train/miravel_drill.scn", 1, PT_AI);
    auto first = std::make_unique<XAI>(computer.get());
    {
        XAI second(computer.get());
        first.reset();
        EXPECT_EQ(aiPlan::myForces, second.MyForces());
        EXPECT_EQ(aiPlan::enForces, second.EnForces());
        EXPECT_NE(aiUtil::theUtil, nullptr);
        EXPECT_NE(aiTyper::theTyper, nullptr);
    }
    EXPECT_EQ(aiPlan::myForces, nullptr);
    EXPECT_EQ(aiPlan::enForces, nullptr);
    EXPECT_EQ(aiUtil::theUtil, nullptr);
    EXPECT_EQ(aiTyper::theTyper, nullptr);
}

TEST(aiTactic, SearchWidthsShrinkWithTheGroup)
{
    const struct {
        int units;
        bool naval;
        int n, k;
    } rows[] = {{1, false, 15, 5}, {1, true, 15, 5}, {5, false, 15, 5}, {7, false, 15, 3}, {7, true, 10, 2},
                {12, false, 12, 2}, {100, false, 5, 2}, {10, false, 15, 2}, {60, false, 5, 2}};
    for (const auto& r : rows) {
        EXPECT_EQ(aiTactic::MovesPerRoot(r.units, r.naval), r.n) << r.units << r.naval;
        EXPECT_EQ(aiTactic::RootsKept(r.units, r.naval), r.k) << r.units << r.naval;
    }
}

TEST(aiRandom, EachSideTurnDrawsAfreshFromTheGameSeed)
{
    auto draws = [](uint32_t seed, int turn, int color) {
        aiRandom::Seed(seed);
        aiRandom::Next();     // what came before the turn does not matter
        aiRandom::StartTurn(0, turn, color);
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(aiRandom::Next());
        return out;
    };
    EXPECT_EQ(draws(7, 3, GREEN), draws(7, 3, GREEN));
    EXPECT_NE(draws(7, 3, GREEN), draws(7, 4, GREEN));
    EXPECT_NE(draws(7, 3, GREEN), draws(7, 3, RED));
    EXPECT_NE(draws(7, 3, GREEN), draws(8, 3, GREEN));

    // The gate passes with probability ailevel / 3.
    const int saved = ailevel;
    for (int level = 1; level <= 3; ++level) {
        ailevel = level;
        aiRandom::StartTurn(0, level, GREEN);
        int passed = 0;
        for (int i = 0; i < 3000; ++i)
            passed += aiRandom::IsClever() ? 1 : 0;
        EXPECT_NEAR(passed / 3000.0, level / 3.0, 0.05) << level;
    }
    ailevel = saved;
}
