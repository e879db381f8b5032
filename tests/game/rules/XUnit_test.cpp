/*
 * Exercises single units inside a small game: how they get ids and colours, move, board and leave
 * transports, turn, and report to the screen. A unit keeps its own position while the map keeps
 * one holder per hex, and many tests check both because the two can differ. Passengers are tied to
 * a transport from both sides, by transport_id in the passenger and by an id in the transport's
 * loaded slots, and each move between transports has to update both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "support/RecordingScreen.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

// ---------------------------------------------------------------- ids

TEST(Unit, FreshIdsCountPerSideFromOneAndFrom4097)
{
    UnitStatics keep;
    UnitTestGame green(TinyMap(), HUMANS);
    UnitTestGame red(TinyMap(), ALIENS);
    // A green id is 4096 plus the player's counter and a red id is the counter alone. The counter
    // goes up before it is used, so the first ids are 4097 and 1.
    EXPECT_EQ(green.place(U_TANK, 2, 2)->GetID(), 4097);
    EXPECT_EQ(green.place(U_TANK, 4, 4)->GetID(), 4098);
    EXPECT_EQ(red.place(U_TANK_A, 2, 2)->GetID(), 1);
    EXPECT_EQ(red.data.player->unit_counter, 1);
    EXPECT_EQ(green.data.player->unit_counter, 2);
    EXPECT_EQ(green.at(2, 2)->GetColor(), GREEN);
    EXPECT_EQ(red.at(2, 2)->GetColor(), RED);
}

TEST(Unit, AircraftTakePlaneIdsAndTheirRaceColour)
{
    UnitStatics keep;
    // plane_id is static and may hold a value from earlier units, so it is set here to make the
    // ids below predictable. It names the next free id: after 8193 and 8194 are taken it stands at
    // 8195.
    XUnit::plane_id = FIRST_PLANE_ID;
    UnitTestGame green(TinyMap(), HUMANS);
    XUnit* alienPlane = green.place(U_FIGHTER_A, 2, 2);
    XUnit* plane = green.place(U_FIGHTER, 4, 4);
    EXPECT_EQ(alienPlane->GetID(), 8193);
    EXPECT_EQ(alienPlane->GetColor(), RED);
    EXPECT_EQ(plane->GetID(), 8194);
    EXPECT_EQ(XUnit::plane_id, 8195);
    // The side's counter still moves for every unit made.
    EXPECT_EQ(green.data.player->unit_counter, 2);
}

TEST(Unit, GodModeColoursByRace)
{
    UnitStatics keep;
    XGameData::nStartGodMode = 1;
    UnitTestGame green(TinyMap(), HUMANS);
    XUnit* alien = green.place(U_TANK_A, 2, 2);
    XUnit* human = green.place(U_TANK, 4, 4);
    EXPECT_EQ(alien->GetColor(), RED);
    EXPECT_EQ(alien->GetID(), 1);
    EXPECT_EQ(human->GetColor(), GREEN);
    // Both units draw on the green player's one counter. The alien used 1 and took it as a red id,
    // so the human gets 4096 + 2 = 4098.
    EXPECT_EQ(human->GetID(), 4098);
}

TEST(Unit, PlayerWithoutColourCountsAsRed)
{
    UnitTestGame game;
    game.data.player->color = NONE;
    LogCapture log;
    EXPECT_EQ(game.place(U_TANK, 2, 2)->GetID(), 1);
    EXPECT_TRUE(log.contains("0 (player:"));
}

TEST(Unit, GivenIdsSetColourAndBumpTheCounter)
{
    UnitStatics keep;
    XUnit::plane_id = FIRST_PLANE_ID;
    UnitTestGame green(TinyMap(), HUMANS);
    green.data.player->unit_counter = 2;

    XUnit* own = green.placeWithID(U_TANK, 4100, 2, 2);
    EXPECT_EQ(own->GetColor(), GREEN);
    // The counter follows a given id so that a later fresh one cannot collide with it: 4100 - 4096
    // = 4, and the next unit gets 4101.
    EXPECT_EQ(green.data.player->unit_counter, 4);
    EXPECT_EQ(green.place(U_TANK, 4, 4)->GetID(), 4101);

    // The other side's ids and lower own ids leave the counter alone.
    EXPECT_EQ(green.placeWithID(U_TANK_A, 40, 6, 6)->GetColor(), RED);
    green.placeWithID(U_TANK, 4097, 2, 4);
    EXPECT_EQ(green.data.player->unit_counter, 5);

    green.placeWithID(U_FIGHTER, 9000, 3, 3);
    // plane_id moves one past the given id, whereas unit_counter holds the last number used. The
    // lower 8500 must not pull it back, or 9000 could be given out twice.
    EXPECT_EQ(XUnit::plane_id, 9001);
    green.placeWithID(U_FIGHTER, 8500, 5, 5);
    EXPECT_EQ(XUnit::plane_id, 9001);
}

// ---------------------------------------------------------------- movement

TEST(Unit, MovementPoints)
{
    UnitStatics keep;
    UnitTestGame game;
    XUnit* tank = game.place(U_TANK, 2, 2);
    tank->mp_left = 7;
    EXPECT_EQ(tank->GetMP(-1), 0);
    EXPECT_EQ(tank->GetMP(0), 7);
    // Each step of the argument adds 20 points to the 7 that are left: 7 + 2 * 20 = 47. God mode
    // ignores both and gives 100 even for a negative argument.
    EXPECT_EQ(tank->GetMP(2), 47);
    game.data.GOD_MODE = 1;
    EXPECT_EQ(tank->GetMP(-1), 100);
    EXPECT_EQ(tank->GetMP(2), 100);
}

TEST(Unit, ChangePosRegistersOnlyOnAFreeValidHex)
{
    UnitTestGame game;
    XUnit* a = game.place(U_TANK, 2, 2);
    XUnit* b = game.place(U_TANK, 4, 4);
    EXPECT_EQ(game.at(2, 2), a);

    // Onto a held hex: b moves there but the hex keeps a.
    EXPECT_TRUE(b->ChangePos(2, 2));
    // ChangePos returns true and frees b's old hex although b is not registered on the new one, so
    // true does not mean that the unit holds its hex.
    EXPECT_EQ(game.at(2, 2), a);
    EXPECT_EQ(game.at(4, 4), nullptr);
    EXPECT_EQ(b->GetPos(), XPOS(2, 2));

    // Leaving a hex it does not hold leaves the holder registered.
    b->ChangePos(6, 6);
    EXPECT_EQ(game.at(2, 2), a);
    EXPECT_EQ(game.at(6, 6), b);

    // An invalid hex is never registered.
    a->ChangePos(3, 4);
    // 3 and 4 are not both even or both odd, so this is no hex. The unit takes the position anyway
    // and gives up (2, 2), which leaves it nowhere on the map.
    EXPECT_EQ(a->GetPos(), XPOS(3, 4));
    EXPECT_EQ(game.at(2, 2), nullptr);
}

TEST(Unit, DestroyingAUnitClearsOnlyTheHexItHolds)
{
    UnitTestGame game;
    XUnit* a = game.place(U_TANK, 2, 2);
    XUnit* b = game.place(U_TANK, 4, 4);
    b->ChangePos(2, 2);
    // b stands on a's hex without holding it. Destroying b has to check who holds the hex before
    // clearing it, or a would vanish from the map while still alive.
    delete game.data.all_units->Remove(b->GetID());
    EXPECT_EQ(game.at(2, 2), a);
    delete game.data.all_units->Remove(a->GetID());
    EXPECT_EQ(game.at(2, 2), nullptr);
}

TEST(Unit, TerrainDistanceAndSides)
{
    TinyMap sea;
    sea.terrain = [](int x, int) { return x < 4 ? 2 : 1; };
    UnitTestGame game(sea);
    XUnit* tank = game.place(U_TANK, 2, 2);
    EXPECT_TRUE(tank->IsTerrainSuitable(3, 3));
    EXPECT_FALSE(tank->IsTerrainSuitable(5, 5));
    // A step straight up or down covers two rows, so four rows are 2 steps. A diagonal step covers
    // one column and one row, so the three columns to (5, 3) need 3.
    EXPECT_EQ(tank->GetDirectDistance(XPOS(2, 6)), 2);
    EXPECT_EQ(tank->GetDirectDistance(XPOS(5, 3)), 3);
    EXPECT_TRUE(tank->IsAlly(game.data.player));
    EXPECT_TRUE(tank->IsEnemy(game.data.opponent));
    EXPECT_FALSE(tank->IsEnemy(game.data.player));
}

// ---------------------------------------------------------------- transport

TEST(Unit, BoardingTakesASlotAndTheTransportsHex)
{
    UnitTestGame game;
    XUnit* transport = game.place(U_LTRANSP, 2, 2);
    XUnit* tank = game.place(U_TANK, 3, 3);
    tank->mp_left = 3;
    ASSERT_TRUE(tank->GoIn(transport));
    EXPECT_TRUE(tank->IsInside());
    EXPECT_EQ(tank->transport_id, transport->GetID());
    // The passenger takes over the transport's position, but the transport stays the only unit
    // registered there.
    EXPECT_EQ(tank->GetPos(), XPOS(2, 2));
    EXPECT_EQ(tank->mp_left, 0);
    EXPECT_EQ(game.at(3, 3), nullptr);
    EXPECT_EQ(game.at(2, 2), transport);
    EXPECT_EQ(transport->GetLoaded(0), tank->GetID());
    EXPECT_EQ(transport->GetLoadedUnitCount(), 1);
}

TEST(Unit, AFullTransportRefusesTheUnit)
{
    UnitTestGame game;
    XUnit* transport = game.place(U_LTRANSP, 2, 2);
    game.place(U_TANK, 3, 3)->GoIn(transport);
    game.place(U_TANK, 1, 3)->GoIn(transport);
    XUnit* third = game.place(U_LBOT, 2, 4);
    // Kept to show that a refused boarding costs nothing. The search for a free slot has to come
    // before the unit gives up its hex or its points.
    const int mp = third->mp_left;

    LogCapture log;
    EXPECT_FALSE(third->GoIn(transport));
    EXPECT_TRUE(log.contains("Have no free space in transport"));
    EXPECT_FALSE(third->IsInside());
    EXPECT_EQ(third->transport_id, 0);
    EXPECT_EQ(third->mp_left, mp);
    EXPECT_EQ(game.at(2, 4), third);
    EXPECT_EQ(transport->GetLoadedUnitCount(), 2);
    // There are more slots in the array than the 2 this transport may fill, so an empty slot alone
    // is not enough to board.
    EXPECT_EQ(transport->GetLoaded(2), 0);
}

TEST(Unit, BoardingTwiceIsRefused)
{
    UnitTestGame game;
    XUnit* first = game.place(U_LTRANSP, 2, 2);
    XUnit* second = game.place(U_LTRANSP, 4, 4);
    XUnit* tank = game.place(U_TANK, 3, 3);
    ASSERT_TRUE(tank->GoIn(first));
    LogCapture log;
    EXPECT_FALSE(tank->GoIn(second));
    EXPECT_TRUE(log.contains("!IsInside()"));
    EXPECT_EQ(game.at(2, 2), first);
    EXPECT_EQ(second->GetLoadedUnitCount(), 0);
}

TEST(Unit, PassengersFollowTheirTransportDownTheChain)
{
    TinyMap coast;
    coast.terrain = [](int x, int) { return x < 4 ? 2 : 1; };
    UnitTestGame game(coast);
    XUnit* ship = game.place(U_NTRANSP, 4, 2);
    XUnit* truck = game.place(U_LTRANSP, 3, 3);
    XUnit* tank = game.place(U_TANK, 2, 2);
    ASSERT_TRUE(tank->GoIn(truck));
    ASSERT_TRUE(truck->GoIn(ship));

    // The new position passes from the ship to the truck and from the truck to the tank, by way of
    // the ids in their loaded slots.
    ship->ChangePos(6, 4);
    EXPECT_EQ(truck->GetPos(), XPOS(6, 4));
    EXPECT_EQ(tank->GetPos(), XPOS(6, 4));
    EXPECT_EQ(game.at(6, 4), ship);
    EXPECT_EQ(game.at(4, 2), nullptr);
}

TEST(Unit, ACycleOfTransportsFromACorruptRecordEndsTheMove)
{
    UnitTestGame game;
    XUnit* a = game.place(U_NTRANSP, 2, 2);
    XUnit* b = game.place(U_NTRANSP, 4, 4);
    // Each transport lists the other, so passing the move on would never end by itself. The depth
    // limit stops it with a log line, after both have reached the new hex.
    a->loaded[0] = b->GetID();
    b->loaded[0] = a->GetID();
    LogCapture log;
    a->ChangePos(6, 6);
    EXPECT_EQ(a->GetPos(), XPOS(6, 6));
    EXPECT_EQ(b->GetPos(), XPOS(6, 6));
    EXPECT_TRUE(log.contains("depth <= MAX_CARRY_DEPTH"));
}

TEST(Unit, LeavingShiftsTheSlotsAndPaysTheHex)
{
    TinyMap rough;
    rough.terrain = [](int x, int y) { return x == 3 && y == 1 ? 6 : 2; };
    UnitTestGame game(rough);
    XUnit* transport = game.place(U_NTRANSP, 2, 2);
    XUnit* a = game.place(U_TANK, 3, 3);
    XUnit* b = game.place(U_TANK, 1, 3);
    XUnit* c = game.place(U_LBOT, 2, 4);
    for (XUnit* u : {a, b, c})
        ASSERT_TRUE(u->GoIn(transport));
    // Set after boarding, because GoIn takes movement points and would change the amount to be
    // paid below.
    a->mp_left = 20;

    a->GoOut(transport, XPOS(3, 1));
    // Slots stay packed from the front, with 0 for an empty one: when a leaves, a, b, c becomes b,
    // c, 0.
    EXPECT_EQ(transport->GetLoaded(0), b->GetID());
    EXPECT_EQ(transport->GetLoaded(1), c->GetID());
    EXPECT_EQ(transport->GetLoaded(2), 0);
    EXPECT_FALSE(a->IsInside());
    EXPECT_EQ(a->transport_id, 0);
    EXPECT_EQ(game.at(3, 1), a);
    EXPECT_EQ(a->mp_left, 0);   // heavy units pay 20 on terrain 6
}

TEST(Unit, ReloadMovesBetweenTransportsAndRefusesAFullOne)
{
    UnitTestGame game;
    XUnit* from = game.place(U_LTRANSP, 2, 2);
    XUnit* to = game.place(U_NTRANSP, 4, 2);
    XUnit* tank = game.place(U_TANK, 3, 3);
    ASSERT_TRUE(tank->GoIn(from));
    tank->mp_left = 15;

    ASSERT_TRUE(tank->GoReload(from, to));
    EXPECT_EQ(from->GetLoadedUnitCount(), 0);
    EXPECT_EQ(to->GetLoaded(0), tank->GetID());
    EXPECT_EQ(tank->transport_id, to->GetID());
    EXPECT_EQ(tank->GetPos(), XPOS(4, 2));
    EXPECT_TRUE(tank->IsInside());
    // Changing transports costs 10 points here: 15 - 10 = 5.
    EXPECT_EQ(tank->mp_left, 5);
    EXPECT_EQ(game.at(4, 2), to);

    // No unit has id 999, but a slot that is not 0 counts as taken. The refusal has to come before
    // the tank leaves its old transport, or it would end up in neither.
    for (int& slot : from->loaded)
        slot = 999;
    LogCapture log;
    EXPECT_FALSE(tank->GoReload(to, from));
    EXPECT_TRUE(log.contains("Have no free space in transport"));
    EXPECT_EQ(to->GetLoaded(0), tank->GetID());
    EXPECT_EQ(tank->transport_id, to->GetID());
}

TEST(Unit, LoadedSlotsOutsideTheRangeReadAsEmpty)
{
    UnitTestGame game;
    XUnit* transport = game.place(U_LTRANSP, 2, 2);
    LogCapture log;
    EXPECT_EQ(transport->GetLoaded(-1), 0);
    EXPECT_EQ(transport->GetLoaded(MAX_TRANSPORT), 0);
    EXPECT_TRUE(log.contains("nPos >= 0 && nPos < MAX_TRANSPORT (unit:"));
}

TEST(Unit, CountsOfPassengersAndPlanes)
{
    UnitTestGame game;
    XUnit* carrier = game.place(U_CARRIER, 2, 2);
    XUnit* tank = game.place(U_TANK, 4, 4);
    tank->loaded[0] = 77;   // no capacity: not counted
    EXPECT_EQ(tank->GetLoadedUnitCount(), 0);
    EXPECT_EQ(carrier->GetMaxWR(), 0);
    // A carrier's planes are marked in bStrip and not in loaded. Its range depends on them: 0
    // without a plane, and the full 6 as soon as there is one.
    carrier->bStrip[2] = true;
    EXPECT_EQ(carrier->GetPlanesNumber(), 1);
    EXPECT_EQ(carrier->GetMaxWR(), 6);
    EXPECT_EQ(tank->GetMaxWR(), 1);
}

// ---------------------------------------------------------------- facing

TEST(Unit, SetDirectionFacesAFarHex)
{
    UnitTestGame game;
    XUnit* tank = game.place(U_TANK, 4, 4);
    const double pi = std::numbers::pi;
    // Off the vertical the point lies 1000 columns away, and its row offset is that distance times
    // the tangent times 1.732: at 3 * pi / 4 this is -1000 * -1 * 1.732 = 1732. Straight up and
    // down use 50 rows and no columns. Those two angles are cast to float because only the rounded
    // values count as vertical.
    const struct {
        double angle;
        XPOS expected;
    } cases[] = {
        {0.0, {1004, 4}},
        {pi, {-996, 4}},
        {(double)(float)(pi / 2), {4, -46}},
        {(double)(float)(3 * pi / 2), {4, 54}},
        {pi / 4, {1004, 4 + 1732}},
        {3 * pi / 4, {-996, 4 + 1732}},
    };
    for (const auto& c : cases) {
        tank->SetDirection(c.angle);
        EXPECT_EQ(tank->look_at, c.expected) << c.angle;
    }
    // Just off the vertical the tangent is huge; the result stays in range.
    tank->SetDirection(pi / 2);
    // As a double, pi / 2 lies just below its float value and is not taken as vertical. Its
    // tangent is about 1.6e16, so the row offset has to be limited before it can fit an int.
    EXPECT_EQ(tank->look_at.x, 1004);
    EXPECT_GT(tank->look_at.y, 900000000);
}

TEST(Unit, DirectionHexLiesBeyondTheSecond)
{
    UnitTestGame game;
    XUnit* tank = game.place(U_TANK, 4, 4);
    // The result is as far beyond the second hex as that is from the first: (3, 3) + (1, 1) = (4,
    // 4). Further down, (2, 3) is no hex, but this is only logged and the same sum gives (4, 3).
    EXPECT_EQ(tank->GetDirectionHex(XPOS(2, 2), XPOS(3, 3)), XPOS(4, 4));
    LogCapture log;
    EXPECT_EQ(tank->GetDirectionHex(XPOS(3, 3), XPOS(3, 3)), XPOS(3, 3));
    EXPECT_TRUE(log.contains("pos1 != pos2"));
    EXPECT_EQ(tank->GetDirectionHex(XPOS(2, 3), XPOS(3, 3)), XPOS(4, 3));
    EXPECT_TRUE(log.contains("map && map->IsValidXY(pos1) && map->IsValidXY(pos2)"));
}

TEST(Unit, NearestBorderOrEnemy)
{
    TinyMap two;
    two.territory = [](int x, int) { return x < 6 ? 1 : 2; };
    UnitTestGame game(two);
    XUnit* tank = game.place(U_TANK, 2, 2);
    // The foreign country begins at x = 6; ring 4 reaches it first at (6, 0).
    EXPECT_EQ(tank->FindNearestBorderOrUnit(), XPOS(6, 0));

    // The enemy at (3, 5) is 2 steps from the tank and the border at (6, 0) is 4, so the search
    // has to stop at the enemy.
    XUnit* enemy = game.placeWithID(U_TANK_A, 5, 3, 5);
    EXPECT_EQ(enemy->GetColor(), RED);
    EXPECT_EQ(tank->FindNearestBorderOrUnit(), XPOS(3, 5));
    // Own units do not count.
    game.place(U_TANK, 1, 1);
    EXPECT_EQ(tank->FindNearestBorderOrUnit(), XPOS(3, 5));
}

TEST(Unit, NoBorderAndNoEnemyFacesTheOrigin)
{
    UnitTestGame game;
    XUnit* tank = game.place(U_TANK, 0, 0);
    EXPECT_EQ(tank->FindNearestBorderOrUnit(), XPOS(0, 0));
}

// ---------------------------------------------------------------- display

TEST(Unit, ThoughtsReachTheScreenOnlyWhileShowAIIsOn)
{
    UnitTestGame game;
    XUnit* transport = game.place(U_LTRANSP, 2, 2);
    XUnit* tank = game.place(U_TANK, 4, 4);
    RecordingScreen screen;

    tank->ChangeThoughts("attack", true);
    EXPECT_TRUE(screen.shown.empty());

    screen.bShowAI = 1;
    const std::string longText(400, 'x');
    tank->ChangeThoughts(longText.c_str(), true);
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].kind, CD_THOUGHTS);
    EXPECT_EQ(screen.shown[0].executor, (unsigned)tank->GetID());
    EXPECT_EQ(screen.shown[0].target, 1u);
    EXPECT_EQ(screen.shown[0].fParam, 1.0f);
    // A text of 400 characters is cut to 255 and still shown.
    EXPECT_EQ(screen.shown[0].text, std::string(255, 'x'));

    ASSERT_TRUE(tank->GoIn(transport));
    // A unit aboard a transport shows no thoughts, so the count stays at 1 although bShowAI is on.
    tank->ChangeThoughts("hidden", false);
    EXPECT_EQ(screen.shown.size(), 1u);
}

TEST(Unit, ThoughtsWithoutAScreenDoNothing)
{
    UnitTestGame game;
    // Makes sure that no screen from an earlier test is still set, since the call below would then
    // prove nothing.
    ASSERT_EQ(XRulesDisplay::theDisplay, nullptr);
    game.place(U_TANK, 4, 4)->ChangeThoughts("alone", false);
}

TEST(Unit, NamesAndTypes)
{
    UnitTestGame game;
    XUnit* tank = game.place(U_TANK_A, 4, 4);
    EXPECT_STREQ(tank->GetUnitName(), "TANKA");
    EXPECT_EQ(tank->GetType(), U_TANK_A);
    EXPECT_EQ(XUnit::Get(U_CITY)->type, U_CITY);
    LogCapture log;
    // The static lookup on XUnit is range checked too, so a caller has to expect null for an
    // unknown type.
    EXPECT_EQ(XUnit::Get((UNIT_TYPE)29), nullptr);
    EXPECT_EQ(XUnit::CanOneTransportAnother(U_NTRANSP, U_LTRANSP), 4);
    EXPECT_EQ(XUnit::CanOneTransportAnother(U_CARRIER, U_FIGHTER_A), 0);
}
