/*
 * Drives an XHistory, a list of commands with a cursor in it, through adding, undo, redo,
 * rollback, queries, removal, storage and the intake of received turns. Many tests fill it with
 * Logged commands, game classes whose check and effect the test sets and which report to a Probe;
 * the Probe must outlive the history, since their destructors still write to it. The fixture's
 * history has no game behind it, so tests that need units, bases or money build a test game. The
 * Commands and Cursor helpers reach into the list where a test needs an exact state. Stored
 * records are made with record() and read with restoreFrom(), whose last argument marks them as
 * received from outside.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/XCommands.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "support/HistoryAccess.h"
#include "support/HistoryTestRecords.h"
#include "support/TestDisplay.h"
#include "support/CommandTestGame.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// What the test commands did.
struct Probe {
    std::vector<std::string> applied;     // tags; "+" when shown
    std::vector<std::string> destroyed;
};

// A command class of the game whose test and effect the test decides.
template <class Base>
class Logged : public Base {
public:
    // The probe and the tag come first; the remaining arguments go on unchanged to the constructor
    // of Base, so one template wraps orders, phase changes, shots and purchases alike.
    template <class... A>
    Logged(Probe& p, const char* tag, A&&... args)
        : Base(std::forward<A>(args)...), probe(p), name(tag)
    {
    }
    // Runs when the history deletes the command, which makes the order of tags in probe.destroyed
    // the order of deletion. The probe is held by reference and must still exist at that moment.
    ~Logged() override { probe.destroyed.push_back(name); }
    bool ApplyCommand(bool show) override
    {
        // The effect of Base is not run, so the model stays as it was. The call is noted even when
        // the command is set to fail, which lets a test tell a failed application from one that
        // never took place.
        probe.applied.push_back(name + (show ? "+" : ""));
        return applies;
    }
    // Replaces the check of Base, so a command counts as possible without units or a map to
    // support it.
    bool CanBeMade() const override { return makeable; }

    Probe& probe;
    std::string name;
    bool applies = true;
    bool makeable = true;
};

// An order of one unit that belongs to no stored type.
class UnitOrder : public XBasicCmd {
public:
    // The 200 is the command number that turns up again in the log text and in the answer of
    // CanUndoPhase.
    explicit UnitOrder(unsigned unit) : XBasicCmd(200), uid(unit) {}
    unsigned GetActiveUnit() const override { return uid; }
    unsigned uid;
};

using Order = Logged<UnitOrder>;
using Phase = Logged<XEndPhaseCmd>;
using Turn = Logged<XEndTurnCmd>;

std::string join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& e : v)
        s += (s.empty() ? "" : " ") + e;
    return s;
}

class HistoryTest : public ::testing::Test {
protected:
    template <class T, class... A>
    T* add(const char* tag, A&&... args)
    {
        // The history owns the command from Add on. The returned pointer serves to change the
        // flags afterwards and is dangling once the history drops the command.
        auto* cmd = new T(probe, tag, std::forward<A>(args)...);
        // The first flag shows the command, the second drops the commands after the cursor; here
        // neither is wanted. Add also applies the command, so its tag is already in probe.applied
        // and a test has to clear that list before it looks at a redo.
        history.Add(cmd, false, false);
        return cmd;
    }
    Order* order(const char* tag, unsigned uid) { return add<Order>(tag, uid); }
    Phase* phase(const char* tag, GAME_PHASE from, GAME_PHASE to)
    {
        return add<Phase>(tag, from, to, GREEN);
    }
    // Tags of the list in order, with a | where the cursor stands.
    std::string listed() const
    {
        std::string s;
        // The loop has no condition of its own because the end position must be visited too: the
        // cursor is looked for first, and only then does the end return. Three orders after two
        // steps back give "a | b c". Commands other than Order and Phase appear as "?".
        for (auto it = korvane_test::Commands(history).begin();; ++it) {
            if (it == korvane_test::Cursor(history))
                s += s.empty() ? "|" : " |";
            if (it == korvane_test::Commands(history).end())
                return s;
            auto* named = dynamic_cast<const Order*>(*it);
            auto* marked = dynamic_cast<const Phase*>(*it);
            s += std::string(s.empty() ? "" : " ") +
                 (named ? named->name : marked ? marked->name : "?");
        }
    }
    std::string appliedNow()
    {
        std::string s = join(probe.applied);
        // Reading also clears the list, so each check sees only what was applied since the one
        // before.
        probe.applied.clear();
        return s;
    }

    // Declared before the history and so destroyed after it: the commands still in the list report
    // their destruction to a live probe.
    Probe probe;
    XHistory history{nullptr};
};

} // namespace

// ---------------------------------------------------------------- adding

TEST_F(HistoryTest, AddTestsAppliesAndAppendsAtTheEnd)
{
    auto* a = new Order(probe, "a", 1u);
    history.Add(a, true, true);
    EXPECT_EQ(appliedNow(), "a+");
    EXPECT_EQ(listed(), "a |");

    LogCapture log;
    auto* b = new Order(probe, "b", 2u);
    // The failed check is only reported. The command is still applied and appended, so Add alone
    // keeps nothing out of the list.
    b->makeable = false;
    history.Add(b, false, true);
    EXPECT_TRUE(log.contains("Can't add a command No. 200. It cannot be made"));
    EXPECT_TRUE(log.contains("nResult"));
    EXPECT_EQ(appliedNow(), "b");   // applied all the same
    EXPECT_EQ(listed(), "a b |");
}

TEST_F(HistoryTest, AddAfterUndoKeepsOrDropsTheTailAsAsked)
{
    order("a", 1);
    order("b", 2);
    order("c", 3);
    history.Back();
    history.Back();
    EXPECT_EQ(listed(), "a | b c");

    order("d", 4);      // tail kept: appended after the last, cursor at the end
    EXPECT_EQ(listed(), "a b c d |");
    EXPECT_TRUE(probe.destroyed.empty());

    history.Back();
    history.Back();
    // The list stands at "a b | c d" here. The last flag destroys c and d, in list order, before e
    // takes their place.
    history.Add(new Order(probe, "e", 5u), false, true);
    EXPECT_EQ(listed(), "a b e |");
    EXPECT_EQ(join(probe.destroyed), "c d");
}

TEST(HistoryOwnership, DroppingAnUndoneSetupTakesItsUnitOutOfTheModel)
{
    UnitStatics keep;
    Probe probe;    // outlives the game, whose histories report into it
    korvane_test::CommandTestGame game;
    korvane_test::CommandTestGame::Conquer(game.west, GREEN);
    game.west->nBank = 20;
    XHistory& turn = *game.data.turn_history;
    auto* setup = new XSetupCmd(U_TANK, 1u, 2, 4, GPH_DEPLOYMENT, -1);
    turn.Add(setup, false, true);
    // Copied out of the command because the later Add destroys it and leaves the setup pointer
    // dangling.
    const unsigned id = setup->unit_id;     // what its application chose
    ASSERT_NE(id, 0u);
    ASSERT_EQ(game.at(2, 4), game.data.all_units->Find(id));

    // Undo only moves the cursor. The unit stays in the model for a possible redo and goes when
    // its command is destroyed, which the next Add does by dropping the tail.
    turn.Back();
    EXPECT_NE(game.data.all_units->Find(id), nullptr);   // undone, not yet dropped
    turn.Add(new Order(probe, "next", 7u), false, true);
    EXPECT_EQ(game.data.all_units->Find(id), nullptr);
    EXPECT_EQ(game.at(2, 4), nullptr);
}

// ---------------------------------------------------------------- undo, redo

TEST_F(HistoryTest, UndoStepsBackInsideThePhaseOnly)
{
    EXPECT_FALSE(history.CanBack());
    EXPECT_EQ(history.CanUndoPhase(), 0);

    phase("P", GPH_GUERILLA, GPH_COMBAT);
    order("a", 1);
    order("b", 2);
    EXPECT_TRUE(history.CanBack());
    // The answer is the number of the command in front of the cursor, here b with 200, or 0 where
    // there is nothing to undo.
    EXPECT_EQ(history.CanUndoPhase(), 200);
    history.Back();
    history.Back();
    EXPECT_EQ(listed(), "P | a b");
    EXPECT_FALSE(history.CanBack());        // right after an end of phase
    EXPECT_EQ(history.CanUndoPhase(), 0);   // only the first command lies before

    LogCapture log;
    // A step back that isn't allowed is reported and leaves the cursor in its place.
    history.Back();
    EXPECT_TRUE(log.contains("CanBack()"));
    EXPECT_EQ(listed(), "P | a b");

    appliedNow();
    // The replay runs from the start of the list up to the cursor, not onward from it: only P is
    // applied, and a and b stay undone.
    EXPECT_TRUE(history.RedoTillNext(false));   // the rebuild of the undo
    EXPECT_EQ(appliedNow(), "P");
    EXPECT_EQ(listed(), "P | a b");
}

TEST_F(HistoryTest, CanBackIsFalseAfterAnEndOfPhaseWhateverPrecedesIt)
{
    order("a", 1);
    order("b", 2);
    phase("P", GPH_COMBAT, GPH_DEPLOYMENT);
    EXPECT_FALSE(history.CanBack());
    // Here a and b lie in front of the end of phase, so it is named as the command to undo, while
    // CanBack still refuses the single step across it.
    EXPECT_EQ(history.CanUndoPhase(), CMD_END_PHASE);
}

TEST_F(HistoryTest, RedoNextAppliesAtTheCursorAndReportsTheResult)
{
    order("a", 1);
    order("b", 2)->applies = false;
    // Adding leaves the cursor at the end, so it is set back by hand to give RedoNext something to
    // apply.
    korvane_test::Cursor(history) = korvane_test::Commands(history).begin();
    appliedNow();

    EXPECT_TRUE(history.RedoNext(true));
    EXPECT_FALSE(history.RedoNext(false));
    EXPECT_EQ(appliedNow(), "a+ b");
    // The failed b has been passed as well: the cursor moves on whatever the result, so a loop on
    // CanRedo ends.
    EXPECT_FALSE(history.CanRedo());

    LogCapture log;
    EXPECT_FALSE(history.RedoNext(false));
    EXPECT_TRUE(log.contains("CanRedo()"));
    EXPECT_EQ(appliedNow(), "");
}

TEST_F(HistoryTest, RedoTillNextStopsAtTheFirstCommandThatFails)
{
    order("a", 1);
    order("b", 2)->applies = false;
    order("c", 3);
    appliedNow();
    LogCapture log;
    // The cursor stands behind c, so all three are due, but the failure of b ends the replay and c
    // is never applied.
    EXPECT_FALSE(history.RedoTillNext(false));
    EXPECT_TRUE(log.contains("Could not apply command!"));
    EXPECT_EQ(appliedNow(), "a b");
}

TEST_F(HistoryTest, RedoAllAndRedoFromCurrentApplyEverythingInOrder)
{
    order("a", 1);
    order("b", 2);
    order("c", 3);
    korvane_test::Cursor(history) = korvane_test::Commands(history).begin();
    appliedNow();
    EXPECT_TRUE(history.RedoAll(false));
    EXPECT_EQ(appliedNow(), "a b c");
    EXPECT_EQ(listed(), "a b c |");

    // Placed on b, so a is left out. The flag is true this time, which the "+" after both tags
    // shows.
    korvane_test::Cursor(history) = std::next(korvane_test::Commands(history).begin());
    history.RedoFromCurrentTillEnd(true);
    EXPECT_EQ(appliedNow(), "b+ c+");
}

TEST_F(HistoryTest, RedoFromBeginStopsInFrontOfTheLeftPhasesEnd)
{
    phase("E0", GPH_COMBAT, GPH_DEPLOYMENT);    // first command: never a stop
    order("a", 1);
    phase("E1", GPH_GUERILLA, GPH_COMBAT);
    order("b", 2);
    phase("E2", GPH_COMBAT, GPH_DEPLOYMENT);
    order("c", 3);
    appliedNow();
    // E0 leaves the combat phase too, but is passed over as the first command. E1 leaves the
    // guerilla phase and doesn't match, so the replay halts with the cursor in front of E2.
    history.RedoFromBeginTillEndPhase(false, GPH_COMBAT);
    EXPECT_EQ(appliedNow(), "E0 a E1 b");
    EXPECT_EQ(listed(), "E0 a E1 b | E2 c");

    // No command leaves the disclosure phase, so without a stop the replay runs to the end of the
    // list.
    history.RedoFromBeginTillEndPhase(false, GPH_DISCLOSE);
    EXPECT_EQ(appliedNow(), "E0 a E1 b E2 c");
    EXPECT_EQ(listed(), "E0 a E1 b E2 c |");
}

// ---------------------------------------------------------------- rollback

TEST_F(HistoryTest, RollbackReplayDropsWhatCannotBeMadeWithTheUnitsLaterOrders)
{
    order("a", 5);
    // The failed b takes c with it, though c could be made, because both are orders of unit 6; a
    // and d belong to other units and stay. The 0 of e names no unit, so f, also with 0, is kept.
    order("b", 6)->makeable = false;
    order("c", 6);
    order("d", 7);
    order("e", 0)->makeable = false;
    order("f", 0);
    order("g", 6);
    history.Back();     // g lies after the cursor
    appliedNow();

    EXPECT_TRUE(history.RedoTillNextIfPossible(true));
    EXPECT_EQ(appliedNow(), "a d f");   // never shown
    // Only commands in front of the cursor are tested. So g stays although it is an order of unit
    // 6 as well.
    EXPECT_EQ(listed(), "a d f | g");
    EXPECT_EQ(join(probe.destroyed), "b c e");
}

TEST(HistoryRollback, DroppedPlaneTransfersNameTheirSourceCapitals)
{
    UnitStatics keep;
    Probe probe;
    UnitTestGame game;
    // The transfers below refer to bases, so the countries must exist before any base is looked
    // up.
    for (int id : {1, 2, 3})
        game.data.country_list->SetCountry(id, new XCountry());
    const unsigned c1 = 13256, c2 = 13512, c3 = 13768;
    XHistory& turn = *game.data.turn_history;
    auto transfer = [&](const char* tag, unsigned from, unsigned to, bool makeable) {
        auto* t = new Logged<XTransferCmd>(probe, tag, from, to, GREEN, 0, 0);
        t->makeable = makeable;
        turn.Add(t, false, false);
    };
    // The destination ties transfers together. Once t1 into c1 fails, t2 and t3 into c1 go as
    // well, though both could be made; t4 goes into c2 and stays.
    transfer("t1", c3, c1, false);
    transfer("t2", c2, c1, true);
    transfer("t3", c3, c1, true);
    transfer("t4", c1, c2, true);   // another base: kept

    LogCapture log;
    turn.RedoTillNextIfPossible(false);
    EXPECT_EQ(join(probe.destroyed), "t1 t2 t3");
    // The list holds the sources of the dropped transfers. c3 is the source of both t1 and t3 but
    // is listed once, and c2 comes first although t1 was dropped before t2.
    EXPECT_EQ(std::vector<unsigned>(turn.lstCapitalsToRefresh.begin(),
                                    turn.lstCapitalsToRefresh.end()),
              (std::vector<unsigned>{c2, c3}));
    EXPECT_FALSE(log.contains("IsBase"));

    transfer("t5", c1, 4242, false);    // no such base
    turn.RedoTillNextIfPossible(false);
    EXPECT_TRUE(log.contains("pGameData->IsBase(uid)"));
    // The list starts anew with each rollback: c2 and c3 are gone. The unknown destination is
    // reported, yet the source c1 is still named.
    EXPECT_EQ(std::vector<unsigned>(turn.lstCapitalsToRefresh.begin(),
                                    turn.lstCapitalsToRefresh.end()),
              (std::vector<unsigned>{c1}));
}

// ---------------------------------------------------------------- queries

class HistoryQueries : public HistoryTest {
protected:
    void SetUp() override
    {
        // Stands in front of the end of phase, so a query that looks too far back would find it.
        order("old", 8);
        phase("P", GPH_GUERILLA, GPH_COMBAT);
        // Unit 5 fires twice, at 4200 and then at 4201, so a query that took the later shot would
        // give itself away. Both bombings come from base 13256, with planes 1 and 2.
        fire1 = add<Logged<XFireCmd>>("f1", 4200u, 5u);
        add<Logged<XFireCmd>>("f2", 4201u, 5u);
        add<Logged<XBombCmd>>("b1", 13256u, 1, 4200u);
        add<Logged<XBombCmd>>("b2", 13256u, 2, 70000u);
        // Goes from 13512 to 13256, so for the base 13256 the latest command is this arrival and
        // not one of its bombings.
        add<Logged<XTransferCmd>>("t", 13512u, 13256u, GREEN, 0, 0);
        order("x", 6);
    }
    XFireCmd* fire1 = nullptr;
};

TEST_F(HistoryQueries, FireQueriesFindTheFirstShotOfTheUnit)
{
    // The answer is the victim's id rather than a yes or no, and 0 means that no shot was found.
    // Passing -1 for the weapon gives the same result as leaving it out.
    EXPECT_EQ(history.HasFired(5), 4200u);
    EXPECT_EQ(history.HasFired(5, -1), 4200u);
    EXPECT_EQ(history.GetVictim(5), 4200u);
    EXPECT_EQ(history.GetFireCmdFor(5, -1), fire1);
    EXPECT_EQ(history.HasFired(9), 0u);

    LogCapture log;
    EXPECT_EQ(history.HasFired(5, 0), 0u);
    // The unit 0 is refused with a report, as is a weapon outside -1 to 1. An absent shot, as for
    // unit 9 above, simply gives 0.
    EXPECT_EQ(history.GetFireCmdFor(0, -1), nullptr);
    EXPECT_TRUE(log.contains("uid && nWeapons >=-1 && nWeapons <= 1"));
    EXPECT_EQ(history.HasFired(5, 2), 0u);
    EXPECT_TRUE(log.contains("nWeapons >= -1 && nWeapons <= 1"));

    // Only the commands before the cursor count.
    for (int i = 0; i < 6; ++i)
        history.Back();
    // The six steps pass x, t, b2, b1, f2 and f1, which leaves the cursor right behind P.
    EXPECT_EQ(history.HasFired(5), 0u);
}

TEST_F(HistoryQueries, BombQueriesListAndFindTheBasesBombings)
{
    myList<int> victims;
    EXPECT_TRUE(history.GetAllVictims(13256, &victims));
    EXPECT_EQ(std::vector<int>(victims.begin(), victims.end()), (std::vector<int>{4200, 70000}));
    // For a list of short the function gives pairs of plane and victim instead of victims alone.
    // An id above 16 bits loses its upper part there: 70000 becomes 4464.
    myList<short> pairs;
    EXPECT_TRUE(history.GetAllVictims(13256, &pairs));
    EXPECT_EQ(std::vector<short>(pairs.begin(), pairs.end()),
              (std::vector<short>{1, 4200, 2, static_cast<short>(70000 & 0xFFFF)}));
    myList<int> none;
    // 13512 only sends a plane away, so it has no victims and the list stays empty.
    EXPECT_FALSE(history.GetAllVictims(13512, &none));

    EXPECT_EQ(history.HasBombedThisPlane(13256, 2), 70000u);
    EXPECT_EQ(history.HasBombedThisPlane(13256, 3), 0u);
    // With a victim as third argument the question becomes yes or no, and plane and victim must
    // belong to the same bombing.
    EXPECT_TRUE(history.HasBombedThisPlane(13256, 1, 4200));
    EXPECT_FALSE(history.HasBombedThisPlane(13256, 1, 70000));
}

TEST_F(HistoryQueries, LastCommandOfAUnitOrPlaneIsSearchedWithinThePhase)
{
    auto found = [&](XHistory::iterator it) {
        // A search without a result returns the end of the list, which must not be dereferenced.
        return it == korvane_test::Commands(history).end() ? std::string("none") : std::to_string((*it)->nType);
    };
    EXPECT_EQ(found(history.FindLastCommandFor(13256)), "15");     // the transfer
    EXPECT_EQ(found(history.FindLastCommandFor(13256, 0)), "15");  // its destination strip
    // Plane 2 took no part in the transfer, so the search goes on back to its bombing.
    EXPECT_EQ(found(history.FindLastCommandFor(13256, 2)), "14");
    EXPECT_EQ(found(history.FindLastCommandFor(13256, 3)), "none");
    EXPECT_TRUE(history.HasRecentCommand(5));
    EXPECT_TRUE(history.HasRecentCommand(13256, 1));
    EXPECT_TRUE(history.HasRecentCommand(6));
    EXPECT_FALSE(history.HasRecentCommand(8));      // before the end of phase

    LogCapture log;
    // Planes are numbered 0 to 3; a 4 is reported and answered with false.
    EXPECT_FALSE(history.HasRecentCommand(13256, 4));
    EXPECT_TRUE(log.contains("nPlane >= 0 && nPlane < 4"));
    XHistory empty(nullptr);
    // An empty list also gives its end iterator, but with a report, unlike a search that merely
    // finds nothing.
    EXPECT_EQ(empty.FindLastCommandFor(5), korvane_test::Commands(empty).end());
    EXPECT_TRUE(log.contains("next != hlist.begin()"));
}

TEST_F(HistoryTest, PhaseAndTurnQueries)
{
    LogCapture log;
    // An empty history has fixed answers, END TURN and RED, and gives them without a report. A
    // list with commands but no end of turn, as after P1 below, also answers RED but reports it.
    EXPECT_EQ(history.GetGamePhase(), GPH_END_TURN);
    EXPECT_EQ(history.WhoseTurnFirst(), RED);
    EXPECT_FALSE(log.contains("hlist.size() == 0"));
    EXPECT_FALSE(history.isWaitingForTurn(RED));

    phase("P1", GPH_GUERILLA, GPH_COMBAT);
    EXPECT_EQ(history.WhoseTurnFirst(), RED);
    EXPECT_TRUE(log.contains("hlist.size() == 0"));

    add<Turn>("g", GREEN);
    phase("P2", GPH_END_TURN, GPH_GUERILLA);
    order("a", 1);
    add<Turn>("r", RED);
    phase("P3", GPH_GUERILLA, GPH_DISCLOSE);
    add<Turn>("g2", GREEN);
    EXPECT_EQ(history.WhoseTurnFirst(), GREEN);
    // The phase is the target of the last phase change, P3, and the end of turn behind it doesn't
    // alter that.
    EXPECT_EQ(history.GetGamePhase(), GPH_DISCLOSE);
    EXPECT_EQ(history.GetTurnNumber(GREEN), 2);
    EXPECT_EQ(history.GetTurnNumber(RED), 1);
    // The list closes with GREEN's end of turn, so GREEN is the one waiting.
    EXPECT_TRUE(history.isWaitingForTurn(GREEN));
    EXPECT_FALSE(history.isWaitingForTurn(RED));

    korvane_test::Cursor(history) = std::prev(korvane_test::Commands(history).end());     // on g2
    // Turns are counted up to the cursor, so g2, on which it now stands, is left out and only g
    // counts.
    EXPECT_EQ(history.GetTurnNumber(GREEN), 1);
    EXPECT_EQ(history.GetGamePhase(), GPH_DISCLOSE);    // the whole list

    struct Case {
        int steps;      // from the start
        int newPhase;
    } cases[] = {{0, 0}, {2, GPH_GUERILLA}, {5, 0}, {7, 0}};
    for (const Case& c : cases) {
        // Step 2 puts the cursor on P2, the change out of END TURN, and its target is returned. P1
        // at 0 and P3 at 5 are phase changes within a turn, and 7 is the end of the list; these
        // give 0.
        korvane_test::Cursor(history) = std::next(korvane_test::Commands(history).begin(), c.steps);
        EXPECT_EQ(history.IsNewPhaseNow(), c.newPhase) << c.steps;
    }
}

// The turn count is kept between changes: every change of the list or the
// cursor between two identical questions gives the fresh count.
TEST_F(HistoryTest, TheKeptTurnCountFollowsEveryChange)
{
    add<Turn>("r", RED);
    order("a", 1);
    // The question is repeated for the same color throughout, since only an identical question
    // could be answered with an outdated count.
    EXPECT_EQ(history.GetTurnNumber(RED), 1);
    add<Turn>("r2", RED);
    EXPECT_EQ(history.GetTurnNumber(RED), 2);
    // The list itself is unchanged here; moving the cursor alone must already renew the count.
    history.Rewind();
    EXPECT_EQ(history.GetTurnNumber(RED), 0);
    history.RedoNext(false);
    EXPECT_EQ(history.GetTurnNumber(RED), 1);
    history.RedoAll(false);
    EXPECT_EQ(history.GetTurnNumber(RED), 2);
    history.RemoveCommand(history.GetCommands().back());
    EXPECT_EQ(history.GetTurnNumber(RED), 1);

    XHistory turn(nullptr);
    turn.Add(new Turn(probe, "r3", RED), false, false);
    EXPECT_EQ(turn.GetTurnNumber(RED), 1);
    // The commands move over instead of being copied: the source counts 0 turns afterwards, while
    // the target goes from 1 to 2.
    history.AppendTurn(turn);
    EXPECT_EQ(history.GetTurnNumber(RED), 2);
    EXPECT_EQ(turn.GetTurnNumber(RED), 0);

    history.Rewind();
    // With the cursor at the start everything lies behind it, so this empties the whole list.
    history.ClearTillTheEnd();
    EXPECT_EQ(history.GetTurnNumber(RED), 0);
}

TEST(HistorySetupQueries, CountriesPurchasesAndMoneyOfThePhase)
{
    UnitStatics keep;
    Probe probe;    // outlives the game, whose histories report into it
    UnitTestGame game;
    XHistory& h = *game.data.turn_history;
    // Commands of this kind change no bank or map, so the sums below come from the list alone.
    auto buy = [&](unsigned cid, UNIT_TYPE type) {
        h.Add(new Logged<XSetupCmd>(probe, "s", type, cid, 1, 1, GPH_DEPLOYMENT, -1), false,
              false);
    };
    h.Add(new Logged<XDumbSetupCmd>(probe, "first", 9u, 0u, U_LBOT, 1, 1, 0), false, false);
    buy(3, U_TANK);
    h.Add(new Phase(probe, "P", GPH_DISCLOSE, GPH_DEPLOYMENT, GREEN), false, false);
    buy(3, U_TANK);
    buy(3, U_LBOT);
    buy(4, U_TANK);
    // Country 0 stands for no country and must be missing from the countries listed below.
    buy(0, U_CITY);
    h.Add(new Logged<XSetupGuerillaCmd>(probe, "g", 1u, 0u, U_LBOT_A, 1, 1, -1), false, false);

    myList<unsigned> countries;
    h.GetAllCountries(&countries);
    // Country 9 and the first purchase lie in front of P and don't count; country 3 is listed for
    // its purchases after it. The result is in ascending order, though the guerilla set-up of
    // country 1 came last.
    EXPECT_EQ(std::vector<unsigned>(countries.begin(), countries.end()),
              (std::vector<unsigned>{1, 3, 4}));

    UNIT_TABLE bought;
    h.CountAllEverBoughtUnits(&bought);
    // This count ignores the end of phase: one tank from before P and two after it make 3, and the
    // very first command supplies one of the two U_LBOT.
    EXPECT_EQ(bought.count[U_TANK], 3);
    EXPECT_EQ(bought.count[U_LBOT], 2);
    EXPECT_EQ(bought.count[U_LBOT_A], 1);

    // The money, in contrast, is counted for the phase only, so the tank that country 3 bought
    // before P is left out.
    EXPECT_EQ(h.GetMoneySpentForDeployment(3),
              _units_data[U_TANK].cost + _units_data[U_LBOT].cost);

    // Without an end of phase: the first command is never looked at; the
    // money walk counts back to the turn's start, where a game that opens
    // in the phase began it.
    XHistory plain(&game.data);
    plain.Add(new Logged<XSetupCmd>(probe, "s", U_TANK, 4u, 1, 1, GPH_DEPLOYMENT, -1), false,
              false);
    plain.Add(new Logged<XSetupCmd>(probe, "s", U_TANK, 2u, 1, 1, GPH_DEPLOYMENT, -1), false,
              false);
    myList<unsigned> some;
    plain.GetAllCountries(&some);
    EXPECT_EQ(std::vector<unsigned>(some.begin(), some.end()), (std::vector<unsigned>{2}));
    LogCapture log;
    // Both purchases are counted, including the first command, which the list of countries above
    // skips. A country without purchases gives 0, and none of the three questions is reported.
    EXPECT_EQ(plain.GetMoneySpentForDeployment(2), _units_data[U_TANK].cost);
    EXPECT_EQ(plain.GetMoneySpentForDeployment(4), _units_data[U_TANK].cost);
    EXPECT_EQ(plain.GetMoneySpentForDeployment(3), 0);
    EXPECT_TRUE(log.lines.empty());
}

// ---------------------------------------------------------------- removing

TEST_F(HistoryTest, RemovingClearsTheTailAndDestroysWhatItTakes)
{
    phase("P", GPH_GUERILLA, GPH_COMBAT);
    order("a", 1);
    order("b", 2);
    order("a2", 1);
    order("c", 3);
    history.Back();
    // The undone c goes first, then the last order of unit 1, which is a2. The earlier a stays
    // although it belongs to the same unit.
    EXPECT_EQ(history.RemoveLastCommand(1), 0);
    EXPECT_EQ(listed(), "P a b |");
    EXPECT_EQ(join(probe.destroyed), "c a2");

    XBasicCmd* b = *std::prev(korvane_test::Commands(history).end());
    EXPECT_EQ(history.RemoveCommand(b), 1);
    // The pointer is dangling by now. The test relies on the list being searched by address,
    // without a look into the command, and a 0 says that it wasn't found.
    EXPECT_EQ(history.RemoveCommand(b), 0);
    EXPECT_EQ(history.RemoveCommand(nullptr), 0);
    EXPECT_EQ(listed(), "P a |");

    LogCapture log;
    // Unit 9 has no command: the search is reported and the list stays as it is.
    history.RemoveLastCommand(9);
    history.RemoveLastCommand(9, 1);
    EXPECT_TRUE(log.contains("itCmd != hlist.end()"));
    EXPECT_EQ(listed(), "P a |");
}

// ---------------------------------------------------------------- arrows

namespace {

// Stands in for the screen and notes each command sent to it instead of drawing.
class ArrowScreen : public korvane_test::TestDisplay {
public:
    void ExecuteCommand(COMMAND_DATA* data) override
    {
        // Copies the fields it compares, so the checks don't depend on the command data once the
        // call is over.
        shown.push_back({data->nCommand, data->nExecutor, data->nTarget, data->fParam});
    }
    struct Shown {
        int kind;
        unsigned executor;
        unsigned target;
        float f;
        bool operator==(const Shown& o) const
        {
            return kind == o.kind && executor == o.executor && target == o.target && f == o.f;
        }
    };
    std::vector<Shown> shown;
};

} // namespace

TEST(HistoryArrows, FireAndBombArrowsGoToTheScreenMissingVictimsSkipped)
{
    UnitStatics keep;
    Probe probe;
    UnitTestGame game;
    game.placeWithID(U_TANK, 4200, 2, 2);
    ArrowScreen screen;
    // The victim is looked up through the screen's game data, as the logged expression shows, so
    // this must be set before the arrows are asked for.
    screen.pGameData = &game.data;
    XHistory& h = *game.data.turn_history;
    h.Add(new Logged<XFireCmd>(probe, "f", 4200u, 5u), false, false);
    h.Add(new Logged<XFireCmd>(probe, "gone", 4999u, 5u), false, false);
    h.Add(new Logged<XBombCmd>(probe, "b", 5u, 1, 4300u), false, false);
    h.Add(new Order(probe, "o", 5u), false, false);

    LogCapture log;
    h.ShowArrows(5);
    EXPECT_TRUE(log.contains("myGameMain->pGameData->all_units->Find(victim_id)"));
    // The shot at 4999 is reported and skipped because no such unit exists. The bombing of 4300 is
    // shown although this test places no unit of that id, and the plain order has no arrow.
    EXPECT_EQ(screen.shown, (std::vector<ArrowScreen::Shown>{{6, 5, 4200, 1.0f}, {6, 5, 4300, 1.0f}}));
}

// ---------------------------------------------------------------- storage

namespace {

// One record of every type a game writes, as a history stores them.
std::string everyKindOfRecord()
{
    XHistory h(nullptr);
    auto* move = new XMoveCmd(7, 2, 4, 4, 6);
    // The count is a field apart from the path, so both are set by hand to describe the same
    // single hex.
    move->nHexListSize = 1;
    move->path.push_back({4, 6, 10});
    auto* setup = new XSetupCmd(U_TANK, 3, 2, 4, GPH_DEPLOYMENT, -1);
    // Normally chosen when the command is applied. Nothing is applied here, so a number is given
    // for the record.
    setup->unit_id = 9;
    XBasicCmd* all[] = {
        new XEndPhaseCmd(GPH_GUERILLA, GPH_COMBAT, GREEN), move, new XFireCmd(4097, 3), setup,
        new XChangeCapColorCmd(7, GREEN), new XBombCmd(13256, 2, 4100),
        new XTransferCmd(13256, 4099, GREEN, 1, 3), new XLoadCmd(3, 9), new XUnloadCmd(3, 9, 6, 8),
        new XMessageCmd(), new XReloadCmd(3, 10, 9), new XDiscloseCountryCmd(12, RED),
        new XSetupGuerillaCmd(4, 8, U_LBOT_A, 2, 2, -1), new XEndTurnCmd(RED),
        new XDumbSetupCmd(3, 4097, U_CARRIER, 6, 2, 0), new XMoneyCmd(3, MT_BANK, 250),
        new XVictoryCmd(), new XMessageCmd2("hello", D3DXMATRIX())};
    // Put straight into the list, so no command is applied and a history without a game is enough.
    // The history owns them from here on.
    for (XBasicCmd* cmd : all)
        korvane_test::Commands(h).push_back(cmd);
    return storedHistory(h);
}

// Seven numbers, 28 bytes, of which the first five are those given to the XMoveCmd above. Several
// cases cut or extend this record.
const std::string kMovePayload = Bytes().i(7).i(2).i(4).i(4).i(6).i(0).i(0).bytes;

} // namespace

TEST(HistoryStorage, RestoreAppendsWithoutApplyingAndTheCursorStays)
{
    const std::string stored = everyKindOfRecord();
    XHistory h(nullptr);
    ASSERT_EQ(restoreFrom(h, stored), 1);
    EXPECT_EQ(korvane_test::Commands(h).size(), 18u);
    // A cursor at the end stays at the end when commands are appended, so the restored ones count
    // as done. Storing needs this, since it writes only what lies in front of the cursor.
    EXPECT_TRUE(korvane_test::Cursor(h) == korvane_test::Commands(h).end());
    EXPECT_EQ(storedHistory(h), stored);

    // A cursor inside the list stays on its command.
    korvane_test::Cursor(h) = std::next(korvane_test::Commands(h).begin());
    XBasicCmd* at = *korvane_test::Cursor(h);
    ASSERT_EQ(restoreFrom(h, record(2, Bytes().i(1).i(2).bytes)), 1);
    EXPECT_EQ(*korvane_test::Cursor(h), at);
    EXPECT_EQ(korvane_test::Commands(h).size(), 19u);

    Probe probe;
    XHistory mine(nullptr);
    mine.Add(new Order(probe, "kept", 1u), false, false);
    // The Add above applied the command once. With the list cleared, a second application during
    // the restore would show.
    probe.applied.clear();
    ASSERT_EQ(restoreFrom(mine, stored), 1);
    EXPECT_TRUE(probe.applied.empty());
    EXPECT_EQ(korvane_test::Commands(mine).size(), 19u);
}

// Commands undone (after the cursor) are not part of the game shown.
TEST(HistoryStorage, OnlyTheCommandsBeforeTheCursorAreStored)
{
    const std::string stored = everyKindOfRecord();
    XHistory h(nullptr);
    ASSERT_EQ(restoreFrom(h, stored), 1);
    // Nothing, a short start, and all but the last of the 18 commands.
    for (size_t n : {size_t(0), size_t(2), size_t(17)}) {
        SCOPED_TRACE(n);
        korvane_test::Cursor(h) = std::next(korvane_test::Commands(h).begin(), static_cast<long>(n));
        const std::string part = storedHistory(h);
        // The records simply follow one another with no count in front, so a part of the history
        // is exactly the start of the whole.
        EXPECT_EQ(stored.compare(0, part.size(), part), 0);
        XHistory back(nullptr);
        ASSERT_EQ(restoreFrom(back, part), 1);
        EXPECT_EQ(korvane_test::Commands(back).size(), n);
    }
}

TEST(HistoryStorage, EmptyStreamAndTheLimitLength)
{
    XHistory h(nullptr);
    // A stream without records is a valid empty history and not a failure.
    EXPECT_EQ(restoreFrom(h, ""), 1);
    EXPECT_TRUE(korvane_test::Commands(h).empty());

    LogCapture log;
    EXPECT_EQ(restoreFrom(h, record(1, kMovePayload)), 1);
    ASSERT_EQ(korvane_test::Commands(h).size(), 1u);
    EXPECT_EQ(korvane_test::Commands(h).front()->nType, 1);

    // A payload of exactly the limit is read (bytes past the fields ignored).
    std::string full = kMovePayload;
    // The limit itself is still allowed; one byte more is refused in the test of corrupt streams.
    full.resize(XBasicCmd::MAX_PAYLOAD, '\x5A');
    EXPECT_EQ(restoreFrom(h, record(1, full)), 1);
    EXPECT_EQ(korvane_test::Commands(h).size(), 2u);

    EXPECT_EQ(h.Restore(nullptr), 0);
    EXPECT_TRUE(log.contains("Restoring history failed. No history"));
}

// A corrupt record refuses the whole stream: a clear error, nothing taken,
// the history as it was; never the end of the program.
TEST(HistoryStorage, CorruptStreamsAreRefusedWhole)
{
    // Most cases begin with this sound record, so a refusal must also discard a command that was
    // already read.
    const std::string good = record(2, Bytes().i(3).i(4).bytes);
    // A record starts with three numbers, the type first and the payload length last. The payload
    // is really supplied at its full length, so the refusal comes from the size and not from a
    // stream that ends early.
    std::string tooLong = Bytes().i(1).i(1).i(XBasicCmd::MAX_PAYLOAD + 1).bytes;
    tooLong += std::string(XBasicCmd::MAX_PAYLOAD + 1, '\0');
    const struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"length above the limit", good + tooLong, "COMMAND READ FAILED: SIZE TOO LARGE!"},
        {"negative length", good + Bytes().i(1).i(1).i(-4).bytes, "SIZE TOO LARGE!"},
        {"payload cut short", good + record(1, kMovePayload).substr(0, 30), "CUT SHORT"},
        {"header cut short", good + Bytes().i(2).bytes, "CUT SHORT"},
        {"no length", good + Bytes().i(2).i(1).bytes, "NO SIZE"},
        {"a command's own record fails", good + record(2, Bytes().i(3).bytes), "BAD RECORD"},
        {"message longer than its field",
         good + record(162, std::string(64, '\0') + Bytes().i(300).raw(std::string(300, 'a')).bytes),
         "BAD RECORD"},
        {"unknown type with a bad length", good + Bytes().i(99).i(1).i(5000).bytes,
         "unknown command No. 99"},
        // The commands after it were made on a position that had it.
        {"unknown type", good + record(99, Bytes().i(1).i(2).i(3).bytes) + record(1, kMovePayload),
         "unknown command No. 99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe probe;
        XHistory h(nullptr);
        h.Add(new Order(probe, "mine", 1u), false, false);
        LogCapture log;
        EXPECT_EQ(restoreFrom(h, c.bytes), 0);
        EXPECT_TRUE(log.contains(c.logged));
        // Only the command added before the restore is left, with the cursor behind it as before.
        ASSERT_EQ(korvane_test::Commands(h).size(), 1u);
        EXPECT_TRUE(korvane_test::Cursor(h) == korvane_test::Commands(h).end());
    }
}

TEST(HistoryStorage, AFailedWriteIsReported)
{
    class FullStream : public XMemoryStream {
    public:
        // Reports that no byte was written, like a full disk, which Store has to turn into a 0.
        int Write(const void*, int) override { return 0; }
    };
    XHistory h(nullptr);
    korvane_test::Commands(h).push_back(new XEndTurnCmd(RED));
    FullStream full;
    LogCapture log;
    EXPECT_EQ(h.Store(&full), 0);
    EXPECT_TRUE(log.contains("Storing history failed"));
}

// ---------------------------------------------------------------- received turns

TEST(HistoryReceivedTurn, HoldsOnlyWhatAPlayerIssuesInPlay)
{
    const struct Case {
        int type;
        std::string payload;
        bool accepted;
    } cases[] = {
        {1, kMovePayload, true},
        {2, Bytes().i(1).i(2).bytes, true},
        {3, Bytes().i(1).i(2).i(3).i(5).i(1).i(1).i(-1).i(0).bytes, true},
        {14, Bytes().i(13256).i(1).i(5).bytes, true},
        {15, Bytes().i(13256).i(13512).i(0).i(1).i(2).bytes, true},
        {16, Bytes().i(1).i(2).bytes, true},
        {17, Bytes().i(1).i(2).i(3).i(3).bytes, true},
        {21, Bytes().i(1).i(2).i(3).bytes, true},
        {32, Bytes().i(4).i(2).bytes, true},
        {33, Bytes().i(4).i(0).i(0).i(1).i(1).i(-1).bytes, true},
        {34, Bytes().i(2).i(5).i(2).bytes, true},
        {64, Bytes().i(2).bytes, true},
        {162, std::string(64, '\0') + Bytes().text("hi").bytes, true},
        {161, std::string(64, '\0') + Bytes().text("hi").bytes, true},
        {9, Bytes().i(4).i(2).bytes, false},
        {20, std::string(24, '\0') + Bytes().text("hi").bytes, false},
        {147, Bytes().i(1).i(4097).i(2).i(1).i(1).i(0).i(0).bytes, false},
        {148, Bytes().i(1).i(6).i(999999).bytes, false},
        {151, Bytes().i(0).i(0).bytes, false},
        {99, Bytes().bytes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        XHistory h(nullptr);
        LogCapture log;
        // A sound end of turn goes first. If the second record is refused it must vanish too,
        // hence 2 commands or none.
        const std::string bytes = record(64, Bytes().i(1).bytes) + record(c.type, c.payload);
        EXPECT_EQ(restoreFrom(h, bytes, true), c.accepted ? 1 : 0);
        EXPECT_EQ(korvane_test::Commands(h).size(), c.accepted ? 2u : 0u);
        if (!c.accepted) {
            EXPECT_TRUE(log.contains("History refused a command"));
        }
        for (const XBasicCmd* cmd : korvane_test::Commands(h))
            EXPECT_TRUE(cmd->bUntrusted);
        // The same records from this machine are all taken, but for a type
        // the game does not know.
        XHistory local(nullptr);
        // What a received turn may not hold is still valid in a game's own history, such as the
        // money record 148. Only the unknown 99 fails both ways.
        EXPECT_EQ(restoreFrom(local, bytes), c.type == 99 ? 0 : 1);
        for (const XBasicCmd* cmd : korvane_test::Commands(local))
            EXPECT_FALSE(cmd->bUntrusted);
    }
}

// A saved game's or a replay's history from another player: the
// scenario's opening (up to the first end of a phase or turn) is taken as
// it is; what follows is held to what a player issues, each command tested
// before it is applied.
TEST(HistoryReceivedGame, TheScenariosRecordsOnlyOpenIt)
{
    const std::string money = record(148, Bytes().i(1).i(6).i(250).bytes);
    const std::string setup = record(147, Bytes().i(1).i(4097).i(2).i(1).i(1).i(0).i(0).bytes);
    const std::string move = record(1, kMovePayload);
    const std::string endTurn = record(64, Bytes().i(1).bytes);
    const struct Case {
        const char* what;
        std::string bytes;
        size_t taken;       // 0: refused
        // In "opening then play" the end of turn and the move behind it are checked, so 2 of 5.
        // The command that ends the opening is itself among the checked ones.
        size_t checked;     // the last ones, tested before they are applied
    } cases[] = {
        {"opening then play", money + move + setup + endTurn + move, 5, 2},
        {"no opening", endTurn + move, 2, 2},
        {"opening alone", money + setup + move, 3, 0},
        {"money after play began", money + endTurn + money, 0, 0},
        {"set-up after play began", move + endTurn + move + setup, 0, 0},
        {"unknown type in the opening", money + record(99, "") + move, 0, 0},
        {"unknown type in play", money + endTurn + move + record(99, ""), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XHistory h(nullptr);
        LogCapture log;
        XMemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        // Writing leaves the position at the end, so without this the restore would find an empty
        // stream and accept it.
        stream.Seek(0, SM_BEGIN);
        EXPECT_EQ(h.RestoreGame(&stream), c.taken ? 1 : 0);
        ASSERT_EQ(korvane_test::Commands(h).size(), c.taken);
        size_t n = 0;
        // With 5 taken and 2 checked, the positions 0 to 2 must be unmarked and 3 and 4 marked.
        for (const XBasicCmd* cmd : korvane_test::Commands(h))
            EXPECT_EQ(cmd->bUntrusted, n++ >= c.taken - c.checked) << n;
    }
}

TEST(HistoryReceivedTurn, EachCommandMustPassItsOwnTestBeforeItIsApplied)
{
    UnitStatics keep;
    UnitTestGame game;
    XHistory& h = *game.data.turn_history;
    // The restore accepts the move because its record is well formed. Whether the move is possible
    // is tested only when it is about to be applied.
    ASSERT_EQ(restoreFrom(h, record(1, kMovePayload), true), 1);
    korvane_test::Cursor(h) = korvane_test::Commands(h).begin();
    LogCapture log;
    EXPECT_FALSE(h.RedoAll(false));     // no unit 7 moves here
    EXPECT_TRUE(log.contains("Refused a command No. 1 of a received turn"));
    // A refused command keeps its mark, so a later attempt would be tested again.
    EXPECT_TRUE(korvane_test::Commands(h).front()->bUntrusted);
}

// A received set-up must name a unit still to be made; a plane has none.
TEST(HistoryReceivedTurn, SetupsMustNameANewUnit)
{
    UnitStatics keep;
    Probe probe;
    UnitTestGame game;
    game.placeWithID(U_TANK, 4101, 2, 2);
    XHistory& h = *game.data.turn_history;
    // The turn has reached its deployment.
    auto* deployment = new XEndPhaseCmd(GPH_DISCLOSE, GPH_DEPLOYMENT, GREEN);
    // Commands put straight into the list get their game by hand, and the set-ups below their mark
    // as received too.
    deployment->pGameData = &game.data;
    korvane_test::Commands(h).push_back(deployment);
    auto received = [&](const char* tag, UNIT_TYPE type, unsigned unitID) {
        auto* s = new Logged<XSetupCmd>(probe, tag, type, 1u, 4, 4, GPH_DEPLOYMENT, -1);
        s->unit_id = unitID;
        s->pGameData = &game.data;
        s->bUntrusted = true;
        korvane_test::Commands(h).push_back(s);
        return s;
    };
    received("own counter", U_TANK, 0);
    received("taken id", U_TANK, 4101);
    auto* fresh = received("fresh", U_TANK, 4102);
    received("plane", U_FIGHTER, 0);
    auto* unmakeable = received("cannot", U_TANK, 4103);
    unmakeable->makeable = false;
    korvane_test::Cursor(h) = korvane_test::Commands(h).begin();

    LogCapture log;
    std::vector<bool> results;
    while (h.CanRedo())
        results.push_back(h.RedoNext(false));
    // In list order: the phase change passes, the tank without an id and the one with the taken id
    // 4101 fail, 4102 and the plane pass, and the last fails its own check. A refusal doesn't stop
    // the loop, because the cursor moves on.
    EXPECT_EQ(results, (std::vector<bool>{true, false, false, true, true, false}));
    EXPECT_EQ(join(probe.applied), "fresh plane");
    EXPECT_FALSE(fresh->bUntrusted);    // tested once, trusted from then on
}

// Mutated history bytes: every restore ends cleanly, either refused or with
// commands that store back to a stable form.
TEST(HistoryFuzz, MutatedStreamsNeverCrash)
{
    UnitStatics keep;
    const std::string seed = everyKindOfRecord();
    const int32_t interesting[] = {0,   1,   -1,   2,    161,  147,  256,        257,
                                   1999, 2000, 2001, 4096, 13256, -2000, 0x7FFFFFFF, INT32_MIN};
    // The seed is fixed and the standard defines this generator's sequence, so every run makes the
    // same changes and a failing round can be repeated.
    std::mt19937 rng(20240611);
    UnitTestGame game;      // one model: building one is slow under the sanitizer
    LogCapture log;
    int accepted = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = seed;
        const int mutations = 1 + static_cast<int>(rng() % 4);
        // A cut at position 0 empties the string, and the next remainder by its size would divide
        // by zero.
        for (int m = 0; m < mutations && !bytes.empty(); ++m) {
            const size_t at = rng() % bytes.size();
            switch (rng() % 4) {
            case 0:
                bytes[at] = static_cast<char>(rng());
                break;
            case 1:
                // The position is rounded down to a multiple of four, so 10 overwrites the bytes 8
                // to 11. The condition keeps all four inside the string.
                if (at + 4 <= bytes.size())
                    korvane_test::setIntAt(bytes, at & ~size_t(3),
                                           interesting[rng() % std::size(interesting)]);
                break;
            case 2:
                bytes.resize(at);
                break;
            default:
                // Doubles up to 63 bytes on the spot, which shifts everything behind them and can
                // repeat whole records or tear them apart.
                bytes.insert(at, bytes.substr(at, rng() % 64));
                break;
            }
        }
        // Dropped set-ups may have taken these out of the model.
        if (!game.data.all_units->Find(9))
            game.placeWithID(U_TANK, 9, 2, 2);
        // 9 and 4097 are the unit ids that the set-up records of the seed name, so their commands
        // meet units that exist.
        if (!game.data.all_units->Find(4097))
            game.placeWithID(U_LBOT, 4097, 4, 2);
        XHistory h(&game.data);
        // Odd rounds are read as received turns and even ones as local, so both sets of rules get
        // changed bytes.
        if (!restoreFrom(h, bytes, round % 2 == 1)) {
            ++refused;
            continue;
        }
        ++accepted;
        // The comparison starts from this second form and not from the changed bytes, which may
        // hold extra payload that a restore ignores. It must come before the cursor is moved,
        // while all commands still count as done.
        const std::string again = storedHistory(h);
        XHistory second(nullptr);
        ASSERT_EQ(restoreFrom(second, again), 1) << round;
        ASSERT_EQ(storedHistory(second), again) << round;
        korvane_test::Cursor(h) = korvane_test::Commands(h).begin();
        // Walks the cursor over the list without applying anything, so the queries below see every
        // command while the shared model stays untouched.
        while (h.CanRedo())
            ++korvane_test::Cursor(h);
        myList<unsigned> countries;
        // The answers don't matter; the queries only have to cope with whatever values the changed
        // records carry.
        h.GetAllCountries(&countries);
        h.GetGamePhase();
        h.WhoseTurnFirst();
        h.HasFired(3);
    }
    // Both roads were taken often.
    EXPECT_GT(accepted, 200);
    // Guards the test itself: if nearly every stream were refused or nearly every one accepted,
    // half of the loop would go untested.
    EXPECT_GT(refused, 300);
}
