/*
 * Checks the answers that game.data gives about boarding, movement, fire, path smoothing, facing
 * and plane counts on small hand-built positions. Nearly every test builds its own game, writes
 * fields such as mp_left or hp_left directly, then queries game.data, so the order of those writes
 * is the scenario. Hexes are valid only where x + y is even, with neighbours at (x, y +/- 2) and
 * (x +/- 1, y +/- 1). Hence (2, 2) to (2, 6) is two hexes but (2, 2) to (6, 2) is four. One hex
 * costs the tanks and light bots used here 10 movement points.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "game/rules/XCommands_combat.h"
#include "game/rules/XCountry.h"
#include "game/rules/XHistory.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnitTypes.h"
#include "support/HistoryAccess.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Open land, 12 x 10: country 1 west of x = 6, country 2 from x = 6 on,
// capitals (2, 2) and (8, 2). The player is GREEN.
class MoveGame : public UnitTestGame {
public:
    // Both countries are added before Init runs, because Init works on the country list as it
    // stands at that moment. West and east then stay usable as handles for changing ownership in
    // the middle of a test.
    explicit MoveGame(const TinyMap& map = Map()) : UnitTestGame(map)
    {
        west = addCountry(1, XPOS(2, 2));
        east = addCountry(2, XPOS(8, 2));
        data.country_list->Init(&data);
    }

    // Static because the constructor uses it as a default argument, before any object exists, and
    // because the smoothing test takes this map and changes its terrain before building a game.
    static TinyMap Map() { return TwoCountries(10); }

    // A passenger put aboard, with its movement points as given.
    XUnit* board(XUnit* transport, UNIT_TYPE type, int mp)
    {
        // The passenger takes its side from the transport: a RED transport gets an enemy unit, any
        // other gets one of the player's. It is created on the valid hex (0, 8), so a test should
        // keep that hex free.
        XUnit* unit = transport->GetColor() == RED ? enemy(type, 0, 8) : place(type, 0, 8);
        unit->GoIn(transport);
        // Set after boarding, so the value passed in is what the test sees whatever GoIn does to
        // movement points.
        unit->mp_left = mp;
        return unit;
    }

    XCountry* west = nullptr;
    XCountry* east = nullptr;
};

bool Contains(const myList<XPOS>& list, const XPOS& p)
{
    for (const XPOS& q : list)
        if (q == p)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- transport

TEST(GameDataMoves, BoardingNeedsAFullHexOfMovement)
{
    MoveGame game;
    XUnit* transport = game.place(U_LTRANSP, 2, 2);
    XUnit* tank = game.place(U_TANK, 3, 3);
    // The limit is exactly one hex: 9 points refuse and 10 allow. The tank on (3, 3) is next to
    // the transport on (2, 2), so distance never decides the result.
    const struct {
        int mp;
        bool allowed;
    } cases[] = {{9, false}, {10, true}, {0, false}, {20, true}};
    for (const auto& c : cases) {
        tank->mp_left = c.mp;
        EXPECT_EQ(game.data.CanOneTransportAnother(transport, tank), c.allowed) << c.mp;
    }
}

TEST(GameDataMoves, WhoMayBoard)
{
    MoveGame game;
    // The truck, the destroyer and the enemy tank all stand next to the ship, so each refusal of
    // those comes from the kind or side of the unit. Only the tank on (2, 6) is refused for
    // distance, being two hexes off.
    XUnit* ship = game.place(U_NTRANSP, 2, 2);
    XUnit* truck = game.place(U_LTRANSP, 3, 3);
    XUnit* destroyer = game.place(U_DESTROYER, 1, 3);
    XUnit* far = game.place(U_TANK, 2, 6);
    XUnit* enemy = game.enemy(U_TANK_A, 2, 4);
    EXPECT_TRUE(game.data.CanOneTransportAnother(ship, truck));     // an empty truck goes aboard
    EXPECT_FALSE(game.data.CanOneTransportAnother(ship, destroyer));
    EXPECT_FALSE(game.data.CanOneTransportAnother(ship, far));
    EXPECT_FALSE(game.data.CanOneTransportAnother(ship, enemy));
    EXPECT_FALSE(game.data.CanOneTransportAnother(ship, ship));
    EXPECT_FALSE(game.data.CanOneTransportAnother(ship, nullptr));

    // A loaded truck does not.
    game.board(truck, U_LBOT, 10);
    EXPECT_FALSE(game.data.CanOneTransportAnother(ship, truck));

    // Nor into a full transport, or one that is itself aboard.
    XUnit* lbot = game.place(U_LBOT, 4, 2);
    // Two light bots fill a land transport. The candidate on (4, 2) is adjacent to (4, 4), which
    // leaves the lack of room as the reason for the refusal.
    XUnit* full = game.place(U_LTRANSP, 4, 4);
    game.board(full, U_LBOT, 10);
    game.board(full, U_LBOT, 10);
    EXPECT_FALSE(game.data.CanOneTransportAnother(full, lbot));
    XUnit* inner = game.place(U_LTRANSP, 5, 3);
    EXPECT_TRUE(game.data.CanOneTransportAnother(inner, lbot));
    inner->mp_left = 50;
    inner->GoIn(ship);
    // Places the carried transport on (5, 3), again next to the bot on (4, 2). The same pair was
    // allowed just before, so being aboard the ship is what now blocks boarding.
    inner->SetPos(5, 3);
    EXPECT_FALSE(game.data.CanOneTransportAnother(inner, lbot));
}

TEST(GameDataMoves, ChangingTransportsNeedsAFullHexOfMovement)
{
    MoveGame game;
    // The three transports are laid out so that from and to are neighbours, to and other are
    // neighbours, but from and other are two hexes apart. Each refusal below then breaks one
    // condition of the accepted first call.
    XUnit* from = game.place(U_LTRANSP, 2, 2);
    XUnit* to = game.place(U_LTRANSP, 3, 3);
    XUnit* other = game.place(U_LTRANSP, 4, 2);
    XUnit* tank = game.board(from, U_TANK, 10);
    EXPECT_TRUE(game.data.CanThisUnitBeReloaded(to, from, tank));
    tank->mp_left = 9;
    EXPECT_FALSE(game.data.CanThisUnitBeReloaded(to, from, tank));
    // Restores the accepted state after the 9-point case; otherwise the checks that follow would
    // fail for lack of movement and prove nothing about the transports.
    tank->mp_left = 10;
    EXPECT_FALSE(game.data.CanThisUnitBeReloaded(from, from, tank));
    EXPECT_FALSE(game.data.CanThisUnitBeReloaded(to, other, tank));   // not its transport
    EXPECT_FALSE(game.data.CanThisUnitBeReloaded(other, from, tank)); // two hexes away
    game.board(to, U_LBOT, 10);
    game.board(to, U_LBOT, 10);
    EXPECT_FALSE(game.data.CanThisUnitBeReloaded(to, from, tank));    // full
}

TEST(GameDataMoves, LeavingATransport)
{
    MoveGame game;
    game.east->colSecretAlly = GREEN;   // an untouched secret ally of GREEN
    // The truck starts on (5, 3), the last column of country 1, so both its own land at (4, 2) and
    // the ally's land at (6, 2) are one hex away.
    XUnit* truck = game.place(U_LTRANSP, 5, 3);
    XUnit* tank = game.board(truck, U_TANK, 10);
    game.place(U_LBOT, 4, 4);

    struct Case {
        const char* name;
        int x, y;
        bool allowed;
    };
    const Case fromOutside[] = {
        {"own country", 4, 2, true},
        {"unit on the hex", 4, 4, false},
        {"two hexes away", 3, 3, false},
        {"invalid hex", 4, 3, false},
        {"secret ally entered from outside", 6, 2, false},
    };
    for (const Case& c : fromOutside)
        EXPECT_EQ(game.data.CanThisUnitUnload(truck, tank, c.x, c.y), c.allowed) << c.name;

    // From inside the ally the unit may leave into it.
    truck->ChangePos(7, 3);
    // The target is the same (6, 2) that was refused from (5, 3). Only the truck's position has
    // changed, which shows that the rule depends on the country the transport stands in.
    EXPECT_TRUE(game.data.CanThisUnitUnload(truck, tank, 6, 2));
    tank->mp_left = 9;
    EXPECT_FALSE(game.data.CanThisUnitUnload(truck, tank, 6, 2));
    tank->mp_left = 10;
    // Movement is back at 10 and the truck is still inside the ally, so disabling the country is
    // what closes the hex, even to a unit already there.
    game.east->bDisabled = 1;
    EXPECT_FALSE(game.data.CanThisUnitUnload(truck, tank, 6, 2));
}

TEST(GameDataMoves, PassengersInSlotOrder)
{
    MoveGame game;
    XUnit* truck = game.place(U_LTRANSP, 2, 2);
    XUnit* a = game.board(truck, U_LBOT, 10);
    XUnit* b = game.board(truck, U_TANK, 10);
    myList<XUnit*> out;
    game.data.GetPassangers(out, truck);
    EXPECT_EQ(out, myList<XUnit*>({a, b}));
}

// ---------------------------------------------------------------- movement

TEST(GameDataMoves, WhereAUnitCanMove)
{
    MoveGame game;
    XUnit* lbot = game.place(U_LBOT, 2, 4);     // one hex a turn
    XUnit* tank = game.place(U_TANK, 4, 4);     // two
    // This blocker separates two targets that are both two hexes from the tank. (5, 7) can also be
    // reached through (5, 5), while the only two-step way to (4, 8) runs through (4, 6).
    game.place(U_LBOT, 4, 6);
    EXPECT_TRUE(game.data.CanThisUnitMoveTo(3, 5, lbot));
    EXPECT_FALSE(game.data.CanThisUnitMoveTo(2, 8, lbot));
    EXPECT_FALSE(game.data.CanThisUnitMoveTo(2, 4, lbot));      // where it stands
    EXPECT_FALSE(game.data.CanThisUnitMoveTo(3, 4, lbot));      // invalid hex
    EXPECT_TRUE(game.data.CanThisUnitMoveTo(5, 7, tank));       // around the unit on (4, 6)
    EXPECT_FALSE(game.data.CanThisUnitMoveTo(4, 8, tank));      // only through it
    EXPECT_FALSE(game.data.CanThisUnitMoveTo(4, 6, tank));      // taken
    // One point short of a hex turns the first accepted move of this test into a refused one.
    lbot->mp_left = 9;
    EXPECT_FALSE(game.data.CanThisUnitMoveTo(3, 5, lbot));

    // An untouched secret ally is closed until it is disclosed.
    game.east->colSecretAlly = GREEN;
    XUnit* border = game.place(U_TANK, 5, 3);
    EXPECT_FALSE(game.data.CanThisUnitMoveTo(6, 2, border));
    game.east->bDisclosed = 1;
    EXPECT_TRUE(game.data.CanThisUnitMoveTo(6, 2, border));

    // A null unit must give false and leave a log entry made of the failed expression and the
    // source file. The capture is created just before the call, so the entry comes from this
    // query.
    LogCapture log;
    EXPECT_FALSE(game.data.CanThisUnitMoveTo(3, 5, nullptr));
    EXPECT_TRUE(log.contains("unit (XGameData_moves.cpp:"));
}

TEST(GameDataMoves, APassengerMovesFromWhereItsTransportCanGo)
{
    MoveGame game;
    XUnit* truck = game.place(U_LTRANSP, 2, 2);     // five hexes a turn
    XUnit* lbot = game.board(truck, U_LBOT, 10);
    myTable<bool> table;
    game.data.BuildSoftProhibitedTbl(table, GREEN);

    myList<XPOS> own, carried;
    // The last argument chooses the starting point: false lets the bot walk from the truck's hex
    // with its own 10 points, true first lets the truck drive. The bot's own reach therefore ends
    // at (2, 4), and (2, 6), two hexes off, is out.
    game.data.GetAvailMovement(own, lbot, table, 0, false);
    game.data.GetAvailMovement(carried, lbot, table, 0, true);
    EXPECT_TRUE(Contains(own, XPOS(2, 4)));
    EXPECT_FALSE(Contains(own, XPOS(2, 6)));
    EXPECT_TRUE(Contains(carried, XPOS(8, 2)));     // six hexes: five by truck, one on foot

    // With a PandR list the same query also reports the movement cost of each hex, not just its
    // position.
    myList<PandR> costs;
    game.data.GetAvailMovement(costs, lbot, table, 0, false);
    ASSERT_FALSE(costs.empty());
    EXPECT_EQ(costs.front().x, 2);
    EXPECT_EQ(costs.front().cost, 0);   // its own hex comes first, at no cost
}

// ---------------------------------------------------------------- fire

TEST(GameDataMoves, FireNeedsRangeAColourAndAWeapon)
{
    MoveGame game;
    XUnit* gun = game.place(U_ARTILLERY, 2, 2);     // range 2 to 4, damage 3
    struct Case {
        const char* name;
        int x, y;
        int damage;
    };
    // The enemies stay on the map from one case to the next, and the one on (6, 2) is used again
    // below as the truck's target. From (2, 2) the distances are 1, 2, 4 and 5 hexes, one step
    // outside each end of the range and both ends themselves.
    const Case cases[] = {
        {"adjacent: below the minimum range", 2, 4, 0},
        {"two hexes", 2, 6, 3},
        {"four hexes", 6, 2, 3},
        {"five hexes", 7, 1, 0},
    };
    for (const Case& c : cases) {
        XUnit* target = game.enemy(U_TANK_A, c.x, c.y);
        EXPECT_EQ(game.data.CanOneShootAnother(gun, target, -1, false), c.damage) << c.name;
    }
    // (4, 4) is two hexes from the gun, well within range, so the zero comes from the unit's
    // colour.
    XUnit* friendly = game.place(U_TANK, 4, 4);
    EXPECT_EQ(game.data.CanOneShootAnother(gun, friendly, -1, false), 0);
    XUnit* truck = game.place(U_LTRANSP, 4, 2);
    EXPECT_EQ(game.data.CanOneShootAnother(truck, game.at(6, 2), -1, false), 0);   // no weapon

    // A unit aboard neither fires nor is hit.
    XUnit* enemyTruck = game.enemy(U_LTRANSP_A, 3, 5);
    XUnit* aboard = game.board(enemyTruck, U_TANK_A, 10);
    EXPECT_EQ(game.data.CanOneShootAnother(gun, aboard, -1, false), 0);
}

TEST(GameDataMoves, AVictimAlreadyFiredAtThisTurnCountsOnlyWithoutTheHistory)
{
    MoveGame game;
    XUnit* gun = game.place(U_ARTILLERY, 2, 2);
    XUnit* first = game.enemy(U_TANK_A, 2, 6);
    XUnit* second = game.enemy(U_TANK_A, 6, 2);
    XHistory& turn = *game.data.turn_history;
    korvane_test::Commands(turn).push_back(new XFireCmd((unsigned)first->GetID(), (unsigned)gun->GetID()));
    // Commands before the cursor count as done. With the cursor at the end, the shot just added
    // belongs to the turn so far; left at the start, it would still be waiting to be applied.
    korvane_test::Cursor(turn) = korvane_test::Commands(turn).end();
    // The last argument decides whether the turn's history is consulted. The shot at the first
    // tank blocks only that tank: the second, four hexes away, still takes 3 damage with the
    // history on.
    EXPECT_EQ(game.data.CanOneShootAnother(gun, first, -1, true), 0);
    EXPECT_EQ(game.data.CanOneShootAnother(gun, first, -1, false), 3);
    EXPECT_EQ(game.data.CanOneShootAnother(gun, second, -1, true), 3);
}

TEST(GameDataMoves, GodModeFiresAtAnything)
{
    // Declared before the game, so it is destroyed after it. The mode is a static member and is
    // set before the game is built.
    UnitStatics keep;
    XGameData::nStartGodMode = 1;
    MoveGame game;
    XUnit* gun = game.place(U_ARTILLERY, 2, 2);
    // An own unit one hex away breaks two ordinary rules at once, colour and the gun's minimum
    // range of 2, yet the full 3 damage is reported. The gun must still be alive.
    XUnit* friendly = game.place(U_TANK, 2, 4);
    EXPECT_EQ(game.data.CanOneShootAnother(gun, friendly, -1, false), 3);
    gun->hp_left = 0;
    EXPECT_EQ(game.data.CanOneShootAnother(gun, friendly, -1, false), 0);
}

TEST(GameDataMoves, FireListsEachTargetOnceAndTheTableTheCheapestReach)
{
    MoveGame game;
    XUnit* mortar = game.place(U_MORTAR, 4, 4);     // range 1 to 2, one hex a turn
    myTable<bool> table;
    game.data.BuildStdProhibitedTbl(table, GREEN);

    myList<XPOS> targets;
    game.data.GetAvailFire(targets, mortar, table, 0, false);
    std::set<std::pair<int, int>> seen;
    for (const XPOS& p : targets) {
        // insert reports false for a pair already in the set, so a hex reachable from several
        // firing positions would fail here if it were listed twice.
        EXPECT_TRUE(seen.insert({p.x, p.y}).second) << p.x << "," << p.y;
        EXPECT_TRUE(game.data.IsValidXY(p.x, p.y));
    }
    // The rings around its own hex come first: radius 1 starts at (3, 3).
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), XPOS(3, 3));
    EXPECT_TRUE(Contains(targets, XPOS(7, 7)));     // three hexes: one step, then two

    myTable<int> cost;
    game.data.GetAvailFire(cost, mortar, table, 0, false);
    // The table holds the movement spent before firing. (4, 8) is two hexes away and costs
    // nothing, (7, 7) is three away and needs one step of 10, and (0, 0) is four away, beyond one
    // step plus range 2. The mortar's own hex is closer than its minimum range, so it has to step
    // off first.
    EXPECT_EQ(cost(4, 8), 0);
    EXPECT_EQ(cost(7, 7), 10);
    EXPECT_EQ(cost(4, 4), 10);     // from a neighbour
    EXPECT_EQ(cost(0, 0), IMPASSABLE_COST);
}

TEST(GameDataMoves, WhoCanAttackThisTurn)
{
    MoveGame game;
    XUnit* tank = game.place(U_TANK, 2, 2);     // two hexes, range 1
    EXPECT_FALSE(game.data.CanAttackSmbThisTurn(tank));
    // Two hexes of movement plus range 1 just reach three hexes: (2, 2) to (2, 8) is a vertical
    // distance of 6, two for each hex.
    XUnit* enemy = game.enemy(U_TANK_A, 2, 8);  // three hexes away
    EXPECT_TRUE(game.data.CanAttackSmbThisTurn(tank));
    enemy->hp_left = 0;
    EXPECT_FALSE(game.data.CanAttackSmbThisTurn(tank));
    game.enemy(U_TANK_A, 3, 7);                 // three hexes too, alive
    EXPECT_TRUE(game.data.CanAttackSmbThisTurn(tank));
}

TEST(GameDataMoves, PotentialAttackersOfAHex)
{
    MoveGame game;
    game.place(U_LBOT, 2, 2);                       // the target
    game.east->colCapitalColor = RED;
    game.east->capital.bStrip[0] = 1;               // a plane six hexes away
    game.west->colCapitalColor = GREEN;
    game.west->capital.bStrip[0] = 1;               // own planes do not count

    XUnit* near = game.enemy(U_TANK_A, 2, 6);       // moves next to it
    // Eight hexes from the target, far more than a tank's two hexes of movement plus range 1, so
    // it must be missing from the result.
    XUnit* far = game.enemy(U_TANK_A, 11, 9);
    XUnit* dead = game.enemy(U_TANK_A, 3, 3);
    dead->hp_left = 0;
    game.enemy(U_LTRANSP_A, 4, 4);                  // empty
    // Six hexes from the target. The truck covers up to five and its passengers can go on from
    // there, so both of them count as attackers.
    XUnit* truck = game.enemy(U_LTRANSP_A, 8, 8);
    game.board(truck, U_LBOT_A, 10);
    game.board(truck, U_MORTAR_A, 10);

    myList<unsigned> out;
    game.data.GetPotentialAttackersFromEnemies(out, XPOS(2, 2));
    // A capital's base ID is 13000 plus 256 times the country number, here 13512.
    const unsigned cityOfEast = 2 * 256 + 13000;
    const unsigned truckID = (unsigned)truck->GetID();
    // Passengers are reported under their transport's ID, once for each, which is why the truck
    // appears twice. Units come before cities, and the order is part of the expected result.
    EXPECT_EQ(out, myList<unsigned>({(unsigned)near->GetID(), truckID, truckID, cityOfEast}));
    EXPECT_NE(far->GetID(), 0);
}

// ---------------------------------------------------------------- smoothing and facing

TEST(GameDataMoves, SmoothPathSkipsWaypointsOnOpenGround)
{
    TinyMap map = MoveGame::Map();
    map.terrain = [](int x, int y) { return x == 6 && y == 4 ? 4 : 2; };    // cheaper for light units
    MoveGame game(map);
    // Moves the capital off column 2. On its usual hex (2, 2) it would lie on the path and be kept
    // as a waypoint, and the straight run could not shrink to its two ends.
    game.west->capital.capital_position[0] = XPOS(0, 8);
    XUnit* lbot = game.place(U_LBOT, 2, 0);
    myList<XPOS> straight = {XPOS(2, 0), XPOS(2, 2), XPOS(2, 4), XPOS(2, 6)};
    game.data.SmoothPath(straight, lbot, nullptr);
    EXPECT_EQ(straight, myList<XPOS>({XPOS(2, 0), XPOS(2, 6)}));

    // A capital is always a waypoint.
    game.west->capital.capital_position[0] = XPOS(2, 4);
    myList<XPOS> viaCapital = {XPOS(2, 0), XPOS(2, 2), XPOS(2, 4), XPOS(2, 6), XPOS(2, 8)};
    game.data.SmoothPath(viaCapital, lbot, nullptr);
    EXPECT_EQ(viaCapital, myList<XPOS>({XPOS(2, 0), XPOS(2, 4), XPOS(2, 8)}));

    // Ground of another cost keeps the path as it is.
    XUnit* other = game.place(U_LBOT, 6, 0);
    // Passes over (6, 4), the one hex with different terrain. That single hex keeps the whole
    // path, including the steps that cross even ground.
    myList<XPOS> mixed = {XPOS(6, 0), XPOS(6, 2), XPOS(6, 4), XPOS(6, 6)};
    const myList<XPOS> before = mixed;
    game.data.SmoothPath(mixed, other, nullptr);
    EXPECT_EQ(mixed, before);
}

TEST(GameDataMoves, UnitAngles)
{
    const float pi = 3.1415927f;
    // A target in the same column gets a fixed angle: pi / 2 for a smaller y or the same hex, 3 *
    // pi / 2 for a larger y. Otherwise it is an arctangent, with pi added when the target lies to
    // the left. The vertical part is sqrt(3) / 2 for each step of y; the divisor is 1 for one
    // column and 3 for two.
    const struct {
        XPOS to;
        float angle;
    } cases[] = {
        {XPOS(4, 4), pi / 2},               // the same hex
        {XPOS(4, 2), pi / 2},
        {XPOS(4, 6), 3 * pi / 2},
        {XPOS(6, 4), 0.0f},
        {XPOS(2, 4), pi},
        {XPOS(5, 5), 0.71372438f},          // atan(sqrt(3) / 2 / 1)
        {XPOS(3, 5), 2.42786827f},          // atan(sqrt(3) / 2 / -1) + pi
        {XPOS(6, 2), -0.52359878f},         // atan(-sqrt(3) / 3)
    };
    for (const auto& c : cases)
        EXPECT_NEAR(XGameData::GetUnitAngle(XPOS(4, 4), c.to), c.angle, 1e-6f) << c.to.x << "," << c.to.y;
}

// ---------------------------------------------------------------- plane counts

TEST(GameDataMoves, PlanesOnCapitalsAndCarriers)
{
    MoveGame game;
    // Capitals and carriers count differently. Of the capital's strips 2 and 3 only strip 2 is
    // counted, giving 1, while the carrier's strips 0 and 3 both count, giving 2.
    game.west->capital.bStrip[2] = 1;
    game.west->capital.bStrip[3] = 1;   // the fourth strip plays no part
    XUnit* carrier = game.place(U_CARRIER, 2, 6);
    carrier->bStrip[0] = carrier->bStrip[3] = true;
    XUnit* tank = game.place(U_TANK, 4, 6);
    EXPECT_EQ(game.data.GetPlanesNumber(1), 1);
    // 13256 is 13000 + 256 * 1, the base ID of country 1. The same query also takes a unit's ID,
    // and answers 0 for a tank or for an ID that belongs to neither.
    EXPECT_EQ(game.data.GetPlanesTotalForBase(13256), 1);
    EXPECT_EQ(game.data.GetPlanesTotalForBase(carrier->GetID()), 2);
    EXPECT_EQ(game.data.GetPlanesTotalForBase(tank->GetID()), 0);
    EXPECT_EQ(game.data.GetPlanesTotalForBase(12345), 0);

    LogCapture log;
    EXPECT_EQ(game.data.GetPlanesNumber(7), 0);
    EXPECT_TRUE(log.contains("0 (XGameData_moves.cpp:"));
    // An action value outside 0 to 2 is logged as a failed check, but the count goes on and still
    // returns 2.
    carrier->nPlanesAction[0] = 3;
    EXPECT_EQ(game.data.GetPlanesTotalForBase(carrier->GetID()), 2);
    EXPECT_TRUE(log.contains("_unit->nPlanesAction[i] >= 0 && _unit->nPlanesAction[i] <= 2"));
}
