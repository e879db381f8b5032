/*
 * Runs the fire, bomb, transfer, load, unload and reload commands on a small two-country map and
 * checks the units, countries and screen reports they leave. CombatGame builds the map and can
 * turn its state into one string, so a test can show that a refused or undone command left nothing
 * behind. CombatScreen records what the rules report. Most tests go through apply(), which runs a
 * command directly and then hands it to the history. The undo test uses the history's own Add, and
 * the received-bombing test restores a record and replays it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/rules/XCommands_combat.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "support/HistoryAccess.h"
#include "support/HistoryTestRecords.h"
#include "support/TestDisplay.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const unsigned WEST_CITY = 13256;    // country 1's city id, capital (2, 2)
const unsigned EAST_CITY = 13512;    // country 2's, capital (8, 2)

// What the rules handed the game screen.
class CombatScreen : public korvane_test::TestDisplay {
public:
    // A copy of the fields the tests look at, so they can still be checked after the command has
    // finished with its record.
    struct Shown {
        int kind;
        unsigned executor;
        unsigned target;
        XPOS pos;
        float fraction;
        int damage;
        bool executorAboard;    // when the record came
    };

    // The model is read at the moment of the call, so a later change to the unit cannot alter what
    // was recorded. An executor can also be a city id, as when a capital bombs; where no unit is
    // found, executorAboard stays false.
    void ExecuteCommand(COMMAND_DATA* d) override
    {
        const XUnit* unit = pGameData ? pGameData->GetUnit(d->nExecutor) : nullptr;
        shown.push_back({d->nCommand, d->nExecutor, d->nTarget, d->pos, d->fParam, d->nParam2,
                         unit && unit->IsInside()});
    }
    // The two lists grow together: entry n of updates and entry n of updatedCountries come from
    // the same call.
    void UpdateCountry(UPDATE_COUNTRY_REC rec) override
    {
        updates.push_back(rec.nType);
        updatedCountries.push_back(rec.nCountry);
    }
    void SetupUnit(XUnit* unit, bool) override { setups.push_back(unit->GetID()); }
    // Ignored on purpose of silent(): a call here leaves no trace and does not count as a report.
    void UnselectAviation(bool) override {}

    std::vector<int> kinds() const
    {
        std::vector<int> out;
        for (const Shown& s : shown)
            out.push_back(s.kind);
        return out;
    }
    // Covers the three kinds of report that are recorded: commands, country updates and unit
    // setups.
    bool silent() const { return shown.empty() && updates.empty() && setups.empty(); }

    std::vector<Shown> shown;
    std::vector<int> updates;
    std::vector<unsigned> updatedCountries;
    std::vector<int> setups;
};

// Land 12 x 10 with coastal sea from x = 10 on; country 1 west of x = 6,
// country 2 from x = 6 on (its coastal sea included). GREEN is the player
// and holds the western capital.
class CombatGame : public UnitTestGame {
public:
    // Both countries and the western capital's colour are in place before the country list's Init
    // runs. The screen needs the game data to look up executors.
    CombatGame() : UnitTestGame(Map())
    {
        west = addCountry(1, XPOS(2, 2));
        east = addCountry(2, XPOS(8, 2));
        west->colCapitalColor = GREEN;
        data.country_list->Init(&data);
        screen.pGameData = &data;
    }

    static TinyMap Map()
    {
        TinyMap map = TwoCountries(10);
        // Replaces the terrain of the shared two-country map: columns 10 and 11 become coastal
        // sea, the rest stays land.
        map.terrain = [](int x, int) { return x >= 10 ? 1 : 2; };
        return map;
    }

    // A passenger of the transport's side put aboard with the points given.
    XUnit* board(XUnit* transport, UNIT_TYPE type, int mp)
    {
        // Hex (0, 0) is only a stopover, since each passenger goes inside before the next one is
        // placed. The movement points are set after boarding, so the caller's number is the one
        // that counts.
        XUnit* unit = transport->GetColor() == RED ? enemy(type, 0, 0) : place(type, 0, 0);
        EXPECT_TRUE(unit->GoIn(transport));
        unit->mp_left = mp;
        return unit;
    }

    // The countries and units as a turn snapshot holds them, and who stands
    // registered on which hex.
    std::string model()
    {
        XMemoryStream stream;
        data.country_list->Store(&stream);
        data.all_units->Store(&stream);
        std::string out = streamBytes(stream);
        // One letter for each unit, in list order: R if the hex at its position holds this very
        // unit. A command that moves a unit but leaves the map behind therefore changes the
        // string.
        for (XUnit* unit : *data.all_units)
            out += at(unit->GetPos().x, unit->GetPos().y) == unit ? 'R' : '-';
        return out;
    }

    // Undo the screen's way: back one command, the model of the turn's start
    // read back, and what lies before the cursor replayed.
    bool undo()
    {
        // The order matters: the cursor steps back first, so that the replay stops before the
        // undone command. If the snapshot cannot be restored, nothing is replayed on top of it.
        data.turn_history->Back();
        return start.restore() && data.turn_history->RedoTillNext(false);
    }

    XCountry* west = nullptr;
    XCountry* east = nullptr;
    CombatScreen screen;
    // Holds the state undo() returns to, so a test must call save() after placing its units and
    // before the first command.
    korvane_test::TurnStart start{data};
};

// Commands and screen records carry unsigned ids, so the cast keeps the comparisons between values
// of one signedness.
unsigned ID(const XUnit* unit)
{
    return (unsigned)unit->GetID();
}

// Applies a command the way the history does and returns its result.
bool apply(CombatGame& game, XBasicCmd* cmd, bool show)
{
    // The command needs its game data before ApplyCommand can look up units and bases.
    cmd->pGameData = &game.data;
    const bool ok = cmd->ApplyCommand(show);
    // A refused command is handed over too, so callers must create it with new and never delete
    // it.
    korvane_test::Commands(*game.data.turn_history).push_back(cmd);   // the history frees it
    // The cursor goes behind the added command, as after an order that has just been given.
    korvane_test::Cursor(*game.data.turn_history) = korvane_test::Commands(*game.data.turn_history).end();
    return ok;
}

} // namespace

// ---------------------------------------------------------------- all commands

// Each command changes the model the same with and without show, reports to
// the screen only with show, and is undone by replaying the turn without it.
TEST(CombatCommands, ShowOnlyReportsAndUndoRestoresTheModel)
{
    // Lives outside the loops, so it outlasts every game built in them.
    UnitStatics keep;
    using Setup = std::function<XBasicCmd*(CombatGame&)>;
    // Each setup places its units and returns a command that has not been applied yet. The history
    // takes it over in Add.
    const struct Case {
        const char* name;
        Setup setup;
        bool reports;
    } cases[] = {
        {"fire",
         [](CombatGame& g) {
             // Gun and truck are two hexes apart: in one column, neighbours differ by 2 in y. The
             // shot takes 3 hit points, all the truck has, so undo must bring back the truck and
             // its passenger.
             XUnit* gun = g.place(U_ARTILLERY, 3, 7);
             XUnit* truck = g.enemy(U_LTRANSP_A, 3, 3);
             g.board(truck, U_LBOT_A, 10);
             return new XFireCmd(ID(truck), ID(gun));
         },
         true},
        {"bomb from a carrier",
         [](CombatGame& g) {
             // This bombing touches the ship's hit points, the carrier's movement points and the
             // strip's action mark, and undo must restore all of them.
             XUnit* carrier = g.place(U_CARRIER, 10, 4);
             carrier->bStrip[1] = true;
             XUnit* ship = g.enemy(U_DESTROYER_A, 11, 7);
             return new XBombCmd(ID(carrier), 1, ID(ship));
         },
         true},
        {"transfer",
         [](CombatGame& g) {
             // Plane number 0 is the one on strip 0 here. It goes to strip 2 of the carrier.
             g.west->capital.bStrip[0] = 1;
             XUnit* carrier = g.place(U_CARRIER, 10, 4);
             return new XTransferCmd(WEST_CITY, ID(carrier), GREEN, 0, 2);
         },
         true},
        {"load",
         [](CombatGame& g) {
             XUnit* ship = g.place(U_NTRANSP, 10, 4);
             XUnit* tank = g.place(U_TANK, 9, 5);
             return new XLoadCmd(ID(tank), ID(ship));
         },
         true},
        {"unload",
         [](CombatGame& g) {
             // The tank gets 20 points after boarding, enough to step off onto the neighbouring
             // hex (9, 3).
             XUnit* ship = g.place(U_NTRANSP, 10, 4);
             XUnit* tank = g.board(ship, U_TANK, 20);
             return new XUnloadCmd(ID(tank), ID(ship), 9, 3);
         },
         true},
        {"reload",
         [](CombatGame& g) {
             // The new transport comes before the old one in the command's arguments. The tank
             // stays out of sight throughout, so this case reports nothing.
             XUnit* from = g.place(U_NTRANSP, 10, 4);
             XUnit* to = g.place(U_NTRANSP, 11, 5);
             XUnit* tank = g.board(from, U_TANK, 20);
             return new XReloadCmd(ID(tank), ID(to), ID(from));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string after[2];
        // Every run gets a fresh game, so the two results stored under after[false] and
        // after[true] start from the same position.
        for (bool show : {false, true}) {
            CombatGame game;
            XBasicCmd* cmd = c.setup(game);
            const std::string before = game.model();
            // Saved after the setup, because the snapshot must contain the units the command
            // refers to.
            game.start.save();
            LogCapture log;
            game.data.turn_history->Add(cmd, show, true);
            // Add's outcome is read from the log: this text would mean that the history turned the
            // command down.
            EXPECT_FALSE(log.contains("It cannot be made"));
            after[show] = game.model();
            // Without a real change, the undo check below would pass even for a command that did
            // nothing.
            EXPECT_TRUE(after[show] != before);
            // Looked at before undo(), so that only reports from the first application count.
            EXPECT_EQ(!game.screen.silent(), show && c.reports);

            ASSERT_TRUE(game.undo());
            // The strings hold raw bytes; comparing them inside EXPECT_TRUE keeps them out of the
            // failure message.
            EXPECT_TRUE(game.model() == before);
        }
        EXPECT_TRUE(after[0] == after[1]);
    }
}

// ---------------------------------------------------------------- fire

TEST(CombatCommands, FireTakesTheAttackersDamage)
{
    CombatGame game;
    // Six rows apart in the same column, which makes 3 hexes.
    XUnit* gun = game.place(U_ARTILLERY, 3, 9);
    XUnit* heavy = game.enemy(U_HBOT_A, 3, 3);   // 3 hexes, 7 hit points
    ASSERT_TRUE(apply(game, new XFireCmd(ID(heavy), ID(gun)), true));
    EXPECT_EQ(heavy->hp_left, 4);
    EXPECT_EQ(gun->look_at, XPOS(3, 3));
    ASSERT_EQ(game.screen.shown.size(), 1u);
    const CombatScreen::Shown& s = game.screen.shown[0];
    EXPECT_EQ(s.kind, 150);
    EXPECT_EQ(s.executor, ID(gun));
    EXPECT_EQ(s.target, ID(heavy));
    // The damage as a share of the target's hit points: 3 of 7.
    EXPECT_FLOAT_EQ(s.fraction, 3.0f / 7.0f);
    EXPECT_EQ(s.damage, 3);

    // Hit points are not clamped.
    ASSERT_TRUE(apply(game, new XFireCmd(ID(heavy), ID(gun)), false));
    // Two more shots of 3 take the unit from 4 to 1 and then to -2.
    ASSERT_TRUE(apply(game, new XFireCmd(ID(heavy), ID(gun)), false));
    EXPECT_EQ(heavy->hp_left, -2);
}

TEST(CombatCommands, ADestroyedTransportTakesItsPassengersDown)
{
    CombatGame game;
    XUnit* gun = game.place(U_ARTILLERY, 3, 7);
    XUnit* truck = game.enemy(U_LTRANSP_A, 3, 3);   // 3 hit points
    XUnit* first = game.board(truck, U_LBOT_A, 10);
    XUnit* second = game.board(truck, U_LBOT_A, 10);
    ASSERT_TRUE(apply(game, new XFireCmd(ID(truck), ID(gun)), false));
    // Passengers end with the same number as their transport: 3 - 3 = 0 here, and 2 - 3 = -1 for
    // the second truck below.
    EXPECT_EQ(truck->hp_left, 0);
    EXPECT_EQ(first->hp_left, 0);
    EXPECT_EQ(second->hp_left, 0);

    // A passenger that cannot be found is reported and skipped.
    XUnit* other = game.enemy(U_LTRANSP_A, 5, 3);
    XUnit* aboard = game.board(other, U_LBOT_A, 10);
    // The real passenger moves to slot 1 and an unknown id takes slot 0. The search fails first,
    // so the passenger dies only if the loop goes on after the miss.
    other->loaded[1] = aboard->GetID();
    other->loaded[0] = 999;
    other->hp_left = 2;
    LogCapture log;
    ASSERT_TRUE(apply(game, new XFireCmd(ID(other), ID(gun)), false));
    EXPECT_EQ(aboard->hp_left, -1);
    EXPECT_TRUE(log.contains("Cannot find a passanger to kill"));
    EXPECT_TRUE(log.contains("pDesant"));
}

TEST(CombatCommands, DirectShotsAndArcingShells)
{
    // Kind 149 is the direct shot and 150 the arcing one. Distance alone does not decide: at two
    // hexes the destroyer fires directly at a tank but arcs at a ship, while artillery arcs at the
    // tank.
    const struct Case {
        const char* name;
        UNIT_TYPE attacker;
        XPOS from;
        UNIT_TYPE victim;
        XPOS at;
        int kind;
    } cases[] = {
        {"adjacent tank", U_TANK, XPOS(4, 4), U_TANK_A, XPOS(5, 5), 149},
        {"destroyer at land, two hexes", U_DESTROYER, XPOS(10, 4), U_TANK_A, XPOS(8, 4), 149},
        {"destroyer at a ship, two hexes", U_DESTROYER, XPOS(10, 4), U_DESTROYER_A, XPOS(10, 8), 150},
        {"artillery, two hexes", U_ARTILLERY, XPOS(2, 4), U_TANK_A, XPOS(4, 4), 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatGame game;
        XUnit* a = game.place(c.attacker, c.from.x, c.from.y);
        XUnit* v = game.enemy(c.victim, c.at.x, c.at.y);
        ASSERT_TRUE(apply(game, new XFireCmd(ID(v), ID(a)), true));
        ASSERT_FALSE(game.screen.shown.empty());
        EXPECT_EQ(game.screen.shown[0].kind, c.kind);
    }
}

TEST(CombatCommands, AShotThatCannotBeMadeChangesNothing)
{
    CombatGame game;
    XUnit* gun = game.place(U_ARTILLERY, 2, 4);
    // Two hexes from the gun and so within its range; only its side rules it out as a target.
    XUnit* friendly = game.place(U_TANK, 4, 4);
    XUnit* near = game.enemy(U_TANK_A, 3, 5);       // inside the minimum range
    const std::string before = game.model();
    const struct {
        unsigned victim;
        unsigned attacker;
    } cases[] = {{ID(friendly), ID(gun)}, {ID(near), ID(gun)}, {ID(near), 999}, {999, ID(gun)}};
    for (const auto& c : cases) {
        LogCapture log;
        // The game data is set here already because CanBeMade runs before apply() would set it.
        auto* cmd = new XFireCmd(c.victim, c.attacker);
        cmd->pGameData = &game.data;
        EXPECT_FALSE(cmd->CanBeMade());
        EXPECT_FALSE(apply(game, cmd, true));
        EXPECT_TRUE(log.contains("Fire command cannot be executed."));
    }
    EXPECT_TRUE(game.model() == before);
    EXPECT_TRUE(game.screen.silent());
}

// A hidden ally of the player loses its last invader: the screen hears of
// it, then of the player's side taking the whole country.
TEST(CombatCommands, TheLastInvaderOfAHiddenAllyFalls)
{
    CombatGame game;
    // The setting of a hidden ally under attack: GREEN is the secret ally, RED the invader, and -1
    // is the border colour of a contested country.
    game.west->colSecretAlly = GREEN;
    game.west->colAttackedBy = RED;
    game.west->colBorder = -1;
    XUnit* invader = game.enemy(U_TANK_A, 3, 3);
    // The gun's 3 points bring it from 2 to -1, and no other RED unit stands in the country.
    invader->hp_left = 2;
    XUnit* gun = game.place(U_ARTILLERY, 3, 7);
    ASSERT_TRUE(apply(game, new XFireCmd(ID(invader), ID(gun)), true));
    EXPECT_EQ(game.screen.updates, (std::vector<int>{6, 4}));
    EXPECT_EQ(game.screen.updatedCountries, (std::vector<unsigned>{1, 1}));
    EXPECT_EQ(game.west->colBorder, GREEN);
}

// ---------------------------------------------------------------- bomb

TEST(CombatCommands, ABombTakesExactlyOneHitPoint)
{
    CombatGame game;
    game.west->capital.bStrip[2] = 1;
    XUnit* ship = game.enemy(U_BSHIP_A, 6, 4);      // 8 hit points, 4 hexes
    XUnit* carrier = game.place(U_CARRIER, 10, 8);
    ASSERT_TRUE(apply(game, new XBombCmd(WEST_CITY, 2, ID(ship)), true));
    EXPECT_EQ(ship->hp_left, 7);
    // Action mark 1 means the plane has bombed this turn; 2, used further down, means it has just
    // arrived.
    EXPECT_EQ(game.west->capital.nPlanesAction[2], 1);
    // The carrier stands by as a witness: bombing from a city must not cost it movement points.
    EXPECT_EQ(carrier->mp_left, 30);               // a capital grounds nobody
    EXPECT_EQ(game.screen.kinds(), (std::vector<int>{149, 6}));
    const CombatScreen::Shown& hit = game.screen.shown[0];
    EXPECT_EQ(hit.executor, WEST_CITY);
    EXPECT_EQ(hit.target, ID(ship));
    // For a bombing, x carries the strip number, so (2, 0) is strip 2 and not a hex.
    EXPECT_EQ(hit.pos, XPOS(2, 0));
    EXPECT_FLOAT_EQ(hit.fraction, 1.0f / 8.0f);
    EXPECT_EQ(hit.damage, 1);
    EXPECT_EQ(game.screen.shown[1].executor, WEST_CITY);
    EXPECT_FLOAT_EQ(game.screen.shown[1].fraction, 1.0f);

    // From a carrier: the carrier may not move any more this turn.
    carrier->bStrip[0] = true;
    XUnit* truck = game.enemy(U_LTRANSP_A, 8, 6);
    XUnit* passenger = game.board(truck, U_LBOT_A, 10);
    truck->hp_left = 1;
    // Not shown, so the two records checked above stay the only ones. The truck falls from 1 to 0
    // and takes its passenger along.
    ASSERT_TRUE(apply(game, new XBombCmd(ID(carrier), 0, ID(truck)), false));
    EXPECT_EQ(truck->hp_left, 0);
    EXPECT_EQ(passenger->hp_left, 0);
    EXPECT_EQ(carrier->mp_left, 0);
    EXPECT_EQ(carrier->nPlanesAction[0], 1);
}

TEST(CombatCommands, ABombThatKillsTheLastUnitRedrawsTheBorder)
{
    CombatGame game;
    game.west->capital.bStrip[0] = 1;
    // RED attacks and GREEN holds the capital, so RED's claim hangs on the one tank. When it dies
    // the whole country is GREEN's, reported as kind 4. There is no hidden ally here, hence no
    // kind 6 before it.
    game.east->colAttackedBy = RED;
    game.east->colCapitalColor = GREEN;
    game.east->colBorder = -1;
    XUnit* tank = game.enemy(U_TANK_A, 7, 5);
    tank->hp_left = 1;
    ASSERT_TRUE(apply(game, new XBombCmd(WEST_CITY, 0, ID(tank)), true));
    EXPECT_EQ(game.east->colBorder, GREEN);
    EXPECT_EQ(game.screen.updates, std::vector<int>{4});
    EXPECT_EQ(game.screen.updatedCountries, std::vector<unsigned>{2});
}

TEST(CombatCommands, BadBombRecordsChangeNoStrip)
{
    CombatGame game;
    game.west->capital.bStrip[0] = 1;
    XUnit* tank = game.enemy(U_TANK_A, 4, 4);
    const std::string before = game.model();
    {
        // The braces end this log capture before the next one starts.
        LogCapture log;
        EXPECT_FALSE(apply(game, new XBombCmd(WEST_CITY, 0, 999), true));
        EXPECT_TRUE(log.contains("victim"));
        EXPECT_TRUE(game.model() == before);
        EXPECT_TRUE(game.screen.silent());
    }
    // A strip no base has: the hit stands, the strips stay as they were.
    LogCapture log;
    // One number beyond the strips and one below zero, to try both ends of the range. Each hit
    // takes one point, so the tank goes from 5 to 3.
    ASSERT_TRUE(apply(game, new XBombCmd(WEST_CITY, 1000000, ID(tank)), false));
    ASSERT_TRUE(apply(game, new XBombCmd(WEST_CITY, -1, ID(tank)), false));
    EXPECT_EQ(tank->hp_left, 3);
    EXPECT_EQ(game.west->capital.nPlanesAction[0], 0);
    EXPECT_TRUE(log.contains("Aviation not found based[13256], strip[1000000]"));
    EXPECT_TRUE(log.contains("Aviation not found based[13256], strip[-1]"));
}

// A received turn's bombing is tested against the bases before it is
// applied; the history's own bombings always apply.
TEST(CombatCommands, ReceivedBombingsMustComeFromAReadyPlaneInReach)
{
    UnitStatics keep;
    // The refused cases each break one condition, such as a missing plane, a friendly target or an
    // id that is no city.
    const struct Case {
        const char* name;
        unsigned base;
        int strip;
        int victim;     // 1: the RED tank at (6, 4), 2: the GREEN tank at (6, 6)
        bool applied;
    } cases[] = {
        {"GREEN's plane at a RED tank", WEST_CITY, 0, 1, true},
        {"RED's plane at a GREEN tank", EAST_CITY, 1, 2, true},
        {"empty strip", WEST_CITY, 1, 1, false},
        {"plane that arrived this turn", WEST_CITY, 2, 1, false},
        {"own side", WEST_CITY, 0, 2, false},
        {"strip from nowhere", WEST_CITY, 7, 1, false},
        {"no base", 12345, 0, 1, false},
        {"a tank as a base", 4097, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatGame game;
        // A plane fights for whoever holds the capital, so this makes the eastern one RED's.
        game.east->colCapitalColor = RED;
        game.west->capital.bStrip[0] = 1;
        game.west->capital.bStrip[2] = 1;
        // There is a plane on this strip, but mark 2 says it arrived this turn and may not bomb
        // yet.
        game.west->capital.nPlanesAction[2] = 2;
        game.east->capital.bStrip[1] = 1;
        XUnit* red = game.enemy(U_TANK_A, 6, 4);
        XUnit* green = game.place(U_TANK, 6, 6);
        const unsigned victim = c.victim == 1 ? ID(red) : ID(green);
        XHistory& h = *game.data.turn_history;
        // The payload is base, strip and victim, in that order. Passing true marks the record as
        // coming from outside, which is what makes the replay test it.
        ASSERT_EQ(restoreFrom(h, record(14, Bytes().i((int)c.base).i(c.strip).i((int)victim).bytes),
                              true),
                  1);
        // Puts the received command ahead of the cursor, so RedoAll starts with it.
        korvane_test::Cursor(h) = korvane_test::Commands(h).begin();
        LogCapture log;
        EXPECT_EQ(h.RedoAll(false), c.applied);
        // One bomb takes the tank from 5 to 4; a refused one leaves it at 5.
        EXPECT_EQ(game.data.GetUnit(victim)->hp_left, c.applied ? 4 : 5);
        EXPECT_EQ(log.contains("Refused a command No. 14"), !c.applied);
    }

    // A base 7 hexes from its victim is out of reach.
    CombatGame game;
    game.west->capital.bStrip[0] = 1;
    XUnit* beyond = game.enemy(U_TANK_A, 9, 3);
    XHistory& h = *game.data.turn_history;
    restoreFrom(h, record(14, Bytes().i((int)WEST_CITY).i(0).i(beyond->GetID()).bytes), true);
    korvane_test::Cursor(h) = korvane_test::Commands(h).begin();
    EXPECT_FALSE(h.RedoAll(false));
}

// ---------------------------------------------------------------- transfer

TEST(CombatCommands, APlaneChangesBase)
{
    CombatGame game;
    game.west->capital.bStrip[1] = 1;
    game.west->capital.bStrip[2] = 1;
    XUnit* carrier = game.place(U_CARRIER, 10, 4);
    // The fourth argument counts the base's planes, not its strips: with planes on strips 1 and 2,
    // number 1 is the second plane, the one on strip 2. The last argument is the strip it lands
    // on.
    ASSERT_TRUE(apply(game, new XTransferCmd(WEST_CITY, ID(carrier), GREEN, 1, 3), true));
    EXPECT_FALSE(game.west->capital.bStrip[2]);
    EXPECT_TRUE(carrier->bStrip[3]);
    EXPECT_EQ(carrier->nPlanesAction[3], 2);
    ASSERT_EQ(game.screen.shown.size(), 1u);
    const CombatScreen::Shown& s = game.screen.shown[0];
    EXPECT_EQ(s.kind, 18);
    EXPECT_EQ(s.executor, WEST_CITY);
    EXPECT_EQ(s.target, ID(carrier));
    // A transfer puts the source strip in x and the target strip in y.
    EXPECT_EQ(s.pos, XPOS(2, 3));
    EXPECT_FLOAT_EQ(s.fraction, 1.0f);

    // The plane that has just arrived stays this turn.
    LogCapture log;
    // The only plane aboard carries mark 2 from its arrival, so plane number 0 cannot leave again.
    EXPECT_FALSE(apply(game, new XTransferCmd(ID(carrier), WEST_CITY, GREEN, 0, 2), true));
    EXPECT_TRUE(log.contains("Cannot execute Transfer command."));
    EXPECT_TRUE(carrier->bStrip[3]);
    EXPECT_EQ(game.screen.shown.size(), 1u);
}

TEST(CombatCommands, InGodModeATransferOfNoPlaneShowsNoSourceStrip)
{
    CombatGame game;
    // With this switch on, the command goes through although the capital has no plane at all.
    game.data.GOD_MODE = 1;
    XUnit* carrier = game.place(U_CARRIER, 10, 4);
    ASSERT_TRUE(apply(game, new XTransferCmd(WEST_CITY, ID(carrier), GREEN, 0, 1), true));
    EXPECT_FALSE(carrier->bStrip[1]);
    ASSERT_EQ(game.screen.shown.size(), 1u);
    // No source strip was found, so x is -1, while y still names the target strip.
    EXPECT_EQ(game.screen.shown[0].pos, XPOS(-1, 1));
}

// ---------------------------------------------------------------- transports

TEST(CombatCommands, LoadingShowsTheUnitLeavingFirst)
{
    CombatGame game;
    // GREEN attacks, RED holds the capital, and the tank placed below is GREEN's only unit on this
    // land.
    game.east->colAttackedBy = GREEN;
    game.east->colCapitalColor = RED;
    game.east->colBorder = -1;
    XUnit* ship = game.place(U_NTRANSP, 10, 4);
    XUnit* tank = game.place(U_TANK, 9, 5);
    ASSERT_TRUE(apply(game, new XLoadCmd(ID(tank), ID(ship)), true));
    EXPECT_TRUE(tank->IsInside());
    EXPECT_EQ(tank->transport_id, ship->GetID());
    // Boarding costs 10 of the tank's 20 points.
    EXPECT_EQ(tank->mp_left, 10);
    EXPECT_EQ(game.at(9, 5), nullptr);
    ASSERT_EQ(game.screen.shown.size(), 1u);
    EXPECT_EQ(game.screen.shown[0].kind, 4);
    EXPECT_EQ(game.screen.shown[0].executor, ID(tank));
    // The record goes out before the tank boards, while the screen can still find it on its own
    // hex.
    EXPECT_FALSE(game.screen.shown[0].executorAboard);
    // Nobody stands on the country's land any more: its border changes.
    EXPECT_EQ(game.screen.updates, std::vector<int>{2});
    EXPECT_EQ(game.east->colBorder, RED);

    // Already aboard, or too far: refused.
    EXPECT_FALSE(apply(game, new XLoadCmd(ID(tank), ID(ship)), true));
    // Four hexes from the ship, where boarding needs a neighbouring hex.
    XUnit* far = game.place(U_TANK, 6, 4);
    EXPECT_FALSE(apply(game, new XLoadCmd(ID(far), ID(ship)), true));
    EXPECT_EQ(game.screen.shown.size(), 1u);
}

TEST(CombatCommands, UnloadingOntoANeutralCountryInvadesIt)
{
    CombatGame game;
    XUnit* ship = game.place(U_NTRANSP, 10, 4);
    XUnit* tank = game.board(ship, U_TANK, 20);
    ASSERT_TRUE(apply(game, new XUnloadCmd(ID(tank), ID(ship), 9, 3), true));
    EXPECT_FALSE(tank->IsInside());
    EXPECT_EQ(game.at(9, 3), tank);
    EXPECT_EQ(tank->GetLoadedUnitCount(), 0);
    EXPECT_EQ(ship->GetLoadedUnitCount(), 0);
    // The step is carried on by its own length: from (10, 4) to (9, 3) and on to (8, 2).
    EXPECT_EQ(tank->look_at, XPOS(8, 2));      // facing away from the ship
    // The screen must set up the unit that has come into view, and hears of it just once.
    EXPECT_EQ(game.screen.setups, std::vector<int>{tank->GetID()});
    EXPECT_EQ(game.east->colAttackedBy, GREEN);
    // An invaded neutral country's capital goes over to the other side.
    EXPECT_EQ(game.east->colCapitalColor, RED);
    EXPECT_EQ(game.screen.updates, std::vector<int>{1});
}

// Only a unit aboard that very transport may leave it.
TEST(CombatCommands, UnloadingNeedsTheUnitAboardThatTransport)
{
    CombatGame game;
    XUnit* ship = game.place(U_NTRANSP, 10, 4);
    XUnit* other = game.place(U_NTRANSP, 10, 8);
    XUnit* aboard = game.board(other, U_TANK, 20);
    XUnit* ashore = game.place(U_TANK, 9, 5);
    const std::string before = game.model();
    EXPECT_FALSE(apply(game, new XUnloadCmd(ID(ashore), ID(ship), 9, 3), true));
    // Hex (9, 7) lies next to the ship the tank is really in, but the command names the other one.
    EXPECT_FALSE(apply(game, new XUnloadCmd(ID(aboard), ID(ship), 9, 7), true));
    EXPECT_FALSE(apply(game, new XUnloadCmd(ID(aboard), ID(other), 6, 6), true));   // too far
    EXPECT_TRUE(game.model() == before);
    EXPECT_TRUE(game.screen.silent());
}

TEST(CombatCommands, ReloadingMovesBetweenTransportsUnseen)
{
    CombatGame game;
    XUnit* from = game.place(U_NTRANSP, 10, 4);
    XUnit* to = game.place(U_NTRANSP, 11, 5);
    XUnit* tank = game.board(from, U_TANK, 20);
    ASSERT_TRUE(apply(game, new XReloadCmd(ID(tank), ID(to), ID(from)), true));
    EXPECT_EQ(tank->transport_id, to->GetID());
    // A passenger's position follows its transport, so the tank now stands at the new ship's hex.
    EXPECT_EQ(tank->GetPos(), XPOS(11, 5));
    EXPECT_EQ(to->loaded[0], tank->GetID());
    EXPECT_EQ(from->GetLoadedUnitCount(), 0);
    EXPECT_EQ(tank->mp_left, 10);
    EXPECT_TRUE(game.screen.silent());

    // Not from a transport it is not in.
    EXPECT_FALSE(apply(game, new XReloadCmd(ID(tank), ID(to), ID(from)), true));
}
