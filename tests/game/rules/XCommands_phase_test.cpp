/*
 * These tests run the commands that end a phase or a turn, record a victory or carry a message
 * directly on a small game, without going through the turn history. Apply links a command to the
 * game data and executes it; the tests then read the model back and ask a RecordingScreen what was
 * drawn. Model and screen are checked apart, since the show flag may change what is drawn but not
 * the rules. Log checks run only while the game channel's debug lines are on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/rules/XCommands.h"
#include "support/CommandTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The command works on the model through pGameData, so the link has to be set before ApplyCommand.
// CanBeMade is not called here; a test that cares about it asks for itself.
bool Apply(XBasicCmd& cmd, XGameData& data, bool show)
{
    cmd.pGameData = &data;
    return cmd.ApplyCommand(show);
}

// A fallen tank, a living one and a carrier with a plane that bombed.
class PhaseGame : public CommandTestGame {
public:
    PhaseGame()
    {
        Conquer(west, GREEN);
        dead = placeWithID(U_TANK_A, 3, 4, 4);
        // With no hit points the unit still stands on its hex, which is the state the end of
        // combat has to clear up.
        dead->hp_left = 0;
        tank = place(U_TANK, 2, 4);
        // Movement and plane actions start at values a reset must change, so a turn end that
        // skipped one of them would show.
        tank->mp_left = 0;
        carrier = placeWithID(U_CARRIER_A, 5, 8, 6);
        carrier->mp_left = 3;
        carrier->nPlanesAction[1] = 1;
        west->capital.nPlanesAction[0] = 2;
        data.game_phase = GPH_COMBAT;
    }

    // After an end of phase the tests look this unit up by id and by hex, not through the pointer,
    // because the command removes the unit.
    XUnit* dead = nullptr;
    XUnit* tank = nullptr;
    XUnit* carrier = nullptr;
};

} // namespace

// ---------------------------------------------------------------- end of phase

TEST(EndPhase, AfterCombatTheDeadGoAndTheArrowsAreCleared)
{
    for (bool show : {true, false}) {
        SCOPED_TRACE(show);
        PhaseGame game;
        RecordingScreen screen(&game.data);
        XEndPhaseCmd cmd(GPH_COMBAT, GPH_DEPLOYMENT, GREEN);
        EXPECT_TRUE(Apply(cmd, game.data, show));
        EXPECT_EQ(game.data.GetUnit(3u), nullptr);
        EXPECT_EQ(game.at(4, 4), nullptr);
        // 4097 is the living tank, which must survive the clearing that removed unit 3.
        EXPECT_NE(game.data.GetUnit(4097u), nullptr);
        // The command leaves the phase to whoever issued it.
        EXPECT_EQ(game.data.game_phase, GPH_COMBAT);
        EXPECT_EQ(screen.endPhaseDisabled, show ? 1 : 0);
        // Without show nothing is recorded, so the checks on the last record below would have
        // nothing to read.
        if (!show) {
            EXPECT_TRUE(screen.Untouched());
            continue;
        }
        // The dead unit's model goes, then the arrows.
        ASSERT_FALSE(screen.shown.empty());
        const korvane_test::ShownRecord& last = screen.shown.back();
        EXPECT_EQ(last.kind, 7);
        EXPECT_EQ(last.executor, 0u);
        EXPECT_FLOAT_EQ(last.fParam, 1.0f);
    }
}

TEST(EndPhase, EnteringDeploymentPaysTheRevenueOfTheCommandsColour)
{
    // Revenue needs both a phase change into deployment and the colour that holds west: GREEN
    // raises the bank to 4 from combat or guerilla, while RED, or another target phase, leaves it
    // at 0.
    const struct {
        GAME_PHASE from, to;
        COLOR color;
        int bank;
    } rows[] = {
        {GPH_COMBAT, GPH_DEPLOYMENT, GREEN, 4},
        {GPH_GUERILLA, GPH_DEPLOYMENT, GREEN, 4},
        {GPH_COMBAT, GPH_DEPLOYMENT, RED, 0},
        {GPH_GUERILLA, GPH_COMBAT, GREEN, 0},
        {GPH_DEPLOYMENT, GPH_DISCLOSE, GREEN, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to << " for " << r.color);
        CommandTestGame game;
        CommandTestGame::Conquer(game.west, GREEN);
        XEndPhaseCmd cmd(r.from, r.to, r.color);
        EXPECT_TRUE(Apply(cmd, game.data, false));
        EXPECT_EQ(game.west->nBank, r.bank);
    }
}

TEST(EndPhase, LogsTheNewPhase)
{
    if (!korvane_test::gameDebugOn())
        GTEST_SKIP() << "the game channel's debug lines were set off earlier in this process";
    CommandTestGame game;
    XEndPhaseCmd cmd(GPH_COMBAT, GPH_DEPLOYMENT, GREEN);
    LogCapture log;
    Apply(cmd, game.data, false);
    EXPECT_TRUE(log.contains("REMOVE DEAD!"));
    EXPECT_TRUE(log.contains("DEPLOYMENT PHASE"));
}

// ---------------------------------------------------------------- end of turn

TEST(EndTurn, ReadiesBothSidesAndForfeitsUnspentGuerillaMoney)
{
    // The money check depends on the colour, the refills do not: GREEN's turn end takes the 6 to 0
    // and RED's keeps it, yet tank and carrier are refilled both times.
    for (COLOR c : {RED, GREEN}) {
        SCOPED_TRACE(c);
        PhaseGame game;
        // RED invaded east; GREEN still owed its guerillas there.
        game.east->colAttackedBy = RED;
        game.east->am.amGuerilla = 6;
        game.data.disclosed_this_turn = 2;
        RecordingScreen screen(&game.data);
        XEndTurnCmd cmd(c);
        EXPECT_TRUE(Apply(cmd, game.data, true));
        EXPECT_EQ(game.east->am.amGuerilla, c == GREEN ? 0 : 6);
        EXPECT_EQ(game.data.disclosed_this_turn, 0);
        EXPECT_EQ(game.tank->mp_left, 20);
        EXPECT_EQ(game.carrier->mp_left, 30);
        EXPECT_EQ(game.carrier->nPlanesAction[1], 0);
        EXPECT_EQ(game.west->capital.nPlanesAction[0], 0);
        EXPECT_TRUE(screen.Untouched());
    }
}

TEST(EndTurn, ACommandReadBeforeItsPayloadEndsGreensTurnInTheLog)
{
    if (!korvane_test::gameDebugOn())
        GTEST_SKIP() << "the game channel's debug lines were set off earlier in this process";
    CommandTestGame game;
    XEndTurnCmd unread;
    XEndTurnCmd red(RED);
    LogCapture log;
    Apply(unread, game.data, false);
    Apply(red, game.data, false);
    EXPECT_TRUE(log.contains("----------------------------------------END TURN of GREEN"));
    EXPECT_TRUE(log.contains("----------------------------------------END TURN of RED"));
}

// ---------------------------------------------------------------- victory and messages

TEST(StoredOnlyCommands, AVictoryRecordChangesNothing)
{
    CommandTestGame game;
    const std::string before = game.ModelBytes();
    RecordingScreen screen(&game.data);
    XVictoryCmd cmd;
    cmd.nWord1 = 5;
    // Asked before Apply links the command to a game.
    EXPECT_TRUE(cmd.CanBeMade());
    EXPECT_TRUE(Apply(cmd, game.data, true));
    EXPECT_EQ(game.ModelBytes(), before);
    EXPECT_TRUE(screen.Untouched());
}

TEST(Messages, AreShownOnlyWithShowAndChangeNothing)
{
    CommandTestGame game;
    const std::string before = game.ModelBytes();
    D3DXMATRIX cam;
    // Each element gets its own number, m[1][2] being 6 for instance, so a swapped row or column
    // cannot go unnoticed.
    for (int k = 0; k < 16; ++k)
        cam.m[k / 4][k % 4] = (float)k;
    XMessageCmd old;
    old.vPos = {1.0f, 2.0f, 3.0f};
    old.vDir = {4.0f, 5.0f, 6.0f};
    std::strcpy(old.szText, "from an old replay");
    XMessageCmd2 said("hello", cam);

    for (bool show : {false, true}) {
        RecordingScreen screen(&game.data);
        EXPECT_TRUE(Apply(old, game.data, show));
        EXPECT_TRUE(Apply(said, game.data, show));
        EXPECT_EQ(screen.Untouched(), !show);
    }
    EXPECT_EQ(game.ModelBytes(), before);

    // A fresh screen holds just the two records of this pass, which makes the indexes below fixed.
    RecordingScreen screen(&game.data);
    Apply(old, game.data, true);
    Apply(said, game.data, true);
    ASSERT_EQ(screen.Kinds(), (std::vector<int>{20, 162}));
    const korvane_test::ShownRecord& first = screen.shown[0];
    EXPECT_EQ(first.text, "from an old replay");
    EXPECT_FLOAT_EQ(first.fParam, 100.0f);
    // The old message has two vectors instead of a matrix. They arrive as the first rows: vPos {1,
    // 2, 3} puts 3 into m[0][2], and vDir {4, 5, 6} puts 4 into m[1][0].
    EXPECT_FLOAT_EQ(first.camera.m[0][2], 3.0f);    // the position
    EXPECT_FLOAT_EQ(first.camera.m[1][0], 4.0f);    // the second vector
    const korvane_test::ShownRecord& second = screen.shown[1];
    EXPECT_EQ(second.text, "hello");
    EXPECT_FLOAT_EQ(second.fParam, 0.0f);
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ(second.camera.m[k / 4][k % 4], (float)k);
}
