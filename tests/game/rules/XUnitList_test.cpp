/*
 * Checks how units are written to and read from a binary stream, singly and as a whole list, and
 * how the list finds, removes and destroys them. Each test builds its own game and works on that
 * game's all_units and map. Round trips feed stored bytes to a second game and compare ids, hexes
 * and bytes. Failure tests patch or cut a good byte string and look for the expected log line, so
 * the log capture has to exist before the call under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RecordingScreen.h"
#include "support/UnitTestGame.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Gives the ids in list order, so a comparison checks the order of the units as well as which ones
// are left.
std::vector<int> idsOf(const XUnitList& list)
{
    std::vector<int> ids;
    for (const XUnit* u : list)
        ids.push_back(u->GetID());
    return ids;
}

std::string storedList(XUnitList& list)
{
    XMemoryStream stream;
    EXPECT_TRUE(list.Store(&stream));
    return streamBytes(stream);
}

const size_t COUNT = 4;               // the list's leading count
// An entry is the unit's id followed by its record, which starts with the type and repeats the id
// at offset 4. With a record of 108 bytes an entry takes 112, so the second one starts at 4 + 112
// = 116.
const size_t ENTRY = 4 + UNIT_RECORD_SIZE;

} // namespace

// ---------------------------------------------------------------- the record

TEST(UnitRecord, FieldsSitAtTheirOffsetsAndReadBackByteForByte)
{
    UnitStatics keep;
    UnitTestGame game;
    XUnit* carrier = game.place(U_CARRIER, 4, 2);
    carrier->mp_left = 17;
    carrier->hp_left = 6;
    carrier->reserved2 = 0x01020304;
    carrier->look_at = XPOS(-1000, 123456);
    carrier->nPlanesAction[1] = 2;
    carrier->bStrip[1] = true;
    carrier->bStrip[3] = true;
    carrier->loaded[0] = 4500;
    carrier->loaded[7] = -9;
    carrier->reserved0 = 11;
    carrier->reserved1 = -12;

    XMemoryStream stream;
    ASSERT_TRUE(carrier->Store(&stream));
    const std::string bytes = streamBytes(stream);
    // Twelve ints reach offset 48, four strips of 5 bytes reach 68, eight loaded slots reach 100,
    // and two more ints end the record at 108.
    ASSERT_EQ(bytes.size(), 108u);
    const int expected[][2] = {
        {0, U_CARRIER}, {4, 4097}, {8, GREEN}, {12, 4}, {16, 2}, {20, 17}, {24, 6},
        {28, 0}, {32, 0}, {36, 0x01020304}, {40, -1000}, {44, 123456},
        {68, 4500}, {96, -9}, {100, 11}, {104, -12},
    };
    for (const auto& e : expected)
        EXPECT_EQ(intAt(bytes, e[0]), e[1]) << "offset " << e[0];
    // Four strips of a byte and a word each.
    EXPECT_EQ(bytes[48], 0);
    // Strip n starts at 48 + 5 * n, with its word unaligned right behind its byte: strip 1 has
    // nPlanesAction at 53 and bStrip at 54, strip 3 has bStrip at 64.
    EXPECT_EQ(bytes[53], 2);
    EXPECT_EQ(intAt(bytes, 54), 1);
    EXPECT_EQ(intAt(bytes, 59), 0);
    EXPECT_EQ(intAt(bytes, 64), 1);

    stream.Seek(0, SM_BEGIN);
    XUnit copy(&stream, &game.data, false);
    ASSERT_NE(copy.m_info, nullptr);
    EXPECT_EQ(copy.GetPos(), XPOS(4, 2));
    EXPECT_EQ(copy.GetPlanesNumber(), 2);
    EXPECT_EQ(game.at(4, 2), carrier);   // restoring does not register
    // Storing the copy again catches a field that is written but not read back, even one without a
    // check of its own.
    XMemoryStream again;
    ASSERT_TRUE(copy.Store(&again));
    EXPECT_EQ(streamBytes(again), bytes);
}

TEST(UnitRecord, BadRecordsFailWithALogLine)
{
    UnitTestGame game;
    XUnit* tank = game.place(U_TANK, 2, 2);
    XMemoryStream stream;
    tank->Store(&stream);
    const std::string good = streamBytes(stream);

    // Each case overwrites one int of a good record. Types run from 0 to 28, so 29 and -1 are the
    // nearest bad ones. On a hex x and y are both even or both odd, which is why (2, 3) is
    // refused.
    const struct {
        size_t offset;
        int value;
        const char* message;
    } cases[] = {
        {0, 29, "bad unit type 29"},
        {0, -1, "bad unit type -1"},
        {12, 8, "position (8, 2) is not on the map"},
        {16, -2, "position (2, -2) is not on the map"},
        {16, 3, "position (2, 3) is not on the map"},
    };
    for (const auto& c : cases) {
        std::string bad = good;
        setIntAt(bad, c.offset, c.value);
        rewindWith(stream, bad);
        LogCapture log;
        XUnit unit(&stream, &game.data, false);
        EXPECT_EQ(unit.m_info, nullptr) << c.message;
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }

    // Eight bytes short, so only the last two ints are missing. The unit still counts as failed,
    // which a caller sees from the null m_info.
    rewindWith(stream, good.substr(0, 100));
    LogCapture log;
    XUnit shortUnit(&stream, &game.data, false);
    EXPECT_EQ(shortUnit.m_info, nullptr);
    EXPECT_TRUE(log.contains("the stream ends inside the record"));

    // A failed read leaves a unit as it was.
    std::string wrongType = good;
    setIntAt(wrongType, 0, 40);
    rewindWith(stream, wrongType);
    EXPECT_FALSE(tank->Restore(&stream));
    EXPECT_EQ(tank->GetType(), U_TANK);
}

// ---------------------------------------------------------------- the list

TEST(UnitList, FindRemoveAndColours)
{
    UnitTestGame game;
    XUnitList& list = *game.data.all_units;
    XUnit* a = game.place(U_TANK, 2, 2);
    XUnit* enemy = game.placeWithID(U_TANK_A, 7, 4, 4);
    XUnit* b = game.place(U_LBOT, 6, 6);

    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Find(a->GetID()), a);
    EXPECT_EQ(list.Find(0), nullptr);
    EXPECT_EQ(list.Find(999), nullptr);
    EXPECT_EQ(*list.GetIterator(7), enemy);
    EXPECT_EQ(list.GetIterator(999), list.end());

    myList<XUnit*> green;
    list.GetUnits(green, GREEN);
    EXPECT_EQ(green, (myList<XUnit*>{a, b}));

    // Remove only takes the unit out and hands it to the caller, who then has to delete it. A
    // second Remove of the same id returns null.
    EXPECT_EQ(list.Remove(7), enemy);
    EXPECT_EQ(list.Remove(7), nullptr);
    EXPECT_EQ(idsOf(list), (std::vector<int>{a->GetID(), b->GetID()}));
    delete enemy;

    LogCapture log;
    list.Add(nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(log.contains("unit (XUnitList.cpp:"));
}

// Find answers from an index: it must follow every way units come and go,
// and give the first of two units with one id, as the list's order does.
TEST(UnitList, FindFollowsEveryChangeOfTheList)
{
    UnitTestGame game;
    XUnitList& list = *game.data.all_units;
    XUnit* first = game.placeWithID(U_TANK, 5, 2, 2);
    const std::string bytes = storedList(list);
    XMemoryStream stream;
    rewindWith(stream, bytes);
    LogCapture log;
    // Restore appends to the list instead of clearing it first, so reading its own bytes back
    // gives two units with id 5, the old one in front.
    ASSERT_TRUE(list.Restore(&stream));
    ASSERT_EQ(list.GetCount(), 2);
    XUnit* second = list.back();
    ASSERT_NE(second, first);
    EXPECT_EQ(list.Find(5), first);
    delete list.Remove(5);
    // With the first of the pair gone, the index has to move on to the second. Dropping the id
    // outright would leave a listed unit that Find cannot see.
    EXPECT_EQ(list.Find(5), second);

    XUnit* other = game.placeWithID(U_LBOT, 6, 4, 4);
    EXPECT_EQ(list.Find(6), other);
    second->hp_left = 0;
    list.RemoveDead(false);
    EXPECT_EQ(list.Find(5), nullptr);
    EXPECT_EQ(list.Find(6), other);

    // A restore whose transports disagree drops what it read.
    XUnit* transport = game.placeWithID(U_LTRANSP, 7, 2, 4);
    // No unit has id 99. The records of 6 and 7 can each be read, and only the check between
    // transports and passengers fails, so both units have to leave the index again.
    transport->loaded[0] = 99;
    const std::string bad = storedList(list);
    UnitTestGame restored;
    rewindWith(stream, bad);
    EXPECT_FALSE(restored.data.all_units->Restore(&stream));
    EXPECT_EQ(restored.data.all_units->Find(6), nullptr);
    EXPECT_EQ(restored.data.all_units->Find(7), nullptr);

    list.Destroy();
    EXPECT_EQ(list.Find(6), nullptr);
}

TEST(UnitList, RemoveDeadKeepsAircraftAndCitiesAtZero)
{
    UnitStatics keep;
    UnitTestGame game;
    XUnitList& list = *game.data.all_units;
    XUnit* tank = game.place(U_TANK, 2, 2);
    XUnit* plane = game.place(U_FIGHTER, 4, 4);
    XUnit* city = game.place(U_CITY, 6, 6);
    XUnit* hurt = game.place(U_LBOT, 2, 4);
    XUnit* transport = game.place(U_LTRANSP, 4, 2);
    XUnit* passenger = game.place(U_LBOT, 3, 3);
    ASSERT_TRUE(passenger->GoIn(transport));
    const int tankID = tank->GetID();
    // Ordinary units die at zero, aircraft and cities only below it. The tank goes at 0 and the
    // passenger at -3, while the plane and the city stay at 0 and go at -1 further down.
    tank->hp_left = 0;
    plane->hp_left = 0;
    city->hp_left = 0;
    hurt->hp_left = 1;
    passenger->hp_left = -3;

    RecordingScreen screen;
    list.RemoveDead(true);
    EXPECT_EQ(idsOf(list),
              (std::vector<int>{plane->GetID(), city->GetID(), hurt->GetID(), transport->GetID()}));
    EXPECT_EQ(game.at(2, 2), nullptr);
    // Only the tank's model leaves the map: the passenger was aboard.
    ASSERT_EQ(screen.shown.size(), 1u);
    EXPECT_EQ(screen.shown[0].kind, CD_REMOVE);
    EXPECT_EQ(screen.shown[0].executor, (unsigned)tankID);
    EXPECT_EQ(screen.shown[0].fParam, 1.0f);

    plane->hp_left = -1;
    city->hp_left = -1;
    list.RemoveDead(false);
    EXPECT_EQ(idsOf(list), (std::vector<int>{hurt->GetID(), transport->GetID()}));
    EXPECT_EQ(screen.shown.size(), 1u);
}

TEST(UnitList, RemoveDeadWithoutAScreen)
{
    UnitTestGame game;
    game.place(U_TANK, 2, 2)->hp_left = 0;
    game.data.all_units->RemoveDead(true);
    EXPECT_EQ(game.data.all_units->GetCount(), 0);
}

TEST(UnitList, StoredListRestoresAndRegistersOnTheMap)
{
    UnitTestGame game;
    XUnit* transport = game.place(U_LTRANSP, 2, 2);
    XUnit* tank = game.place(U_TANK, 3, 3);
    game.place(U_CITY, 6, 6);
    game.placeWithID(U_TANK_A, 9, 4, 4);
    // The bytes now hold a passenger with the same position as its transport. After the restore
    // only the transport may hold hex (2, 2), as a passenger is not registered on the map.
    ASSERT_TRUE(tank->GoIn(transport));
    const std::string bytes = storedList(*game.data.all_units);
    ASSERT_EQ(bytes.size(), COUNT + 4 * ENTRY);
    EXPECT_EQ(intAt(bytes, 0), 4);
    EXPECT_EQ(intAt(bytes, COUNT), transport->GetID());
    EXPECT_EQ(intAt(bytes, COUNT + ENTRY), tank->GetID());

    UnitTestGame other;
    XMemoryStream stream;
    rewindWith(stream, bytes);
    ASSERT_TRUE(other.data.all_units->Restore(&stream));
    EXPECT_EQ(idsOf(*other.data.all_units), idsOf(*game.data.all_units));
    EXPECT_EQ(other.at(2, 2)->GetID(), transport->GetID());
    EXPECT_EQ(other.at(4, 4)->GetID(), 9);
    EXPECT_EQ(other.at(6, 6), nullptr);     // cities are never on the map
    EXPECT_TRUE(other.data.all_units->Find(tank->GetID())->IsInside());
    EXPECT_EQ(storedList(*other.data.all_units), bytes);
}

TEST(UnitList, RestoringOntoAHeldHexIsReported)
{
    UnitTestGame game;
    game.place(U_TANK, 2, 2);
    const std::string bytes = storedList(*game.data.all_units);
    XMemoryStream stream;
    rewindWith(stream, bytes);
    LogCapture log;
    // A taken hex does not fail the restore: the clash is logged and the new unit joins the list
    // all the same.
    ASSERT_TRUE(game.data.all_units->Restore(&stream));
    EXPECT_TRUE(log.contains("!pGameData->logic_map->GetUnit( pUnit->GetPos().x, pUnit->GetPos().y )"));
    EXPECT_EQ(game.data.all_units->GetCount(), 2);
}

TEST(UnitList, BadStoredListsFailCleanly)
{
    UnitTestGame game;
    game.place(U_TANK, 2, 2);
    game.place(U_TANK, 4, 4);
    const std::string good = storedList(*game.data.all_units);

    std::string negative = good;
    setIntAt(negative, 0, -1);
    std::string huge = good;
    setIntAt(huge, 0, 0x7FFFFFFF);
    std::string badType = good;
    // Skips the count, the first entry and the second unit's id to reach the second record's type,
    // at 4 + 112 + 4 = 120.
    setIntAt(badType, COUNT + ENTRY + 4, 77);
    // A bad count stops before a unit is read, while a fault in the second unit leaves the first
    // in the list. The cut at + 2 falls inside the second unit's id and the cut at + 50 inside its
    // record, hence the different messages.
    const struct {
        std::string bytes;
        int kept;
        const char* message;
    } cases[] = {
        {"", 0, "the stream ends before the unit count"},
        {negative, 0, "bad unit count -1"},
        {huge, 0, "bad unit count 2147483647"},
        {good.substr(0, COUNT + ENTRY + 2), 1, "the stream ends at unit 2 of 2"},
        {good.substr(0, COUNT + ENTRY + 50), 1, "the stream ends inside the record"},
        {badType, 1, "bad unit type 77"},
    };
    for (const auto& c : cases) {
        UnitTestGame other;
        XMemoryStream stream;
        rewindWith(stream, c.bytes);
        LogCapture log;
        EXPECT_FALSE(other.data.all_units->Restore(&stream)) << c.message;
        EXPECT_EQ(other.data.all_units->GetCount(), c.kept) << c.message;
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
}

TEST(UnitList, DestroyEmptiesTheListAndTheMap)
{
    UnitTestGame game;
    game.place(U_TANK, 2, 2);
    game.place(U_TANK, 4, 4);
    game.data.all_units->Destroy();
    EXPECT_EQ(game.data.all_units->GetCount(), 0);
    EXPECT_EQ(game.at(2, 2), nullptr);
    EXPECT_EQ(game.at(4, 4), nullptr);
}
