// A game against the second computer player: it takes each human turn and
// hands a turn of its own back before the human hand-over returns.
#include "game/ai2/XAI2.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ai2/ai2Kinds.h"
#include "game/ai2/ai2Manager.h"
#include "game/ai2/ai2Plan.h"
#include "game/rules/XCommands_setup.h"
#include "game/rules/XCountry.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitList.h"
#include "include/enVuzazuProfile.h"
#include "support/HistoryAccess.h"
#include "support/LogCapture.h"
#include "support/ScriptSide.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"
#include "support/TurnTestPlay.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Uses EXPECT because an ASSERT returns without a value, which a function returning the side
// cannot do.
std::unique_ptr<XGameData> Side(int index, PLAYER_TYP who, const char* script,
                                GAME_TYPE type)
{
    auto side = ScriptSide(script, index, type, who);
    EXPECT_TRUE(side->IsValid());
    return side;
}

// The progress bar as calls, and the plans' lines of the debug display.
struct TurnDisplay : TestDisplay {
    void ShowProgressBar(int type, const char* text) override
    {
        TestDisplay::ShowProgressBar(type, text);
        bar.push_back("show");
    }
    void UpdateProgressBar(int value) override
    {
        TestDisplay::UpdateProgressBar(value);
        bar.push_back(std::to_string(value));
        // Calling an empty std::function throws, so tests that set no hook rely on this check.
        if (onUpdate)
            onUpdate(value);
    }
    void HideProgressBar() override
    {
        TestDisplay::HideProgressBar();
        bar.push_back("hide");
    }
    void ExecuteCommand(COMMAND_DATA* data) override
    {
        // The first letter of the text tells the plans' lines from other thoughts, which are
        // dropped. Nothing is passed on to TestDisplay here, unlike in the progress bar methods.
        if (data->nCommand == CD_THOUGHTS && data->szText[0] == 'C')
            planLines.push_back(data->nExecutor);
    }

    std::vector<std::string> bar;
    std::vector<unsigned> planLines;    // the capitals shown
    std::function<void(int)> onUpdate;
};

// A human side and a computer side of a sample scenario, and the game
// screen that hands the human's turns to the computer.
struct GameAgainstAI2 {
    // Members are built in the order of their declaration: cd must come first because the scripts
    // are opened by relative paths, and ai must follow computer, whose pointer it takes. They are
    // destroyed in reverse, so the player goes before its game data.
    explicit GameAgainstAI2(const char* script = "scenarios/western_front.scn",
                            GAME_TYPE type = GT_SCENARIO)
        : cd(resourcesDir()), human(Side(0, PT_HUMAN, script, type)),
          computer(Side(1, PT_AI, script, type)), ai(computer.get())
    {
        // The lambda holds this, so the object must stay where it was built. The computer's whole
        // move runs inside the human's SendTurn.
        screen.computerTurn = [this] { ai.MakeMove(); };
        // A static flag, so a value left by an earlier test would otherwise satisfy the check that
        // the computer has moved.
        XGameData::bTurnMade = false;
    }

    ScopedChdir cd;
    TurnDisplay screen;
    std::unique_ptr<XGameData> human;
    std::unique_ptr<XGameData> computer;
    XAI2 ai;
};

} // namespace

TEST(XAI2, AnswersEveryHumanTurnWithAWholeTurnOfItsOwn)
{
    GameAgainstAI2 game;
    XGameData* human = game.human.get();
    XGameData* computer = game.computer.get();

    for (int turn = 1; turn <= 2; ++turn) {
        SCOPED_TRACE(turn);
        if (turn == 1)
            EndTurn(*human);
        else
            PlayTurn(*human, {4103});
        LogCapture log;
        ASSERT_EQ(human->SendTurn(), 1);
        EXPECT_TRUE(XGameData::bTurnMade);
        EXPECT_EQ(computer->game_phase, GPH_END_TURN);
        EXPECT_EQ(computer->GetTurnNumber(), turn);
        // The sent commands are gone from the computer's own history; the human gets them through
        // ReciveTurn below.
        EXPECT_EQ(korvane_test::Commands(*computer->turn_history).size(), 0u);
        // Transport planning follows the setting and the side's carriers.
        bool carries = enVuzazuProfile::GetInt("misc", "AI2UseTransports", 0) != 0;
        // One unit with a capacity above zero is enough to expect transport planning, even when
        // the setting is off.
        myList<XUnit*> own;
        computer->GetMyUnits(own);
        for (const XUnit* u : own)
            carries = carries || (u->m_info && u->m_info->capacity > 0);
        EXPECT_EQ(bUseTransports, carries);

        EXPECT_FALSE(log.contains("[assert]"));
        // Its progress lines are debug lines: nothing at the error level.
        EXPECT_EQ(log.count("ERROR"), 0);

        ASSERT_EQ(human->ReciveTurn(), 1);
        // Each phase passed in order, purchases and disclosures between
        // them, then the end of the turn.
        const XHistory* got = human->turn_history;
        std::vector<GAME_PHASE> entered;
        GAME_PHASE expected = GPH_SHOW_MOVEMENT;
        // Follows the phases while walking the commands: expected is the phase the side is in, and
        // each end-of-phase command must leave that phase before it names the next. The first one
        // leaves GPH_SHOW_MOVEMENT for GPH_GUERILLA, so a command after it is judged as a guerilla
        // purchase.
        for (const XBasicCmd* cmd : korvane_test::Commands(*got)) {
            if (const auto* end = dynamic_cast<const XEndPhaseCmd*>(cmd)) {
                EXPECT_EQ(end->old_phase, expected);
                EXPECT_EQ(end->color, RED);
                expected = end->new_phase;
                entered.push_back(expected);
                continue;
            }
            // Compared by address, so only the last command itself may be the end of the turn; one
            // found earlier would fail the type checks below.
            if (cmd == korvane_test::Commands(*got).back()) {
                EXPECT_EQ(cmd->GetType(), CMD_END_TURN);
                continue;
            }
            const int type = cmd->GetType();
            // Moves, shots and transport orders belong to combat.
            if (expected == GPH_COMBAT)
                EXPECT_TRUE(type == CMD_MOVE || type == CMD_FIRE || type == CMD_LOAD ||
                            type == CMD_UNLOAD)
                    << type;
            else
                EXPECT_TRUE(type == CMD_SETUP || type == CMD_SETUP_GUERILLA ||
                            type == CMD_DISCLOSE)
                    << type;
        }
        // Comparing the whole list catches a phase that is missing, repeated or added, which the
        // step-by-step check alone would not notice at the end.
        EXPECT_EQ(entered, (std::vector<GAME_PHASE>{GPH_GUERILLA, GPH_COMBAT, GPH_DEPLOYMENT,
                                                    GPH_DISCLOSE, GPH_END_TURN}));
        // The human's data catches up only when the received turn is shown, so the two snapshots
        // can be compared only after this.
        ASSERT_TRUE(ShowReceivedTurn(*human));
        EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
    }
}

// Six turns, and two with a transport of the computer's.
class XAI2Game : public ::testing::TestWithParam<bool> {};

TEST_P(XAI2Game, PlaysManyTurnsWithoutFaultsAndTheSidesAgree)
{
    GameAgainstAI2 game;
    XGameData* human = game.human.get();
    XGameData* computer = game.computer.get();
    const bool withTransport = GetParam();
    if (withTransport) {
        // Both sides get a carrier with the same id on the same hex; added to one alone, it would
        // make their snapshots differ from the start.
        for (XGameData* side : {human, computer}) {
            auto* carrier = new XUnit(XUnit::Get(U_LTRANSP_A), 50, side, false);
            carrier->ChangePos(12, 28);
            side->all_units->Add(carrier);
        }
    }
    size_t bought = 0;
    for (int turn = 1; turn <= (withTransport ? 2 : 6); ++turn) {
        SCOPED_TRACE(turn);
        EndTurn(*human);
        // Made anew each turn, so a failure is reported under the turn that caused it.
        AssertCapture asserts;
        ASSERT_EQ(human->SendTurn(), 1);
        EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
        ASSERT_EQ(human->ReciveTurn(), 1);
        // The comparison yields 0 or 1, so the sum counts the setup commands of all turns.
        for (const XBasicCmd* cmd : korvane_test::Commands(*human->turn_history))
            bought += cmd->GetType() == CMD_SETUP || cmd->GetType() == CMD_SETUP_GUERILLA;
        ASSERT_TRUE(ShowReceivedTurn(*human));
        ASSERT_TRUE(Snapshot(*human) == Snapshot(*computer));
    }
    // Guards against a run that passes only because the computer did nothing.
    EXPECT_GT(bought, 0u);
    EXPECT_EQ(bUseTransports, withTransport ||
                                  enVuzazuProfile::GetInt("misc", "AI2UseTransports", 0) != 0);
}

// Bool() gives false and true, hence one run of six turns and one of two turns with the carrier.
INSTANTIATE_TEST_SUITE_P(XAI2, XAI2Game, ::testing::Bool());

// Keeps the simulation flag as it was.
struct Simulation {
    // The old value is taken in the initializer, before the body overwrites the flag. The
    // destructor puts it back even when a failed ASSERT leaves the test early.
    explicit Simulation(bool on) : old(XGameData::ai_simulation) { XGameData::ai_simulation = on; }
    ~Simulation() { XGameData::ai_simulation = old; }
    bool old;
};

TEST(XAI2, RunsBehindTheProgressBarAndShowsItsPlansOnlyOnAScreen)
{
    for (bool simulation : {false, true}) {
        SCOPED_TRACE(simulation);
        // Declared before the game, so the flag keeps its value until the game has been destroyed.
        Simulation sim(simulation);
        GameAgainstAI2 game;
        game.screen.bShowAI = 1;
        EndTurn(*game.human);
        ASSERT_EQ(game.human->SendTurn(), 1);
        // In a simulation the bar is neither shown nor hidden, but the final update to 100 still
        // arrives.
        const std::vector<std::string> bar =
            simulation ? std::vector<std::string>{"100"}
                       : std::vector<std::string>{"show", "0", "100", "hide"};
        EXPECT_EQ(game.screen.bar, bar);
        EXPECT_FALSE(game.screen.progressVisible);
        // One line per plan and pass, on the target's capital.
        const size_t plans = game.ai.GetManager().GetPlans().size();
        // With no plans the line count below would compare zero with zero, and back() would have
        // nothing to return.
        ASSERT_GT(plans, 0u);
        // Two passes make a turn, so three plans, for example, give six lines.
        EXPECT_EQ(game.screen.planLines.size(), simulation ? 0u : 2 * plans);
        if (!simulation) {
            // A plan carries its country's id while a line carries the capital's, hence the
            // conversion.
            EXPECT_EQ(game.screen.planLines.back(),
                      static_cast<unsigned>(XCountryList::GetCityID(
                          game.ai.GetManager().GetPlans().back()->GetID())));
        }
    }
    // Without the thoughts shown, no line reaches the screen.
    GameAgainstAI2 quiet;
    // Here bShowAI is left as the display sets it, and the simulation flag is back at its former
    // value.
    EndTurn(*quiet.human);
    ASSERT_EQ(quiet.human->SendTurn(), 1);
    EXPECT_TRUE(quiet.screen.planLines.empty());
}

TEST(XAI2, FirstDeathmatchTurnAppliesTheReceivedTurnOnceBeforeItsOwn)
{
    GameAgainstAI2 game("scenarios/net/orvanth_open.scn", GT_DEATHMATCH);
    XGameData* human = game.human.get();
    XGameData* computer = game.computer.get();
    XCountry* ally = nullptr;
    // Takes the first country secretly allied to the human; the loop condition ends the search
    // once one is found, and ids without a country are skipped.
    for (int id = 1; id <= 254 && !ally; ++id)
        if (XCountry* c = human->GetCountry(id); c && c->colSecretAlly == human->player->color)
            ally = c;
    ASSERT_NE(ally, nullptr);
    // The id is kept because ally points into the human's data; the computer's copy of the country
    // has to be looked up by number.
    const int id = static_cast<int>(ally->nID);
    // The phase has to be GPH_DISCLOSE before the disclosure is issued, and the turn is ended only
    // after that.
    EndPhase(*human, GPH_DISCLOSE);
    Issue(*human, new XDiscloseCountryCmd(ally->nID, human->player->color));
    EndTurn(*human);
    ASSERT_TRUE(ally->isDisclosed());

    std::vector<bool> seenBeforeSending;
    // Runs in the middle of the computer's move, when the bar reaches 100, and notes whether its
    // own data already has the disclosure. A check after SendTurn could not tell an early
    // application from a late one.
    game.screen.onUpdate = [&](int value) {
        if (value == 100)
            seenBeforeSending.push_back(computer->GetCountry(id)->isDisclosed());
    };
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        // The first turn was already ended above, together with the disclosure.
        if (turn > 0)
            EndTurn(*human);
        AssertCapture asserts;
        ASSERT_EQ(human->SendTurn(), 1);
        EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
        EXPECT_TRUE(computer->GetCountry(id)->isDisclosed());
        ASSERT_EQ(human->ReciveTurn(), 1);
        ASSERT_TRUE(ShowReceivedTurn(*human));
        EXPECT_TRUE(Snapshot(*human) == Snapshot(*computer));
    }
    // The first turn, too, played with the disclosure applied (it is not
    // kept back for the end of the turn).
    EXPECT_EQ(seenBeforeSending, (std::vector<bool>{true, true}));
}
